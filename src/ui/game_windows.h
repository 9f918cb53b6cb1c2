#pragma once
// The handlers' window events on the window manager: windows are opened,
// closed and refilled by id under their game names, notices are message
// boxes. What belongs to the main window beyond showing it (its world view,
// its timers, its pointer) is reached through the hooks the composition root
// hands in.
#include <functional>
#include <string_view>

#include "net/game_context.h"
#include "ui/window_manager.h"

namespace qv::ui {

struct WindowEventHooks {
  // The main window was shown (true) or hidden (false).
  std::function<void(bool)> main_window_shown;
  std::function<void(bool)> second_timer;
  std::function<void()> stop_work_macro;
  std::function<void()> target_pointer;
  // Sees a notice before it becomes a message box; returns true when it
  // took the notice (the box is then not shown and the notice counts as
  // answered).
  std::function<bool(std::string_view)> take_notice;
};

class GameWindows final : public WindowEvents {
 public:
  GameWindows(WindowManager& windows, WindowEventHooks hooks) : windows_(windows), hooks_(std::move(hooks)) {}

  void ShowNotice(std::string_view text, std::function<void()> on_closed) override;
  void Open(WindowId id) override;
  void Close(WindowId id) override;
  bool IsOpen(WindowId id) const override { return windows_.IsVisible(WindowName(id)); }
  void CloseAllExcept(std::initializer_list<WindowId> keep) override;
  void Refill(WindowId id) override;
  void SetSecondTimer(bool enabled) override {
    if (hooks_.second_timer) hooks_.second_timer(enabled);
  }
  void StopWorkMacro() override {
    if (hooks_.stop_work_macro) hooks_.stop_work_macro();
  }
  void ShowTargetPointer() override {
    if (hooks_.target_pointer) hooks_.target_pointer();
  }

 private:
  WindowManager& windows_;
  WindowEventHooks hooks_;
};

}  // namespace qv::ui
