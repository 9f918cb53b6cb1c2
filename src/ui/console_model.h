#pragma once
// The chat console's content without its view: lines of coloured, optionally
// bold or italic text. Every console line of the client passes through
// Append; the box keeps itself short by dropping its oldest line whenever it
// holds more than 1000 characters, so it stays near that size without being
// rebuilt on every line.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "net/game_context.h"

namespace qv {

// A stretch of one line in one style. Text is Windows-1252.
struct ConsoleRun {
  std::string text;
  TextStyle style;
  bool operator==(const ConsoleRun&) const = default;
};

struct ConsoleLine {
  std::vector<ConsoleRun> runs;
  std::string Text() const;
  std::size_t Size() const;
};

class ConsoleModel final : public ConsoleSink {
 public:
  // Above this many characters (line breaks count two, as carriage return and
  // line feed) an append first drops the oldest line.
  static constexpr std::size_t kTrimAbove = 1000;
  // A red of -1 keeps the colour of the text before.
  static constexpr int kKeepColour = -1;

  // Adds the text at the end in this colour and style; with `new_line` it
  // goes on a line of its own unless the console is empty.
  void Append(std::string_view text, int red, int green, int blue, bool bold, bool italic, bool new_line);

  // Reads the inline colour form "text~red~green~blue~bold~italic" when the
  // text holds a "~", else appends it in `style`. Always a new line.
  void AppendInlineColoured(std::string_view text, const TextStyle& style);

  // ConsoleSink: a new line in the given colour.
  using ConsoleSink::ConsoleAppend;
  void ConsoleAppend(std::string_view text, std::uint8_t r, std::uint8_t g, std::uint8_t b, bool bold,
                     bool italic) override;
  void ClearConsole() override;

  const std::deque<ConsoleLine>& Lines() const { return lines_; }
  // Characters as the box counts them: text plus two per line break.
  std::size_t CharacterCount() const { return characters_; }
  // The whole content with CR LF between lines.
  std::string PlainText() const;
  // Goes up on every change, so the view knows when to scroll and refocus.
  std::uint64_t Revision() const override { return revision_; }

 private:
  void DropOldestLine();

  std::deque<ConsoleLine> lines_;
  std::size_t characters_ = 0;
  std::uint64_t revision_ = 0;
  // The style the caret writes in when an append keeps the colour.
  TextStyle caret_;
};

}  // namespace qv
