/*
 * Turns mouse events on the main window's world view and inventory panel into shared input state
 * and outgoing requests. Each view event stores the button, modifiers and pixel in ctx_.state and
 * recomputes the tile through ViewPixelToTile. The click handlers then read that tile to queue
 * tile, skill or drop messages on the outgoing queue. Target mode is held in the user's
 * TargetSkill together with the crosshair pointer, and the two are set and cleared together. The
 * inventory's uMoveItem and sMoveItem flags are shared by the panel handlers and DropDraggedItem,
 * which clear them when a drag ends or is refused.
 */
#include "ui/mouse_input.h"

#include <algorithm>

#include "base/timers.h"
#include "world/map_grid.h"
#include "net/chat_parser.h"
#include "net/client_messages.h"
#include "net/game_context.h"
#include "ui/graphical_inventory.h"
#include "ui/key_bindings.h"
#include "ui/keyboard_input.h"

namespace qv {

namespace {
// Button numbers as ctx_.state.MouseBoton holds them.
constexpr int kLeft = 1, kRight = 2;
// Skills whose target mode a right click ends (magic and the ranged shot).
constexpr int kSkillMagic = 1, kSkillRanged = 18;
// Skills that must also pass the cast timer, after the target-click timer, before their target is
// sent.
bool IsWorkTargetSkill(int skill) {
  return skill == 12 || skill == 2 || skill == 9 || skill == 13 || skill == 88;
}
}  // namespace

void ViewPixelToTile(const ViewTiles& view, int player_x, int player_y, int px, int py, std::uint8_t& tile_x,
                     std::uint8_t& tile_y) {
  // The pixel is clamped to the last pixel of the view, so pixel 544 in a 544-pixel-wide view
  // still falls in column 16 rather than a column past the edge.
  const int cx = std::clamp(px, 0, view.PixelWidth() - 1) / view.tile_width;
  const int cy = std::clamp(py, 0, view.PixelHeight() - 1) / view.tile_height;
  // Columns count from the view's centre column. Example: a view of 17 by 13 tiles of 32 pixels
  // and a player on (50, 50): pixel (543, 415) gives column 16 and row 12, so tile (58, 56), and
  // pixel (0, 0) gives (42, 44). A player on x 3 clicking column 0 would reach -5, which the clamp
  // lifts to 1.
  tile_x = static_cast<std::uint8_t>(std::clamp(player_x + cx - view.tiles_x / 2, 1, kMapWidth));
  tile_y = static_cast<std::uint8_t>(std::clamp(player_y + cy - view.tiles_y / 2, 1, kMapHeight));
}

void MouseInput::UpdateTile() {
  const UserState& u = *ctx_.game->user;
  // Reads the stored pointer pixel, so MouseX and MouseY must be set before this runs.
  ViewPixelToTile(view_, u.PosX, u.PosY, ctx_.state.MouseX, ctx_.state.MouseY, ctx_.state.tX, ctx_.state.tY);
}

void MouseInput::Print(const char* text) { ctx_.game->console->ConsoleAppend(text, 65, 190, 156, false, false); }

void MouseInput::ViewMouseDown(int button, int modifiers, int px, int py) {
  ctx_.state.MouseBoton = static_cast<std::int16_t>(button);
  ctx_.state.MouseShift = static_cast<std::int16_t>(modifiers);
  ctx_.state.MouseX = px;
  ctx_.state.MouseY = py;
  UpdateTile();
}

void MouseInput::ViewMouseMove(int px, int py) {
  ctx_.state.MouseX = px;
  ctx_.state.MouseY = py;
  UpdateTile();
  // Moving over the view while an item is dragged out of the grid drops it on the tile now under
  // the pointer.
  if (ctx_.inventory && ctx_.inventory->sMoveItem) {
    DropDraggedItem();
    ctx_.inventory->uMoveItem = false;
  }
  // While the chat line is open, mouse use hands keyboard focus back to it.
  if (keyboard_.SendTxt().visible) keyboard_.SetFocus(InputFocus::ChatLine);
}

void MouseInput::WindowMouseDown(int button, int modifiers) {
  ctx_.state.MouseBoton = static_cast<std::int16_t>(button);
  ctx_.state.MouseShift = static_cast<std::int16_t>(modifiers);
}

void MouseInput::WindowMouseMove(int px, int py) {
  // Clamped to the full view size; ViewPixelToTile clamps again to the last pixel. The tile is not
  // recomputed here, because ViewClick does that itself.
  ctx_.state.MouseX = std::clamp(px, 0, view_.PixelWidth());
  ctx_.state.MouseY = std::clamp(py, 0, view_.PixelHeight());
  // Moving over the window surface cancels any drag without dropping the item.
  if (ctx_.inventory) ctx_.inventory->uMoveItem = ctx_.inventory->sMoveItem = false;
  if (keyboard_.SendTxt().visible) keyboard_.SetFocus(InputFocus::ChatLine);
}

void MouseInput::EnterTargetMode(std::int16_t skill) {
  ctx_.game->user->TargetSkill = skill;
  ctx_.host->SetMainPointer(MousePointer::Crosshair);
}

void MouseInput::LeaveTargetMode() {
  ctx_.host->SetMainPointer(MousePointer::Default);
  ctx_.game->user->TargetSkill = 0;
}

void MouseInput::ViewClick() {
  UserState& u = *ctx_.game->user;
  clsByteQueue& out = *ctx_.game->outgoing;
  // While trading, clicks on the view send nothing.
  if (!u.Trading) {
    UpdateTile();
    const std::uint8_t x = ctx_.state.tX, y = ctx_.state.tY;
    // With any modifier held, the click does nothing.
    if (ctx_.state.MouseShift == 0) {
      if (ctx_.state.MouseBoton == kRight) {
        // During magic or ranged targeting, a right click only cancels the target mode; otherwise
        // it asks for the tile's profile when profiles are on.
        if (u.TargetSkill == kSkillMagic || u.TargetSkill == kSkillRanged)
          LeaveTargetMode();
        else if (ctx_.options.show_profiles)
          msg::RightClickTile(out, x, y);
        // The teleport request is queued on every unshifted right click, after either branch
        // above, with the game-master flag passed along.
        msg::TeleportUser(out, UserIsGameMaster(*ctx_.game), "YO", u.MapNumber, x, y);
      } else if (ctx_.state.MouseBoton == kLeft) {
        if (u.TargetSkill == 0)
          msg::ClickTile(out, x, y);
        else
          TargetClick();
      }
    }
  }
  if (keyboard_.SendTxt().visible) keyboard_.SetFocus(InputFocus::ChatLine);
}

void MouseInput::TargetClick() {
  UserState& u = *ctx_.game->user;
  clsTimer& t = *ctx_.timers;
  keyboard_.StopWorkMacroIfRunning();
  const int skill = u.TargetSkill;
  // The ranged shot must pass the target-click timer a second time with the flag set. Magic checks
  // the spell timer if the strike timer passes, and the switch timer otherwise.
  bool allowed = t.Check(ActionTimer::kTargetClick, false);
  if (allowed && skill == kSkillRanged) allowed = t.Check(ActionTimer::kTargetClick, true);
  if (allowed && skill == kSkillMagic) {
    allowed = t.Check(ActionTimer::kStrike, false) ? t.Check(ActionTimer::kSpell, true)
                                                    : t.Check(ActionTimer::kSwitch, true);
  }
  if (allowed && IsWorkTargetSkill(skill)) allowed = t.Check(ActionTimer::kCast, true);
  // A failed timer ends target mode and sends no request.
  if (!allowed) {
    LeaveTargetMode();
    return;
  }
  // Some other window took the pointer: wait for a click under the crosshair.
  if (ctx_.host->MainPointer() != MousePointer::Crosshair) return;
  // The pointer is reset before sending and TargetSkill is cleared after, so one target mode
  // yields at most one request.
  ctx_.host->SetMainPointer(MousePointer::Default);
  msg::SkillOnTile(*ctx_.game->outgoing, ctx_.state.tX, ctx_.state.tY, static_cast<msg::Byte>(skill));
  u.TargetSkill = 0;
}

void MouseInput::ViewDoubleClick() {
  if (!ctx_.game->user->Trading) msg::DoubleClickTile(*ctx_.game->outgoing, ctx_.state.tX, ctx_.state.tY);
  if (keyboard_.SendTxt().visible) keyboard_.SetFocus(InputFocus::ChatLine);
}

void MouseInput::DropDraggedItem() {
  clsGrapchicalInventory& inv = *ctx_.inventory;
  const UserState& u = *ctx_.game->user;
  const MapGrid& map = *ctx_.game->map;
  const int slot = inv.SelectedItem();
  const std::uint8_t x = ctx_.state.tX, y = ctx_.state.tY;
  // Only slots 1 to 30 can be dropped; any other slot just ends the drag.
  if (slot < 1 || slot > 30) {
    inv.sMoveItem = false;
    return;
  }
  // An empty slot also clears uMoveItem.
  if (inv.Amount(slot) < 1) {
    Print("No tienes esa cantidad.");
    inv.sMoveItem = inv.uMoveItem = false;
    return;
  }
  // The refusals are checked in this order and only the first one is printed. They end the drag
  // but keep uMoveItem set.
  const char* refusal = nullptr;
  if (map.IsBlocked(x, y))
    refusal = "Elige una posici\xF3n v\xE1lida para tirar tus objetos.";
  else if (map.IsWater(x, y))
    refusal = "No est\xE1 permitido tirar objetos en el agua.";
  else if (u.Dead != 0)
    refusal = "\xA1" "Est\xE1s muerto!";
  else if (u.Mounted)
    refusal = "Debes bajarte de la montura para poder arrojar items.";
  else if (u.Sailing)
    refusal = "No puedes arrojar items mientras te encuentres navegando.";
  if (refusal) {
    Print(refusal);
    inv.sMoveItem = false;
    return;
  }
  if (u.Trading) {
    Print("No puedes arrojar items mientras te encuentres comerciando.");
    inv.sMoveItem = inv.uMoveItem = false;
    return;
  }
  // With Shift held, the amount window opens so the player can pick a quantity, and nothing is
  // sent here. Otherwise exactly one unit is dropped.
  if (ctx_.host->IsKeyDown(vk::kShift)) {
    if (!ctx_.host->WindowVisible(GameWindow::Amount)) ctx_.host->ShowWindow(GameWindow::Amount);
  } else {
    msg::DropItemAt(*ctx_.game->outgoing, x, y, static_cast<msg::Byte>(slot), 1);
  }
  inv.sMoveItem = false;
}

void InventoryPanelInput::MouseDown(int button, int px, int py) {
  clsGrapchicalInventory& inv = *ctx_.inventory;
  inv.MouseDown(static_cast<MouseButton>(button), px, py);
  // Only the right button starts a drag out of the grid. It needs a real item in slots 1 to 30,
  // and the player must not be trading or exchanging.
  if (button != kRight) return;
  const UserState& u = *ctx_.game->user;
  const int slot = inv.SelectedItem();
  if (u.Trading || u.Exchanging || slot < 1 || slot > 30 || inv.GrhIndex(slot) == 0) return;
  ctx_.host->SetMainPointer(MousePointer::ItemIcon);
  inv.uMoveItem = true;
}

void InventoryPanelInput::MouseMove(bool right_held, int px, int py) {
  clsGrapchicalInventory& inv = *ctx_.inventory;
  inv.MouseMove(right_held, px, py);
  if (!inv.uMoveItem) ctx_.host->SetMainPointer(MousePointer::Default);
}

void InventoryPanelInput::MouseUp(int button, int px, int py) {
  clsGrapchicalInventory& inv = *ctx_.inventory;
  // When the grid reports a move between cells, the server gets the original and the new slot, and
  // the drag ends.
  if (auto drag = inv.MouseUp(static_cast<MouseButton>(button), px, py)) {
    msg::MoveInventorySlot(*ctx_.game->outgoing, static_cast<msg::Byte>(drag->originalSlot),
                           static_cast<msg::Byte>(drag->newSlot));
    inv.uMoveItem = inv.sMoveItem = false;
  }
  ctx_.game->sound->PlayWaveFile("click.Wav");
  inv.uMoveItem = false;
  // Remembered so that DoubleClick does not use an item after a right-button release.
  last_button_ = button;
}

void InventoryPanelInput::DoubleClick() {
  ctx_.game->sound->PlayWaveFile("click.Wav");
  // The gates run in order: the gap since the last mouse use, no carpenter or smith window open,
  // then the use-mouse timer.
  if (!ctx_.item_uses->GapPassedSince(ItemUseStamps::kMouseSlot, kDoubleClickUseGapMs)) return;
  if (ctx_.host->WindowVisible(GameWindow::Carpenter) || ctx_.host->WindowVisible(GameWindow::Smith)) return;
  if (!ctx_.timers->Check(ActionTimer::kUseMouse, true)) return;
  keyboard_.StopWorkMacroIfRunning();
  ctx_.inventory->uMoveItem = false;
  if (last_button_ != kRight) keyboard_.UseSelectedItem(1);
}

void InventoryPanelInput::DropGoldClicked() {
  // The gold is selected even when the amount window stays shut.
  ctx_.inventory->SelectGold();
  const UserState& u = *ctx_.game->user;
  if (u.Gold > 0 && !u.Trading) ctx_.host->ShowWindow(GameWindow::Amount);
}

void InventoryPanelInput::HoverOutsideGrid() { ctx_.inventory->uMoveItem = ctx_.inventory->sMoveItem = false; }

}  // namespace qv
