#pragma once
// The game windows in the SDL window: the start-up's window calls reach the
// session's windows, and the server's calls about the main window show or
// hide the world view.
#include <string_view>

#include "net/game_context.h"
#include "platform/sdl/sdl_host.h"
#include "ui/client_session.h"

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

 private:
  ui::ClientSession* session_;
};

class MainWindowEvents final : public WindowEvents {
 public:
  explicit MainWindowEvents(SdlHost& host) : host_(host) {}
  void ShowMainWindow() override { host_.SetMainWindowShown(true); }
  void HideMainWindow() override { host_.SetMainWindowShown(false); }

 private:
  SdlHost& host_;
};

}  // namespace qv::sdl
