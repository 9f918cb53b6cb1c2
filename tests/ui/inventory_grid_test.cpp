// The inventory grid: slots and their bounds, amounts as cells show them,
// hit testing, selection, scrolling, the right-button drag, drawing, and the
// main window's handling around the grid (moving items, double click).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input_fixture.h"

namespace qv::input_test {
namespace {

using Q = clsByteQueue;

class RecordingPainter final : public InventoryPainter {
 public:
  void FillRect(int x, int y, int w, int h, InvRgb) override { calls.push_back(Rect("fill", x, y, w, h)); }
  void DrawGrh(int grh, int x, int y, int, int) override {
    calls.push_back("grh " + std::to_string(grh) + " at " + std::to_string(x) + "," + std::to_string(y));
  }
  void DrawText(const std::string& text, int x, int y, InvRgb c) override {
    calls.push_back("text " + text + " at " + std::to_string(x) + "," + std::to_string(y) +
                    (c == InvRgb{255, 255, 0} ? " yellow" : ""));
  }
  void FrameRect(int x, int y, int w, int h, InvRgb) override { calls.push_back(Rect("frame", x, y, w, h)); }
  static std::string Rect(const char* what, int x, int y, int w, int h) {
    return std::string(what) + " " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) + "x" +
           std::to_string(h);
  }
  bool Has(const std::string& s) const { return std::find(calls.begin(), calls.end(), s) != calls.end(); }
  std::vector<std::string> calls;
};

clsGrapchicalInventory Grid(int width, int height, int slots, bool format = false) {
  InventoryLayout layout;
  layout.picture_width = width;
  layout.picture_height = height;
  layout.max_objs = slots;
  layout.format_value = format;
  layout.drag_and_drop = true;
  clsGrapchicalInventory g;
  g.Initialize(layout);
  return g;
}

TEST(InventoryGrid, SlotBoundsAndTheGoldMarker) {
  auto g = Grid(160, 160, 30);
  EXPECT_EQ(g.SelectedItem(), 1);  // the cell under pixel (1, 1)
  g.SetItem(0, 5, 9, false, 100, 1, 0, 0, 0, 0, 1.0f, "cero");
  g.SetItem(31, 5, 9, false, 100, 1, 0, 0, 0, 0, 1.0f, "fuera");
  for (int s : {0, 31, -1}) {
    EXPECT_EQ(g.ObjIndex(s), 0);
    EXPECT_EQ(g.Amount(s), 0);
    EXPECT_EQ(g.ItemName(s), "");
  }
  g.SetItem(26, 5, 9, true, 100, 1, 3, 2, 5, 4, 2.5f, "Espada");
  EXPECT_EQ(g.Amount(26), 9);
  UserState user;
  user.Gold = 12345;
  g.SetGoldSource(&user);
  EXPECT_EQ(g.Amount(26), 12345);  // the gold, though cell 26 holds an item
  EXPECT_EQ(g.ItemName(26), "Espada");
  EXPECT_TRUE(g.Equipped(26));
  EXPECT_EQ(g.MaxHit(26), 3);
  EXPECT_EQ(g.MinDef(26), 4);
}

TEST(InventoryGrid, AmountText) {
  const struct {
    std::int64_t amount;
    const char* text;
  } cases[] = {{0, ""}, {7, "7"}, {999, "999"}, {1000, "1.000"}, {123456, "123.456"},
               {1234567890, "1.234.567.890"}, {-1500, "-1.500"}};
  for (const auto& c : cases) EXPECT_EQ(FormatThousands(c.amount), c.text) << c.amount;
  EXPECT_EQ(Grid(160, 160, 30, true).AmountText(0), "");
  EXPECT_EQ(Grid(160, 160, 30, false).AmountText(0), "0");
  EXPECT_EQ(Grid(160, 160, 30, false).AmountText(2500), "2500");
}

TEST(InventoryGrid, HitTestClampedToTheGrid) {
  auto g = Grid(170, 200, 30);  // 5 whole columns, 6 whole rows, strips left over
  const struct {
    int px, py, slot;
  } cases[] = {{0, 0, 1}, {31, 31, 1}, {32, 0, 2}, {159, 0, 5}, {165, 0, 5},  // the strip counts as column 5
               {0, 32, 6}, {165, 191, 30}, {0, 195, 26}, {40, 195, 27}, {-1, 0, 0}};
  for (const auto& c : cases) EXPECT_EQ(g.SlotAt(c.px, c.py), c.slot) << c.px << "," << c.py;
  auto small = Grid(160, 224, 30);  // a seventh row beyond the 30 slots
  EXPECT_EQ(small.SlotAt(0, 6 * 32), 0);
  // A left click there deselects.
  small.MouseUp(MouseButton::Left, 0, 6 * 32);
  EXPECT_EQ(small.SelectedItem(), 0);
}

TEST(InventoryGrid, Scrolling) {
  auto g = Grid(160, 160, 30);
  EXPECT_FALSE(g.CanScroll(false));
  ASSERT_TRUE(g.CanScroll(true));
  g.ScrollInventory(true);
  EXPECT_EQ(g.SlotAt(0, 0), 6);
  EXPECT_FALSE(g.CanScroll(true));  // 6 rows of 5 hold all 30
  g.ScrollInventory(true);
  EXPECT_EQ(g.ScrollOffset(), 1);
  g.ScrollInventory(false);
  EXPECT_EQ(g.ScrollOffset(), 0);
}

TEST(InventoryGrid, RightButtonDrag) {
  auto g = Grid(160, 160, 30);
  g.MouseDown(MouseButton::Right, 40, 5);  // slot 2
  g.MouseMove(true, 50, 5);
  EXPECT_TRUE(g.uMoveItem);
  const auto done = g.MouseUp(MouseButton::Right, 70, 40);  // slot 8
  ASSERT_TRUE(done.has_value());
  EXPECT_EQ(*done, (clsGrapchicalInventory::DragDone{2, 8}));
  EXPECT_EQ(g.SelectedItem(), 8);

  g.MouseDown(MouseButton::Right, 40, 5);
  EXPECT_FALSE(g.MouseUp(MouseButton::Right, 45, 10).has_value());  // released where it began

  // Out of the picture while dragging: the view may drop it.
  g.MouseDown(MouseButton::Right, 40, 5);
  g.MouseMove(true, 50, 5);
  g.MouseMove(true, 200, 5);
  EXPECT_TRUE(g.sMoveItem);
  // With an item dragged out, a left release does not change the selection.
  g.MouseUp(MouseButton::Left, 0, 0);
  EXPECT_EQ(g.SelectedItem(), 2);
  EXPECT_FALSE(g.uMoveItem);
}

TEST(InventoryGrid, Drawing) {
  auto g = Grid(160, 160, 30, true);
  g.SetItem(1, 5, 0, false, 100, 1, 0, 0, 0, 0, 1.0f, "Vacia");
  g.SetItem(7, 6, 2500, true, 200, 1, 0, 0, 0, 0, 1.0f, "Arco");
  g.MouseUp(MouseButton::Left, 40, 40);  // select 7
  RecordingPainter p;
  g.DrawInventory(p);
  EXPECT_TRUE(p.Has("grh 100 at 0,0"));
  EXPECT_TRUE(p.Has("grh 200 at 32,32"));
  EXPECT_TRUE(p.Has("text 2.500 at 32,32"));
  EXPECT_TRUE(p.Has("text + at 52,52 yellow"));
  EXPECT_TRUE(p.Has("frame 32,32 32x32"));
  for (const auto& c : p.calls)  // an amount of 0 prints nothing in the main inventory
    EXPECT_FALSE(c.rfind("text ", 0) == 0 && c.find(" at 0,0") != std::string::npos) << c;

  // One cell: background first; an empty cell gets nothing else.
  RecordingPainter one;
  g.DrawInventorySlot(one, 3);
  EXPECT_EQ(one.calls, std::vector<std::string>{"fill 64,0 32x32"});
  EXPECT_EQ(g.TakeDirtySlots().empty(), false);
  EXPECT_TRUE(g.TakeDirtySlots().empty());
}

// ---- The main window around its inventory picture ------------------------------

class InventoryPanel : public InputFixture {
 protected:
  InventoryPanelInput panel{ctx, keyboard};
};

TEST_F(InventoryPanel, DragInsideTheGridMovesTheItem) {
  PutItem(2, 4);
  panel.MouseUp(1, 40, 5);  // select slot 2
  panel.MouseDown(2, 40, 5);
  EXPECT_EQ(host.MainPointer(), MousePointer::ItemIcon);
  panel.MouseMove(true, 100, 40);
  panel.MouseUp(2, 100, 40);  // slot 9
  EXPECT_EQ(Sent(), Expect([](Q& q) { msg::MoveInventorySlot(q, 2, 9); }));
  EXPECT_FALSE(inventory.uMoveItem);
  EXPECT_FALSE(inventory.sMoveItem);
  EXPECT_TRUE(log.Has("sound click.Wav"));
}

TEST_F(InventoryPanel, DragOutAndDropOnTheView) {
  PutItem(1, 4);
  panel.MouseDown(2, 5, 5);
  panel.MouseMove(true, 10, 5);
  panel.MouseMove(true, -30, 5);  // off the grid, towards the view
  ASSERT_TRUE(inventory.sMoveItem);
  mouse.ViewMouseMove(9 * 32, 6 * 32);
  EXPECT_EQ(Sent(), Expect([](Q& q) { msg::DropItemAt(q, 51, 50, 1, 1); }));

  // Passing over the panel around the grid cancels the drag.
  panel.MouseDown(2, 5, 5);
  panel.MouseMove(true, 10, 5);
  panel.MouseMove(true, -30, 5);
  panel.HoverOutsideGrid();
  mouse.ViewMouseMove(9 * 32, 6 * 32);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(InventoryPanel, DoubleClickUsesTheItem) {
  PutItem(1, 4);
  panel.MouseUp(1, 5, 5);
  panel.DoubleClick();
  EXPECT_EQ(Sent(), Expect([](Q& q) { msg::UseItem(q, 1, 1, 0); }));
  clock.Advance(200);  // not more than 200 ms since the last use
  panel.DoubleClick();
  EXPECT_TRUE(Sent().empty());
  clock.Advance(1);
  host.visible.insert(GameWindow::Smith);
  panel.DoubleClick();
  EXPECT_TRUE(Sent().empty());
  host.visible.clear();
  panel.DoubleClick();
  EXPECT_EQ(Sent(), Expect([](Q& q) { msg::UseItem(q, 1, 1, 0); }));

  // A double click with the right button never uses.
  clock.Advance(1000);
  panel.MouseUp(2, 5, 5);
  panel.DoubleClick();
  EXPECT_TRUE(Sent().empty());
}

TEST_F(InventoryPanel, GoldAsksForTheAmount) {
  panel.DropGoldClicked();
  EXPECT_EQ(inventory.SelectedItem(), clsGrapchicalInventory::kGoldSlot);
  EXPECT_TRUE(log.lines.empty());
  user.Gold = 50;
  panel.DropGoldClicked();
  EXPECT_TRUE(log.Has("show window " + std::to_string(static_cast<int>(GameWindow::Amount))));
}

}  // namespace
}  // namespace qv::input_test
