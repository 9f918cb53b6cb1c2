#pragma once
// The client's session: the game connection with its queues and dispatcher,
// the server status probe, the game windows and the context the server's
// handlers work on, built complete here from what the composition root hands
// in. The player logs in through one of two drivers: the login windows, or
// --login, which sends what the connect and account windows would send and
// ends the client when the server refuses it or, without a display, when the
// connection is lost. The main loop reaches the session as its network and
// the display draws it as a UI layer.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/services.h"
#include "net/byte_queue.h"
#include "net/connection.h"
#include "net/game_context.h"
#include "net/recorded_sockets.h"
#include "packs/player_notice.h"
#include "platform/game_socket.h"
#include "platform/secret_store.h"
#include "ui/game_windows.h"
#include "ui/login_windows.h"
#include "ui/window_manager.h"

namespace qv {
class CharList;
class LoadingWindow;
class MapGrid;
class ClientFolder;
class Clock;
struct ClientState;
}  // namespace qv

namespace qv::ui {

// --login: the account, its password and the character, Windows-1252.
struct LoginWithoutWindows {
  std::string account;
  std::string password;
  std::string character;
  // Without a display nobody can answer a message box or log in again: a
  // lost connection ends the client.
  bool headless = false;
};

// Exit statuses of a --login run the session ends.
inline constexpr int kExitLoginRefused = 6;
inline constexpr int kExitConnectionLost = 7;
// A --login the server leaves unanswered (connected or not) is given up this
// long after it began, before the character is in the world.
inline constexpr int kExitLoginTimedOut = 9;
inline constexpr std::int64_t kLoginTimeLimitMs = 30000;

// --replay: the recording plays through the session's game socket, which
// is this one. Neither login driver runs: the recorded server messages
// open the windows and enter the world themselves, and what the client
// sends goes nowhere, so no password is ever asked for.
// A --replay whose file cannot be read (missing, damaged, cut short).
inline constexpr int kExitRecordingUnreadable = 8;

struct ReplayRun {
  ReplaySocket* socket = nullptr;
  // Without a display notices become console lines (nobody can close a
  // box) and the client ends once the recording has played.
  bool headless = false;
  // The player's own step as the keyboard takes it, for each step the
  // recorded player took (the server only answers a refused one).
  std::function<void(int heading)> own_step;
};

struct ClientSessionSetup {
  UserState& user;
  CharList& chars;
  MapGrid& map;
  const GraphicIndex& graphics;
  const PartTables& parts;
  const ClientFolder& folder;
  const Clock& clock;
  // The data tables and options the start-up reads into it.
  const ClientState& tables;
  std::string host;
  std::uint16_t port = 0;
  ConsoleSink& console;
  SoundSink& sound;
  EngineEvents& engine;
  PictureSource& pictures;
  // What the window events reach beyond the windows (the main window's
  // view, timers and pointer); the session adds its own notice handling.
  WindowEventHooks window_hooks;
  std::function<void()> end_main_loop;
  std::function<void()> close_client;
  std::function<void(std::string_view)> set_tip_switch;
  // The tip switch as the start-up keeps it ("1": a tip on the first entry
  // into the game), asked at every pass since the tip window changes it.
  std::function<std::string()> tip_switch_text;
  // Without it the player logs in through the windows.
  std::optional<LoginWithoutWindows> login;
  // Told, once, why a --login run ends (Windows-1252 text).
  std::function<void(std::string_view)> report_error;
  std::optional<ReplayRun> replay;
};

class ClientSession final : public NetworkHooks, public UiLayer {
 public:
  ClientSession(ClientSessionSetup setup, std::unique_ptr<GameSocket> game_socket,
                std::unique_ptr<GameSocket> probe_socket, std::unique_ptr<SecretStore> secrets);
  ~ClientSession() override;

  // NetworkHooks. With --login the account request goes out at start-up;
  // each pass takes the socket's events and sends what is queued.
  void PrepareSocket() override;
  void FlushOutgoing() override;
  void ReleaseQueues() override;

  // UiLayer
  bool Visible() const override { return windows_.AnyVisible(); }
  void Draw() override {
    drawn_activity_ = Activity();
    windows_.Draw();
  }
  bool MayHaveChanged() const override;

  // The start-up's connect window: only when the player logs in through
  // the windows.
  void ShowConnectWindow();
  void SetVersionLabel(std::string_view text) { login_windows_->SetVersionLabel(text); }
  // The loading window joins the game's windows while the start-up shows it.
  void ShowLoadingWindow(const LoadingWindow& window);
  void UnloadLoadingWindow();

  GameContext& Context() { return ctx_; }
  WindowManager& Windows() { return windows_; }
  // 0 while the session may go on; else the status the client ends with.
  int ExitStatus() const { return exit_status_; }

 private:
  void RunPingTimer();
  bool TakeNotice(std::string_view text);
  // What the client's own readers say the player must see (a damaged
  // graphics pack): one line for support, and a message box, or without a
  // display a console line that the dump keeps.
  void ShowClientNotice(const PlayerNotice& notice);
  void DriveLogin();
  void DriveReplay();
  void EndWith(int status, std::string_view message);
  void RefreshTips();
  std::string TipText(int number) const;
  // What the windows draw from, as far as it moves: the connection, the
  // windows' own comings and goings, and the console.
  std::array<std::uint64_t, 3> Activity() const {
    return {connection_.Activity(), windows_.Revision(), setup_.console.Revision()};
  }

  ClientSessionSetup setup_;
  clsByteQueue incoming_, outgoing_;
  WindowManager windows_;
  GameWindows window_events_;
  std::unique_ptr<GameSocket> game_socket_, probe_socket_;
  std::unique_ptr<SecretStore> secrets_;
  GameContext ctx_;
  Connection connection_;
  std::optional<std::int64_t> last_ping_tick_;
  ServerStatusProbe probe_;
  ConnectionAccountLink link_;
  std::unique_ptr<LoginWindows> login_windows_;
  bool character_requested_ = false;
  bool entered_world_ = false;
  bool was_connected_ = false;
  std::optional<std::int64_t> login_started_ms_;
  bool replay_played_ = false;  // a pass has gone by since the last block
  int exit_status_ = 0;
  std::array<std::uint64_t, 3> drawn_activity_{};
};

}  // namespace qv::ui
