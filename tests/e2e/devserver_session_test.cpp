// The development server, the real client logged in headless, and a small
// protocol bot written here, all on loopback: what the client's world dump
// shows must be what the bot did. Also: connections that break off or send
// junk leave the server serving everybody else.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/temp_dir.h"
#include "base/clock.h"
#include "base/settings_files.h"
#include "e2e/e2e_support.h"
#include "world/char_list.h"
#include "world/graphic_index.h"
#include "world/map_grid.h"
#include "net/byte_queue.h"
#include "net/client_messages.h"
#include "net/dispatch.h"
#include "net/game_context.h"
#include "base/client_folder.h"
#include "platform/game_socket.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kAccount = "prueba";
constexpr const char* kPassword = "clave123";

// Counts what the bot's windows would show.
class BotWindows final : public WindowEvents {
 public:
  void Refill(WindowId id) override {
    if (id == WindowId::FrmCuenta) ++lists;
  }
  void ShowNotice(std::string_view text, std::function<void()> on_closed) override {
    notices.emplace_back(text);
    if (on_closed) on_closed();
  }
  int lists = 0;
  std::vector<std::string> notices;
};

// A protocol bot: the client's own socket, message writers and dispatcher,
// with no windows.
class Bot {
 public:
  Bot(std::uint16_t port, const fs::path& data) : folder_(data), socket_(MakeAsioSocket()) {
    ctx_.incoming = &incoming_;
    ctx_.outgoing = &outgoing_;
    ctx_.user = &user;
    ctx_.chars = &chars;
    ctx_.map = map.get();
    ctx_.graphics = &graphics_;
    ctx_.folder = &folder_;
    ctx_.clock = &SteadyClock();
    ctx_.console = &console_;
    ctx_.sound = &sound_;
    ctx_.windows = &windows;
    ctx_.engine = &engine_;
    ctx_.connection = &connection_;
    ctx_.objects = &objects_;
    socket_->Connect("127.0.0.1", port);
    connected_ = PumpUntil([this] { return socket_->IsConnected(); });
  }
  bool Connected() const { return connected_; }
  bool Closed() const { return closed_; }

  void Send(const std::function<void(clsByteQueue&)>& write) {
    write(outgoing_);
    std::vector<std::uint8_t> bytes(outgoing_.Bytes().begin(), outgoing_.Bytes().end());
    outgoing_.Clear();
    std::span<const std::uint8_t> rest(bytes);
    const auto until = std::chrono::steady_clock::now() + 5s;
    while (!rest.empty() && !closed_ && std::chrono::steady_clock::now() < until) {
      rest = rest.subspan(socket_->Write(rest));
      Pump();
    }
  }
  void SendRaw(std::span<const std::uint8_t> bytes) {
    Send([bytes](clsByteQueue& q) { q.WriteBlock(bytes); });
  }

  // Takes what arrived and dispatches it; false once the server closed.
  void Pump() {
    while (auto e = socket_->Poll()) {
      if (e->kind == SocketEventKind::Closed || e->kind == SocketEventKind::Error) closed_ = true;
      if (e->kind != SocketEventKind::DataArrived) continue;
      std::uint8_t buffer[4096];
      while (const std::size_t n = socket_->Read(buffer)) {
        incoming_.WriteBlock(std::span(buffer, n));
        HandleIncomingData(ctx_);
      }
    }
  }
  bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 15s) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
      Pump();
      if (done()) return true;
      std::this_thread::sleep_for(5ms);
    }
    return done();
  }
  bool SeesCharacter(std::string_view name) const {
    for (int i = 1; i <= chars.HighestIndex(); ++i)
      if (const Char* c = chars.Find(i); c && c->Active && c->Name == name) return true;
    return false;
  }
  // A round trip: everything the server sent before its answer has arrived.
  bool Sync() {
    user.PingSentAt = 1;
    Send([](clsByteQueue& q) { msg::Ping(q); });
    return PumpUntil([this] { return user.PingSentAt == 0; });
  }
  // One step; the server answers a refused step with the old position.
  bool Step(int heading) {
    const int x = user.PosX, y = user.PosY;
    user.PosX += heading == 2 ? 1 : heading == 4 ? -1 : 0;
    user.PosY += heading == 3 ? 1 : heading == 1 ? -1 : 0;
    Send([heading](clsByteQueue& q) { msg::Walk(q, static_cast<std::uint8_t>(heading)); });
    if (!Sync()) return false;
    const bool moved = user.PosX != x || user.PosY != y;
    return moved;
  }

  UserState user;
  CharList chars;
  std::unique_ptr<MapGrid> map = std::make_unique<MapGrid>();
  BotWindows windows;

 private:
  ClientFolder folder_;
  std::unique_ptr<GameSocket> socket_;
  clsByteQueue incoming_, outgoing_;
  GraphicIndex graphics_;
  std::vector<ObjectNames> objects_ = std::vector<ObjectNames>(64, ObjectNames{"Objeto"});
  NullConsoleSink console_;
  NullSoundSink sound_;
  NullEngineEvents engine_;
  NullConnectionControl connection_;
  GameContext ctx_;
  bool connected_ = false;
  bool closed_ = false;
};

