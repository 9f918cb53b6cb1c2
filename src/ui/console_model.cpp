/*
 * Keeps the console's text as a deque of lines, each made of styled runs, together with a running
 * character count. The count uses the box's own measure: text bytes plus two for each line break.
 * Append is the single path that adds text, and the other append forms forward to it. Append trims
 * one old line before it adds, and bumps a revision number that the view watches.
 */
#include "ui/console_model.h"

#include "net/console_styles.h"

namespace qv {

namespace {
constexpr std::size_t kLineBreakSize = 2;  // carriage return and line feed
}

std::string ConsoleLine::Text() const {
  std::string text;
  for (const auto& run : runs) text += run.text;
  return text;
}

std::size_t ConsoleLine::Size() const {
  std::size_t size = 0;
  for (const auto& run : runs) size += run.text.size();
  return size;
}

void ConsoleModel::DropOldestLine() {
  // Only a line that ends in a line break can go; a single long line stays.
  if (lines_.size() < 2) return;
  // The front line is always followed by a break, so the break goes with it. With lines "ab" and
  // "cde" the count is 2+2+3=7, and dropping the first line leaves 3.
  characters_ -= lines_.front().Size() + kLineBreakSize;
  lines_.pop_front();
}

void ConsoleModel::Append(std::string_view text, int red, int green, int blue, bool bold, bool italic,
                          bool new_line) {
  // At most one line is dropped per append, so a burst of short lines brings the count back down
  // only gradually.
  if (characters_ > kTrimAbove) DropOldestLine();

  TextStyle style = caret_;
  style.bold = bold;
  style.italic = italic;
  if (red != kKeepColour) {
    // Clamps each channel into a byte. A red of 300 becomes 255 and a red of -5 becomes 0. Only
    // exactly -1 keeps the earlier colour.
    const auto channel = [](int v) { return static_cast<std::uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); };
    style.colour.r = channel(red);
    style.colour.g = channel(green);
    style.colour.b = channel(blue);
  }
  // Only the colour carries over to later keep-colour appends; bold and italic always come from
  // the arguments.
  caret_ = style;

  if (lines_.empty()) {
    // The first text of an empty console opens a line with no break, so nothing is added to the
    // count.
    lines_.emplace_back();
  } else if (new_line) {
    lines_.emplace_back();
    characters_ += kLineBreakSize;
  }
  auto& runs = lines_.back().runs;
  if (!text.empty()) {
    // Text in the same style as the last run is merged into that run, so a line holds one run per
    // style change.
    if (!runs.empty() && runs.back().style == style) {
      runs.back().text += text;
    } else {
      runs.push_back({std::string(text), style});
    }
    characters_ += text.size();
  }
  // The revision goes up even for empty text, so an empty new line still counts as a change.
  ++revision_;
}

void ConsoleModel::AppendInlineColoured(std::string_view text, const TextStyle& style) {
  if (HasInlineColour(text)) {
    const InlineColouredText parsed = ParseInlineColour(text);
    // The style parsed from the inline form replaces the caller's style.
    ConsoleAppend(parsed.text, parsed.style);
  } else {
    ConsoleAppend(text, style);
  }
}

void ConsoleModel::ConsoleAppend(std::string_view text, std::uint8_t r, std::uint8_t g, std::uint8_t b, bool bold,
                                 bool italic) {
  // Byte channels can never equal kKeepColour, so this form always sets the colour and always
  // starts a new line.
  Append(text, r, g, b, bold, italic, true);
}

void ConsoleModel::ClearConsole() {
  // caret_ is kept, so a later keep-colour append still uses the last colour.
  lines_.clear();
  characters_ = 0;
  ++revision_;
}

std::string ConsoleModel::PlainText() const {
  std::string text;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (i > 0) text += "\r\n";
    text += lines_[i].Text();
  }
  return text;
}

}  // namespace qv
