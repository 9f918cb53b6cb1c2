/*
 * Draws the texts shown over the world view. clsDialogs keeps one bubble per character, sorted by
 * character index and found by binary search; a bubble is drawn only in a frame where
 * UpdateDialogPos placed it after the previous Render, and it expires by the clock. clsGuildDlg
 * keeps a fixed number of line slots, oldest first, which PassTimer ages and empties. Damage
 * numbers live in a tile's DamageDisplay: ShowDamage restarts one, and DrawDamage moves it one
 * step each time it is drawn.
 */
#include "engine/overhead_texts.h"

#include <algorithm>
#include <cmath>

#include "base/clock.h"
#include "world/map_grid.h"

namespace qv {

void DrawShadowText(TextRenderer& text, int x, int y, std::string_view line, Colour colour) {
  if (line.empty()) return;
  text.DrawShadowedText(line, x, y, colour);
}

void DrawCenteredText(TextRenderer& text, int x, int y, std::string_view line, Colour colour, bool shadow) {
  if (line.empty()) return;
  const int left = x - text.TextWidth(line) / 2;
  if (shadow) {
    text.DrawShadowedText(line, left, y, colour);
  } else {
    text.DrawText(line, left, y, colour);
  }
}

// ----- Speech bubbles ------------------------------------------------------------

std::vector<std::string> clsDialogs::WrapChat(std::string_view chat) {
  // Splits at every single blank, so two blanks in a row give an empty word.
  std::vector<std::string> words;
  std::size_t start = 0;
  while (true) {
    const std::size_t blank = chat.find(' ', start);
    words.emplace_back(chat.substr(start, blank == std::string_view::npos ? std::string_view::npos : blank - start));
    if (blank == std::string_view::npos) break;
    start = blank + 1;
  }
  std::vector<std::string> lines;
  // Counts each word plus one blank. After the last word this covers the whole chat, so the empty
  // word left by a trailing blank is never added; for example "hi " stops after "hi".
  std::size_t consumed = 0;
  for (const std::string& word : words) {
    if (lines.empty()) {
      lines.push_back(word);
    } else if (lines.back().size() + 1 + word.size() > kLineWidth) {
      lines.push_back(word);
    } else {
      lines.back() += ' ';
      lines.back() += word;
    }
    consumed += word.size() + 1;
    if (consumed >= chat.size()) break;
  }
  if (lines.size() == 1 && lines[0].size() < kLineWidth) {
    // Example: "hello" (5 characters) gets (18 - 5) / 2 + 1 = 7 blanks in front.
    lines[0].insert(0, (kLineWidth - lines[0].size()) / 2 + 1, ' ');
  }
  return lines;
}

// lower_bound needs dialogs_ sorted by character index; the returned position is also where a
// missing character's bubble should be inserted to keep that order.
std::size_t clsDialogs::Find(int char_index, bool& found) const {
  const auto it = std::lower_bound(dialogs_.begin(), dialogs_.end(), char_index,
                                   [](const Dialog& d, int c) { return d.char_index < c; });
  found = it != dialogs_.end() && it->char_index == char_index;
  return static_cast<std::size_t>(it - dialogs_.begin());
}

void clsDialogs::CreateDialog(std::string_view chat, int char_index, Colour colour) {
  bool found = false;
  const std::size_t at = Find(char_index, found);
  if (!found) {
    // With 100 bubbles, chats from new characters are dropped, but characters that already have a
    // bubble still get theirs replaced.
    if (dialogs_.size() >= kMaxDialogs) return;
    dialogs_.insert(dialogs_.begin() + static_cast<std::ptrdiff_t>(at), Dialog{});
  }
  Dialog& d = dialogs_[at];
  d.char_index = char_index;
  d.colour = colour;
  // A new or replaced bubble stays hidden until UpdateDialogPos places it.
  d.placed_this_frame = false;
  d.start_time = clock_.NowMs();
  d.lines = WrapChat(chat);
  // Example: a 20-character chat lasts 20 * 100 + 5000 = 7000 ms.
  d.lifetime = static_cast<std::int64_t>(chat.size()) * 100 + 5000;
  if (last_chat_) last_chat_(char_index, chat);
}

void clsDialogs::RemoveDialog(int char_index) {
  // The hook is told even when the character has no bubble.
  if (last_chat_) last_chat_(char_index, {});
  bool found = false;
  const std::size_t at = Find(char_index, found);
  if (found) dialogs_.erase(dialogs_.begin() + static_cast<std::ptrdiff_t>(at));
}

void clsDialogs::UpdateDialogPos(int x, int y, int char_index) {
  bool found = false;
  const std::size_t at = Find(char_index, found);
  if (!found) return;
  Dialog& d = dialogs_[at];
  d.x = x - 27;
  // Each extra line moves the anchor down 3 pixels; Render then draws the lines upward from it.
  d.y = y - (static_cast<int>(d.lines.size()) - 1) * 3;
  d.placed_this_frame = true;
}

void clsDialogs::Render(TextRenderer& text) {
  const std::int64_t now = clock_.NowMs();
  for (std::size_t i = 0; i < dialogs_.size();) {
    Dialog& d = dialogs_[i];
    if (now - d.start_time >= d.lifetime) {
      // RemoveDialog erases entry i, so the index is not advanced and d must not be used after
      // this.
      RemoveDialog(d.char_index);
      continue;
    }
    if (d.placed_this_frame) {
      const int count = static_cast<int>(d.lines.size());
      // Example with three lines: offsets round to -21, then -21 + 13.25 = -7.75 gives -8, then
      // 5.25 gives 5.
      double offset = std::round(-(kFontSize + 2) * (count - 1));
      for (const std::string& line : d.lines) {
        DrawShadowText(text, d.x, d.y + static_cast<int>(offset), line, d.colour);
        offset = std::round(offset + kFontSize + 5);
      }
      // Cleared so that a character not drawn next frame gets no bubble.
      d.placed_this_frame = false;
    }
    ++i;
  }
}

// ----- Clan chat overlay --------------------------------------------------------------

void clsGuildDlg::SetCantidadDialogos(int count) {
  if (count <= 0) return;
  // Shrinking keeps the slots from [0], the oldest; growing adds empty slots at the newest end.
  lines_.resize(static_cast<std::size_t>(count));
}

void clsGuildDlg::PushBackText(std::string_view text, TextRenderer& measure) {
  // Iterative form of cutting the head off and pushing the rest again.
  while (true) {
    std::string_view head = text;
    // Drops words from the end until the head fits. A single word wider than the limit stays
    // whole, because no blank is left to cut at.
    while (measure.TextWidth(head) > kMaxWidth) {
      const std::size_t blank = head.rfind(' ');
      if (blank == std::string_view::npos) break;
      head = head.substr(0, blank);
    }
    AddLine(std::string(head));
    if (head.size() >= text.size()) return;
    // Skips the blank the text was cut at.
    text = text.substr(head.size() + 1);
  }
}

void clsGuildDlg::AddLine(std::string text) {
  if (lines_.empty()) return;
  // When the newest slot is full, the oldest line is rotated out and the new line takes the last
  // slot.
  if (!lines_.back().text.empty()) {
    std::rotate(lines_.begin(), lines_.begin() + 1, lines_.end());
    lines_.back() = Line{std::move(text), kLineTicks};
    return;
  }
  std::size_t slot = 0;
  // Otherwise the new line goes just after the newest filled slot; when every slot is empty, it
  // goes in slot 0.
  for (std::size_t i = lines_.size(); i-- > 0;) {
    if (!lines_[i].text.empty()) {
      slot = i + 1;
      break;
    }
  }
  lines_[slot] = Line{std::move(text), kLineTicks};
}

void clsGuildDlg::PassTimer() {
  for (Line& line : lines_) {
    // A new line has 7 ticks, so it is cleared on the eighth pass.
    if (line.remaining_ticks > 0) {
      --line.remaining_ticks;
    } else {
      line.text.clear();
    }
  }
}

void clsGuildDlg::RemoveDialogs() {
  for (Line& line : lines_) line = Line{};
}

void clsGuildDlg::Draw(TextRenderer& text) const {
  if (!Activo) return;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    std::string_view line = lines_[i].text;
    // Empty or all-blank slots are skipped, which also guarantees that front() below has a
    // character to read.
    if (line.find_first_not_of(' ') == std::string_view::npos) continue;
    // Clan lines may start with the console's colour control code.
    if (line.front() == '\x03') line.remove_prefix(1);
    // Slot i is drawn at y = 615 + 10 * i.
    DrawShadowText(text, 260, 605 + 10 * static_cast<int>(i + 1), line, kColour);
  }
}

