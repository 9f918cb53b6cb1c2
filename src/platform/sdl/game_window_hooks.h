#pragma once
// The game windows in the SDL window: the start-up's window calls reach the
// session's windows, and the server's calls about the main window show or
// hide the world view.
#include <functional>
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
class MainWindowEvents final : public WindowEvents {
 public:
  explicit MainWindowEvents(SdlHost& host) : host_(host) {}
  void SetMainWindow(WindowEvents* main, std::function<void()> on_shown) {
    main_ = main;
    on_shown_ = std::move(on_shown);
  }

  void ShowMainWindow() override {
    host_.SetMainWindowShown(true);
    if (main_) main_->ShowMainWindow();
    if (on_shown_) on_shown_();
  }
  void HideMainWindow() override {
    host_.SetMainWindowShown(false);
    if (main_) main_->HideMainWindow();
  }
  void SetControlText(std::string_view c, std::string_view t) override { To().SetControlText(c, t); }
  void SetControlColour(std::string_view c, std::uint8_t r, std::uint8_t g, std::uint8_t b) override {
    To().SetControlColour(c, r, g, b);
  }
  void SetBarWidth(std::string_view c, double w) override { To().SetBarWidth(c, w); }
  void SetControlVisible(std::string_view c, bool v) override { To().SetControlVisible(c, v); }
  void SetControlTooltip(std::string_view c, std::string_view t) override { To().SetControlTooltip(c, t); }
  void StopWorkMacro() override { To().StopWorkMacro(); }
  void ClearInventory() override { To().ClearInventory(); }
  void ShowTargetPointer() override { To().ShowTargetPointer(); }
  void SetInventorySlot(int slot, const ItemSlot& item) override { To().SetInventorySlot(slot, item); }
  int SpellListCount() const override { return main_ ? main_->SpellListCount() : 0; }
  void AddSpellListEntry(std::string_view name) override { To().AddSpellListEntry(name); }
  void SetSpellListEntry(int row, std::string_view name) override { To().SetSpellListEntry(row, name); }

 private:
  WindowEvents& To() { return main_ ? *main_ : null_; }
  SdlHost& host_;
  WindowEvents* main_ = nullptr;
  NullWindowEvents null_;
  std::function<void()> on_shown_;
};

}  // namespace qv::sdl
