#pragma once
// Texts drawn over the world view: speech bubbles above characters, the clan
// chat overlay near the bottom of the view, and the damage numbers that rise
// from a tile. Texts are Windows-1252.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render_target.h"

namespace qv {

class Clock;
class MapGrid;
struct DamageDisplay;

// Left-aligned text with a black shadow 2 pixels left and 1 up.
void DrawShadowText(TextRenderer& text, int x, int y, std::string_view line, Colour colour);
// Text centred on x, with the same shadow when asked.
void DrawCenteredText(TextRenderer& text, int x, int y, std::string_view line, Colour colour, bool shadow);

// ----- Speech bubbles ------------------------------------------------------------

class clsDialogs {
 public:
  static constexpr int kMaxDialogs = 100;
  static constexpr std::size_t kLineWidth = 18;  // characters
  // Size in points of the main window's font, which spaces the lines.
  static constexpr double kFontSize = 8.25;

  struct Dialog {
    std::vector<std::string> lines;
    int x = 0, y = 0;
    std::int64_t start_time = 0;
    std::int64_t lifetime = 0;
    int char_index = 0;
    Colour colour;
    bool placed_this_frame = false;
  };

  explicit clsDialogs(const Clock& clock) : clock_(clock) {}

  // Tells the abuse reports what a character said last ("" when it leaves).
  void SetLastChatHook(std::function<void(int char_index, std::string_view text)> hook) {
    last_chat_ = std::move(hook);
  }

  void CreateDialog(std::string_view chat, int char_index, Colour colour);
  void RemoveDialog(int char_index);
  void RemoveAllDialogs() { dialogs_.clear(); }
  // The character's head point this frame.
  void UpdateDialogPos(int x, int y, int char_index);
  // Draws the bubbles whose characters were drawn this frame and drops the
  // ones whose time is up.
  void Render(TextRenderer& text);

  const std::vector<Dialog>& dialogs() const { return dialogs_; }

  // The bubble's lines for a chat: words of up to 18 characters a line; a
  // single short line is padded in front to sit roughly in the middle.
  static std::vector<std::string> WrapChat(std::string_view chat);

 private:
  // Position of the character's bubble, or where it would go; `found` tells.
  std::size_t Find(int char_index, bool& found) const;

  const Clock& clock_;
  std::vector<Dialog> dialogs_;  // ascending by character index
  std::function<void(int, std::string_view)> last_chat_;
};

// ----- Clan chat overlay --------------------------------------------------------------

class clsGuildDlg {
 public:
  static constexpr int kMaxWidth = 500;  // pixels of one line
  static constexpr int kLineTicks = 7;
  static constexpr Colour kColour{0, 255, 0};

  clsGuildDlg() { lines_.resize(5); }

  bool Activo = true;
  int CantidadDialogos() const { return static_cast<int>(lines_.size()); }
  // 0 is ignored; other counts keep the lines that still fit.
  void SetCantidadDialogos(int count);

  // Cuts the text at blanks into lines no wider than 500 pixels.
  void PushBackText(std::string_view text, TextRenderer& measure);
  // Once per second timer pass: lines age and empty.
  void PassTimer();
  void RemoveDialogs();
  void Draw(TextRenderer& text) const;

  struct Line {
    std::string text;
    int remaining_ticks = 0;
  };
  const std::vector<Line>& lines() const { return lines_; }

 private:
  void AddLine(std::string text);
  std::vector<Line> lines_;  // [0] is the oldest
};

// ----- Damage numbers -------------------------------------------------------------------

inline constexpr int kDamageSteps = 57;

// Starts the damage number of a tile; tiles off the map are ignored.
void ShowDamage(MapGrid& grid, int x, int y, int colour, int amount, int kind);
// Draws the number and moves it one step on; it ends after 57 drawn frames.
void DrawDamage(DamageDisplay& damage, int px, int py, TextRenderer& text);
// The colour of a kind at a step.
Colour DamageColour(int kind, int step);

}  // namespace qv
