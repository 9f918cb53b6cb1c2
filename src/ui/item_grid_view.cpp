/*
 * Draws a graphical inventory on the current UI window and passes the mouse to it.
 * ImGuiInventoryPainter maps the grid's picture-relative painter calls onto the window draw list
 * at a screen origin, drawing item pictures through the GrhDrawer or, without one, a shaded
 * marker. ItemGridView::Draw places an invisible button over the grid to detect hovering, paints
 * the cells, and passes clicks and moves to the grid. It follows a right-button drag across frames
 * until the button is let go, wherever that happens. Each frame it registers the grid as an item
 * grid control, with a text summary and the cells in sight.
 */
#include "ui/item_grid_view.h"

#include <imgui.h>

#include <cfloat>
#include <cmath>
#include <string>

#include "base/text_encoding.h"
#include "ui/window_manager.h"

namespace qv::ui {

void ImGuiInventoryPainter::FillRect(int x, int y, int w, int h, InvRgb c) {
  // The grid's clearing colour over a window's picture would hide the cells
  // the picture draws under the grid.
  if (!clear_background_ && c == clsGrapchicalInventory::kBackColour) return;
  ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(x_ + x, y_ + y), ImVec2(x_ + x + w, y_ + y + h),
                                            IM_COL32(c.r, c.g, c.b, 255));
}

void ImGuiInventoryPainter::DrawGrh(int grh, int x, int y, int w, int h) {
  if (draw_) {
    draw_(grh, x_ + x, y_ + y, static_cast<float>(w), static_cast<float>(h));
    return;
  }
  // Without a drawer, a rounded rectangle inset 4 pixels is shaded from the graphic number, so
  // different graphics look different. For example, grh 2 gives a shade of 80 + 74 = 154.
  const auto shade = static_cast<std::uint8_t>(80 + (grh * 37) % 150);
  ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(x_ + x + 4, y_ + y + 4), ImVec2(x_ + x + w - 4, y_ + y + h - 4),
                                            IM_COL32(shade, 120, 255 - shade, 255), 4.0f);
}

void ImGuiInventoryPainter::DrawText(const std::string& text, int x, int y, InvRgb c) {
  // Amounts are small print and stay inside their cell: a long one
  // ("10000") is drawn smaller rather than into the next cell.
  ImFont* font = ImGui::GetFont();
  const std::string utf8 = Cp1252ToUtf8(text);
  // Example: a 13-pixel font gives size 11. If the text then measures 40 pixels against 30 pixels
  // of room, the size becomes floor(11 * 30 / 40) = 8.
  float size = std::round(ImGui::GetFontSize() * 0.85f);
  const float width = font->CalcTextSizeA(size, FLT_MAX, 0.0f, utf8.c_str()).x;
  if (width > text_room_) size = std::floor(size * text_room_ / width);
  ImGui::GetWindowDrawList()->AddText(font, size, ImVec2(x_ + x, y_ + y), IM_COL32(c.r, c.g, c.b, 255), utf8.c_str());
}

void ImGuiInventoryPainter::FrameRect(int x, int y, int w, int h, InvRgb c) {
  ImGui::GetWindowDrawList()->AddRect(ImVec2(x_ + x, y_ + y), ImVec2(x_ + x + w, y_ + y + h),
                                      IM_COL32(c.r, c.g, c.b, 255));
}

void DrawItemAtPointer(int grh, const GrhDrawer& draw) {
  if (grh <= 0) return;
  const ImVec2 m = ImGui::GetIO().MousePos;
  // The picture rides on top of every window, its corner at the pointer.
  if (draw) {
    // Widens the clip rectangle to the whole display so the picture is not cut at the current
    // window's edge. The 32x32 picture is centred on the pointer.
    ImGui::PushClipRect(ImVec2(0, 0), ImGui::GetIO().DisplaySize, false);
    draw(grh, m.x - 16, m.y - 16, 32, 32);
    ImGui::PopClipRect();
    return;
  }
  ImGui::GetForegroundDrawList()->AddRectFilled(ImVec2(m.x - 12, m.y - 12), ImVec2(m.x + 12, m.y + 12), IM_COL32(200, 170, 90, 200), 4.0f);
}

