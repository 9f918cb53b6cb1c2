// The mouse on the world view: tile maths at the view's edges, clicks,
// target mode with its timers, and items dragged out of the inventory.
#include <gtest/gtest.h>

#include "input_fixture.h"

namespace qv::input_test {
namespace {

using Q = clsByteQueue;

// With the default ViewTiles the view is 17 by 13 tiles of 32 pixels and the player stands on view
// tile (8, 6). For a player at (50, 50), pixel (0, 0) gives (50-8, 50-6) = (42, 44), and the far
// corner gives (42+16, 44+12) = (58, 56). Pixels outside the view clamp to the edge tiles. Tiles
// outside the map also clamp: (3-8, 2-6) becomes (1, 1), and (97+8, 98+6) becomes (100, 100).
TEST(ViewPixelToTile, EdgesOfTheViewAndOfTheMap) {
  struct Case {
    const char* name;
    int player_x, player_y, px, py, tile_x, tile_y;
  };
  const Case cases[] = {
      {"top-left pixel", 50, 50, 0, 0, 42, 44},
      {"centre tile", 50, 50, 8 * 32 + 31, 6 * 32 + 31, 50, 50},
      {"bottom-right pixel", 50, 50, 17 * 32 - 1, 13 * 32 - 1, 58, 56},
      {"left of and above the view", 50, 50, -40, -1, 42, 44},
      {"right of and below the view", 50, 50, 17 * 32, 13 * 32 + 100, 58, 56},
      {"near the map's top-left corner", 3, 2, 0, 0, 1, 1},
      {"near the map's bottom-right corner", 97, 98, 17 * 32 - 1, 13 * 32 - 1, 100, 100},
  };
  for (const auto& c : cases) {
    std::uint8_t x = 0, y = 0;
    ViewPixelToTile(ViewTiles{}, c.player_x, c.player_y, c.px, c.py, x, y);
    EXPECT_EQ(x, c.tile_x) << c.name;
    EXPECT_EQ(y, c.tile_y) << c.name;
  }
}

class Mouse : public InputFixture {
 protected:
  // The press stores the button, the modifiers and the position. ViewClick takes no arguments and
  // acts on what the press stored, so the two calls must come in this order.
  void LeftClick(int px, int py, int modifiers = 0) {
    mouse.ViewMouseDown(1, modifiers, px, py);
    mouse.ViewClick();
  }
  void RightClick(int px, int py) {
    mouse.ViewMouseDown(2, 0, px, py);
    mouse.ViewClick();
  }
};

// Nothing is read between the modified clicks and the trading clicks. The one empty check at the
// end covers clicks with Shift, Control or Alt held, and also plain clicks and double clicks while
// Trading is set.
TEST_F(Mouse, LeftAndDoubleClicks) {
  LeftClick(0, 0);
  EXPECT_EQ(Sent(), Expect([](Q& q) { msg::ClickTile(q, 42, 44); }));
  mouse.ViewDoubleClick();
  EXPECT_EQ(Sent(), Expect([](Q& q) { msg::DoubleClickTile(q, 42, 44); }));
  for (int m : {modifier::kShift, modifier::kControl, modifier::kAlt}) LeftClick(40, 40, m);
  user.Trading = true;
  LeftClick(40, 40);
  mouse.ViewDoubleClick();
  EXPECT_TRUE(Sent().empty());
}

// The press gives only the button, and the position comes from the move. x = 17*32+30 lies right
// of the view and y = -25 lies above it, so the tile clamps to the rightmost column and top row:
// (58, 44).
TEST_F(Mouse, ClickOnTheWindowJustOutsideTheViewNamesTheBorderTile) {
  mouse.WindowMouseDown(1, 0);
  mouse.WindowMouseMove(17 * 32 + 30, -25);
  mouse.WindowClick();
  EXPECT_EQ(Sent(), Expect([](Q& q) { msg::ClickTile(q, 58, 44); }));
}

// Pixel (5*32, 6*32) is view tile (5, 6), which is (42+5, 44+6) = (47, 50). A right click sends
// nothing until profiles are shown, and a game master also gets a teleport request for that same
// tile.
TEST_F(Mouse, RightClickProfilesAndGameMasterTeleport) {
  RightClick(5 * 32, 6 * 32);  // tile (47, 50)
  EXPECT_TRUE(Sent().empty());
  ctx.options.show_profiles = true;
  RightClick(5 * 32, 6 * 32);
  EXPECT_EQ(Sent(), Expect([](Q& q) { msg::RightClickTile(q, 47, 50); }));
  MakeGameMaster();
  RightClick(5 * 32, 6 * 32);
  EXPECT_EQ(Sent(), Expect([](Q& q) {
              msg::RightClickTile(q, 47, 50);
              msg::TeleportUser(q, true, "YO", 7, 47, 50);
            }));
}

// Skill 12 at pixel (9*32, 6*32) is tile (51, 50). Whether the click sends the skill or not,
// target mode ends: TargetSkill goes back to 0 and the pointer to Default.
TEST_F(Mouse, TargetModeWorkSkillAndItsTimer) {
  mouse.EnterTargetMode(12);
  EXPECT_EQ(host.MainPointer(), MousePointer::Crosshair);
  LeftClick(9 * 32, 6 * 32);
  EXPECT_EQ(Sent(), Expect([](Q& q) { msg::SkillOnTile(q, 51, 50, 12); }));
  EXPECT_EQ(user.TargetSkill, 0);
  EXPECT_EQ(host.MainPointer(), MousePointer::Default);

  // Within the work timer's 700 ms the click ends target mode instead.
  clock.Advance(699);
  mouse.EnterTargetMode(12);
  LeftClick(9 * 32, 6 * 32);
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(user.TargetSkill, 0);
  EXPECT_EQ(host.MainPointer(), MousePointer::Default);
  clock.Advance(1);
  mouse.EnterTargetMode(12);
  LeftClick(9 * 32, 6 * 32);
  EXPECT_EQ(Sent(), Expect([](Q& q) { msg::SkillOnTile(q, 51, 50, 12); }));
}

TEST_F(Mouse, TargetModeRangedAndMagic) {
  // The ranged shot restarts the target-click timer (750 ms).
  mouse.EnterTargetMode(18);
  LeftClick(0, 0);
  EXPECT_EQ(Sent(), Expect([](Q& q) { msg::SkillOnTile(q, 42, 44, 18); }));
  // At 749 ms after the ranged shot even skill 1 is refused, so the target-click timer covers
  // spells as well.
  clock.Advance(749);
  mouse.EnterTargetMode(1);
  LeftClick(0, 0);
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(user.TargetSkill, 0);

  // A spell right after a strike waits for the switch timer (1100 ms).
  clock.Advance(1);
  // The strike check must pass at the 750 ms mark. The spell below is measured from this point,
  // being refused at +1099 ms and sent at +1100 ms.
  ASSERT_TRUE(timers.Check(ActionTimer::kStrike, true));
  clock.Advance(1099);
  mouse.EnterTargetMode(1);
  LeftClick(0, 0);
  EXPECT_TRUE(Sent().empty());
  clock.Advance(1);
  mouse.EnterTargetMode(1);
  LeftClick(0, 0);
  EXPECT_EQ(Sent(), Expect([](Q& q) { msg::SkillOnTile(q, 42, 44, 1); }));
}

// While the pointer is not the crosshair, a left click neither sends anything nor ends target
// mode.
TEST_F(Mouse, TargetModeWaitsForTheCrosshairAndRightClickLeavesIt) {
  mouse.EnterTargetMode(12);
  host.SetMainPointer(MousePointer::ItemIcon);  // another window took the pointer
  LeftClick(0, 0);
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(user.TargetSkill, 12);

  RightClick(0, 0);  // not for a work skill
  EXPECT_EQ(user.TargetSkill, 12);
  mouse.EnterTargetMode(1);
  RightClick(0, 0);
  EXPECT_EQ(user.TargetSkill, 0);
  EXPECT_EQ(host.MainPointer(), MousePointer::Default);
  EXPECT_TRUE(Sent().empty());
}

// A move over the view while an item is being dragged drops it on the tile under the pointer. View
// pixel (8*32, 6*32) is the player's tile (50, 50). The drop clears both drag flags, so later
// moves are ordinary moves.
TEST_F(Mouse, DraggedItemDropsOnTheTileUnderThePointer) {
  PutItem(1, 3);
  inventory.sMoveItem = inventory.uMoveItem = true;
  mouse.ViewMouseMove(8 * 32, 6 * 32);  // the player's own tile
  EXPECT_EQ(Sent(), Expect([](Q& q) { msg::DropItemAt(q, 50, 50, 1, 1); }));
  EXPECT_FALSE(inventory.sMoveItem);
  EXPECT_FALSE(inventory.uMoveItem);
  mouse.ViewMouseMove(0, 0);  // no drag any more
  EXPECT_TRUE(Sent().empty());
}

// Pixel 0 hits the blocked tile (42, 44) and pixel 32 hits the water tile (43, 44). Pixel 64 is
// the free tile (44, 44), where each other refusal comes only from the player state that its case
// switches on.
TEST_F(Mouse, DropRefusals) {
  PutItem(1, 3);
  map.At(42, 44).blocked = 1;
  map.At(43, 44).layer[0].grh_index = 1505;  // water
  struct Case {
    const char* name;
    int px;
    std::function<void(bool)> set;
    std::string console;
  };
  const std::vector<Case> cases = {
      {"blocked", 0, [](bool) {}, "Elige una posici\xF3n v\xE1lida para tirar tus objetos."},
      {"water", 32, [](bool) {}, "No est\xE1 permitido tirar objetos en el agua."},
      {"dead", 64, [&](bool on) { user.Dead = on; }, "\xA1" "Est\xE1s muerto!"},
      {"mounted", 64, [&](bool on) { user.Mounted = on; }, "Debes bajarte de la montura para poder arrojar items."},
      {"sailing", 64, [&](bool on) { user.Sailing = on; },
       "No puedes arrojar items mientras te encuentres navegando."},
      {"trading", 64, [&](bool on) { user.Trading = on; },
       "No puedes arrojar items mientras te encuentres comerciando."},
      {"none left", 64, [&](bool on) { inventory.ChangeSlotItemAmount(1, on ? 0 : 3); }, "No tienes esa cantidad."},
  };
  // Each case turns its condition on just for one move and then off again, and clears the log
  // first, so the cases don't leak into one another. Every refusal sends nothing, ends the drag
  // and writes its console line in colour (65,190,156).
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log.lines.clear();
    c.set(true);
    inventory.sMoveItem = true;
    mouse.ViewMouseMove(c.px, 0);
    c.set(false);
    EXPECT_TRUE(Sent().empty());
    EXPECT_FALSE(inventory.sMoveItem);
    EXPECT_TRUE(log.Has("console " + c.console + " (65,190,156)"));
  }
}

// With Shift held, a drop on a free tile sends nothing yet and opens the amount window instead.
TEST_F(Mouse, ShiftAsksForTheAmount) {
  PutItem(1, 3);
  host.held = {vk::kShift};
  inventory.sMoveItem = true;
  mouse.ViewMouseMove(64, 0);
  EXPECT_TRUE(Sent().empty());
  EXPECT_TRUE(log.Has("show window " + std::to_string(static_cast<int>(GameWindow::Amount))));
}

}  // namespace
}  // namespace qv::input_test
