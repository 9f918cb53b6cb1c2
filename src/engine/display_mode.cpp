/*
 * Asking for full screen switches the mode unless the screen is exactly 800x600. A window switches
 * it only on a screen smaller than that. Otherwise only the colour depth changes.
 */
#include "engine/display_mode.h"

namespace qv {

DisplayModeChoice ChooseDisplayMode(int screen_width, int screen_height, bool wants_full_screen) {
  DisplayModeChoice choice;
  if (wants_full_screen) {
    choice.full_switch = !(screen_width == kDesignedWidth && screen_height == kDesignedHeight);
  } else {
    choice.full_switch = screen_width < kDesignedWidth || screen_height < kDesignedHeight;
  }
  choice.depth_only = !choice.full_switch;
  return choice;
}

}  // namespace qv