GridEvents ItemGridView::Draw(WindowManager& windows, const Form& form, std::string_view name, UiRect rect,
                              clsGrapchicalInventory& grid, const GrhDrawer& draw, bool drag_allowed) {
  GridEvents events;
  const ImVec2 window = ImGui::GetWindowPos();
  const ImVec2 origin(window.x + rect.x, window.y + rect.y);
  ImGui::SetCursorScreenPos(origin);
  const std::string id = std::string(name);
  // One button takes both mouse buttons and the hover test for the whole grid. Its id is the
  // control name, so each grid needs its own name on a window.
  ImGui::InvisibleButton(id.c_str(), ImVec2(rect.w, rect.h),
                         ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight);
  const bool hovered = ImGui::IsItemHovered();
  const InventoryLayout& cells = grid.Layout();
  // The room for amounts is the tile width less half of start_x and 2 more pixels. With the
  // default layout that is 32 - 0 - 2 = 30.
  ImGuiInventoryPainter painter(origin.x, origin.y, draw, /*clear_background=*/false,
                                static_cast<float>(cells.tile_width - cells.start_x / 2 - 2));
  grid.DrawInventory(painter);

  const ImVec2 m = ImGui::GetIO().MousePos;
  // The pointer in grid-picture pixels. These go negative or beyond the grid's size when the
  // pointer is outside it.
  const int px = static_cast<int>(m.x - origin.x), py = static_cast<int>(m.y - origin.y);
  if (hovered) {
    if (ImGui::IsMouseClicked(ImGuiMouseButton_Left)) grid.MouseDown(MouseButton::Left, px, py);
    if (ImGui::IsMouseReleased(ImGuiMouseButton_Left)) {
      grid.MouseUp(MouseButton::Left, px, py);
      // Set on any left release over the grid, even one that lands on no cell.
      events.clicked = true;
    }
    // A right press starts a drag only when allowed. The dragged picture is read from the
    // selection as it stands after the grid has seen the press.
    if (ImGui::IsMouseClicked(ImGuiMouseButton_Right) && drag_allowed) {
      grid.MouseDown(MouseButton::Right, px, py);
      dragging_ = true;
      drag_graphic_ = grid.GrhIndex(grid.SelectedItem());
      events.drag_started = true;
    }
    // Every hovered frame passes the pointer to the grid along with the right button's held state.
    // The grid's tooltip is suppressed while a drag is under way.
    grid.MouseMove(ImGui::IsMouseDown(ImGuiMouseButton_Right), px, py);
    if (!dragging_ && !grid.Tooltip().empty()) ImGui::SetTooltip("%s", Cp1252ToUtf8(grid.Tooltip()).c_str());
  }
  // The drag is followed outside the hover test, so letting go off the grid still ends it, and the
  // reported release point may lie outside the grid.
  if (dragging_) {
    if (ImGui::IsMouseDown(ImGuiMouseButton_Right)) {
      DrawItemAtPointer(drag_graphic_, draw);
    } else {
      dragging_ = false;
      // The grid's MouseUp is never called for the right button here, so its public drag flags are
      // cleared directly.
      grid.uMoveItem = grid.sMoveItem = false;
      events.drag_released = true;
      events.release_x = px;
      events.release_y = py;
    }
  }

  // Lists the occupied cells (ObjIndex above 0) as, for example, "Sword x1; Potion x5".
  std::string summary;
  for (int slot = 1; slot <= grid.MaxObjs(); ++slot) {
    if (grid.ObjIndex(slot) <= 0) continue;
    if (!summary.empty()) summary += "; ";
    summary += grid.ItemName(slot) + " x" + std::to_string(grid.Amount(slot));
  }
  // Registers the control every frame, at the grid's screen rectangle.
  ControlInfo& info =
      windows.Controls().Add(ControlInfo{form.Name(), std::string(name), UiRect{origin.x, origin.y, rect.w, rect.h},
                                         summary, true});
  info.kind = ControlKind::ItemGrid;
  info.selected = grid.SelectedItem();
  info.slots = GridSlots(grid, origin.x, origin.y);
  return events;
}

}  // namespace qv::ui
