#pragma once
// The display mode at start-up. The game is laid out for an 800x600 screen;
// here it always runs in a window whose client area shows those 800x600
// logical pixels scaled, and the full-screen question picks between a
// full-screen window and a plain one.
#include <string_view>

namespace qv {

inline constexpr int kDesignedWidth = 800;
inline constexpr int kDesignedHeight = 600;
inline constexpr std::string_view kDisplayModeTitle = "Quorvane KV";
inline constexpr std::string_view kDisplayModeQuestion = "\xBF" "Desea ejecutar Quorvane KV en pantalla completa?";

struct DisplayModeChoice {
  bool full_switch = false;  // the screen becomes 800x600 (full screen)
  bool depth_only = false;   // only the colour depth changes (a window)
};

// What the answer means on a screen of the given size.
DisplayModeChoice ChooseDisplayMode(int screen_width, int screen_height, bool wants_full_screen);

}  // namespace qv