class DevServerSession : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    kit_ = std::make_unique<DemoKitServer>();
    kit_->Start({"--db", (kit_->scratch.path() / "accounts.db").string(), "--verbose"});
  }
  static void TearDownTestSuite() { DemoKitServer::End(kit_); }

  static void EnsureAccount(const std::string& account = kAccount) {
    static std::set<std::string> made;
    if (made.contains(account)) return;
    Bot bot(kit_->port, kit_->data);
    ASSERT_TRUE(bot.Connected());
    bot.Send([&](clsByteQueue& q) { msg::AccountCreate(q, account, kPassword, "1234", account + "@localhost"); });
    ASSERT_TRUE(bot.PumpUntil([&] { return bot.windows.lists > 0; })) << ReadText(kit_->ServerErr());
    made.insert(account);
  }

  // Creates the character (which enters the game) and quits again.
  static void MakeCharacter(const std::string& name, const std::string& account = kAccount) {
    Bot bot(kit_->port, kit_->data);
    ASSERT_TRUE(bot.Connected());
    bot.Send([&](clsByteQueue& q) { msg::AccountCreateChar(q, account, kPassword, name, 1, 1, 1); });
    ASSERT_TRUE(bot.PumpUntil([&] { return bot.user.InGame; })) << ReadText(kit_->ServerErr());
    bot.Send([](clsByteQueue& q) { msg::QuitGame(q); });
    ASSERT_TRUE(bot.PumpUntil([&] { return bot.Closed(); })) << "the server closes after QuitGame";
  }

  // A client that plays `script` and writes `dump` when it ends; logged in
  // without the windows as `character`, or through them when that is empty.
  // The time limit only ends a run whose script hangs.
  std::unique_ptr<ChildProcess> StartClient(const std::string& name, const std::string& script, const fs::path& dump,
                                       bool windowed = false) {
    const fs::path client = BuildDir() / "quorvane";
    const fs::path home = kit_->scratch.path() / ("home_" + name);
    fs::create_directories(home);
    const fs::path script_file = kit_->scratch.path() / (name + ".script");
    std::ofstream(script_file) << script;
    std::vector<std::string> args{"--headless", "--data-dir", kit_->data.string(), "--host",   "127.0.0.1",
                                  "--port",     std::to_string(kit_->port),      "--seconds", "120", "--dump",
                                  dump.string(), "--script", script_file.string()};
    if (!windowed) args.insert(args.end(), {"--login", kAccount, "--character", name});
    const std::string& character = name;
    return std::make_unique<ChildProcess>(
        client, args,
        ChildOptions{kit_->scratch.path() / (character + ".out"), kit_->scratch.path() / (character + ".err"),
                           {std::string("QUORVANE_PASSWORD=") + kPassword, "XDG_CONFIG_HOME=" + (home / "config").string()},
                           {}});
  }

  static inline std::unique_ptr<DemoKitServer> kit_;
};

