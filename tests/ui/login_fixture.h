/*
 * Builds a login test rig from real parts: a GameContext points at the fixture's own state, a real
 * Connection talks through one ScriptedSocket, a ServerStatusProbe uses a second one, and
 * LoginWindows gets services whose callbacks only count or record. Data flows two ways. Sent
 * flushes the connection's outgoing queue, decodes what the socket collected into one readable
 * line per client message, and then empties it. ServerSends puts bytes in the socket's inbox, lets
 * the Connection poll and dispatch them, and draws a frame so the windows can be read. The members
 * depend on their declaration order, because later members are built from earlier ones.
 */
#pragma once
// The login windows on a real connection and dispatcher over scripted
// sockets: what a window sends is read back as decoded client messages, and
// what the server says arrives as bytes through the dispatcher.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/temp_dir.h"
#include "world/char_list.h"
#include "world/map_grid.h"
#include "net/byte_queue.h"
#include "net/client_message_table.h"
#include "net/connection.h"
#include "net/game_context.h"
#include "base/client_folder.h"
#include "platform/game_socket.h"
#include "platform/secret_store.h"
#include "ui/game_windows.h"
#include "ui/login_windows.h"
#include "ui/ui_test_driver.h"

namespace qv::ui::test {

// Connects at once unless told to wait; keeps what was written.
class ScriptedSocket final : public GameSocket {
 public:
  // When this is false, Connect records the call but stays disconnected and queues no event.
  bool connect_at_once = true;

  void Connect(std::string_view host, std::uint16_t port) override {
    ++connects;
    last_host = host;
    last_port = port;
    connected_ = connect_at_once;
    // The Connected event is queued, so the Connection learns of the connection only through Poll.
    if (connected_) events_.push_back(SocketEvent{SocketEventKind::Connected, 0, {}});
  }
  bool IsConnected() const override { return connected_; }
  bool IsWritable() const override { return connected_; }
  bool IsConnecting() const override { return false; }
  // Write always takes every byte, so the Connection never sees a partial write.
  std::size_t Write(std::span<const std::uint8_t> bytes) override {
    written.insert(written.end(), bytes.begin(), bytes.end());
    return bytes.size();
  }
  // Read hands out up to out.size() bytes from the front of the inbox and removes them, and it
  // returns 0 once the inbox is empty.
  std::size_t Read(std::span<std::uint8_t> out) override {
    const std::size_t n = std::min(out.size(), inbox_.size());
    std::copy_n(inbox_.begin(), n, out.begin());
    inbox_.erase(inbox_.begin(), inbox_.begin() + static_cast<std::ptrdiff_t>(n));
    return n;
  }
  // closes counts only closes of an open socket, so a close after PeerCloses or a second close
  // adds nothing. Clearing the queue drops events that were not yet polled.
  void Close() override {
    if (connected_) ++closes;
    connected_ = false;
    events_.clear();
  }
  std::optional<SocketEvent> Poll() override {
    if (events_.empty()) return std::nullopt;
    SocketEvent e = events_.front();
    events_.pop_front();
    return e;
  }

  // Each call adds one DataArrived event however many bytes arrive. Read can then return
  // everything that arrived earlier, so a single event may cover several Receive calls.
  void Receive(std::span<const std::uint8_t> bytes) {
    inbox_.insert(inbox_.end(), bytes.begin(), bytes.end());
    events_.push_back(SocketEvent{SocketEventKind::DataArrived, 0, {}});
  }
  // Unlike Close, this keeps the queued events and adds Closed after them, so data that arrived
  // first is still polled before the close.
  void PeerCloses() {
    connected_ = false;
    events_.push_back(SocketEvent{SocketEventKind::Closed, 0, {}});
  }
  // The error event leaves connected_ as it is.
  void Fail() { events_.push_back(SocketEvent{SocketEventKind::Error, 10061, "rechazada"}); }

  int connects = 0, closes = 0;
  std::string last_host;
  std::uint16_t last_port = 0;
  std::vector<std::uint8_t> written;

