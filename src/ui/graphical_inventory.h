#pragma once
// A grid of item cells: the player's inventory in the main window, and the
// grids the trade, bank, exchange and market windows reuse. It keeps the
// items of its cells, the selection, the scroll offset and the right-button
// drag, and draws through a small painter so it runs without a display.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ui/ui_basics.h"

namespace qv {

struct UserState;

struct InvSlot {
  std::int16_t ObjIndex = 0;
  std::string ItemName;
  std::int16_t GrhIndex = 0;
  std::int32_t Amount = 0;
  bool Equipped = false;
  float Valor = 0.0f;
  std::int16_t ObjType = 0;
  std::int16_t MaxDef = 0, MinDef = 0, MaxHit = 0, MinHit = 0;
};

struct InvRgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const InvRgb&, const InvRgb&) = default;
};

// What drawing a grid needs; the view draws with the game's pictures and
// the "Tahoma" bold font, tests record the calls. Pixels are relative to the
// grid's picture.
class InventoryPainter {
 public:
  virtual ~InventoryPainter() = default;
  virtual void FillRect(int x, int y, int w, int h, InvRgb colour) = 0;
  // A w x h piece of graphic `grh_index` at (x, y).
  virtual void DrawGrh(int grh_index, int x, int y, int w, int h) = 0;
  virtual void DrawText(const std::string& text, int x, int y, InvRgb colour) = 0;
  virtual void FrameRect(int x, int y, int w, int h, InvRgb colour) = 0;
};

struct InventoryLayout {
  int picture_width = 160, picture_height = 160;
  int max_objs = 30;
  int font_size = 8;
  int tile_width = 32, tile_height = 32;
  int start_x = 0, start_y = 0;
  bool img_container = true;   // draw the selection frame
  bool show_text = true;       // draw amounts
  bool format_value = false;   // amounts with thousands separators, 0 blank
  bool drag_and_drop = false;  // right-button dragging
};

enum class MouseButton { Left = 1, Right = 2, Middle = 4 };

class clsGrapchicalInventory {
 public:
  static constexpr int kMaxSlots = 255;
  // The selection that stands for the carried gold.
  static constexpr int kGoldSlot = 26;
  static constexpr InvRgb kBackColour{0, 0, 0};
  static constexpr InvRgb kAmountColour{255, 255, 255};
  static constexpr InvRgb kEquippedColour{255, 255, 0};
  static constexpr InvRgb kSelectionColour{142, 107, 35};

  struct DragDone {
    int originalSlot = 0;
    int newSlot = 0;
    friend bool operator==(const DragDone&, const DragDone&) = default;
  };

  // Sizes the slot array (cleared) and, with the selection frame on,
  // selects the cell under pixel (1, 1).
  void Initialize(const InventoryLayout& layout);
  const InventoryLayout& Layout() const { return layout_; }
  // Slot 26's amount reads the player's gold when a user is set.
  void SetGoldSource(const UserState* user) { gold_source_ = user; }

  // Slot 0 or above MaxObjs is ignored.
  void SetItem(int slot, std::int16_t obj_index, std::int32_t amount, bool equipped, std::int16_t grh_index,
               std::int16_t obj_type, std::int16_t max_hit, std::int16_t min_hit, std::int16_t max_def,
               std::int16_t min_def, float valor, std::string name);
  void ChangeSlotItemAmount(int slot, std::int32_t amount);

  // Getters give 0 or empty outside 1..MaxObjs.
  std::int16_t ObjIndex(int slot) const;
  std::string ItemName(int slot) const;
  std::int16_t GrhIndex(int slot) const;
  std::int32_t Amount(int slot) const;
  bool Equipped(int slot) const;
  float Valor(int slot) const;
  std::int16_t ObjType(int slot) const;
  std::int16_t MaxDef(int slot) const;
  std::int16_t MinDef(int slot) const;
  std::int16_t MaxHit(int slot) const;
  std::int16_t MinHit(int slot) const;
  int MaxObjs() const { return static_cast<int>(slots_.size()); }
  int SelectedItem() const { return selected_; }

  void SelectGold();
  void DeselectItem();
  bool CanScroll(bool up) const;
  void ScrollInventory(bool up);
  int ScrollOffset() const { return offset_; }
  void ClearAllSlots();
  void SetMaxObjs(int max_objs);
  void ToggleShowValue(bool show);

  int Columns() const;
  int VisibleRows() const;
  // The slot under pixel (px, py) of the picture, 0 when none. A pixel in the
  // strip right of or below the last whole cell counts as that cell.
  int SlotAt(int px, int py) const;
  bool InsidePicture(int px, int py) const;
  // The cell of `slot` in picture pixels (x, y, w, h); false when the slot
  // is out of range or scrolled out of sight.
  bool CellOf(int slot, int& x, int& y, int& w, int& h) const;

  // The amount as a cell shows it.
  std::string AmountText(std::int32_t amount) const;

  void DrawInventory(InventoryPainter& painter) const;
  void DrawInventorySlot(InventoryPainter& painter, int slot) const;
  // Cells changed since the last TakeDirtySlots (0 = the whole grid), so
  // the view redraws only those.
  std::vector<int> TakeDirtySlots();

  // Mouse on the picture; pixels relative to it. MouseUp gives the finished
  // drag inside the grid.
  void MouseDown(MouseButton button, int px, int py);
  void MouseMove(bool right_held, int px, int py);
  std::optional<DragDone> MouseUp(MouseButton button, int px, int py);
  const std::string& Tooltip() const { return tooltip_; }

  // Public drag flags: the right button went down on the grid and moved
  // (uMoveItem); the drag left the picture (sMoveItem).
  bool uMoveItem = false;
  bool sMoveItem = false;

 private:
  const InvSlot* Find(int slot) const;
  InvSlot* Find(int slot);
  void Dirty(int slot);
  void CellOrigin(int slot, int& x, int& y) const;
  void DrawCell(InventoryPainter& painter, int slot, bool amount_always) const;

  InventoryLayout layout_;
  std::vector<InvSlot> slots_;
  const UserState* gold_source_ = nullptr;
  int offset_ = 0;
  int selected_ = 0;
  int drag_origin_ = 0;
  std::string tooltip_;
  std::vector<int> dirty_;
};

// "#,###,###,###" with "." between thousands; 0 gives "".
std::string FormatThousands(std::int64_t amount);

}  // namespace qv

namespace qv::ui {

// The cells in sight of a grid whose picture's top-left corner is
// at (x, y) on screen, for the script player and the state dump.
std::vector<GridSlotInfo> GridSlots(const clsGrapchicalInventory& grid, float x, float y);

}  // namespace qv::ui
