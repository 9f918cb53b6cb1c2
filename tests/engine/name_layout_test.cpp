// Names under characters: kept apart and inside the view.
#include <gtest/gtest.h>

#include <vector>

#include "engine/name_layout.h"

namespace qv {
namespace {

// The view is 544 by 416 pixels, and names must stay at least kGap pixels apart.
constexpr Rect kView{0, 0, 544, 416};
constexpr int kGap = 4;

// Boxes 2 pixels apart are still too close for a gap of 4. A clashing box moves down by the height
// of the one above (200 + 15 = 215). A box past the right edge is pulled in to 544 - 60 = 484, and
// a box that would leave the bottom stays where it was.
TEST(NameLayout, NamesMoveOnlyAsFarAsKeepsThemWholeAndApart) {
  struct Case {
    const char* what;
    std::vector<Rect> wanted, placed;
  } cases[] = {
      {"apart already", {{100, 200, 60, 15}, {300, 200, 60, 15}}, {{100, 200, 60, 15}, {300, 200, 60, 15}}},
      {"side by side: the second goes under the first",
       {{100, 200, 70, 15}, {132, 200, 70, 30}},
       {{100, 200, 70, 15}, {132, 215, 70, 30}}},
      {"too close to read apart", {{100, 200, 60, 15}, {162, 200, 60, 15}}, {{100, 200, 60, 15}, {162, 215, 60, 15}}},
      {"a third under both", {{100, 200, 70, 15}, {132, 200, 70, 15}, {116, 200, 40, 15}},
       {{100, 200, 70, 15}, {132, 215, 70, 15}, {116, 230, 40, 15}}},
      {"cut at the left edge", {{-20, 100, 60, 15}}, {{0, 100, 60, 15}}},
      {"cut at the right edge", {{520, 100, 60, 15}}, {{484, 100, 60, 15}}},
      {"wider than the view", {{-10, 100, 600, 15}}, {{0, 100, 600, 15}}},
      {"at the bottom", {{100, 410, 60, 15}}, {{100, 401, 60, 15}}},
      {"no room left below: stays in the view", {{100, 386, 60, 30}, {120, 386, 60, 30}},
       {{100, 386, 60, 30}, {120, 386, 60, 30}}},
  };
  for (const Case& c : cases) {
    const std::vector<Rect> placed = LayOutNameBoxes(c.wanted, kView, kGap);
    EXPECT_EQ(placed, c.placed) << c.what;
  }
}

}  // namespace
}  // namespace qv
