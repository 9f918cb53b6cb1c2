#pragma once
// Drives the game windows without a display: its own UI context with the
// client area's size, frames run on demand, and the player's hand simulated
// by feeding the mouse, typed characters and keys straight into the UI's
// input (the same hand the script player uses). Controls are found by window
// and control name as the last frame drew them, or by the script's address
// "WINDOW.CONTROL" / "WINDOW.CONTROL(I)".
#include <string>
#include <string_view>

#include "ui/ui_hand.h"
#include "ui/window_manager.h"

struct ImGuiContext;

namespace qv::ui {

enum class TestKey { Enter, Escape, Tab, Backspace };

class UiTestDriver {
 public:
  explicit UiTestDriver(WindowManager& windows);
  ~UiTestDriver();
  UiTestDriver(const UiTestDriver&) = delete;
  UiTestDriver& operator=(const UiTestDriver&) = delete;

  // Runs n frames of every visible window.
  void Frame(int n = 1);

  // False when the control was not drawn in the last frame (hidden window,
  // hidden panel, unknown name).
  bool Click(std::string_view window, std::string_view control);
  // Clicks into the box, selects what it holds and types the UTF-8 text in
  // its place.
  bool Type(std::string_view window, std::string_view control, std::string_view utf8);
  // Picks row `index` of a combo box (opens it first).
  bool Choose(std::string_view window, std::string_view combo, int index);
  bool Hover(std::string_view window, std::string_view control);

  // By address, as a script line says it; false with LastError() set when
  // the address is malformed or the control is not there.
  bool Press(std::string_view address);
  bool DoubleClick(std::string_view address);
  bool Set(std::string_view address, std::string_view utf8);
  bool Select(std::string_view address, int n);
  const ControlInfo* Find(std::string_view address);
  std::string Text(std::string_view address);
  const std::string& LastError() const { return last_error_; }
  void Press(TestKey key);

  void MoveMouse(float x, float y);
  void MouseButton(bool down);
  void TypeCharacters(std::string_view utf8);

  const ControlInfo* Find(std::string_view window, std::string_view control);
  // The control's text (Windows-1252) as last drawn; empty when not drawn.
  std::string Text(std::string_view window, std::string_view control);
  bool Drawn(std::string_view window, std::string_view control) { return Find(window, control) != nullptr; }

  // Answers the open message box.
  bool AnswerMessageBox(std::string_view button) { return Click(kMessageBoxWindow, button); }

 private:
  // Runs the hand's frames until its action is done.
  bool RunHand();
  std::optional<ControlAddress> Address(std::string_view address);

  WindowManager& windows_;
  UiHand hand_;
  std::string last_error_;
  ImGuiContext* context_ = nullptr;
  ImGuiContext* previous_ = nullptr;
};

}  // namespace qv::ui