TEST_F(DevServerSession, ClientSeesTheBotWalkSpeakAndLeave) {
  EnsureAccount();
  MakeCharacter("Uno");
  MakeCharacter("Dos");
  const fs::path first_dump = kit_->scratch.path() / "uno.json", last_dump = kit_->scratch.path() / "dos.json";
  // The first client ends once the bot has spoken, while it is still there;
  // the second once another character spoke after the bot had left.
  auto first = StartClient("Uno", "0 wait text Bot: hola 60000\n+0 quit\n", first_dump);
  auto last = StartClient("Dos", "0 wait text Bot: hola 60000\n+0 wait text Eco: chau 60000\n+0 quit\n", last_dump);
  ASSERT_TRUE(first->Started() && last->Started());

  Bot bot(kit_->port, kit_->data);
  ASSERT_TRUE(bot.Connected());
  bot.Send([](clsByteQueue& q) { msg::AccountCreateChar(q, kAccount, kPassword, "Bot", 1, 1, 1); });
  ASSERT_TRUE(bot.PumpUntil([&] { return bot.SeesCharacter("Uno") && bot.SeesCharacter("Dos"); }, 20s))
      << ReadText(kit_->ServerErr());

  // North, stepping east first where the way north is shut.
  bool walked_north = false;
  int x = 0, y = 0;
  for (int attempt = 0; attempt < 6 && !walked_north; ++attempt) {
    walked_north = bot.Step(1);
    if (!walked_north) bot.Step(2);
  }
  ASSERT_TRUE(walked_north) << ReadText(kit_->ServerErr());
  x = bot.user.PosX;
  y = bot.user.PosY;
  bot.Send([](clsByteQueue& q) { msg::Say(q, "hola"); });
  ASSERT_TRUE(bot.Sync());

  ASSERT_EQ(first->Wait(60s), 0) << ReadText(kit_->scratch.path() / "Uno.err");
  bot.Send([](clsByteQueue& q) { msg::QuitGame(q); });
  ASSERT_TRUE(bot.PumpUntil([&] { return bot.Closed(); }));
  Bot echo(kit_->port, kit_->data);
  ASSERT_TRUE(echo.Connected());
  echo.Send([](clsByteQueue& q) { msg::AccountCreateChar(q, kAccount, kPassword, "Eco", 1, 1, 1); });
  ASSERT_TRUE(echo.PumpUntil([&] { return echo.SeesCharacter("Dos"); }, 20s));
  echo.Send([](clsByteQueue& q) { msg::Say(q, "chau"); });
  ASSERT_TRUE(echo.Sync());
  ASSERT_EQ(last->Wait(60s), 0) << ReadText(kit_->scratch.path() / "Dos.err");

  const auto seen = ReadDump(first_dump);
  ASSERT_FALSE(seen.is_discarded()) << ReadText(first_dump);
  EXPECT_EQ(seen["map"], 1);
  const auto* bot_char = Named(seen["characters"], "Bot");
  ASSERT_NE(bot_char, nullptr) << seen.dump(1);
  EXPECT_EQ((*bot_char)["x"], x);
  EXPECT_EQ((*bot_char)["y"], y);
  EXPECT_EQ((*bot_char)["heading"], 1) << "facing north after the step";
  EXPECT_TRUE(ConsoleHas(seen, "hola")) << seen["console"].dump(1);
  EXPECT_NE(Named(seen["characters"], "Uno"), nullptr);
  EXPECT_NE(Named(seen["characters"], "Dos"), nullptr);
  EXPECT_EQ(seen["player"]["x"], (*Named(seen["characters"], "Uno"))["x"]);

  const auto after = ReadDump(last_dump);
  ASSERT_FALSE(after.is_discarded()) << ReadText(last_dump);
  EXPECT_TRUE(ConsoleHas(after, "hola"));
  EXPECT_EQ(Named(after["characters"], "Bot"), nullptr) << "gone after QuitGame";
  EXPECT_EQ(Named(after["characters"], "Uno"), nullptr) << "gone when its client ended";
}

