// The README's "What to try" list, followed step by step as a newcomer
// would: the demo world and the development server set up as scripts/demo.sh
// sets them up (--demo-account with --demo-tour), and real client windows on
// a virtual X display, driven through the windows by their controls' names.
// A screenshot of every window the tour opens is kept in the build folder
// (demo-tour/), outside the repository, for a look afterwards.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "account_store.h"
#include "clan_store.h"
#include "e2e/child_process.h"
#include "e2e/e2e_support.h"
#include "e2e/seeded_characters.h"
#include "ui/game_lists.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
namespace ds = qv::devserver;
using namespace std::chrono_literals;

constexpr const char* kAccount = "demo";
constexpr const char* kPassword = "recorrido-demo";

// A virtual X display of its own for the tour's windows, gone with the test.
class VirtualDisplay {
 public:
  VirtualDisplay() {
    for (int n = 90 + getpid() % 100; n < 400 && !process_; ++n) {
      if (fs::exists("/tmp/.X11-unix/X" + std::to_string(n)) || fs::exists("/tmp/.X" + std::to_string(n) + "-lock"))
        continue;
      number_ = n;
      const fs::path log = fs::temp_directory_path() / ("quorvane-tour-xvfb-" + std::to_string(n) + ".log");
      process_ = std::make_unique<test::ChildProcess>(
          "/usr/bin/Xvfb", std::vector<std::string>{":" + std::to_string(n), "-screen", "0", "1024x768x24", "-nolisten", "tcp"},
          test::ChildOptions{log, log, {}, {}});
      // Its socket shows when it serves; another server that took the
      // number first makes this one end.
      test::WaitFor([&] { return fs::exists(Socket()) || !process_->Running(); }, 30s);
      if (!process_->Running()) process_.reset();
    }
  }
  bool Ready() const { return process_ != nullptr; }
  std::string Name() const { return ":" + std::to_string(number_); }

 private:
  fs::path Socket() const { return "/tmp/.X11-unix/X" + std::to_string(number_); }
  int number_ = 0;
  std::unique_ptr<test::ChildProcess> process_;
};

std::string Shot(const fs::path& folder, const std::string& name) {
  return "+400 shot " + (folder / (name + ".png")).string() + "\n";
}

std::string Command(const std::string& text) { return test::ChatCommand(text); }
// Clan lines go to the main console, where the script waits for them.
constexpr const char* kClanLinesToConsole = "+0 key 90\n+0 wait text Consola flotante de clanes desactivada\n";

