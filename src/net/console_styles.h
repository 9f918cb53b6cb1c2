#pragma once
// The console's text styles, chosen by number by the server's console lines
// and by the client's own lines, and the inline colour form a console text
// may carry instead ("text~red~green~blue~bold~italic").
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "net/game_context.h"

namespace qv {

// A console style is a text colour with bold and italic.
using ConsoleStyle = TextStyle;

constexpr int kConsoleStyleCount = 29;

// Styles the client's own lines use by name.
enum class ConsoleStyleId : std::uint8_t {
  Paralysed = 2,  // "No puedes salir estando paralizado."
  Info = 3,       // most information lines
  Clan = 10,      // clan lines without an inline colour
};

// Numbered 0 to 28; fixed for the whole run.
extern const std::array<ConsoleStyle, kConsoleStyleCount> ConsoleStyles;

// A style number that is not in the table. The number comes from the server,
// so this is an error of the message, not of the client.
class UnknownConsoleStyle : public std::out_of_range {
 public:
  explicit UnknownConsoleStyle(int number);
  int number() const { return number_; }

 private:
  int number_;
};

// Throws UnknownConsoleStyle for a number outside 0..28.
const ConsoleStyle& ConsoleStyleAt(int number);
inline const ConsoleStyle& ConsoleStyleAt(ConsoleStyleId id) {
  return ConsoleStyleAt(static_cast<int>(id));
}

// A console text read in the inline colour form.
struct InlineColouredText {
  std::string text;  // what stands before the first "~"
  ConsoleStyle style;
};

bool HasInlineColour(std::string_view text);

// Splits "text~red~green~blue~bold~italic". Colour fields are decimal numbers:
// above 255 counts as 255, text that is not a number, a negative number or a
// missing field counts as 0; bold and italic are on when their number is not 0.
InlineColouredText ParseInlineColour(std::string_view text);

}  // namespace qv
