/*
 * Keeps a grid of inventory slots numbered from 1 and scrolled by whole rows. It turns pointer
 * positions into slot numbers and slot numbers into cells, and draws through an InventoryPainter.
 * Each change appends the affected slot to a dirty list that the caller collects with
 * TakeDirtySlots; changes that touch every cell append 0. Mouse events pick the selected slot,
 * track right-button drags and report a drag between two slots as DragDone. GridSlots lists the
 * visible cells with their position in the window.
 */
#include "ui/graphical_inventory.h"

#include <algorithm>

#include "world/user_state.h"

namespace qv {

// Zero gives an empty string, so a formatted zero amount draws no text. For example, 1234567 has
// n=7 and gets dots before i=1 and i=4: "1.234.567".
std::string FormatThousands(std::int64_t amount) {
  if (amount == 0) return {};
  const bool negative = amount < 0;
  const std::uint64_t magnitude =
      negative ? ~static_cast<std::uint64_t>(amount) + 1 : static_cast<std::uint64_t>(amount);
  const std::string digits = std::to_string(magnitude);
  std::string out;
  const int n = static_cast<int>(digits.size());
  for (int i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += '.';
    out += digits[static_cast<std::size_t>(i)];
  }
  return negative ? "-" + out : out;
}

void clsGrapchicalInventory::Initialize(const InventoryLayout& layout) {
  layout_ = layout;
  // The slot count is limited to kMaxSlots, and tiles are at least 1 pixel so that Columns and
  // VisibleRows never divide by zero.
  layout_.max_objs = std::clamp(layout.max_objs, 0, kMaxSlots);
  layout_.tile_width = std::max(1, layout.tile_width);
  layout_.tile_height = std::max(1, layout.tile_height);
  slots_.assign(static_cast<std::size_t>(layout_.max_objs), InvSlot{});
  offset_ = 0;
  // With a container picture, the first visible cell starts selected; SlotAt gives slot 1, or 0
  // when there are no slots.
  selected_ = layout_.img_container ? SlotAt(1, 1) : 0;
  uMoveItem = sMoveItem = false;
  drag_origin_ = 0;
  Dirty(0);
}

const InvSlot* clsGrapchicalInventory::Find(int slot) const {
  // Slots are 1-based. Any number out of range gives null, so the getters below read 0, "" or
  // false for it.
  if (slot < 1 || slot > MaxObjs()) return nullptr;
  return &slots_[static_cast<std::size_t>(slot - 1)];
}

InvSlot* clsGrapchicalInventory::Find(int slot) {
  if (slot < 1 || slot > MaxObjs()) return nullptr;
  return &slots_[static_cast<std::size_t>(slot - 1)];
}

// Duplicates are kept, in the order they were marked.
void clsGrapchicalInventory::Dirty(int slot) { dirty_.push_back(slot); }

std::vector<int> clsGrapchicalInventory::TakeDirtySlots() {
  std::vector<int> out;
  // The swap hands the list over and leaves it empty for the next changes.
  out.swap(dirty_);
  return out;
}

void clsGrapchicalInventory::SetItem(int slot, std::int16_t obj_index, std::int32_t amount, bool equipped,
                                     std::int16_t grh_index, std::int16_t obj_type, std::int16_t max_hit,
                                     std::int16_t min_hit, std::int16_t max_def, std::int16_t min_def, float valor,
                                     std::string name) {
  InvSlot* s = Find(slot);
  // A slot out of range is ignored and marks nothing dirty.
  if (!s) return;
  s->ObjIndex = obj_index;
  s->Amount = amount;
  s->Equipped = equipped;
  s->GrhIndex = grh_index;
  s->ObjType = obj_type;
  s->MaxHit = max_hit;
  s->MinHit = min_hit;
  s->MaxDef = max_def;
  s->MinDef = min_def;
  s->Valor = valor;
  s->ItemName = std::move(name);
  Dirty(slot);
}

void clsGrapchicalInventory::ChangeSlotItemAmount(int slot, std::int32_t amount) {
  InvSlot* s = Find(slot);
  if (!s) return;
  s->Amount = amount;
  Dirty(slot);
}

std::int16_t clsGrapchicalInventory::ObjIndex(int slot) const { return Find(slot) ? Find(slot)->ObjIndex : 0; }
std::string clsGrapchicalInventory::ItemName(int slot) const { return Find(slot) ? Find(slot)->ItemName : ""; }
std::int16_t clsGrapchicalInventory::GrhIndex(int slot) const { return Find(slot) ? Find(slot)->GrhIndex : 0; }
std::int32_t clsGrapchicalInventory::Amount(int slot) const {
  // The gold slot reads the amount from gold_source_ when one is set, not the stored amount.
  if (slot == kGoldSlot && gold_source_) return gold_source_->Gold;
  return Find(slot) ? Find(slot)->Amount : 0;
}
bool clsGrapchicalInventory::Equipped(int slot) const { return Find(slot) && Find(slot)->Equipped; }
float clsGrapchicalInventory::Valor(int slot) const { return Find(slot) ? Find(slot)->Valor : 0.0f; }
std::int16_t clsGrapchicalInventory::ObjType(int slot) const { return Find(slot) ? Find(slot)->ObjType : 0; }
std::int16_t clsGrapchicalInventory::MaxDef(int slot) const { return Find(slot) ? Find(slot)->MaxDef : 0; }
std::int16_t clsGrapchicalInventory::MinDef(int slot) const { return Find(slot) ? Find(slot)->MinDef : 0; }
std::int16_t clsGrapchicalInventory::MaxHit(int slot) const { return Find(slot) ? Find(slot)->MaxHit : 0; }
std::int16_t clsGrapchicalInventory::MinHit(int slot) const { return Find(slot) ? Find(slot)->MinHit : 0; }

void clsGrapchicalInventory::SelectGold() {
  const int old = selected_;
  selected_ = kGoldSlot;
  Dirty(old);
}

void clsGrapchicalInventory::DeselectItem() {
  const int old = selected_;
  selected_ = 0;
  Dirty(old);
}

bool clsGrapchicalInventory::CanScroll(bool up) const {
  // "up" means another row further down can be shown. With 4 columns, 3 visible rows and 20 slots,
  // offset 0 gives 12<20 (it can scroll), while offset 2 gives 20<20 (it cannot).
  if (up) return (offset_ + VisibleRows()) * Columns() < MaxObjs();
  return offset_ > 0;
}

void clsGrapchicalInventory::ScrollInventory(bool up) {
  if (!CanScroll(up)) return;
  // offset_ counts whole rows.
  offset_ += up ? 1 : -1;
  Dirty(0);
}

void clsGrapchicalInventory::ClearAllSlots() {
  std::fill(slots_.begin(), slots_.end(), InvSlot{});
  Dirty(0);
}

void clsGrapchicalInventory::SetMaxObjs(int max_objs) {
  // Slots that remain keep their contents and new ones start empty; the scroll offset is left as
  // it is.
  slots_.resize(static_cast<std::size_t>(std::clamp(max_objs, 0, kMaxSlots)));
  layout_.max_objs = MaxObjs();
  Dirty(0);
}

void clsGrapchicalInventory::ToggleShowValue(bool show) {
  layout_.show_text = show;
  Dirty(0);
}

// This is zero when the picture is narrower than one tile, and every slot lookup then fails.
int clsGrapchicalInventory::Columns() const { return std::max(0, layout_.picture_width / layout_.tile_width); }
int clsGrapchicalInventory::VisibleRows() const { return std::max(0, layout_.picture_height / layout_.tile_height); }

bool clsGrapchicalInventory::InsidePicture(int px, int py) const {
  return px >= 0 && py >= 0 && px < layout_.picture_width && py < layout_.picture_height;
}

// Positions past the last column or row fall on the last cell, and positions beyond the last slot
// give 0. For example, with 32-pixel tiles, 5 columns and offset 1, (70,10) is column 2, row 0:
// slot (0+1)*5+2+1 = 8.
int clsGrapchicalInventory::SlotAt(int px, int py) const {
  const int columns = Columns();
  const int rows = VisibleRows();
  if (px < 0 || py < 0 || columns == 0 || rows == 0) return 0;
  const int column = std::min(px / layout_.tile_width, columns - 1);
  const int row = std::min(py / layout_.tile_height, rows - 1);
  const long long slot = static_cast<long long>(row + offset_) * columns + column + 1;
  return slot > MaxObjs() ? 0 : static_cast<int>(slot);
}

bool clsGrapchicalInventory::CellOf(int slot, int& x, int& y, int& w, int& h) const {
  const int columns = Columns();
  if (slot < 1 || slot > MaxObjs() || columns == 0) return false;
  const int first = offset_ * columns + 1;
  // Only slots in the rows now shown have a cell.
  if (slot < first || slot >= first + columns * VisibleRows()) return false;
  CellOrigin(slot, x, y);
  w = layout_.tile_width;
  h = layout_.tile_height;
  return true;
}

std::string clsGrapchicalInventory::AmountText(std::int32_t amount) const {
  return layout_.format_value ? FormatThousands(amount) : std::to_string(amount);
}

// x comes from the slot's column, and y from its row counted from the first visible row. For
// example, with 5 columns and offset 1, slot 8 lies at column 2 and row (8-6)/5 = 0.
void clsGrapchicalInventory::CellOrigin(int slot, int& x, int& y) const {
  const int columns = std::max(1, Columns());
  const int first = offset_ * columns + 1;
  x = ((slot - 1) % columns) * layout_.tile_width;
  y = ((slot - first) / columns) * layout_.tile_height;
}

void clsGrapchicalInventory::DrawCell(InventoryPainter& painter, int slot, bool amount_always) const {
  const InvSlot* s = Find(slot);
  // A slot without a graphic draws nothing over the background.
  if (!s || s->GrhIndex == 0) return;
  int x = 0, y = 0;
  CellOrigin(slot, x, y);
  painter.DrawGrh(s->GrhIndex, x + layout_.start_x, y + layout_.start_y, layout_.tile_width, layout_.tile_height);
  if (layout_.show_text || amount_always) {
    const std::string text = AmountText(s->Amount);
    // With format_value, a zero amount gives empty text and is skipped; without it, "0" is drawn.
    if (!text.empty()) painter.DrawText(text, x + layout_.start_x / 2, y + layout_.start_y / 2, kAmountColour);
  }
  if (s->Equipped) painter.DrawText("+", x + 20, y + 20, kEquippedColour);
  // The selection frame is drawn only when a container picture is set.
  if (slot == selected_ && layout_.img_container)
    painter.FrameRect(x, y, layout_.tile_width, layout_.tile_height, kSelectionColour);
}

void clsGrapchicalInventory::DrawInventorySlot(InventoryPainter& painter, int slot) const {
  const int columns = Columns();
  const int first = offset_ * columns + 1;
  const int last = (offset_ + VisibleRows()) * columns;
  // Slots outside the visible rows are skipped. The cell is filled first so that the previous
  // graphic does not show through.
  if (!Find(slot) || slot < first || slot > last) return;
  int x = 0, y = 0;
  CellOrigin(slot, x, y);
  painter.FillRect(x, y, layout_.tile_width, layout_.tile_height, kBackColour);
  // A single-slot redraw passes false, so its amount follows show_text; the full draw passes true.
  DrawCell(painter, slot, false);
}

void clsGrapchicalInventory::DrawInventory(InventoryPainter& painter) const {
  painter.FillRect(0, 0, layout_.picture_width, layout_.picture_height, kBackColour);
  const int columns = Columns();
  // The last visible row may be partly filled; the loop stops at the last slot.
  const int last = std::min(MaxObjs(), (offset_ + VisibleRows()) * columns);
  for (int slot = offset_ * columns + 1; slot <= last; ++slot) DrawCell(painter, slot, true);
}

void clsGrapchicalInventory::MouseDown(MouseButton button, int px, int py) {
  if (!InsidePicture(px, py)) return;
  // Only a right press with drag_and_drop records where a drag starts; a press off the cells
  // records 0.
  if (layout_.drag_and_drop && button == MouseButton::Right) drag_origin_ = SlotAt(px, py);
}

void clsGrapchicalInventory::MouseMove(bool right_held, int px, int py) {
  if (!InsidePicture(px, py)) {
    // Leaving the picture during a right drag sets sMoveItem, which stops MouseUp from changing
    // the selection.
    if (uMoveItem) sMoveItem = true;
    return;
  }
  if (right_held) {
    uMoveItem = true;
  } else {
    // Without a slot under the pointer, the tooltip becomes empty.
    tooltip_ = ItemName(SlotAt(px, py));
  }
}

std::optional<clsGrapchicalInventory::DragDone> clsGrapchicalInventory::MouseUp(MouseButton button, int px, int py) {
  // A release outside the picture changes nothing and keeps the drag origin.
  if (!InsidePicture(px, py)) return std::nullopt;
  const int slot = SlotAt(px, py);
  if (button == MouseButton::Right && layout_.drag_and_drop) {
    selected_ = slot;
    // The whole grid is marked, since the selection and both ends of the drag may change.
    Dirty(0);
    const int origin = drag_origin_;
    drag_origin_ = 0;
    // A drag that began off the cells (or beyond the last slot) moves nothing.
    if (origin != 0 && slot != 0 && slot != origin) return DragDone{origin, slot};
    return std::nullopt;
  }
  if (!sMoveItem) {
    const int old = selected_;
    selected_ = slot;
    // The previous selection is marked only when it was a real item slot; the new one is always
    // marked.
    if (old != 0 && old != kGoldSlot) Dirty(old);
    Dirty(slot);
  }
  uMoveItem = false;
  return std::nullopt;
}

}  // namespace qv

namespace qv::ui {

// Only visible slots are listed, with cells moved by (x, y). Amount goes through Amount(), so the
// gold slot reports the gold source.
std::vector<GridSlotInfo> GridSlots(const clsGrapchicalInventory& grid, float x, float y) {
  std::vector<GridSlotInfo> slots;
  for (int slot = 1; slot <= grid.MaxObjs(); ++slot) {
    int cx = 0, cy = 0, w = 0, h = 0;
    if (!grid.CellOf(slot, cx, cy, w, h)) continue;
    GridSlotInfo info;
    info.slot = slot;
    info.object = grid.ObjIndex(slot);
    info.name = grid.ItemName(slot);
    info.amount = grid.Amount(slot);
    info.graphic = grid.GrhIndex(slot);
    info.equipped = grid.Equipped(slot);
    info.rect = UiRect{x + static_cast<float>(cx), y + static_cast<float>(cy), static_cast<float>(w),
                       static_cast<float>(h)};
    slots.push_back(std::move(info));
  }
  return slots;
}

}  // namespace qv::ui
