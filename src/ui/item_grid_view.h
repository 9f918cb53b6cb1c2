#pragma once
// An item grid (clsGrapchicalInventory) drawn on a game window: item
// pictures through the graphics drawer, a left click chooses a cell, and a
// right-button drag carries the chosen item's picture under the pointer
// until the button is let go, wherever that is. The grid registers itself
// as an item grid control under its game name, with the cells in sight.
#include <functional>
#include <string>
#include <string_view>

#include "ui/form.h"
#include "ui/graphical_inventory.h"

namespace qv::ui {

// Draws graphic `grh` into a w x h cell at screen pixels (x, y).
using GrhDrawer = std::function<void(int grh, float x, float y, float w, float h)>;

struct GridEvents {
  bool clicked = false;         // a left click chose a cell (or none)
  bool drag_started = false;    // the right button went down on the grid
  bool drag_released = false;   // the right button was let go after a drag began here
  int release_x = 0, release_y = 0;  // where, in grid pixels (outside the grid too)
};

// Draws a graphical inventory's cells with the UI's draw list, at `origin`
// (screen pixels). Without a picture drawer a cell shows a marker shaded by
// its graphic number. `clear_background` paints the grid's clearing colour;
// left off, the window's picture shows its own cells through.
class ImGuiInventoryPainter final : public InventoryPainter {
 public:
  // An amount is kept to `text_room` pixels, its cell's width less its margins.
  ImGuiInventoryPainter(float origin_x, float origin_y, const GrhDrawer& draw, bool clear_background,
                        float text_room = 30.0f)
      : x_(origin_x), y_(origin_y), draw_(draw), clear_background_(clear_background), text_room_(text_room) {}
  void FillRect(int x, int y, int w, int h, InvRgb c) override;
  void DrawGrh(int grh, int x, int y, int w, int h) override;
  void DrawText(const std::string& text, int x, int y, InvRgb c) override;
  void FrameRect(int x, int y, int w, int h, InvRgb c) override;

 private:
  float x_, y_;
  const GrhDrawer& draw_;
  bool clear_background_;
  float text_room_;
};

class ItemGridView {
 public:
  // `drag_allowed` says whether the chosen cell may be dragged now.
  GridEvents Draw(WindowManager& windows, const Form& form, std::string_view name, UiRect rect,
                  clsGrapchicalInventory& grid, const GrhDrawer& draw, bool drag_allowed = true);
  bool Dragging() const { return dragging_; }

 private:
  bool dragging_ = false;
  int drag_graphic_ = 0;
};

// An item picture at the pointer, over every window.
void DrawItemAtPointer(int grh, const GrhDrawer& draw);

}  // namespace qv::ui