TEST_F(DevServerSession, BrokenAndJunkConnectionsLeaveTheServerServingOthers) {
  EnsureAccount();
  clsByteQueue login;
  msg::AccountLogin(login, kAccount, kPassword);
  const std::vector<std::uint8_t> whole(login.Bytes().begin(), login.Bytes().end());
  {
    // Half a message, then the connection is gone.
    Bot broken(kit_->port, kit_->data);
    ASSERT_TRUE(broken.Connected());
    broken.SendRaw(std::span(whole).first(whole.size() / 2));
    broken.PumpUntil([] { return false; }, 200ms);
  }
  Bot junk(kit_->port, kit_->data);
  ASSERT_TRUE(junk.Connected());
  const std::uint8_t unknown[] = {0xFF, 1, 2, 3};
  junk.SendRaw(unknown);
  EXPECT_TRUE(junk.PumpUntil([&] { return junk.Closed(); })) << "an unknown number closes the connection";

  Bot good(kit_->port, kit_->data);
  ASSERT_TRUE(good.Connected());
  good.SendRaw(whole);
  EXPECT_TRUE(good.PumpUntil([&] { return good.windows.lists == 1; }));
  good.Send([](clsByteQueue& q) { msg::AccountLogin(q, kAccount, "mala"); });
  EXPECT_TRUE(good.PumpUntil([&] { return !good.windows.notices.empty(); }));
  EXPECT_TRUE(kit_->server->Running());
  const std::string log = ReadText(kit_->ServerErr());
  EXPECT_NE(log.find("unknown message number 255"), std::string::npos) << log;
  EXPECT_EQ(log.find(kPassword), std::string::npos) << "passwords never reach the log";
}

// The player's own hands, through a script on the real client logged in
// headless: three steps north on the arrow key, then "hola" on the chat
// line. A bot watches the character arrive and says when it has seen where;
// the client must end three tiles further north, having said its line.
TEST_F(DevServerSession, ScriptedClientWalksNorthAndSpeaks) {
  EnsureAccount();
  MakeCharacter("Tres");
  Bot watcher(kit_->port, kit_->data);
  ASSERT_TRUE(watcher.Connected());
  watcher.Send([](clsByteQueue& q) { msg::AccountCreateChar(q, kAccount, kPassword, "Vigia", 1, 1, 1); });
  ASSERT_TRUE(watcher.PumpUntil([&] { return watcher.user.InGame; })) << ReadText(kit_->ServerErr());

  // The demo map is open ground for a few tiles north of its start. A short
  // press each step, spaced past the view's scroll so each press makes
  // exactly one step.
  const fs::path dump = kit_->scratch.path() / "tres.json";
  auto client = StartClient("Tres",
                            "0 wait text Vigia: listo 60000\n"
                            "# north key (VK_UP) three times, then speech\n"
                            "+0 down 38\n+120 up 38\n"
                            "+480 down 38\n+120 up 38\n"
                            "+480 down 38\n+120 up 38\n"
                            "+480 key 13\n+100 text hola\n+100 key 13\n"
                            "+0 wait text Tres: hola\n"
                            "# Z flips the floating clan console off and on again\n"
                            "+0 key 90\n+0 wait text desactivada\n+0 key 90\n+0 wait text Consola flotante de clanes activada\n"
                            "+0 quit\n",
                            dump);
  ASSERT_TRUE(client->Started());
  int start_x = 0, start_y = 0;
  ASSERT_TRUE(watcher.PumpUntil([&] { return watcher.SeesCharacter("Tres"); }, 60s)) << ReadText(kit_->ServerErr());
  for (int i = 1; i <= watcher.chars.HighestIndex(); ++i)
    if (const Char* c = watcher.chars.Find(i); c && c->Active && c->Name == "Tres") start_x = c->PosX, start_y = c->PosY;
  watcher.Send([](clsByteQueue& q) { msg::Say(q, "listo"); });
  ASSERT_TRUE(watcher.Sync());
  ASSERT_EQ(client->Wait(60s), 0) << ReadText(kit_->scratch.path() / "Tres.err");

  const auto seen = ReadDump(dump);
  ASSERT_FALSE(seen.is_discarded()) << ReadText(dump);
  EXPECT_EQ(seen["player"]["x"], start_x);
  EXPECT_EQ(seen["player"]["y"], start_y - 3) << "three steps, none refused";
  const auto* own = Named(seen["characters"], "Tres");
  ASSERT_NE(own, nullptr) << seen.dump(1);
  EXPECT_EQ((*own)["y"], start_y - 3);
  EXPECT_EQ((*own)["heading"], 1);
  EXPECT_TRUE(ConsoleHas(seen, "Tres: hola")) << seen["console"].dump(1);
  EXPECT_TRUE(ConsoleHas(seen, "Consola flotante de clanes desactivada.")) << seen["console"].dump(1);
  const auto& windows = seen["windows"];
  EXPECT_TRUE(std::any_of(windows.begin(), windows.end(), [](const auto& w) { return w["name"] == "frmMain"; }));
}

