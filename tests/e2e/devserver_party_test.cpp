// Parties, quests and the trainer against the development server with the
// real client, headless and scripted by control names: two players form a
// party and both see it in the party window, a player takes the fetch quest
// and hands it in, and a player has the trainer call a creature. The
// characters are put where their test needs them through the server's own
// account store before the server starts, so no script walks.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "account_store.h"
#include "e2e/e2e_support.h"
#include "e2e/seeded_characters.h"
#include "object_catalogue.h"
#include "social_data.h"
#include "ui/game_lists.h"
#include "world/view_geometry.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;
namespace ds = qv::devserver;
using namespace std::chrono_literals;

constexpr const char* kPassword = "clave-de-grupo";

using test::Placed;

// The leader and the one who asks side by side on the road south of the
// square; the errand runner west of the quest giver, having done the kill
// quest already; the pupil north of the trainer.
const Placed kLeader{"Lider", 50, 62, 0, {}, {}};
const Placed kMember{"Socio", 51, 62, 0, {}, {}};
const Placed kRunner{"Recado", ds::kQuestGiverX - 1, ds::kQuestGiverY, 5, {{1, {ds::kAppleObject, 4}}},
                     {{1, ds::kQuestDone, 0}}};
const Placed kPupil{"Alumno", ds::kTrainerX, ds::kTrainerY - 1, 0, {}, {}};
// A party at the village's start, the chief right north of the practice
// dummy (facing it, as new characters do) and her friend beside her.
const Placed kChief{"Jefa", 50, 52, 0, {}, {}};
const Placed kFriend{"Amigo", 51, 52, 0, {}, {}};
// The hunter takes the kill quest within reach of the quest giver, on the
// square's southern row, facing west along it to the trainer. Strong enough
// that one landed blow fells a slime (a called slime waits in front of him;
// a missed blow is followed by the next).
const Placed kHunter{"Cazador", 53, 58, 0, {}, {}, 4, 120};

using test::TilePixel;

std::string Welcome(const Placed& p) { return test::WelcomeLine(p.name); }
using test::ChatCommand;

const nlohmann::json* ControlOf(const nlohmann::json& dump, std::string_view window, std::string_view control) {
  const auto* w = Named(dump["windows"], window);
  return w ? Named((*w)["controls"], control) : nullptr;
}
std::string TextOf(const nlohmann::json& dump, std::string_view window, std::string_view control) {
  const auto* c = ControlOf(dump, window, control);
  return c ? (*c)["text"].get<std::string>() : std::string("<no ") + std::string(control) + ">";
}

class DevServerParty : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    kit_ = std::make_unique<DemoKitServer>();
    const fs::path db = kit_->scratch.path() / "party.db";
    test::SeedCharacters(db, kPassword, {&kLeader, &kMember, &kRunner, &kPupil, &kChief, &kFriend, &kHunter});
    kit_->Start({"--db", db.string(), "--verbose"});
  }
  static void TearDownTestSuite() { DemoKitServer::End(kit_); }

  static ScriptedClientPlace Place() { return {kit_->data, kit_->port, kit_->scratch.path()}; }
  static std::unique_ptr<ChildProcess> Start(const std::string& run, const Placed& who, const std::string& script) {
    return StartScriptedClient(Place(), run, test::AccountOf(who), who.name, kPassword, script);
  }
  static nlohmann::json Finish(const std::string& run, ChildProcess& client) {
    return FinishScriptedClient(Place(), run, client, kit_->ServerErr());
  }
  static nlohmann::json Play(const std::string& run, const Placed& who, const std::string& script) {
    auto client = Start(run, who, script);
    return Finish(run, *client);
  }
  static bool ServerLogged(const std::string& text) {
    return WaitFor([&] { return ReadText(kit_->ServerErr()).find(text) != std::string::npos; }, 30s);
  }

  static inline std::unique_ptr<DemoKitServer> kit_;
};

// After the window shows, a round trip to the server lets it draw before
// the client quits and writes its dump.
std::string SettleAndQuit() { return ChatCommand("/ONLINE") + "+0 wait text Usuarios en l 30000\n+0 quit\n"; }

