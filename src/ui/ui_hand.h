#pragma once
// The player's hand on the game windows, for the script player and the UI
// test driver alike: it finds a control by its window and control names as
// the last frame drew it, then moves the UI's pointer there, presses and
// lets go, presses keys and types characters, one frame at a time, exactly
// as the UI would see a player do it. Whatever the click or the typing sets
// off (sounds, other windows, messages to the server) follows as it would.
//
// Use: start an action, then around every frame call BeforeFrame (after the
// platform has put its own input in, before the UI's frame starts) and
// AfterFrame (after the windows drew), until Busy() is false. Error() then
// says why the action stopped short, empty when it went through.
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "ui/window_manager.h"

namespace qv::ui {

// "frmConnect.txtNombre", "frmMain.lblVida(0)": the window's registry name,
// a dot, and the control's name (indexed controls with their index).
struct ControlAddress {
  std::string window;
  std::string control;
  std::string Text() const { return window + "." + control; }
};

std::optional<ControlAddress> ParseControlAddress(std::string_view text);

class UiHand {
 public:
  explicit UiHand(WindowManager& windows) : windows_(windows) {}

  // A click on a button, picture button, clickable label or area, check
  // box, option button, tab, text box, list row or item grid.
  void Press(const ControlAddress& at);
  void DoubleClick(const ControlAddress& at);
  // Clicks into the text box, selects what it holds and types the UTF-8
  // text over it (an empty text clears it); the box's own filter and cap
  // apply to every character. On a slider the text is the value to set.
  void Set(const ControlAddress& at, std::string utf8);
  // Row n (from 0) of a list or combo box; cell n (from 1) of an item grid.
  void Select(const ControlAddress& at, int n);

  bool Busy() const { return !steps_.empty(); }
  const std::string& Error() const { return error_; }

  void BeforeFrame();
  void AfterFrame();

 private:
  enum class Purpose { Press, DoubleClick, Set, Select, SelectRow };
  enum class StepKind { Locate, Move, Button, Key, Chars, Idle };
  struct Step {
    StepKind kind = StepKind::Idle;
    // Locate
    ControlAddress at{};
    Purpose purpose = Purpose::Press;
    int n = 0;
    // Move
    float x = 0, y = 0;
    // Button, Key
    bool down = false;
    int key = 0;  // the UI's key number (ImGuiKey_*)
    bool ctrl = false;
    // Chars, Set
    std::string text{};
  };

  void Start(Step locate);
  // Looks the control up and puts the frames of the action in its place;
  // false while it should wait a frame more for the control to show.
  bool Locate();
  void Fail(std::string why);
  void ClickAt(float x, float y, int clicks, std::deque<Step>& into) const;

  WindowManager& windows_;
  std::deque<Step> steps_;
  std::string error_;
  std::optional<std::pair<float, float>> pointer_;
  bool button_ = false;
  int located_waits_ = 0;
  bool applied_ = false;  // BeforeFrame put a step into this frame
};

}  // namespace qv::ui
