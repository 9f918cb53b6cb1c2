// The full-screen question's answer on screens of several sizes.
#include "engine/display_mode.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(DisplayMode, FullSwitchOnlyWhenTheScreenIsNotTheDesignedSize) {
  // The cases expect a full switch whenever either side is below 800x600, whatever the answer, and
  // on a larger screen only when the answer is yes; 800x600 never switches, and depth_only is
  // always the opposite.
  struct Case {
    int w, h;
    bool yes;
    bool full;
  } cases[] = {
      {1920, 1080, true, true}, {1920, 1080, false, false}, {800, 600, true, false},
      {800, 600, false, false}, {640, 480, true, true},     {640, 480, false, true},
      {1024, 599, false, true},
  };
  for (const auto& c : cases) {
    const DisplayModeChoice choice = ChooseDisplayMode(c.w, c.h, c.yes);
    EXPECT_EQ(choice.full_switch, c.full) << c.w << "x" << c.h << " " << c.yes;
    EXPECT_EQ(choice.depth_only, !c.full);
  }
}

}  // namespace
}  // namespace qv
