#pragma once
// The loading window frmCargando as data: its progress bar `barra` and its
// status box `Status`, a list of lines made of coloured runs. The start-up
// changes it; the display side draws it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/colour.h"

namespace qv {

struct StatusRun {
  std::string text;  // Windows-1252
  Colour colour;
  bool bold = false;
  bool operator==(const StatusRun&) const = default;
};

using StatusLine = std::vector<StatusRun>;

// Where the loading window's parts lie in the client area, for whoever
// paints it and for the window registry alike.
struct LoadingBox {
  int x, y, w, h;
};
// The bar's frame holds the full 341 pixels the stages add up to.
inline constexpr int kLoadingBarMaxWidth = 341;
inline constexpr LoadingBox kLoadingPanel{170, 150, 460, 300};
inline constexpr LoadingBox kLoadingStatusBox{190, 200, 420, 185};
inline constexpr LoadingBox kLoadingBar{400 - kLoadingBarMaxWidth / 2, 405, kLoadingBarMaxWidth, 14};

class LoadingWindow {
 public:
  static constexpr int kInitialBarWidth = 1;
  static constexpr Colour kStatusColour{255, 255, 255};
  static constexpr Colour kDoneColour{255, 0, 0};
  static constexpr std::string_view kDoneText = "Hecho";

  // Loading gives a fresh window: an empty status box and a 1-pixel bar.
  void Load();
  void Unload();
  bool loaded() const { return loaded_; }

  void Show() { visible_ = loaded_; }
  bool visible() const { return visible_; }

  // White bold text, on a new line when the box is not empty.
  void AppendStatus(std::string_view text);
  // "Hecho" in bold red at the end of the last line.
  void AppendDone();
  void WidenBar(int pixels);

  int bar_width() const { return bar_width_; }
  const std::vector<StatusLine>& lines() const { return lines_; }
  // Changes since construction; the display repaints when this moves.
  std::uint64_t revision() const { return revision_; }

 private:
  bool loaded_ = false;
  bool visible_ = false;
  int bar_width_ = kInitialBarWidth;
  std::vector<StatusLine> lines_;
  std::uint64_t revision_ = 0;
};

}  // namespace qv
