#pragma once
// The mouse on the main window's world view: the tile under the pointer,
// clicks that look at, act on or target a tile, the game master's right
// click, and inventory items dragged out of the grid and dropped on a tile.
#include <cstdint>

#include "ui/input_context.h"

namespace qv {

class KeyboardInput;

// The view's fixed size in tiles and the tile size in pixels.
struct ViewTiles {
  int tiles_x = 17, tiles_y = 13;
  int tile_width = 32, tile_height = 32;
  int PixelWidth() const { return tiles_x * tile_width; }
  int PixelHeight() const { return tiles_y * tile_height; }
};

// The map tile under view pixel (px, py) for a player standing on
// (player_x, player_y). Pixels outside the view count as its border and the
// tile never leaves the map (1..100), so a click can only name a real tile.
void ViewPixelToTile(const ViewTiles& view, int player_x, int player_y, int px, int py, std::uint8_t& tile_x,
                     std::uint8_t& tile_y);

class MouseInput {
 public:
  MouseInput(InputContext& ctx, KeyboardInput& keyboard, ViewTiles view = {})
      : ctx_(ctx), keyboard_(keyboard), view_(view) {}

  // The view's own events; pixels relative to the view.
  void ViewMouseDown(int button, int modifiers, int px, int py);
  void ViewMouseMove(int px, int py);
  void ViewClick();
  void ViewDoubleClick();
  // The window surface outside its controls; pixels relative to the view,
  // clamped to it so a click just outside names the nearest border tile.
  void WindowMouseDown(int button, int modifiers);
  void WindowMouseMove(int px, int py);
  void WindowClick() { ViewClick(); }
  void WindowDoubleClick() { ViewDoubleClick(); }

  // Server message 57 asks for a target: the pointer becomes the crosshair.
  void EnterTargetMode(std::int16_t skill);
  // Drops the dragged inventory item on the tile under the pointer.
  void DropDraggedItem();

  const ViewTiles& view() const { return view_; }

 private:
  void UpdateTile();
  void LeaveTargetMode();
  void TargetClick();
  void Print(const char* text);

  InputContext& ctx_;
  KeyboardInput& keyboard_;
  ViewTiles view_;
};

// The main window's inventory picture: the grid's own mouse handling plus
// what the main window does around it (moving items between cells, the
// dragged item's pointer, using an item with a double click, the gold).
class InventoryPanelInput {
 public:
  static constexpr std::int64_t kDoubleClickUseGapMs = 200;

  InventoryPanelInput(InputContext& ctx, KeyboardInput& keyboard) : ctx_(ctx), keyboard_(keyboard) {}

  void MouseDown(int button, int px, int py);
  void MouseMove(bool right_held, int px, int py);
  void MouseUp(int button, int px, int py);
  void DoubleClick();
  // The gold image and its label.
  void DropGoldClicked();
  // The panel image around the grid, the window surface and Label12: a drag
  // out of the grid drops only over the world view.
  void HoverOutsideGrid();

 private:
  InputContext& ctx_;
  KeyboardInput& keyboard_;
  int last_button_ = 0;
};

}  // namespace qv
