#pragma once
// clsGraphicalButton: a picture that works as a button, with a normal, a
// roll-over, a pressed and a disabled picture (and the hand pointer while the
// pointer is over it and it is enabled). The window draws it and hands
// it the mouse; the button only keeps which picture shows and plays the
// click. clsFormMovementManager lets the player drag a frameless window by
// its body.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ui/ui_basics.h"

namespace qv {
class SoundSink;
}

namespace qv::ui {

class clsGraphicalButton;

// The window side of the buttons: the one it highlighted last, so that the
// highlight moves from button to button and leaves when the pointer does.
struct ButtonOwner {
  clsGraphicalButton* LastPressed = nullptr;
};

// Game paths of the four pictures; empty paths draw the plain look.
struct ButtonPictures {
  std::string imgNormalPath;
  std::string imgRollOverPath;
  std::string imgClickPath;
  std::string imgDisabledPath;
};

// The plates every picture button of ours is drawn on.
inline constexpr std::string_view kButtonPlate = "Boton";

// The pictures of a button named `stem` in "\RECURSOS\Botones\": stem + ".bmp",
// stem + "_over.bmp", stem + "_click.bmp" and stem + "_off.bmp".
ButtonPictures ButtonPicturesFor(std::string_view stem);

class clsGraphicalButton {
 public:
  enum class Look { Normal, RollOver, Pressed, Disabled };

  // `caption` is drawn on the plain look (Windows-1252).
  void Initialize(std::string name, UiRect rect, ButtonPictures pictures, ButtonOwner* Formulario,
                  std::string caption = {}, bool StartDisabled = false, bool MakeClickSound = true);

  void ToggleToNormal();
  void EnableButton(bool ToogleEnable);
  bool IsEnabled() const { return !disabled_; }

  // The image's mouse events; all are ignored while disabled.
  void MouseMove();
  void MouseDown();
  void MouseUp();
  // Plays "click.Wav" when asked to; true when the window should act.
  bool Click(SoundSink& sound);

  // A button whose click sent a request to the server acts once until the
  // answer shows: until the windows move on from `windows_revision`
  // (WindowManager::Revision: a message box, a window shown or closed) it
  // counts as disabled, so a double click asks once. The wait goes with the
  // window when it closes.
  void AwaitAnswer(std::uint64_t windows_revision) { awaiting_ = windows_revision; }
  // The windows' revision as the button is drawn: a new one is the answer.
  void SeeWindows(std::uint64_t windows_revision) {
    if (awaiting_ && *awaiting_ != windows_revision) awaiting_.reset();
  }
  bool AwaitingAnswer() const { return awaiting_.has_value(); }

  Look CurrentLook() const { return look_; }
  bool RolledOver() const { return rolled_over_; }
  const std::string& Name() const { return name_; }
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption) { caption_ = std::move(caption); }
  const UiRect& Rect() const { return rect_; }
  const std::string& PicturePath(Look look) const;

 private:
  std::string name_;
  std::string caption_;
  UiRect rect_;
  ButtonPictures pictures_;
  ButtonOwner* owner_ = nullptr;
  bool make_click_sound_ = true;
  bool rolled_over_ = false;
  bool disabled_ = false;
  std::optional<std::uint64_t> awaiting_;
  Look look_ = Look::Normal;
};

class clsFormMovementManager {
 public:
  // `window` is the window's place on screen, moved in place. With
  // VerticalLimit above 0 only presses within that many pixels of the top
  // drag the window.
  void Initialize(UiRect* window, int VerticalLimit = 0);

  // Pointer positions are relative to the window's top-left corner.
  void MouseDown(float x, float y);
  void MouseMove(float x, float y, bool button_held);
  // The press is over; the next drag needs a new one.
  void MouseUp() { pressed_ = false; }

 private:
  bool Accepts(float y) const { return VerticalLimit_ <= 0 || y <= static_cast<float>(VerticalLimit_); }

  UiRect* window_ = nullptr;
  int VerticalLimit_ = 0;
  float press_x_ = 0, press_y_ = 0;
  bool pressed_ = false;
};

}  // namespace qv::ui
