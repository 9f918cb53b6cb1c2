// A game master and a player against the development server, both real
// headless clients scripted by control names: the player asks for help and
// tries the staff commands (refused, one log line each); the game master
// opens the panel from the main window's staff label, refreshes the user
// list, goes to the player, summons a creature from the spawn list, reads
// and removes the help request and brings the player to him.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "account_store.h"
#include "e2e/e2e_support.h"
#include "e2e/seeded_characters.h"
#include "password_hash.h"
#include "ui/game_lists.h"
#include "ui/gm_layout.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
namespace ds = qv::devserver;
using namespace std::chrono_literals;

constexpr const char* kPassword = "clave-de-staff";

using test::Placed;
const Placed kGm{"Guardian", 40, 44, 0, {}, {}, 3, 18, "guardia"};
const Placed kPlayer{"Aldo", 60, 56, 0, {}, {}, 3, 18, "aldeano"};

std::string Welcome(const Placed& p) { return test::WelcomeLine(p.name); }
using test::ChatCommand;

// A pixel of the help-request list's first row, for the right click that
// opens its menu.
std::string HelpListPixel() {
  const auto& l = ui::gm_layout::kHelpRequests;
  return std::to_string(l.window.x + l.list.x + 30) + " " + std::to_string(l.window.y + l.list.y + 8);
}

class DevServerGameMaster : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    kit_ = std::make_unique<test::DemoKitServer>();
    const fs::path db = kit_->scratch.path() / "staff.db";
    test::SeedCharacters(db, kPassword, {&kGm, &kPlayer});
    kit_->Start({"--db", db.string(), "--game-master", test::AccountOf(kGm)});
  }
  static void TearDownTestSuite() { test::DemoKitServer::End(kit_); }
  static fs::path ServerErr() { return kit_->ServerErr(); }

  static test::ScriptedClientPlace Place() { return {kit_->data, kit_->port, kit_->scratch.path()}; }
  static std::unique_ptr<test::ChildProcess> Start(const std::string& run, const Placed& who, const std::string& script) {
    return test::StartScriptedClient(Place(), run, test::AccountOf(who), who.name, kPassword, script);
  }
  static nlohmann::json Finish(const std::string& run, test::ChildProcess& client) {
    return test::FinishScriptedClient(Place(), run, client, ServerErr());
  }
  static nlohmann::json Play(const std::string& run, const Placed& who, const std::string& script) {
    auto client = Start(run, who, script);
    return Finish(run, *client);
  }
  static bool ServerLogged(const std::string& text) {
    return test::WaitFor([&] { return test::ReadText(ServerErr()).find(text) != std::string::npos; }, 30s);
  }

  static std::unique_ptr<test::DemoKitServer> kit_;
};

std::unique_ptr<test::DemoKitServer> DevServerGameMaster::kit_;

TEST_F(DevServerGameMaster, PanelsServeTheGameMasterAndRefuseThePlayer) {
  auto gm = Start("gm", kGm,
                  Welcome(kGm) +
                      "+0 wait text Aldo pide ayuda 30000\n"
                      // The staff label of the main window opens the panel,
                      // which asks for the user list as it loads.
                      "+0 press frmMain.Labelgm4\n"
                      "+0 wait window frmPanelGm\n"
                      "+0 press frmPanelGm.TabStrip1#2\n"
                      "+0 press frmPanelGm.cmdActualizar\n"
                      // Answers come in order: the time follows the list.
                      "+0 press frmPanelGm.TabStrip1#0\n"
                      "+0 press frmPanelGm.cmdHORA\n"
                      "+0 wait text Hora del servidor\n"
                      "+0 press frmPanelGm.TabStrip1#2\n"
                      "+0 select frmPanelGm.cboListaUsus 0\n"
                      "+0 press frmPanelGm.cmdIRA\n"
                      "+0 press frmPanelGm.cmdDONDE\n"
                      "+0 wait text de Aldo: mapa\n"
                      "+0 press frmPanelGm.TabStrip1#4\n"
                      "+0 press frmPanelGm.cmdCC\n"
                      "+0 wait window frmSpawnList\n"
                      "+0 select frmSpawnList.lstCriaturas 0\n"
                      "+0 press frmSpawnList.cmdInvocar\n"
                      "+0 wait text Has invocado a\n"
                      "+0 press frmPanelGm.TabStrip1#1\n"
                      "+0 press frmPanelGm.cmdSHOWSOS\n"
                      "+0 wait window frmMSG\n"
                      "+0 select frmMSG.List1 0\n"
                      "+0 click " + HelpListPixel() + " right\n"
                      "+0 press frmMSG.mnuBorrar\n"
                      "+0 wait text Pedido de ayuda de Aldo borrado.\n"
                      "+0 press frmPanelGm.TabStrip1#2\n"
                      "+0 select frmPanelGm.cboListaUsus 0\n"
                      "+0 press frmPanelGm.cmdSUM\n"
                      "+0 press frmPanelGm.TabStrip1#1\n"
                      "+0 press frmPanelGm.cmdSHOWSOS\n"
                      "+0 wait text No hay pedidos de ayuda.\n"
                      "+0 quit\n");
  ASSERT_TRUE(ServerLogged("Guardian enters map")) << test::ReadText(ServerErr());
  auto player = Start("player", kPlayer,
                      Welcome(kPlayer) + ChatCommand("/GM") +
                          "+0 wait text Tu pedido de ayuda fue enviado\n"
                          "+0 wait text Guardian te ha trasportado. 60000\n"
                          "+0 quit\n");
  const auto player_dump = Finish("player", *player);
  const auto gm_dump = Finish("gm", *gm);

  // The same staff messages typed on the player's account: refused, one log
  // line each, with a console line that says so.
  const char* tries[][2] = {{"/PANELGM", "GMPanelOpen"}, {"/IRA Guardian", "GoToUser"}, {"/SHOW SOS", "SosList"}};
  for (const auto& [command, message] : tries) {
    const auto dump = Play(std::string("refused") + message, kPlayer,
                           Welcome(kPlayer) + ChatCommand(command) + "+0 wait text solo para los Game Masters\n+0 quit\n");
    EXPECT_EQ(test::Named(dump["windows"], "frmPanelGm"), nullptr);
    EXPECT_EQ(test::Named(dump["windows"], "frmMSG"), nullptr);
  }
  const std::string log = test::ReadText(ServerErr());
  for (const auto& [command, message] : tries)
    EXPECT_NE(log.find(std::string("refused: ") + message + " from Aldo"), std::string::npos) << message << "\n" << log;
  EXPECT_NE(log.find("game master Guardian goes to Aldo"), std::string::npos) << log;
  EXPECT_NE(log.find("game master Guardian summons"), std::string::npos) << log;
  EXPECT_NE(log.find("game master Guardian removes the help request of Aldo"), std::string::npos) << log;
  EXPECT_NE(log.find("game master Guardian brings Aldo"), std::string::npos) << log;

  // The player never saw a staff window; the game master ended beside him.
  ASSERT_FALSE(player_dump.is_discarded());
  ASSERT_FALSE(gm_dump.is_discarded());
  EXPECT_EQ(test::Named(player_dump["windows"], "frmPanelGm"), nullptr);
  const int dx = std::abs(gm_dump["player"]["x"].get<int>() - player_dump["player"]["x"].get<int>());
  const int dy = std::abs(gm_dump["player"]["y"].get<int>() - player_dump["player"]["y"].get<int>());
  EXPECT_LE(std::max(dx, dy), 2) << gm_dump["player"].dump() << " " << player_dump["player"].dump();
}

}  // namespace
}  // namespace qv
