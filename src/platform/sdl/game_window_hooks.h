#pragma once
// The game windows in the SDL window: the start-up's window calls reach the
// session's windows, and the server's calls about the main window show or
// hide the world view.
#include <functional>
#include <string_view>

#include "net/game_context.h"
#include "net/window_events_relay.h"
#include "platform/sdl/sdl_host.h"
#include "app/client_session.h"

namespace qv::sdl {

class GameWindowHooks final : public SdlWindowHooks {
 public:
  // Without a session (logging in without the windows) only the loading
  // window shows.
  GameWindowHooks(SdlHost& host, ui::ClientSession* session) : SdlWindowHooks(host), session_(session) {}
  void ShowConnectWindow() override {
    if (session_) session_->ShowConnectWindow();
  }
  void SetVersionLabel(std::string_view text) override {
    SdlWindowHooks::SetVersionLabel(text);
    if (session_) session_->SetVersionLabel(text);
  }
  void PollMovementKeys() override {
    if (poll_movement_keys) poll_movement_keys();
  }
  void SetFpsLabel(std::string_view text) override {
    SdlWindowHooks::SetFpsLabel(text);
    if (fps_label) fps_label(text);
  }

  std::function<void()> poll_movement_keys;
  std::function<void(std::string_view)> fps_label;

 private:
  ui::ClientSession* session_;
};

// The handlers' calls about the main window: the host shows or hides the
// world view, and the main window (once it exists) shows the rest.
class MainWindowEvents final : public WindowEventsRelay {
 public:
  explicit MainWindowEvents(SdlHost& host) : host_(host) {}
  void SetMainWindow(WindowEvents* main, std::function<void()> on_shown) {
    SetRelayTarget(main);
    on_shown_ = std::move(on_shown);
  }

  void ShowMainWindow() override {
    host_.SetMainWindowShown(true);
    WindowEventsRelay::ShowMainWindow();
    if (on_shown_) on_shown_();
  }
  void HideMainWindow() override {
    host_.SetMainWindowShown(false);
    WindowEventsRelay::HideMainWindow();
  }
  // The main window's "Second" timer runs in the main loop.
  void SetSecondTimer(bool enabled) override {
    if (second_timer) second_timer(enabled);
  }
  std::function<void(bool)> second_timer;

 private:
  SdlHost& host_;
  std::function<void()> on_shown_;
};

}  // namespace qv::sdl