 private:
  bool connected_ = false;
  std::deque<SocketEvent> events_;
  std::vector<std::uint8_t> inbox_;
};

class RecordingSound final : public SoundSink {
 public:
  void PlayWaveFile(std::string_view file) override { played.emplace_back(file); }
  std::vector<std::string> played;
};

// "Name field field ..." for each whole client message in the bytes.
inline std::vector<std::string> DecodeAll(const std::vector<std::uint8_t>& bytes) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const auto m = DecodeClientMessage(std::span<const std::uint8_t>(bytes).subspan(at));
    if (m.status != DecodeStatus::Ok) {
      out.push_back("<undecodable>");
      break;
    }
    std::ostringstream line;
    line << m.layout->name;
    // Account requests: the version Bytes and the keyword are the name's.
    const std::size_t skip = m.layout->number == kAccountMessage ? 4 : 0;
    for (std::size_t i = skip; i < m.fields.size(); ++i) {
      const DecodedField& f = m.fields[i];
      if (f.kind == 's') line << " " << f.text;
      else line << " " << f.number;
    }
    out.push_back(line.str());
    at += m.size;
  }
  return out;
}

// Several members are built from earlier ones: windows feeds window_events, and the ctx fields and
// sockets feed the Connection and the probe, so the declaration order must stay. The clock starts
// at 1000.
struct LoginFixture : ::testing::Test {
  qv::test::TempDir dir;
  ClientFolder folder{dir.path()};
  clsByteQueue incoming, outgoing;
  UserState user;
  CharList chars;
  MapGrid map;
  FakeClock clock{1000};
  NullConsoleSink console;
  RecordingSound sound;
  NullEngineEvents engine;
  bool main_shown = false;
  GameContext ctx;
  ScriptedSocket game, probe_socket;
  std::unique_ptr<Connection> connection;
  std::unique_ptr<ServerStatusProbe> probe;
  std::unique_ptr<ConnectionAccountLink> link;
  MemorySecretStore secrets;
  NullPictureSource pictures;
  WindowManager windows{sound, pictures};
  // Only the first hook is filled, and it records whether the main window is shown.
  GameWindows window_events{windows, WindowEventHooks{[this](bool shown) { main_shown = shown; }, {}, {}, {}, {}}};
  std::unique_ptr<LoginWindows> login;
  std::unique_ptr<UiTestDriver> driver;
  int loop_ends = 0, client_closes = 0;
  std::vector<std::string> links_opened;
  std::string tip_switch;

  // ctx must be fully filled in before the Connection is built from it. The services take the
  // link, so link must exist before login. Every callback only records its call in a fixture
  // field, where tests read it back.
  LoginFixture() {
    ctx.incoming = &incoming;
    ctx.outgoing = &outgoing;
    ctx.user = &user;
    ctx.chars = &chars;
    ctx.map = &map;
    ctx.clock = &clock;
    ctx.folder = &folder;
    ctx.console = &console;
    ctx.sound = &sound;
    ctx.engine = &engine;
    ctx.windows = &window_events;
    connection = std::make_unique<Connection>(game, ctx);
    probe = std::make_unique<ServerStatusProbe>(probe_socket, clock);
    link = std::make_unique<ConnectionAccountLink>(*connection, *probe, "127.0.0.1", 7666);
    LoginServices services{ctx, *link, folder, secrets, {}, {}, {}, {}, {}, {}};
    services.open_link = [this](std::string_view url) {
      links_opened.emplace_back(url);
      return true;
    };
    services.end_main_loop = [this] { ++loop_ends; };
    services.close_client = [this] { ++client_closes; };
    services.tip_text = [](int n) { return "Consejo " + std::to_string(n); };
    services.set_tip_switch = [this](std::string_view text) { tip_switch = text; };
    login = std::make_unique<LoginWindows>(windows, std::move(services));
    driver = std::make_unique<UiTestDriver>(windows);
  }

  // Everything sent to the game server since the last call.
  std::vector<std::string> Sent() {
    // The flush moves queued messages onto the socket before reading. Clearing written means each
    // call returns only what is new.
    connection->FlushOutgoing();
    auto decoded = DecodeAll(game.written);
    game.written.clear();
    return decoded;
  }

  // The server's bytes arrive and are dispatched; the windows draw.
  void ServerSends(const clsByteQueue& bytes) {
    // Poll dispatches the bytes, and the Frame lets the windows show the result, so Shown reads
    // current text.
    game.Receive(bytes.Bytes());
    connection->Poll();
    driver->Frame();
  }

  std::string Shown(std::string_view window, std::string_view control) { return driver->Text(window, control); }
  std::string MessageBoxText() {
    // A frame is drawn first so a message box raised by the last dispatch shows up.
    driver->Frame();
    return windows.MessageBoxText();
  }
};

}  // namespace qv::ui::test