TEST_F(DevServerParty, TwoPlayersFormAPartyAndBothSeeItInThePartyWindow) {
  // The leader forms the party, waits for the request, accepts it from the
  // request list and opens the window again.
  auto leader = Start("leader", kLeader,
                      Welcome(kLeader) +
                          "+0 press frmMain.ImagePARTY\n"
                          "+0 wait window frmParty 30000\n"
                          "+0 wait text Socio solicita ingresar a tu grupo. 60000\n"
                          "+0 press frmParty.imgSolicitudes\n"
                          "+0 wait text Tienes 1 solicitud de ingreso. 30000\n"
                          "+0 select frmParty.lstRequest 0\n"
                          "+0 press frmParty.imgAceptar\n"
                          "+0 wait text Socio se ha unido al grupo. 30000\n"
                          "+0 press frmMain.ImagePARTY\n"
                          "+0 wait window frmParty 30000\n" +
                          SettleAndQuit());
  ASSERT_TRUE(ServerLogged("Lider forms a party")) << ReadText(kit_->ServerErr());
  // The member clicks the leader beside him and asks with the same button.
  auto member = Start("member", kMember,
                      Welcome(kMember) + "+0 click " + TilePixel(-1, 0) + "\n" +
                          "+0 wait text Ves a Lider 30000\n"
                          "+0 press frmMain.ImagePARTY\n"
                          "+0 wait text Has solicitado ingresar al grupo de Lider. 30000\n"
                          "+0 wait text Te has unido al grupo de Lider. 60000\n"
                          "+0 press frmMain.ImagePARTY\n"
                          "+0 wait window frmParty 30000\n" +
                          SettleAndQuit());
  const auto leader_dump = Finish("leader", *leader);
  const auto member_dump = Finish("member", *member);
  for (const auto* dump : {&leader_dump, &member_dump}) {
    EXPECT_EQ(TextOf(*dump, "frmParty", "lblUser(0)"), "Lider") << (*dump)["windows"].dump(1);
    EXPECT_EQ(TextOf(*dump, "frmParty", "lblUser(1)"), "Socio");
    EXPECT_EQ(TextOf(*dump, "frmParty", "lblExp(0)"), "50");
    EXPECT_EQ(TextOf(*dump, "frmParty", "lblOro(1)"), "50");
    EXPECT_EQ(TextOf(*dump, "frmParty", "imgBons(0)"), "\\Recursos\\Grupos\\SI.JPG");
  }
}

TEST_F(DevServerParty, TheFetchQuestIsAcceptedShownInTheBookAndHandedIn) {
  const auto dump = Play("quest", kRunner,
                         Welcome(kRunner) + "+0 click " + TilePixel(1, 0) + "\n" + ChatCommand("/QUEST") +
                             "+0 wait window frmQuestInfo 30000\n"
                             "+0 press frmQuestInfo.CmdAceptar\n"
                             "+0 wait text \"Has aceptado la misi\" 30000\n"
                             "+0 dblclick frmMain.ImageQUest\n"
                             "+0 wait window frmQuests 30000\n" +
                             ChatCommand("/QUEST") + "+0 wait text \"Has completado la misi\" 30000\n" +
                             SettleAndQuit());
  EXPECT_EQ(TextOf(dump, "frmQuests", "lstQuests"), "") << "nothing chosen in the book";
  const auto* book = ControlOf(dump, "frmQuests", "lstQuests");
  ASSERT_NE(book, nullptr) << dump["windows"].dump(1);
  EXPECT_EQ((*book)["rows"], nlohmann::json::array({"Manzanas para el pueblo"}));
  EXPECT_NE(TextOf(dump, "frmQuests", "txtInfo").find("*) Conseguir 3 Manzana roja."), std::string::npos)
      << TextOf(dump, "frmQuests", "txtInfo");
  EXPECT_EQ(dump["player"]["gold"].get<std::int64_t>(), 5 + 50);
  bool one_apple = false, potion = false;
  for (const auto& s : (*ControlOf(dump, "frmMain", "picInv"))["slots"]) {
    if (s["slot"] == 1) one_apple = s["amount"] == 1;
    if (s["object"] == ds::kRedPotionObject) potion = s["amount"] == 1;
  }
  EXPECT_TRUE(one_apple && potion) << (*ControlOf(dump, "frmMain", "picInv"))["slots"].dump(1);
}

TEST_F(DevServerParty, TheTrainerListsItsCreaturesAndCallsThePickedOne) {
  const auto dump = Play("trainer", kPupil,
                         Welcome(kPupil) + "+0 click " + TilePixel(0, 1) + "\n" + ChatCommand("/ENTRENAR") +
                             "+0 wait window frmEntrenador 30000\n"
                             "+0 select frmEntrenador.lstCriaturas 1\n"
                             "+0 press frmEntrenador.Command1\n"
                             "+0 wait text \"El entrenador invoca: Babosa.\" 30000\n"
                             "+0 quit\n");
  EXPECT_TRUE(ConsoleHas(dump, "El entrenador invoca: Babosa.")) << dump["console"].dump(1);
  EXPECT_EQ(Named(dump["windows"], "frmEntrenador"), nullptr) << "the window closes on picking";
}