class DemoTour : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists("/usr/bin/Xvfb")) << "the tour needs Xvfb (scripts/install-deps.sh installs it)";
    shots_ = test::BuildDir() / "demo-tour";
    fs::remove_all(shots_);
    fs::create_directories(shots_);
    db_ = kit_.scratch.path() / "demo-accounts.db";
    kit_.Start({"--db", db_.string(), "--demo-account", kAccount, "--demo-character", "Demo", "--demo-tour",
                "--verbose"},
               {std::string("QV_DEMO_PASSWORD=") + kPassword});
    display_ = std::make_unique<VirtualDisplay>();
    ASSERT_TRUE(display_->Ready()) << "no virtual display";
  }

  // A windowed client on the virtual display, logged in as `character`.
  std::unique_ptr<test::ChildProcess> Start(const std::string& run, const std::string& character,
                                            const std::string& script) {
    const fs::path folder = kit_.scratch.path(), home = folder / ("home_" + run), file = folder / (run + ".script");
    fs::create_directories(home);
    std::ofstream(file) << script;
    return std::make_unique<test::ChildProcess>(
        test::BuildDir() / "quorvane",
        std::vector<std::string>{"--data-dir", kit_.data.string(), "--host", "127.0.0.1", "--port",
                                 std::to_string(kit_.port), "--seconds", "280", "--dump",
                                 (folder / (run + ".json")).string(), "--script", file.string(), "--login", kAccount,
                                 "--character", character},
        test::ChildOptions{folder / (run + ".out"), folder / (run + ".err"),
                           {std::string("QUORVANE_PASSWORD=") + kPassword, "XDG_CONFIG_HOME=" + (home / "config").string(),
                            "DISPLAY=" + display_->Name(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy"},
                           {}});
  }
  nlohmann::json Finish(const std::string& run, test::ChildProcess& client) {
    EXPECT_EQ(client.Wait(290s), 0) << run << ": " << client.Err() << "\nserver:\n" << test::ReadText(kit_.ServerErr());
    const auto dump = test::ReadDump(kit_.scratch.path() / (run + ".json"));
    EXPECT_FALSE(dump.is_discarded()) << run << " left no dump";
    return dump.is_discarded() ? nlohmann::json::object() : dump;
  }
  bool ServerLogged(const std::string& text) {
    return test::WaitFor([&] { return test::ReadText(kit_.ServerErr()).find(text) != std::string::npos; }, 120s);
  }

  test::DemoKitServer kit_;
  fs::path db_, shots_;
  std::unique_ptr<VirtualDisplay> display_;
};

TEST_F(DemoTour, HeadFerryClanMarketAndRelogAsTheReadmeLists) {
  // The founder: "/FUNDARCLAN", the founding and codex windows, the leader
  // window; then, when the newcomer has applied, his sheet and admission,
  // and the clan's sheet with the leader's diplomacy buttons.
  auto founder = Start(
      "fundador", "Fundador",
      test::WelcomeLine("Fundador") + kClanLinesToConsole + Command("/FUNDARCLAN") +
          "+0 wait window frmGuildFoundation 20000\n"
          "+0 set frmGuildFoundation.txtClanName Viajeros\n"
          "+0 set frmGuildFoundation.txtWeb viajeros.example\n"
          "+0 press frmGuildFoundation.Option2\n" +
          Shot(shots_, "01-frmGuildFoundation") +
          "+0 press frmGuildFoundation.imgSiguiente\n"
          "+0 wait window frmGuildDetails 20000\n"
          "+0 set frmGuildDetails.txtDesc Los que cruzan el mar\n"
          "+0 set frmGuildDetails.txtCodex1(0) Viajar\n"
          "+0 set frmGuildDetails.txtCodex1(1) Comerciar\n"
          "+0 set frmGuildDetails.txtCodex1(2) Ayudar\n"
          "+0 set frmGuildDetails.txtCodex1(3) Volver\n" +
          Shot(shots_, "02-frmGuildDetails") +
          "+0 press frmGuildDetails.imgConfirmar\n"
          "+0 wait text fundado el clan Viajeros 20000\n"
          "+0 press frmMain.imgClanes\n"
          "+0 wait window frmGuildLeader 20000\n" +
          Shot(shots_, "03-frmGuildLeader") +
          "+0 press frmGuildLeader.imgCerrar\n"
          "+0 wait text Demo solicit 240000\n"
          "+0 press frmMain.imgClanes\n"
          "+0 wait window frmGuildLeader 20000\n"
          "+300 select frmGuildLeader.solicitudes 0\n"
          "+0 press frmGuildLeader.imgDetallesSolicitudes\n"
          "+0 wait window frmCharInfo 20000\n" +
          Shot(shots_, "04-frmCharInfo") +
          "+0 press frmCharInfo.imgAceptar\n"
          "+0 wait text Demo ingres 20000\n"
          "+0 wait window frmGuildLeader 20000\n"
          "+300 select frmGuildLeader.guildslist 0\n"
          "+0 press frmGuildLeader.imgDetallesClan\n"
          "+0 wait window frmGuildBrief 20000\n" +
          Shot(shots_, "05-frmGuildBrief-leader") +
          "+0 quit\n");
  ASSERT_TRUE(ServerLogged("Fundador founds the clan Viajeros")) << test::ReadText(kit_.ServerErr());

  // The newcomer, from the start of the village: a new face with /ROSTRO;
  // the ferryman two steps south-west takes him to the forest for 7.000; the
  // ferryman at the forest's landing brings him back to the village's dock
  // for 10.000.
  auto demo = Start(
      "demo", "Demo",
      test::WelcomeLine("Demo") + kClanLinesToConsole + Command("/ROSTRO") +
          "+0 wait window FrmNewCara 20000\n"
          "+300 press FrmNewCara.DirPJ(1)\n" +
          Shot(shots_, "00-FrmNewCara") +
          "+0 press FrmNewCara.Image1\n"
          "+0 wait text Has cambiado tu rostro 20000\n"
          "+500 dblclick " + test::TilePixel(-2, 2) + "\n"
          "+0 wait window FrmViajes 20000\n"
          "+300 select FrmViajes.lstDestinos 1\n" +
          Shot(shots_, "06-FrmViajes") +
          "+0 press FrmViajes.Image3\n"
          "+0 wait text El barquero te lleva a Mapa 2 20000\n"
          "+1500 dblclick " + test::TilePixel(1, 3) + "\n"
          "+0 wait window FrmViajes 20000\n"
          "+300 select FrmViajes.lstDestinos 0\n" +
          Shot(shots_, "07-FrmViajes-vuelta") +
          "+0 press FrmViajes.Image3\n"
          "+0 wait text El barquero te lleva a Mapa 1 20000\n"
          // The market: the keeper's published character, her sheet, the
          // purchase through the publication's confirmation.
          "+1500 press frmMain.Image1\n"
          "+0 wait window FrmPjsMkv 20000\n"
          "+300 select FrmPjsMkv.lstMercado 0\n" +
          Shot(shots_, "08-FrmPjsMkv") +
          "+0 press FrmPjsMkv.ImgInfo\n"
          "+0 wait window FrmInfoMkv 20000\n" +
          Shot(shots_, "09-FrmInfoMkv") +
          "+0 dblclick FrmInfoMkv.lstPjs#0\n"
          "+0 wait window FrmInfoMkvPjs 20000\n" +
          Shot(shots_, "10-FrmInfoMkvPjs") +
          "+0 press FrmInfoMkvPjs.Image1\n"
          "+0 wait window FrmInfoMkv 20000\n"
          "+300 press FrmInfoMkv.imgConfirm\n"
          "+0 wait text La compra se realiz 20000\n"
          "+0 wait window FrmPjsMkv 20000\n"
          "+300 press FrmPjsMkv.Image1\n"
          // The clan: the directory, the clan's sheet, the application; then
          // the member window once the leader has admitted him.
          "+300 press frmMain.imgClanes\n"
          "+0 wait window frmGuildAdm 20000\n"
          "+300 select frmGuildAdm.GuildsList 0\n" +
          Shot(shots_, "11-frmGuildAdm") +
          "+0 press frmGuildAdm.imgDetalles\n"
          "+0 wait window frmGuildBrief 20000\n" +
          Shot(shots_, "12-frmGuildBrief") +
          "+0 press frmGuildBrief.imgSolicitarIngreso\n"
          "+0 wait window frmGuildSol 20000\n"
          "+0 set frmGuildSol.Text1 Quiero viajar con ustedes\n" +
          Shot(shots_, "13-frmGuildSol") +
          "+0 press frmGuildSol.imgEnviar\n"
          "+0 wait text Tu solicitud fue enviada 20000\n"
          "+0 wait text Fuiste aceptado 120000\n"
          "+500 press frmMain.imgClanes\n"
          "+0 wait window frmGuildMember 20000\n" +
          Shot(shots_, "14-frmGuildMember") + "+0 quit\n");

  const auto demo_dump = Finish("demo", *demo);
  // Leaving and entering again: the same health, mana and stamina, and the
  // face chosen.
  auto again = Start("demo-again", "Demo", test::WelcomeLine("Demo") + Shot(shots_, "15-frmMain-again") + "+0 quit\n");
  const auto again_dump = Finish("demo-again", *again);
  for (const char* figure : {"health", "max_health", "mana", "stamina", "gold"})
    EXPECT_EQ(again_dump["player"][figure], demo_dump["player"][figure]) << figure;
  const auto head_of = [](const nlohmann::json& dump) {
    for (const auto& c : dump["characters"])
      if (c["index"] == dump["player"]["char_index"]) return c["head"].get<int>();
    return 0;
  };
  EXPECT_NE(head_of(demo_dump), HeadList(1, 1).front()) << "the head window chose another face";
  EXPECT_EQ(head_of(again_dump), head_of(demo_dump)) << "the face chosen is kept";
  const auto founder_dump = Finish("fundador", *founder);
  EXPECT_EQ(demo_dump["map"], 1) << "back in the village";
  EXPECT_EQ(demo_dump["player"]["gold"], 25000 - 7000 - 10000 - 5000);
  EXPECT_TRUE(test::ConsoleHas(founder_dump, "Demo ingres"));

  {
    ds::AccountStore store(db_.string(), ds::CheapestCost());
    std::vector<std::string> names;
    for (const auto& c : store.Characters(kAccount)) names.push_back(c.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Demo", "Fundador", "Aventurera"})) << "the purchase is the account's";
    ds::ClanStore clans(store.Handle());
    EXPECT_EQ(clans.ClanOf("Demo").value_or(""), "Viajeros");
  }
  for (const char* shot : {"00-FrmNewCara", "15-frmMain-again", "01-frmGuildFoundation", "02-frmGuildDetails", "03-frmGuildLeader", "04-frmCharInfo",
                           "05-frmGuildBrief-leader", "06-FrmViajes", "07-FrmViajes-vuelta", "08-FrmPjsMkv",
                           "09-FrmInfoMkv", "10-FrmInfoMkvPjs", "11-frmGuildAdm", "12-frmGuildBrief", "13-frmGuildSol",
                           "14-frmGuildMember"}) {
    const fs::path file = shots_ / (std::string(shot) + ".png");
    EXPECT_TRUE(fs::exists(file) && fs::file_size(file) > 0) << file;
  }
}

}  // namespace
}  // namespace qv
