#pragma once
// The amount boxes of the trade, bank and drop windows: what each keeps of
// what the player types, and how an amount is read for a message.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qv::ui {

// The merchant's and the bank's item amount box "cantidad": 1 to 10000.
inline constexpr std::int64_t kItemAmountMax = 10000;
// The amount window's box "Text1": 1 to 100000.
inline constexpr std::int64_t kDropAmountMax = 100000;
// Dropping everything drops at most this much gold at once.
inline constexpr std::int32_t kDropAllGoldMax = 10000;
// Item amounts travel as signed 16-bit numbers.
inline constexpr std::int64_t kWireIntegerMax = 32767;

// The whole text as a decimal number (an optional sign, then digits, blanks
// around allowed); nothing for an empty text or anything else. Values past
// 64 bits read as nothing too.
std::optional<std::int64_t> ReadAmount(std::string_view text);

// "cantidad": a value below 1 becomes "1", above 10000 "10000".
void LimitItemAmount(std::string& text);
// "CantidadOro": a value below 1 becomes "1".
void LimitGoldAmount(std::string& text);
// "txtAgregar": every character that is not a digit goes.
void KeepDigits(std::string& text);
// "Text1": unreadable or below 1 becomes "1", above 100000 "100000".
void LimitDropAmount(std::string& text);
// "SendTxt": characters outside 32..250 go.
void KeepTradeChatCharacters(std::string& text);

// An amount that fits the 16-bit field, or nothing.
inline std::optional<std::int16_t> WireInteger(std::int64_t amount) {
  if (amount < -kWireIntegerMax - 1 || amount > kWireIntegerMax) return std::nullopt;
  return static_cast<std::int16_t>(amount);
}

}  // namespace qv::ui
