/*
 * Applies each amount box's rule to the player's text in place, with ReadAmount as the single
 * reader of amounts that the limiting functions share.
 */
#include "ui/amount_rules.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace qv::ui {

std::optional<std::int64_t> ReadAmount(std::string_view text) {
  std::size_t i = 0, end = text.size();
  while (i < end && text[i] == ' ') ++i;
  while (end > i && text[end - 1] == ' ') --end;
  bool negative = false;
  // One leading sign is taken; a sign with no digits after it ends below as nothing.
  if (i < end && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  if (i == end) return std::nullopt;
  std::int64_t value = 0;
  for (; i < end; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return std::nullopt;
    // Rejects a digit that would pass the 64-bit maximum. With value 922337203685477580, the digit
    // 7 gives the maximum and the digit 8 gives nothing. "-9223372036854775808" is therefore
    // unreadable as well.
    if (value > (std::numeric_limits<std::int64_t>::max() - (c - '0')) / 10) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return negative ? -value : value;
}

namespace {

// A value read as the box's own reading does: what cannot be read counts 0.
std::int64_t ValueOf(const std::string& text) { return ReadAmount(text).value_or(0); }

}  // namespace

void LimitItemAmount(std::string& text) {
  const std::int64_t v = ValueOf(text);
  // A number too long to read is far above the cap.
  const bool huge = !text.empty() && !ReadAmount(text) &&
                    std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  // "99999999999999999999" becomes "10000". "abc" and "0" read as 0 and become "1".
  if (huge || v > kItemAmountMax)
    text = std::to_string(kItemAmountMax);
  else if (v < 1)
    text = "1";
}

void LimitGoldAmount(std::string& text) {
  // Gold has no upper cap here. Unreadable text counts as 0 and becomes "1".
  if (ValueOf(text) < 1) text = "1";
}

void KeepDigits(std::string& text) {
  std::erase_if(text, [](char c) { return c < '0' || c > '9'; });
}

void LimitDropAmount(std::string& text) {
  const std::optional<std::int64_t> v = ReadAmount(text);
  if (!v || *v < 1)
    text = "1";
  else if (*v > kDropAmountMax)
    text = std::to_string(kDropAmountMax);
}

void KeepTradeChatCharacters(std::string& text) {
  std::erase_if(text, [](char c) {
    const int code = static_cast<unsigned char>(c);
    // Codes 0 to 31 and 251 to 255 are removed, and so are the control characters.
    return code < 32 || code > 250;
  });
}

}  // namespace qv::ui
