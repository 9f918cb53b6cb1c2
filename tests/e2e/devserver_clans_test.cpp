// Clans end to end: two headless clients against the development server,
// driven by control names. Ana founds a clan through the founding and codex
// windows, Beto finds it in the directory and applies from its sheet, Ana
// admits him from her leader panel; each sees the tag on the other and the
// clan chat line; Ana expels him from his sheet and his tag goes.
//
// A dump is written when a client quits, and a player who quits leaves the
// other's world picture; so in each half one client quits with the other
// still there, and the other is ended by the test once that dump is written.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "account_store.h"
#include "base/temp_dir.h"
#include "build_config.h"
#include "e2e/child_process.h"
#include "password_hash.h"
#include "ui/game_lists.h"
#include "world/view_geometry.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
namespace ds = qv::devserver;
using namespace std::chrono_literals;

constexpr const char* kPassword = "clave-de-clanes";

fs::path BuildDir() {
  const char* build = std::getenv("QV_BUILD_DIR");
  return build && *build ? fs::path(build) : fs::path(build::kBinaryDir);
}

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Welcome(const std::string& name) { return "0 wait text Bienvenido a Quorvane, " + name + ". 30000\n"; }
std::string Command(const std::string& text) { return "+0 key 13\n+0 set frmMain.SendTxt " + text + "\n+0 key 13\n"; }
// A click on the player's own tile, the middle of the main view: the main
// window takes the keys again once the clan windows are closed.
std::string ClickOwnTile() {
  const int x = kMainViewFrame.left + (kMainViewFrame.width / kTilePixels / 2) * kTilePixels + kTilePixels / 2;
  const int y = kMainViewFrame.top + (kMainViewFrame.height / kTilePixels / 2) * kTilePixels + kTilePixels / 2;
  return "+0 click " + std::to_string(x) + " " + std::to_string(y) + "\n+0 wait text Te ves a ti mismo\n";
}
// Clan lines go to the floating clan console until Z turns it off; then
// they reach the console, where a script waits for them.
constexpr const char* kClanLinesToConsole = "+0 key 90\n+0 wait text Consola flotante de clanes desactivada\n";
// Held here until the test ends the client.
constexpr const char* kStay = "+0 wait text nunca-llega 100000\n";

// The name each character shows in the dump's world picture.
std::map<std::string, std::string> Shown(const nlohmann::json& dump) {
  std::map<std::string, std::string> names;
  for (const auto& c : dump["characters"]) {
    const std::string name = c["name"].get<std::string>();
    names[name.substr(0, name.find(' '))] = name;
  }
  return names;
}

class DevServerClans : public ::testing::Test {
 protected:
  void SetUp() override {
    data_ = scratch_.path() / "data";
    test::ChildProcess gen(BuildDir() / "tools" / "demodata" / "quorvane-demodata", {data_.string()},
                           {scratch_.path() / "gen.out", scratch_.path() / "gen.err", {}, {}});
    ASSERT_EQ(gen.Wait(120s), 0) << gen.Err();
    const fs::path db = scratch_.path() / "clans.db";
    {
      ds::AccountStore store(db.string(), ds::CheapestCost());
      // Ana has what a founding asks (level 45, 90 in leadership, the three
      // leader's amulets); Beto stands beside her.
      for (auto [name, x, level, gold] : {std::tuple{"Ana", 50, 45, 3000}, std::tuple{"Beto", 51, 5, 10}}) {
        const std::string account = name == std::string("Ana") ? "ana" : "beto";
        ASSERT_TRUE(store.CreateAccount(account, kPassword, kPassword, account + "@localhost"));
        ds::CharacterRecord r;
        r.name = name;
        r.class_number = 3;
        r.body = 3;
        const auto heads = HeadList(1, 1);
        r.head = heads.empty() ? 1 : heads.front();
        r.map = 1;
        r.x = x;
        r.y = 56;
        r.level = level;
        r.gold = gold;
        if (level >= 45) {
          r.skills[15] = 90;
          r.inventory.push_back({1, 23, 3, false});
        }
        ASSERT_TRUE(store.CreateCharacter(account, r));
      }
    }
    server_ = std::make_unique<test::ChildProcess>(
        BuildDir() / "tools" / "devserver" / "quorvane-devserver",
        std::vector<std::string>{"--listen", "127.0.0.1:0", "--data-dir", data_.string(), "--db", db.string(),
                                 "--verbose"},
        test::ChildOptions{scratch_.path() / "server.out", ServerErr(), {}, {}});
    const auto until = std::chrono::steady_clock::now() + 20s;
    while (port_ == 0 && std::chrono::steady_clock::now() < until && server_->Running()) {
      const std::string out = server_->Out();
      if (const auto colon = out.rfind(':'); out.starts_with("listening on") && out.ends_with("\n"))
        port_ = static_cast<std::uint16_t>(std::stoi(out.substr(colon + 1)));
      std::this_thread::sleep_for(20ms);
    }
    ASSERT_NE(port_, 0) << server_->Err();
  }
  void TearDown() override {
    if (server_) {
      server_->Signal(SIGTERM);
      EXPECT_EQ(server_->Wait(10s), 0) << "the server stops cleanly";
    }
  }
  fs::path ServerErr() const { return scratch_.path() / "server.err"; }

