#pragma once
// The windowed client's session: the game connection with its queues and
// dispatcher, the server status probe, and the game windows that the
// player works in and the server's messages fill. The main loop reaches it
// as its network (the flush takes the socket's events and sends what is
// queued) and the display draws it as a UI layer.
#include <functional>
#include <memory>
#include <string>

#include "app/services.h"
#include "net/byte_queue.h"
#include "net/connection.h"
#include "net/game_context.h"
#include "platform/game_socket.h"
#include "platform/secret_store.h"
#include "ui/login_windows.h"
#include "ui/window_manager.h"

namespace qv {
class CharList;
class MapGrid;
class ClientFolder;
class Clock;
}  // namespace qv

namespace qv::ui {

struct ClientSessionSetup {
  UserState& user;
  CharList& chars;
  MapGrid& map;
  const ClientFolder& folder;
  const Clock& clock;
  std::string host;
  std::uint16_t port = 0;
  SoundSink& sound;
  PictureSource& pictures;
  // The main window and the windows of the game itself.
  WindowEvents& game_windows;
  std::function<void()> end_main_loop;
  std::function<void()> close_client;
  std::function<void(std::string_view)> set_tip_switch;
  // The text of tip n (from 1); without it the tip window shows none.
  std::function<std::string(int)> tip_text;
};

class ClientSession final : public NetworkHooks, public UiLayer {
 public:
  ClientSession(ClientSessionSetup setup, std::unique_ptr<GameSocket> game_socket,
                std::unique_ptr<GameSocket> probe_socket, std::unique_ptr<SecretStore> secrets);
  ~ClientSession() override;

  // NetworkHooks: the main loop's flush also takes the socket's events.
  void FlushOutgoing() override;
  void ReleaseQueues() override;

  // UiLayer
  bool Visible() const override { return windows_.AnyVisible(); }
  void Draw() override { windows_.Draw(); }

  // The graphic index and part tables the start-up loads, for the handlers
  // that place maps and characters.
  void UseGameData(const GraphicIndex& graphics, const PartTables& parts) {
    ctx_.graphics = &graphics;
    ctx_.parts = &parts;
  }

  // The tip switch as the start-up keeps it ("1": a tip on the first entry
  // into the game). Asked at every pass, since the start-up sets it after the
  // session exists and the tip window changes it.
  void UseTipSwitch(std::function<std::string()> tip_switch_text) { tip_switch_text_ = std::move(tip_switch_text); }

  void ShowConnectWindow() { login_->ShowConnectWindow(); }
  void SetVersionLabel(std::string_view text) { login_->SetVersionLabel(text); }

  GameContext& Context() { return ctx_; }
  WindowManager& Windows() { return windows_; }

 private:
  void RefreshTips();
  std::string TipText(int number) const;

  clsByteQueue incoming_, outgoing_;
  std::function<std::string()> tip_switch_text_;
  NullConsoleSink console_;
  NullEngineEvents engine_;
  GameContext ctx_;
  std::unique_ptr<GameSocket> game_socket_, probe_socket_;
  std::unique_ptr<SecretStore> secrets_;
  std::unique_ptr<Connection> connection_;
  std::unique_ptr<ServerStatusProbe> probe_;
  std::unique_ptr<ConnectionAccountLink> link_;
  WindowManager windows_;
  std::unique_ptr<LoginWindows> login_;
};

}  // namespace qv::ui
