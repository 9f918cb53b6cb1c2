#include "app/headless_login.h"

#include "base/support_log.h"
#include "net/connection.h"
#include "net/window_events_relay.h"
#include "platform/game_socket.h"

namespace qv {

// Keeps the last lines for the dump and passes each on to the main
// window's console.
class HeadlessLogin::Console final : public ConsoleSink {
 public:
  explicit Console(ConsoleSink* next) : next_(next) {}
  void ConsoleAppend(std::string_view text, std::uint8_t r, std::uint8_t g, std::uint8_t b, bool bold,
                     bool italic) override {
    lines.push_back({std::string(text), r, g, b, bold, italic});
    if (lines.size() > kDumpConsoleLines) lines.erase(lines.begin());
    if (next_) next_->ConsoleAppend(text, r, g, b, bold, italic);
  }
  void ClearConsole() override {
    lines.clear();
    if (next_) next_->ClearConsole();
  }
  ConsoleSink* next() const { return next_; }
  std::vector<ConsoleRecord> lines;

 private:
  ConsoleSink* next_;
};

// The login windows the server's messages would show, as names; notices are
// answered at once and kept as console lines so the dump shows them. The
// main window's calls go on to the main window.
class HeadlessLogin::Windows final : public WindowEventsRelay {
 public:
  Windows(Console& console, WindowEvents& game_windows) : WindowEventsRelay(&game_windows), console_(console) {}
  void ShowNotice(std::string_view text, std::function<void()> on_closed) override {
    LogError("Aviso del servidor: " + std::string(text));
    console_.ConsoleAppend(text, 255, 255, 255, false, false);
    if (on_closed) on_closed();
  }
  void ShowMainWindow() override {
    open.insert("frmMain");
    WindowEventsRelay::ShowMainWindow();
  }
  void HideMainWindow() override {
    open.erase("frmMain");
    WindowEventsRelay::HideMainWindow();
  }
  void ShowConnectWindow() override {
    open.insert("frmConnect");
    open.erase("FrmCuenta");
  }
  bool ConnectWindowVisible() const override { return open.count("frmConnect") > 0; }
  void UnloadLoginWindows() override {
    for (const char* w : {"frmConnect", "FrmCuenta", "frmCrearPersonaje"}) open.erase(w);
  }
  void UnloadGameWindows(bool) override {
    const bool main = open.count("frmMain") > 0, connect = open.count("frmConnect") > 0;
    open.clear();
    if (main) open.insert("frmMain");
    if (connect) open.insert("frmConnect");
  }
  void ShowAccountCharacters(const std::vector<std::string>&) override {
    open.insert("FrmCuenta");
    list_arrived = true;
  }
  // The login windows are this recorder's own; the creation window never
  // shows here.
  bool CreationWindowVisible() const override { return false; }
  void ShowTip(int) override {}
  void ShowHeadWindow(int, int) override {}
  void ShowDiceRoll(const std::array<std::uint8_t, kAttributeCount + 1>&) override {}
  std::set<std::string> open;
  bool list_arrived = false;

 private:
  Console& console_;
};

HeadlessLogin::HeadlessLogin(HeadlessLoginRequest request, GameContext& game, WindowEvents& game_windows,
                             std::unique_ptr<GameSocket> socket)
    : request_(std::move(request)),
      ctx_(game),
      console_(std::make_unique<Console>(game.console)),
      windows_(std::make_unique<Windows>(*console_, game_windows)),
      socket_(std::move(socket)),
      previous_windows_(game.windows),
      previous_connection_(game.connection) {
  ctx_.console = console_.get();
  ctx_.windows = windows_.get();
  connection_ = std::make_unique<Connection>(*socket_, ctx_);
  windows_->open.insert("frmConnect");
}

HeadlessLogin::~HeadlessLogin() {
  connection_.reset();
  // The context outlives the login: it gets back what it had.
  ctx_.console = console_->next();
  ctx_.windows = previous_windows_;
  ctx_.connection = previous_connection_;
}

void HeadlessLogin::PrepareSocket() {
  UserState& user = *ctx_.user;
  user.AccountData.Name = request_.account;
  user.AccountData.Password = request_.password;
  user.LoginState = LoginRequest::AccountLogin;
  connection_->Open(request_.host, request_.port);
  connection_->SendLoginRequest();
}

void HeadlessLogin::FlushOutgoing() {
  connection_->Poll();
  // The account window would now show the list; choosing the character is
  // what its enter button sends.
  if (windows_->list_arrived && !character_requested_) {
    character_requested_ = true;
    ctx_.user->CharacterName = request_.character;
    ctx_.user->LoginState = LoginRequest::AccountLoginChar;
    connection_->SendLoginRequest();
  }
  connection_->FlushOutgoing();
}

void HeadlessLogin::ReleaseQueues() {
  connection_->Disconnect();
  // The password is not needed any more.
  std::fill(request_.password.begin(), request_.password.end(), '\0');
  std::string& stored = ctx_.user->AccountData.Password;
  std::fill(stored.begin(), stored.end(), '\0');
}

WorldPicture HeadlessLogin::Picture() const {
  std::vector<WindowRecord> windows;
  for (const std::string& name : windows_->open) windows.push_back(WindowRecord{name, true, {}});
  return WorldPicture{*ctx_.user, *ctx_.chars, console_->lines, std::move(windows)};
}

}  // namespace qv