  std::unique_ptr<test::ChildProcess> Start(const std::string& run, const std::string& account,
                                            const std::string& name, const std::string& script) {
    const fs::path home = scratch_.path() / ("home_" + run), script_file = scratch_.path() / (run + ".script");
    fs::create_directories(home);
    std::ofstream(script_file) << script;
    return std::make_unique<test::ChildProcess>(
        BuildDir() / "quorvane",
        std::vector<std::string>{"--headless", "--data-dir", data_.string(), "--host", "127.0.0.1", "--port",
                                 std::to_string(port_), "--seconds", "120", "--dump",
                                 (scratch_.path() / (run + ".json")).string(), "--script", script_file.string(),
                                 "--login", account, "--character", name},
        test::ChildOptions{scratch_.path() / (run + ".out"), scratch_.path() / (run + ".err"),
                           {std::string("QUORVANE_PASSWORD=") + kPassword,
                            "XDG_CONFIG_HOME=" + (home / "config").string()},
                           {}});
  }
  nlohmann::json Finish(const std::string& run, test::ChildProcess& client) {
    const auto status = client.Wait(110s);
    EXPECT_EQ(status, 0) << run << ": " << client.Err() << "\nserver:\n" << ReadText(ServerErr());
    auto json = nlohmann::json::parse(ReadText(scratch_.path() / (run + ".json")), nullptr, false);
    EXPECT_FALSE(json.is_discarded()) << run << " left no dump";
    return json.is_discarded() ? nlohmann::json::object() : json;
  }
  // The client held by kStay is ended now that the other's dump is written.
  void End(test::ChildProcess& client) {
    client.Signal(SIGTERM);
    if (!client.Wait(20s)) client.Kill();
  }
  // The server's log holds `text` at least `times` times (bounded).
  bool ServerLogged(const std::string& text, int times = 1) {
    const auto until = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < until) {
      const std::string log = ReadText(ServerErr());
      int seen = 0;
      for (auto at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++seen;
      if (seen >= times) return true;
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }

  test::TempDir scratch_;
  fs::path data_;
  std::unique_ptr<test::ChildProcess> server_;
  std::uint16_t port_ = 0;
};

TEST_F(DevServerClans, FoundApplyAdmitChatAndExpelThroughTheWindows) {
  // The first half: founding, the application and admission, the chat line.
  auto ana = Start("ana1", "ana", "Ana",
                   Welcome("Ana") + kClanLinesToConsole + Command("/FUNDARCLAN") +
                       "+0 wait window frmGuildFoundation\n"
                       "+0 set frmGuildFoundation.txtClanName Lobos\n"
                       "+0 set frmGuildFoundation.txtWeb lobos.example\n"
                       "+0 press frmGuildFoundation.Option2\n"
                       "+0 press frmGuildFoundation.imgSiguiente\n"
                       "+0 wait window frmGuildDetails\n"
                       "+0 set frmGuildDetails.txtDesc Clan de prueba\n"
                       "+0 set frmGuildDetails.txtCodex1(0) Uno\n"
                       "+0 set frmGuildDetails.txtCodex1(1) Dos\n"
                       "+0 set frmGuildDetails.txtCodex1(2) Tres\n"
                       "+0 set frmGuildDetails.txtCodex1(3) Cuatro\n"
                       "+0 press frmGuildDetails.imgConfirmar\n"
                       "+0 wait text fundado el clan Lobos\n"
                       "+0 wait text Beto solicit 60000\n"
                       "+0 press frmMain.imgClanes\n"
                       "+0 wait window frmGuildLeader\n"
                       "+0 select frmGuildLeader.solicitudes 0\n"
                       "+0 press frmGuildLeader.imgDetallesSolicitudes\n"
                       "+0 wait window frmCharInfo\n"
                       "+0 press frmCharInfo.imgAceptar\n"
                       "+0 wait text Beto> hola clan 60000\n"
                       "+0 quit\n");
  ASSERT_TRUE(ServerLogged("Ana founds the clan Lobos")) << ReadText(ServerErr());
  auto beto = Start("beto1", "beto", "Beto",
                    Welcome("Beto") + kClanLinesToConsole +
                        "+0 press frmMain.imgClanes\n"
                        "+0 wait window frmGuildAdm\n"
                        "+0 select frmGuildAdm.GuildsList 0\n"
                        "+0 press frmGuildAdm.imgDetalles\n"
                        "+0 wait window frmGuildBrief\n"
                        "+0 press frmGuildBrief.imgSolicitarIngreso\n"
                        "+0 wait window frmGuildSol\n"
                        "+0 set frmGuildSol.Text1 Quiero entrar, por favor\n"
                        "+0 press frmGuildSol.imgEnviar\n"
                        "+0 press frmGuildBrief.imgCerrar\n"
                        "+0 press frmGuildAdm.imgCerrar\n"
                        "+0 wait text Fuiste aceptado 60000\n" +
                        ClickOwnTile() +
                        Command("/CMSG hola clan") + "+0 wait text Beto> hola clan\n" + kStay);
  const auto ana_dump = Finish("ana1", *ana);
  End(*beto);
  EXPECT_EQ(Shown(ana_dump)["Beto"], "Beto <Lobos>") << ana_dump["characters"].dump(1);
  EXPECT_EQ(Shown(ana_dump)["Ana"], "Ana <Lobos>");

  // The second half: Beto in the world first, Ana expels him.
  ASSERT_TRUE(ServerLogged("Beto leaves the world")) << ReadText(ServerErr());
  auto ana2 = Start("ana2", "ana", "Ana",
                    // The clan console stays off as the first half left it in
                    // the client folder's settings, which both halves share.
                    Welcome("Ana") +
                        "+0 wait text Beto> listo 60000\n"
                        "+0 press frmMain.imgClanes\n"
                        "+0 wait window frmGuildLeader\n"
                        "+0 select frmGuildLeader.members 1\n"
                        "+0 press frmGuildLeader.imgDetallesMiembros\n"
                        "+0 wait window frmCharInfo\n"
                        "+0 press frmCharInfo.imgEchar\n"
                        "+0 wait text Beto fue echado\n" +
                        kStay);
  ASSERT_TRUE(ServerLogged("Ana enters map", 2)) << ReadText(ServerErr());
  auto beto2 = Start("beto2", "beto", "Beto",
                     Welcome("Beto") + Command("/CMSG listo") + "+0 wait text Fuiste echado 60000\n+0 quit\n");
  const auto beto_dump = Finish("beto2", *beto2);
  End(*ana2);
  EXPECT_EQ(Shown(beto_dump)["Ana"], "Ana <Lobos>") << beto_dump["characters"].dump(1);
  EXPECT_EQ(Shown(beto_dump)["Beto"], "Beto") << beto_dump["characters"].dump(1);
}

}  // namespace
}  // namespace qv
