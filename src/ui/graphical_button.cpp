/*
 * Builds the four picture paths for a button and keeps each button's look as the window hands it
 * mouse events. The highlight passes from button to button through the owner's LastPressed
 * pointer: a button that gets the pointer resets the previous one and takes its place.
 * clsFormMovementManager moves a frameless window by the distance the pointer travels after an
 * accepted press, keeping the window inside the client area.
 */
#include "ui/graphical_button.h"

#include <algorithm>

#include "audio/game_sounds.h"
#include "net/game_context.h"

namespace qv::ui {

ButtonPictures ButtonPicturesFor(std::string_view stem) {
  const std::string base = "\\RECURSOS\\Botones\\" + std::string(stem);
  return ButtonPictures{base + ".bmp", base + "_over.bmp", base + "_click.bmp", base + "_off.bmp"};
}

// Can be called again on the same button; it resets the roll-over and sets the look from
// StartDisabled.
void clsGraphicalButton::Initialize(std::string name, UiRect rect, ButtonPictures pictures, ButtonOwner* Formulario,
                                    std::string caption, bool StartDisabled, bool MakeClickSound) {
  name_ = std::move(name);
  rect_ = rect;
  pictures_ = std::move(pictures);
  owner_ = Formulario;
  caption_ = std::move(caption);
  make_click_sound_ = MakeClickSound;
  rolled_over_ = false;
  disabled_ = StartDisabled;
  look_ = StartDisabled ? Look::Disabled : Look::Normal;
}

void clsGraphicalButton::ToggleToNormal() {
  // Only an enabled, highlighted button goes back to normal; a disabled one keeps its Disabled
  // look.
  if (disabled_ || !rolled_over_) return;
  look_ = Look::Normal;
  rolled_over_ = false;
}

void clsGraphicalButton::EnableButton(bool ToogleEnable) {
  // A call that does not change the state leaves the look and the owner alone.
  if (IsEnabled() == ToogleEnable) return;
  rolled_over_ = false;
  disabled_ = !ToogleEnable;
  look_ = disabled_ ? Look::Disabled : Look::Normal;
  // A disabled button stops being the owner's LastPressed.
  if (disabled_ && owner_ && owner_->LastPressed == this) owner_->LastPressed = nullptr;
}

void clsGraphicalButton::MouseMove() {
  // Further moves over a button that is already highlighted do nothing.
  if (disabled_ || rolled_over_) return;
  if (owner_ && owner_->LastPressed && owner_->LastPressed != this) owner_->LastPressed->ToggleToNormal();
  look_ = Look::RollOver;
  rolled_over_ = true;
  if (owner_) owner_->LastPressed = this;
}

void clsGraphicalButton::MouseDown() {
  if (!disabled_) look_ = Look::Pressed;
}

void clsGraphicalButton::MouseUp() {
  // The pointer is still over the button when it is released, so it goes back to the roll-over
  // picture.
  if (!disabled_) look_ = Look::RollOver;
}

bool clsGraphicalButton::Click(SoundSink& sound) {
  // Disabled buttons neither sound nor act.
  if (disabled_) return false;
  if (make_click_sound_) sound.PlayWaveFile(kClickSound);
  return true;
}

const std::string& clsGraphicalButton::PicturePath(Look look) const {
  switch (look) {
    case Look::RollOver: return pictures_.imgRollOverPath;
    case Look::Pressed: return pictures_.imgClickPath;
    case Look::Disabled: return pictures_.imgDisabledPath;
    case Look::Normal: break;
  }
  return pictures_.imgNormalPath;
}

void clsFormMovementManager::Initialize(UiRect* window, int VerticalLimit) {
  window_ = window;
  VerticalLimit_ = VerticalLimit;
  pressed_ = false;
}

void clsFormMovementManager::MouseDown(float x, float y) {
  pressed_ = false;
  // pressed_ is cleared first, so a rejected press also cancels an earlier one.
  if (!Accepts(y)) return;
  press_x_ = x;
  press_y_ = y;
  pressed_ = true;
}

void clsFormMovementManager::MouseMove(float x, float y, bool button_held) {
  if (!window_ || !Accepts(y)) return;
  // A drag needs a press we accepted; a press elsewhere (below the limit)
  // followed by a move into the strip does not drag.
  if (!button_held || !pressed_) return;
  // The window stays whole inside the client area.
  window_->x = std::clamp(window_->x + (x - press_x_), 0.0f, std::max(0.0f, kClientWidth - window_->w));
  // Positions are relative to the window, so the press point stays under the pointer as the window
  // moves and press_x_ needs no update. For example, with the window at x=100 and a press at 10, a
  // move to 30 puts it at 120. A window wider than the client area is held at 0.
  window_->y = std::clamp(window_->y + (y - press_y_), 0.0f, std::max(0.0f, kClientHeight - window_->h));
}

}  // namespace qv::ui
