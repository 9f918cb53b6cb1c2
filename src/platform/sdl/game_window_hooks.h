#pragma once
// The game windows in the SDL window: the start-up's window calls reach the
// session's windows.
#include <functional>
#include <string_view>

#include "net/game_context.h"
#include "platform/sdl/sdl_host.h"
#include "app/client_session.h"

namespace qv::sdl {

class GameWindowHooks final : public SdlWindowHooks {
 public:
  GameWindowHooks(SdlHost& host, ui::ClientSession& session) : SdlWindowHooks(host), session_(session) {}
  // Only when the player logs in through the windows.
  void ShowConnectWindow() override { session_.ShowConnectWindow(); }
  void ShowLoadingWindow(const LoadingWindow& window) override {
    session_.ShowLoadingWindow(window);
    SdlWindowHooks::ShowLoadingWindow(window);
  }
  void UnloadLoadingWindow() override {
    SdlWindowHooks::UnloadLoadingWindow();
    session_.UnloadLoadingWindow();
  }
  void SetVersionLabel(std::string_view text) override {
    SdlWindowHooks::SetVersionLabel(text);
    session_.SetVersionLabel(text);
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
  ui::ClientSession& session_;
};

}  // namespace qv::sdl