// The whole way in through the windows, by their controls' names: account
// and password in the connect window, the character chosen in the account
// window, its name confirmed in the input box. The main window then shows
// the values the server sent in its labels.
TEST_F(DevServerSession, WindowedLoginByControlNamesShowsTheServersValues) {
  EnsureAccount("ventana");
  MakeCharacter("Cinco", "ventana");
  const fs::path dump = kit_->scratch.path() / "cinco.json";
  auto client = StartClient("Cinco",
                            "0 wait window frmConnect\n"
                            "+0 set frmConnect.txtNombre ventana\n"
                            "+0 set frmConnect.txtPasswd " + std::string(kPassword) + "\n"
                            "+0 press frmConnect.imgConectar\n"
                            "+0 wait window FrmCuenta 30000\n"
                            "+0 select FrmCuenta.lstPjs 0\n"
                            "+0 press FrmCuenta.imgConnect\n"
                            "+0 wait window MsgBox\n"
                            "+0 press MsgBox.OK\n"
                            "+0 wait window frmMain 30000\n"
                            "+0 wait text Bienvenido a Quorvane, Cinco. 30000\n"
                            "+0 quit\n",
                            dump, /*windowed=*/true);
  ASSERT_TRUE(client->Started());
  ASSERT_EQ(client->Wait(90s), 0) << ReadText(kit_->scratch.path() / "Cinco.err");

  const std::string text = ReadText(dump);
  EXPECT_EQ(text.find(kPassword), std::string::npos) << "the password never reaches the dump";
  const auto seen = ReadDump(dump);
  ASSERT_FALSE(seen.is_discarded()) << text;
  const auto& player = seen["player"];
  const int level = player["level"];
  // The development server's starting values for the level.
  EXPECT_EQ(player["max_health"], 15 + 5 * level);
  EXPECT_EQ(player["max_mana"], 10 * level);

  const nlohmann::json* main = Named(seen["windows"], "frmMain");
  ASSERT_NE(main, nullptr) << seen["windows"].dump(1);
  EXPECT_EQ((*main)["visible"], true);
  const auto label = [&](std::string_view name) -> std::string {
    for (const auto& c : (*main)["controls"])
      if (c["name"] == name) return c["text"];
    return "(no " + std::string(name) + ")";
  };
  const auto cur_max = [&](const char* cur, const char* max) {
    return std::to_string(player[cur].get<int>()) + "/" + std::to_string(player[max].get<int>());
  };
  EXPECT_EQ(label("lblVida(0)"), cur_max("health", "max_health"));
  EXPECT_EQ(label("lblMana(0)"), cur_max("mana", "max_mana"));
  EXPECT_EQ(label("lblEnergia(0)"), cur_max("stamina", "max_stamina"));
  EXPECT_EQ(label("GldLbl(0)"), std::to_string(player["gold"].get<int>()));
  EXPECT_EQ(label("lvllbl(0)"), std::to_string(level));
  // The login windows are gone.
  for (const auto& w : seen["windows"]) EXPECT_NE(w["name"], "frmConnect");
}

}  // namespace
}  // namespace qv::test