// A kill by one member pays both by the party's shares (half each by
// default; the odd coin of the dummy's 5 stays with the killer).
TEST_F(DevServerParty, AKillInAPartyPaysEveryMemberTheirShare) {
  std::string strikes;
  for (int i = 0; i < 20; ++i) strikes += "+800 key 17 # strike the dummy\n";
  auto chief = Start("chief", kChief,
                     Welcome(kChief) +
                         "+0 press frmMain.ImagePARTY\n"
                         "+0 wait window frmParty 30000\n"
                         "+0 wait text Amigo solicita ingresar a tu grupo. 60000\n"
                         "+0 press frmParty.imgSolicitudes\n"
                         "+0 wait text Tienes 1 solicitud de ingreso. 30000\n"
                         "+0 select frmParty.lstRequest 0\n"
                         "+0 press frmParty.imgAceptar\n"
                         "+0 wait text Amigo se ha unido al grupo. 30000\n" +
                         strikes + "+0 wait text \"El grupo te da 10 puntos de experiencia y 3 monedas de oro.\" 30000\n" +
                         SettleAndQuit());
  ASSERT_TRUE(ServerLogged("Jefa forms a party")) << ReadText(kit_->ServerErr());
  auto friend_client = Start("friend", kFriend,
                             Welcome(kFriend) + "+0 click " + TilePixel(-1, 0) + "\n" +
                                 "+0 wait text Ves a Jefa 30000\n"
                                 "+0 press frmMain.ImagePARTY\n"
                                 "+0 wait text Te has unido al grupo de Jefa. 60000\n"
                                 "+0 wait text \"El grupo te da 10 puntos de experiencia y 2 monedas de oro.\" 60000\n" +
                                 SettleAndQuit());
  const auto chief_dump = Finish("chief", *chief);
  const auto friend_dump = Finish("friend", *friend_client);
  EXPECT_TRUE(ConsoleHas(chief_dump, "Has matado a Mu\xC3\xB1" "eco de pr\xC3\xA1" "ctica!")) << chief_dump["console"].dump(1);
  EXPECT_EQ(chief_dump["player"]["experience"], 10);
  EXPECT_EQ(chief_dump["player"]["gold"], 3);
  EXPECT_EQ(friend_dump["player"]["experience"], 10) << "the friend's share without striking";
  EXPECT_EQ(friend_dump["player"]["gold"], 2);
}

// One step of the hunter along the row; spaced past the view's scroll so
// each press makes exactly one step.
std::string Steps(int key, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += "+480 down " + std::to_string(key) + "\n+120 up " + std::to_string(key) + "\n";
  return out;
}

// The trainer calls a slime onto the tile south of him, where the hunter's
// blow lands at once; the second kill meets the quest, handed in back at
// the quest giver.
std::string TrainAndKillSlime(int nth) {
  std::string out = ChatCommand("/ENTRENAR") +
                    "+0 wait window frmEntrenador 30000\n"
                    "+0 select frmEntrenador.lstCriaturas 1\n"
                    "+0 press frmEntrenador.Command1\n"
                    "+0 wait text \"El entrenador invoca: Babosa.\" 30000\n";
  for (int i = 0; i < 8; ++i) out += "+800 key 17 # strike west\n";
  return out + "+0 wait text \"has matado " + std::to_string(nth) + " de 2.\" 30000\n";
}

TEST_F(DevServerParty, TheKillQuestCountsSlainSlimesAndPaysOnHandingIn) {
  constexpr int kLeft = 37, kRight = 39;
  const int row = kHunter.y, steps = kHunter.x - (ds::kTrainerX + 1);
  const auto dump = Play("hunt", kHunter,
                         Welcome(kHunter) + "+0 click " + TilePixel(ds::kQuestGiverX - kHunter.x, ds::kQuestGiverY - row) +
                             "\n" + ChatCommand("/QUEST") +
                             "+0 wait window frmQuestInfo 30000\n"
                             "+0 press frmQuestInfo.CmdAceptar\n"
                             "+0 wait text \"Has aceptado la misi\xC3\xB3n Babosas en el camino.\" 30000\n" +
                             Steps(kLeft, steps) + "+0 click " + TilePixel(-1, ds::kTrainerY - row) + "\n" +
                             "+0 wait text Ves a Entrenador 30000\n" + TrainAndKillSlime(1) + TrainAndKillSlime(2) +
                             Steps(kRight, steps) + "+0 click " +
                             TilePixel(ds::kQuestGiverX - kHunter.x, ds::kQuestGiverY - row) + "\n" +
                             "+0 wait text Ves a Misionero 30000\n" + ChatCommand("/QUEST") +
                             "+0 wait text \"Has completado la misi\" 30000\n" + SettleAndQuit());
  EXPECT_TRUE(ConsoleHas(dump, "Has completado la misi\xC3\xB3n Babosas en el camino! Recibes 80 monedas de oro y 150 "
                               "puntos de experiencia."))
      << dump["console"].dump(1);
  EXPECT_EQ(dump["player"]["gold"], 15 + 15 + 80) << "two slimes and the reward";
}

}  // namespace
}  // namespace qv::test
