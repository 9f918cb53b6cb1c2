/*
 * Drives a login with no windows by giving the Connection a GameContext whose console and window
 * hooks are small recorders. The constructor wires every context pointer either to the caller's
 * world objects or to owned null sinks. PrepareSocket sends the account login. Each FlushOutgoing
 * polls the connection and, once the Windows recorder has seen the character list, sends the
 * character login a single time. ReleaseQueues disconnects and blanks the password. Picture copies
 * what the recorders hold for the state dump.
 */
#include "core/headless_login.h"

#include "core/client_app.h"
#include "core/support_log.h"
#include "engine/char_list.h"
#include "engine/map_grid.h"
#include "net/connection.h"
#include "platform/client_folder.h"
#include "platform/game_socket.h"
#include "platform/text_encoding.h"

namespace qv {

class HeadlessLogin::Console final : public ConsoleSink {
 public:
  void ConsoleAppend(std::string_view text, std::uint8_t r, std::uint8_t g, std::uint8_t b, bool bold,
                     bool italic) override {
    lines.push_back({std::string(text), r, g, b, bold, italic});
    // Keeps only the newest kDumpConsoleLines lines by dropping the oldest as soon as the limit is
    // passed by one.
    if (lines.size() > kDumpConsoleLines) lines.erase(lines.begin());
  }
  void ClearConsole() override { lines.clear(); }
  std::vector<ConsoleRecord> lines;
};

// The windows the server's messages would show, as names; notices are
// answered at once and kept as console lines so the dump shows them.
class HeadlessLogin::Windows final : public WindowEvents {
 public:
  Windows(Console& console, std::function<void(bool)> show_main) : console_(console), show_main_(std::move(show_main)) {}
  void ShowNotice(std::string_view text, std::function<void()> on_closed) override {
    LogError("Aviso del servidor: " + std::string(text));
    console_.ConsoleAppend(text, 255, 255, 255, false, false);
    // The notice counts as closed right away, so whatever waits on it runs within this call.
    if (on_closed) on_closed();
  }
  void ShowMainWindow() override {
    open.insert("frmMain");
    if (show_main_) show_main_(true);
  }
  void HideMainWindow() override {
    open.erase("frmMain");
    if (show_main_) show_main_(false);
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
    // Only the main and connect windows survive a game unload; every other window the server
    // opened is dropped.
    const bool main = open.count("frmMain") > 0, connect = open.count("frmConnect") > 0;
    open.clear();
    if (main) open.insert("frmMain");
    if (connect) open.insert("frmConnect");
  }
  void ShowAccountCharacters(const std::vector<std::string>&) override {
    open.insert("FrmCuenta");
    list_arrived = true;
  }
  std::set<std::string> open;
  bool list_arrived = false;

 private:
  Console& console_;
  std::function<void(bool)> show_main_;
};

HeadlessLogin::HeadlessLogin(HeadlessLoginRequest request, UserState& user, CharList& chars, MapGrid& map,
                             const ClientFolder& folder, const Clock& clock, std::unique_ptr<GameSocket> socket)
    : request_(std::move(request)),
      user_(user),
      chars_(chars),
      console_(std::make_unique<Console>()),
      windows_(std::make_unique<Windows>(*console_, request_.show_main_window)),
      socket_(std::move(socket)) {
  // Every pointer is set before the Connection is made from ctx_; engine and sound start at the
  // null sinks until UseWorldOutputs replaces them.
  ctx_.incoming = &incoming_;
  ctx_.outgoing = &outgoing_;
  ctx_.user = &user_;
  ctx_.chars = &chars_;
  ctx_.map = &map;
  ctx_.folder = &folder;
  ctx_.clock = &clock;
  ctx_.console = console_.get();
  ctx_.sound = &sound_;
  ctx_.windows = windows_.get();
  ctx_.engine = &engine_;
  connection_ = std::make_unique<Connection>(*socket_, ctx_);
  // The connect window starts out open, so ConnectWindowVisible is true before anything arrives.
  windows_->open.insert("frmConnect");
}

HeadlessLogin::~HeadlessLogin() = default;

void HeadlessLogin::PrepareSocket() {
  user_.AccountData.Name = request_.account;
  user_.AccountData.Password = request_.password;
  user_.LoginState = LoginRequest::AccountLogin;
  connection_->Open(request_.host, request_.port);
  connection_->SendLoginRequest();
}

void HeadlessLogin::FlushOutgoing() {
  connection_->Poll();
  // The account window would now show the list; choosing the character is
  // what its enter button sends.
  if (windows_->list_arrived && !character_requested_) {
    character_requested_ = true;
    user_.CharacterName = request_.character;
    user_.LoginState = LoginRequest::AccountLoginChar;
    connection_->SendLoginRequest();
  }
  connection_->FlushOutgoing();
}

void HeadlessLogin::ReleaseQueues() {
  connection_->Disconnect();
  // The password is not needed any more.
  std::fill(request_.password.begin(), request_.password.end(), '\0');
  std::fill(user_.AccountData.Password.begin(), user_.AccountData.Password.end(), '\0');
}

void HeadlessLogin::UseClientTables(const ClientState& state) {
  ctx_.spells = &state.spells;
  ctx_.objects = &state.objects;
  ctx_.npcs = &state.npcs;
  ctx_.options = &state.options;
}

void HeadlessLogin::UseGameData(const GraphicIndex& graphics, const PartTables& parts) {
  ctx_.graphics = &graphics;
  ctx_.parts = &parts;
}

WorldPicture HeadlessLogin::Picture() const {
  // The window names come out in the set's sorted order.
  return WorldPicture{user_, chars_, console_->lines, {windows_->open.begin(), windows_->open.end()}};
}

}  // namespace qv
