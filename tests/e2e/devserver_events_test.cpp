// A game master and a player against the development server, both real
// headless clients scripted by control names: the game master creates an
// event from the event panel; the player enters it with /INGRESAR; the game
// master asks for the running events, picks the event and sees the player
// among its entrants, then closes it, which the player is told.
#include <gtest/gtest.h>

#include <chrono>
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

namespace qv {
namespace {

namespace fs = std::filesystem;
namespace ds = qv::devserver;
using namespace std::chrono_literals;

// The one password every seeded character gets; Start passes it to each scripted client, so the
// seeded accounts and the client logins must agree on it.
constexpr const char* kPassword = "clave-de-staff";

using test::Placed;
// This character's account is the one named by --game-master when the suite's server starts; the
// player below is seeded the same way but without that flag.
const Placed kGm{"Guardian", 40, 44, 0, {}, {}, 3, 18, "guardia"};
const Placed kPlayer{"Aldo", 60, 56, 0, {}, {}, 3, 18, "aldeano"};

std::string Welcome(const Placed& p) { return test::WelcomeLine(p.name); }
using test::ChatCommand;

// One server and one database serve every test of the suite, and clients are started against it
// through the static helpers.
class DevServerEvents : public ::testing::Test {
 protected:
  // Both characters are written into a fresh database in the kit's scratch directory before the
  // server is started on that database.
  static void SetUpTestSuite() {
    kit_ = std::make_unique<test::DemoKitServer>();
    const fs::path db = kit_->scratch.path() / "events.db";
    test::SeedCharacters(db, kPassword, {&kGm, &kPlayer});
    kit_->Start({"--db", db.string(), "--game-master", test::AccountOf(kGm)});
  }
  static void TearDownTestSuite() { test::DemoKitServer::End(kit_); }
  static fs::path ServerErr() { return kit_->ServerErr(); }

  // Every client gets the same data, port and scratch directory, so clients differ only by their
  // run name; Start and Finish for one client take the same run name.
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
  // Polls the server's standard error for up to 30 s and returns false if the text never shows, so
  // each ASSERT can print the whole log.
  static bool ServerLogged(const std::string& text) {
    return test::WaitFor([&] { return test::ReadText(ServerErr()).find(text) != std::string::npos; }, 30s);
  }

  // Static so it outlives each test and is shared by the suite; it is defined once at namespace
  // scope below.
  static std::unique_ptr<test::DemoKitServer> kit_;
};

std::unique_ptr<test::DemoKitServer> DevServerEvents::kit_;

// Finds a window by name in a client dump, then a control in that window's "controls"; returns
// nullptr if either is absent, so callers assert non-null before dereferencing.
const nlohmann::json* ControlOf(const nlohmann::json& dump, std::string_view window, std::string_view control) {
  const auto* w = test::Named(dump["windows"], window);
  return w ? test::Named((*w)["controls"], control) : nullptr;
}

TEST_F(DevServerEvents, TheGameMasterCreatesAnEventAndSeesThePlayerAmongItsEntrants) {
  auto gm = Start("gm", kGm,
                  Welcome(kGm) + ChatCommand("/EVENTOS") +
                      "+0 wait window frmPanelTorneo\n"
                      // DeathMatch, four places; the other combos keep their
                      // choices from loading.
                      "+0 select frmPanelTorneo.cmbModality 2\n"
                      "+0 select frmPanelTorneo.cmbQuotas 2\n"
                      "+0 press frmPanelTorneo.cmbCrear\n"
                      "+0 wait text /INGRESAR DeathMatch\n"
                      "+0 wait text Aldo se inscrib 60000\n"
                      "+0 press frmPanelTorneo.Command1\n"
                      "+0 wait text Eventos en curso: DeathMatch.\n"
                      "+0 select frmPanelTorneo.cmbModalityCurso 0\n"
                      "+0 wait text Evento DeathMatch: 1/4 inscriptos.\n"
                      "+0 press frmPanelTorneo.lblClose\n"
                      "+0 wait text fue cerrado por un Game Master\n"
                      "+0 quit\n");
  // The player starts only after the server logged both the game master's entry and the event's
  // creation, so /INGRESAR finds the event already open.
  ASSERT_TRUE(ServerLogged("Guardian enters map")) << test::ReadText(ServerErr());
  ASSERT_TRUE(ServerLogged("creates the event DeathMatch")) << test::ReadText(ServerErr());
  auto player = Start("player", kPlayer,
                      Welcome(kPlayer) + ChatCommand("/INGRESAR DeathMatch") +
                          "+0 wait text Te has inscripto en el evento DeathMatch\n"
                          "+0 wait text El evento DeathMatch fue cerrado 60000\n"
                          "+0 quit\n");
  // The player is finished first: its script ends on the closing notice, which needs the game
  // master, whose script in turn waits for the player's entry; both clients run at once.
  const auto player_dump = Finish("player", *player);
  const auto gm_dump = Finish("gm", *gm);
  ASSERT_FALSE(gm_dump.is_discarded());
  ASSERT_FALSE(player_dump.is_discarded());

  const auto* entrants = ControlOf(gm_dump, "frmPanelTorneo", "lstUsers");
  ASSERT_NE(entrants, nullptr) << gm_dump["windows"].dump();
  // Entrant names come back upper-cased, as the expected row shows: the player "Aldo" is listed as
  // "ALDO".
  EXPECT_EQ((*entrants)["rows"], nlohmann::json::array({"ALDO"}));
  const auto* quotas = ControlOf(gm_dump, "frmPanelTorneo", "lblQuotasCurso");
  ASSERT_NE(quotas, nullptr);
  // One entrant out of the four places chosen by selecting index 2 of cmbQuotas.
  EXPECT_EQ((*quotas)["text"], "Inscriptos/Cupos: 1/4");
  // Closed: the running list holds no event any more.
  const auto* running = ControlOf(gm_dump, "frmPanelTorneo", "cmbModalityCurso");
  ASSERT_NE(running, nullptr);
  // After closing, the running list shows five "Vacio" rows and no DeathMatch.
  EXPECT_EQ((*running)["rows"], nlohmann::json::array({"Vacio", "Vacio", "Vacio", "Vacio", "Vacio"}));
  // The panel is the game master's only.
  EXPECT_EQ(test::Named(player_dump["windows"], "frmPanelTorneo"), nullptr);
  // Read only after both clients finished, so the log already holds the entry and the closing
  // lines.
  const std::string log = test::ReadText(ServerErr());
  EXPECT_NE(log.find("Aldo enters the event DeathMatch"), std::string::npos) << log;
  EXPECT_NE(log.find("game master Guardian closes the event DeathMatch"), std::string::npos) << log;
}

}  // namespace
}  // namespace qv
