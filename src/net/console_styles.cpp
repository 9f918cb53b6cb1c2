/*
 * Maps console style numbers to a colour with bold and italic flags, and reads styles written
 * inline in server text. ConsoleStyleAt range-checks a number before indexing the fixed table.
 * ParseInlineColour splits tilde-separated text into the message and its colour, bold and italic
 * fields, reading each number through FieldNumber.
 */
#include "net/console_styles.h"

#include <cctype>
#include <string>

namespace qv {

// Each row gives red, green, blue, then bold and italic. The trailing comment on each row is its
// style number.
const std::array<ConsoleStyle, kConsoleStyleCount> ConsoleStyles = {{
    {255, 255, 255, false, false},  // 0
    {255, 0, 0, true, false},       // 1
    {32, 51, 223, true, true},      // 2
    {65, 190, 156, false, false},   // 3
    {65, 190, 156, true, false},    // 4
    {130, 130, 130, true, false},   // 5
    {255, 191, 191, true, false},   // 6
    {0, 255, 0, false, false},      // 7
    {255, 255, 255, true, false},   // 8
    {0, 185, 0, false, false},      // 9
    {228, 199, 27, false, false},   // 10
    {130, 130, 255, true, false},   // 11
    {255, 60, 0, true, false},      // 12
    {0, 200, 255, true, false},     // 13
    {255, 50, 0, true, false},      // 14
    {0, 255, 0, true, false},       // 15
    {255, 255, 255, false, true},   // 16
    {30, 255, 30, true, false},     // 17
    {0, 0, 200, true, false},       // 18
    {30, 150, 30, true, false},     // 19
    {250, 250, 150, true, false},   // 20
    {255, 150, 50, true, false},    // 21
    {255, 150, 50, false, false},   // 22
    {255, 166, 0, true, false},     // 23
    {255, 215, 0, true, false},     // 24
    {255, 251, 206, true, false},   // 25
    {255, 222, 0, true, false},     // 26
    {130, 130, 130, true, false},   // 27
    {255, 166, 0, true, false},     // 28
}};

UnknownConsoleStyle::UnknownConsoleStyle(int number)
    : std::out_of_range("console style " + std::to_string(number) + " is not in the table"),
      number_(number) {}

const ConsoleStyle& ConsoleStyleAt(int number) {
  // Out-of-range numbers throw rather than read past the table, so 29 or -1 raise
  // UnknownConsoleStyle.
  if (number < 0 || number >= kConsoleStyleCount) throw UnknownConsoleStyle(number);
  return ConsoleStyles[static_cast<std::size_t>(number)];
}

// Any tilde counts, even one with no colour fields after it.
bool HasInlineColour(std::string_view text) { return text.find('~') != std::string_view::npos; }

namespace {

// The leading decimal number of a field, as the server writes it; anything
// else reads as 0. Clamped to 0..255 while reading so long digit runs cannot
// overflow.
int FieldNumber(std::string_view field) {
  std::size_t i = 0;
  while (i < field.size() && field[i] == ' ') ++i;
  bool negative = false;
  // Only a single sign is taken; a second sign stops the digit loop and leaves 0.
  if (i < field.size() && (field[i] == '-' || field[i] == '+')) negative = field[i++] == '-';
  int value = 0;
  for (; i < field.size() && std::isdigit(static_cast<unsigned char>(field[i])); ++i) {
    value = value * 10 + (field[i] - '0');
    // Pinning at 256 keeps each step at most 2569, so "99999" ends at 256 and returns 255.
    if (value > 255) value = 256;
  }
  // Any negative number reads as 0, so "-5" gives 0.
  if (negative) return 0;
  return value > 255 ? 255 : value;
}

}  // namespace

InlineColouredText ParseInlineColour(std::string_view text) {
  // Fields 1..6; missing ones stay empty.
  std::array<std::string_view, 6> fields{};
  std::size_t start = 0;
  for (std::size_t n = 0; n < fields.size(); ++n) {
    // "Hi~255~0~0~1~0" gives text "Hi", bold red. In "a~1~2~3~4~5~x" the sixth field is "5" and
    // "~x" is ignored.
    const std::size_t end = text.find('~', start);
    fields[n] = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  InlineColouredText out;
  // Without any tilde the whole string is the text, and the colour and flags read as 0.
  out.text = std::string(fields[0]);
  out.style.colour.r = static_cast<std::uint8_t>(FieldNumber(fields[1]));
  out.style.colour.g = static_cast<std::uint8_t>(FieldNumber(fields[2]));
  out.style.colour.b = static_cast<std::uint8_t>(FieldNumber(fields[3]));
  out.style.bold = FieldNumber(fields[4]) != 0;
  out.style.italic = FieldNumber(fields[5]) != 0;
  return out;
}

}  // namespace qv
