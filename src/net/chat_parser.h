#pragma once
// The chat line and every command typed into it. A line that starts with "/"
// is a command: its arguments are checked, a usage text goes to the console
// when they are wrong, and otherwise one client message is queued. Any other
// line is speech: said, shouted (leading "-") or whispered to a visible
// character (leading "\"). The parser keeps no state between lines.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "net/game_context.h"

namespace qv {

class CharList;

// Parses one line as typed (Windows-1252) and queues what it asks for on the
// context's outgoing queue. Keys, panels and buttons that act by command pass
// their command text here too.
void ParseChatLine(GameContext& ctx, std::string_view text);

// Appends a line to the main console.
void ConsolePrint(GameContext& ctx, std::string_view text, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                  bool bold, bool italic);

// The first active character, from index 1 up, whose upper-cased name equals
// `target` (already upper case) or begins with `target` followed by " <"
// (a clan tag). 0 when none; an empty target finds nothing.
int FindVisibleCharacter(const CharList& chars, std::string_view target);

// True when the own character's staff rank is 1 to 5 or 25.
bool UserIsGameMaster(const GameContext& ctx);

// Sends Ping unless one is outstanding, flushes it at once and notes when it
// left so the reply can be measured.
void RequestPing(GameContext& ctx);

enum class NumberKind { Byte, Integer, Long, Trigger };

// An optional sign followed by decimal digits only, within the kind's range
// (Byte 0..255, Integer and Long the signed 16 and 32-bit ranges, Trigger
// 0..6). No spaces, decimals, exponents or hexadecimal.
bool IsValidNumber(std::string_view text, NumberKind kind);
std::optional<std::int32_t> NumberValue(std::string_view text, NumberKind kind);

// Four valid Bytes separated by "."; the Bytes in the order written.
std::optional<std::array<std::uint8_t, 4>> ParseIPv4(std::string_view text);
inline bool IsValidIPv4(std::string_view text) { return ParseIPv4(text).has_value(); }

}  // namespace qv
