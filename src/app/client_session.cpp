#include "app/client_session.h"

#include <algorithm>

#include "app/client_app.h"
#include "app/loading_form.h"
#include "base/support_log.h"
#include "net/dispatch.h"
#include "platform/link_opener.h"
#include "world/graphic_index.h"

namespace qv::ui {
namespace {

constexpr const char* kLoginTimedOutText =
    "El servidor no respondi\xF3: no se pudo entrar al juego en 30 segundos.";
static_assert(kLoginTimeLimitMs == 30000, "the text above names the limit");

GameContext MakeContext(const ClientSessionSetup& s, clsByteQueue& incoming, clsByteQueue& outgoing,
                        WindowEvents& windows) {
  GameContext ctx;
  ctx.incoming = &incoming;
  ctx.outgoing = &outgoing;
  ctx.user = &s.user;
  ctx.chars = &s.chars;
  ctx.map = &s.map;
  ctx.graphics = &s.graphics;
  ctx.parts = &s.parts;
  ctx.folder = &s.folder;
  ctx.clock = &s.clock;
  ctx.console = &s.console;
  ctx.sound = &s.sound;
  ctx.windows = &windows;
  ctx.engine = &s.engine;
  // The connection puts itself here as it is made.
  ctx.connection = nullptr;
  ctx.spells = &s.tables.spells;
  ctx.objects = &s.tables.objects;
  ctx.npcs = &s.tables.npcs;
  ctx.options = &s.tables.options;
  return ctx;
}

WindowEventHooks WithNotices(WindowEventHooks hooks, std::function<bool(std::string_view)> take_notice) {
  hooks.take_notice = std::move(take_notice);
  return hooks;
}

}  // namespace

ClientSession::ClientSession(ClientSessionSetup setup, std::unique_ptr<GameSocket> game_socket,
                             std::unique_ptr<GameSocket> probe_socket, std::unique_ptr<SecretStore> secrets)
    : setup_(std::move(setup)),
      windows_(setup_.sound, setup_.pictures),
      window_events_(windows_,
                     WithNotices(setup_.window_hooks, [this](std::string_view text) { return TakeNotice(text); })),
      game_socket_(std::move(game_socket)),
      probe_socket_(std::move(probe_socket)),
      secrets_(std::move(secrets)),
      ctx_(MakeContext(setup_, incoming_, outgoing_, window_events_)),
      connection_(*game_socket_, ctx_),
      probe_(*probe_socket_, setup_.clock),
      link_(connection_, probe_, setup_.host, setup_.port) {
  LoginServices services{ctx_, link_, setup_.folder, *secrets_, {}, {}, {}, {}, {}, {}};
  services.open_link = [](std::string_view address) { return OpenLink(address); };
  services.end_main_loop = setup_.end_main_loop;
  services.close_client = setup_.close_client;
  services.tip_text = [this](int n) { return TipText(n); };
  services.set_tip_switch = setup_.set_tip_switch;
  login_windows_ = std::make_unique<LoginWindows>(windows_, std::move(services));
  // The names the recorded player typed and the steps it took come back
  // from its recorded messages, so the windows and the view show them.
  if (setup_.replay)
    setup_.replay->socket->SetClientObserver([this](std::span<const std::uint8_t> block) {
      ApplyRecordedClientBlock(block, setup_.user, setup_.replay->own_step);
    });
  SetPlayerNoticeHandler([this](const PlayerNotice& notice) { ShowClientNotice(notice); });
}

ClientSession::~ClientSession() {
  SetPlayerNoticeHandler({});
  // The password is not needed any more.
  if (setup_.login) std::fill(setup_.login->password.begin(), setup_.login->password.end(), '\0');
}

void ClientSession::ShowConnectWindow() {
  if (!setup_.login && !setup_.replay) login_windows_->ShowConnectWindow();
}

void ClientSession::ShowLoadingWindow(const LoadingWindow& window) {
  windows_.Register(std::string(kLoadingWindowName), [&window] { return std::make_unique<LoadingForm>(window); });
  windows_.Show(kLoadingWindowName);
}

void ClientSession::UnloadLoadingWindow() { windows_.Unload(kLoadingWindowName); }

void ClientSession::PrepareSocket() {
  if (setup_.replay) {
    // The recording's first connection; nothing is sent on it.
    connection_.Open(setup_.host, setup_.port);
    return;
  }
  if (!setup_.login) return;
  UserState& user = setup_.user;
  user.AccountData.Name = setup_.login->account;
  user.AccountData.Password = setup_.login->password;
  user.LoginState = LoginRequest::AccountLogin;
  connection_.Open(setup_.host, setup_.port);
  connection_.SendLoginRequest();
}

void ClientSession::FlushOutgoing() {
  RefreshTips();
  connection_.Poll();
  RunPingTimer();
  if (setup_.login) DriveLogin();
  if (setup_.replay) DriveReplay();
  connection_.FlushOutgoing();
}

// The main window's TimerPing: every kPingIntervalMs a ping left unanswered
// for more than two ticks is given up, so the next one may go. Like a window
// timer, a late pass fires once, not once per interval missed.
void ClientSession::RunPingTimer() {
  const std::int64_t now = setup_.clock.NowMs();
  if (!last_ping_tick_) last_ping_tick_ = now;
  if (now - *last_ping_tick_ < kPingIntervalMs) return;
  last_ping_tick_ = now;
  connection_.TimerPing();
}

// --replay: the recorded player logged in again after a connection ended;
// a headless replay ends one pass (one frame) after its last block was
// dispatched.
void ClientSession::DriveReplay() {
  const ReplaySocket& replay = *setup_.replay->socket;
  if (replay.NextConnectionWaiting()) {
    connection_.Open(setup_.host, setup_.port);
    return;
  }
  if (!setup_.replay->headless || exit_status_ != 0) return;
  if (!replay.Finished() || ctx_.dispatch_held) {
    replay_played_ = false;
    return;
  }
  if (!replay_played_) {
    replay_played_ = true;
    return;
  }
  if (setup_.end_main_loop) setup_.end_main_loop();
}

// --login: what the account window's enter button sends once the list
// arrives, and the end of a run that cannot go on.
void ClientSession::DriveLogin() {
  if (exit_status_ != 0) return;
  UserState& user = setup_.user;
  if (!character_requested_ && windows_.IsVisible(WindowName(WindowId::FrmCuenta))) {
    character_requested_ = true;
    user.CharacterName = setup_.login->character;
    user.LoginState = LoginRequest::AccountLoginChar;
    connection_.SendLoginRequest();
  }
  if (user.InGame) entered_world_ = true;
  const std::int64_t now = setup_.clock.NowMs();
  if (!login_started_ms_) login_started_ms_ = now;
  if (!entered_world_ && now - *login_started_ms_ > kLoginTimeLimitMs)
    return EndWith(kExitLoginTimedOut, kLoginTimedOutText);
  if (connection_.IsConnected()) {
    was_connected_ = true;
    return;
  }
  // Closed before the world without a word: the server would not let this
  // run in. Closed after it: with a display the player is back at the
  // connect window and may log in again; without one nobody can.
  if (!was_connected_ || (entered_world_ && !setup_.login->headless)) return;
  EndWith(entered_world_ ? kExitConnectionLost : kExitLoginRefused, kConnectionLostText);
}

bool ClientSession::TakeNotice(std::string_view text) {
  if (setup_.replay) {
    if (!setup_.replay->headless) return false;
    setup_.console.ConsoleAppend(text, 255, 255, 255, false, false);
    return true;
  }
  if (!setup_.login) return false;
  LogError("Aviso del servidor: " + std::string(text));
  if (!entered_world_ && !setup_.user.InGame) {
    // A refused --login: nothing a script or the player could do would let
    // this run in, so it ends with the server's reason.
    EndWith(kExitLoginRefused, text);
    return true;
  }
  if (!setup_.login->headless) return false;
  // Nobody can close a box without a display: the notice is answered at
  // once and kept as a console line for the dump.
  setup_.console.ConsoleAppend(text, 255, 255, 255, false, false);
  return true;
}

void ClientSession::ShowClientNotice(const PlayerNotice& notice) {
  LogError(notice.title.empty() ? notice.text : notice.title + ": " + notice.text);
  const bool headless = (setup_.login && setup_.login->headless) || (setup_.replay && setup_.replay->headless);
  if (headless) {
    setup_.console.ConsoleAppend(notice.text, 255, 255, 255, false, false);
    return;
  }
  windows_.MsgBox(notice.text, notice.title, {}, notice.error_icon ? MessageIcon::Error : MessageIcon::Information);
}

void ClientSession::EndWith(int status, std::string_view message) {
  if (exit_status_ != 0) return;
  exit_status_ = status;
  connection_.Disconnect();
  if (setup_.report_error) setup_.report_error(message);
  if (setup_.end_main_loop) setup_.end_main_loop();
}

bool ClientSession::MayHaveChanged() const {
  // The connect window asks the server's status while it draws, until the
  // answer is in.
  if (probe_.Current() == ServerStatusProbe::Status::Checking) return true;
  return Activity() != drawn_activity_;
}

void ClientSession::RefreshTips() {
  // A --login run or a replay has no tip window: nobody is there to close
  // it, it would take the keyboard from the main window a script types
  // into, and it was not part of what was recorded.
  ctx_.tips_enabled = !setup_.login && !setup_.replay && setup_.tip_switch_text && setup_.tip_switch_text() == "1";
  // A short tip file leaves empty entries after the last whole one; only the
  // whole ones are drawn from.
  int count = 0;
  const auto& tips = setup_.parts.tips;
  while (static_cast<std::size_t>(count) + 1 < tips.size() && !tips[static_cast<std::size_t>(count) + 1].empty())
    ++count;
  ctx_.tip_count = count;
}

std::string ClientSession::TipText(int number) const {
  const std::string* tip = PartAt(setup_.parts.tips, number);
  if (!tip) return {};
  // Tips are stored right-padded to their fixed size.
  const auto end = tip->find_last_not_of(std::string_view(" \0", 2));
  return end == std::string::npos ? std::string() : tip->substr(0, end + 1);
}

void ClientSession::ReleaseQueues() {
  connection_.Disconnect();
  if (setup_.login) {
    std::fill(setup_.login->password.begin(), setup_.login->password.end(), '\0');
    std::string& stored = setup_.user.AccountData.Password;
    std::fill(stored.begin(), stored.end(), '\0');
  }
}

}  // namespace qv::ui