// ----- Damage numbers -------------------------------------------------------------------

void ShowDamage(MapGrid& grid, int x, int y, int colour, int amount, int kind) {
  MapBlock* tile = grid.Find(x, y);
  if (!tile) return;
  DamageDisplay& d = tile->damage;
  d.active = true;
  d.colour = colour;
  d.kind = kind;
  d.value = amount;
  d.step_counter = 0;
  d.rise = 0;
}

Colour DamageColour(int kind, int step) {
  switch (kind) {
    case 1: return Colour{255, 255, 184};
    // Fades from red 252 at step 1 down to 84 at step 57.
    case 2: return Colour{static_cast<std::uint8_t>(std::clamp(255 - 3 * step, 0, 255)), 0, 0};
    default: return kBlack;
  }
}

void DrawDamage(DamageDisplay& d, int px, int py, TextRenderer& text) {
  if (!d.active || d.value == 0) return;
  if (d.step_counter >= kDamageSteps) return;
  // The step runs from 1 to 57, and the rise is derived from half the step, so the number climbs
  // as it is drawn.
  d.step_counter = static_cast<std::int16_t>(d.step_counter + 1);
  d.rise = static_cast<std::uint8_t>(RoundHalfEven(d.step_counter / 2.0));
  const Colour colour = DamageColour(d.kind, d.step_counter);
  // Stores the colour packed as red | green << 8 | blue << 16.
  d.colour = colour.r | colour.g << 8 | colour.b << 16;
  DrawCenteredText(text, px, py - d.rise, std::to_string(d.value), colour, false);
  // After the 57th drawn step the display is reset to inactive, ready for the next ShowDamage.
  if (d.step_counter > kDamageSteps - 1) {
    d.active = false;
    d.colour = 0;
    d.value = 0;
    d.step_counter = 0;
  }
}

}  // namespace qv
