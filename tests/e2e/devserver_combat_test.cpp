// Fighting, skill points and rankings against the development server with
// the real client, headless and scripted by keys and control names: the
// village's practice dummy killed for experience and gold, free points
// placed in the skills window and found in the database, and the ranking
// table opened from the main window.
#include <gtest/gtest.h>

#include <chrono>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "account_store.h"
#include "e2e/e2e_support.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class DevServerCombat : public ::testing::Test {
 protected:
  static constexpr const char* kAccount = "lucha";
  static constexpr const char* kPassword = "clave-de-lucha";
  static constexpr const char* kCharacter = "Guerrera";

  static fs::path Db() { return kit_->scratch.path() / "combat.db"; }

  static void SetUpTestSuite() {
    kit_ = std::make_unique<DemoKitServer>();
    // The database is made before the server starts: a level-2 warrior with
    // 5 free skill points and 100 gold, and a stronger character to rank
    // above her. She enters at the village's start, north of the dummy.
    fs::create_directories(kit_->scratch.path());
    {
      devserver::AccountStore store(Db().string(), devserver::CheapestCost());
      ASSERT_TRUE(store.CreateAccount(kAccount, kPassword, "1234", "lucha@localhost"));
      devserver::CharacterRecord r;
      r.name = kCharacter;
      r.class_number = 3;
      r.level = 2;
      r.gold = 100;
      r.free_skill_points = 5;
      ASSERT_TRUE(store.CreateCharacter(kAccount, r));
      devserver::CharacterRecord veteran;
      veteran.name = "Veterana";
      veteran.level = 9;
      ASSERT_TRUE(store.CreateCharacter(kAccount, veteran));
    }
    kit_->Start({"--db", Db().string(), "--verbose"});
  }
  static void TearDownTestSuite() { DemoKitServer::End(kit_); }

  // Plays `script` as the warrior in a headless client and returns its dump
  // once it ended by itself.
  static nlohmann::json Play(const std::string& name, const std::string& script) {
    const fs::path home = kit_->scratch.path() / ("home_" + name), dump = kit_->scratch.path() / (name + ".json"),
                   script_file = kit_->scratch.path() / (name + ".script");
    fs::create_directories(home);
    std::ofstream(script_file) << script;
    ChildProcess client(BuildDir() / "quorvane",
                        {"--headless", "--data-dir", kit_->data.string(), "--host", "127.0.0.1", "--port",
                         std::to_string(kit_->port), "--seconds", "120", "--dump", dump.string(), "--script",
                         script_file.string(), "--login", kAccount, "--character", kCharacter},
                        {kit_->scratch.path() / (name + ".out"), kit_->scratch.path() / (name + ".err"),
                         {std::string("QUORVANE_PASSWORD=") + kPassword, "XDG_CONFIG_HOME=" + (home / "config").string()},
                         {}});
    const auto status = client.Wait(110s);
    EXPECT_EQ(status, 0) << ReadText(kit_->scratch.path() / (name + ".err")) << ReadText(kit_->ServerErr());
    auto json = nlohmann::json::parse(ReadText(dump), nullptr, false);
    EXPECT_FALSE(json.is_discarded()) << ReadText(dump);
    return json;
  }

  static std::string ControlText(const nlohmann::json& dump, std::string_view window, std::string_view control) {
    const auto* w = Named(dump["windows"], window);
    if (!w) return "<no window " + std::string(window) + ">";
    const auto* c = Named((*w)["controls"], control);
    return c ? (*c)["text"].get<std::string>() : "<no control " + std::string(control) + ">";
  }

  // The warrior as the database holds her; waits until `ready` says the
  // server has written what the test looks for.
  static devserver::CharacterRecord Stored(const std::function<bool(const devserver::CharacterRecord&)>& ready) {
    devserver::CharacterRecord found;
    WaitFor(
        [&] {
          try {
            devserver::AccountStore store(Db().string(), devserver::CheapestCost(), 5000);
            for (const auto& c : store.Characters(kAccount))
              if (c.name == kCharacter) found = c;
          } catch (const std::exception&) {
            return false;  // the server is writing; look again
          }
          return ready(found);
        },
        20s);
    return found;
  }

  static inline std::unique_ptr<DemoKitServer> kit_;
};

// The dummy stands south of the start and never moves: the down key turns
// the warrior to it (the step is refused), the strike key (Control) hits it.
TEST_F(DevServerCombat, KillingTheDummyGivesExperienceAndGold) {
  std::string script =
      "0 wait text Bienvenido a Quorvane, Guerrera. 30000\n+300 down 40 # down: face the dummy\n+200 up 40\n";
  for (int i = 0; i < 20; ++i) script += "+800 key 17 # strike\n";
  script += "+0 wait text Has ganado 20 puntos de experiencia. 30000\n+300 quit\n";
  const auto dump = Play("kill", script);
  EXPECT_TRUE(ConsoleHas(dump, "Has matado a Mu\xC3\xB1" "eco de pr\xC3\xA1" "ctica!")) << dump["console"].dump(1);
  EXPECT_EQ(ControlText(dump, "frmMain", "GldLbl(0)"), "105") << "100 and the dummy's 5";
  const auto stored = Stored([](const devserver::CharacterRecord& r) { return r.creatures_killed == 1; });
  EXPECT_EQ(stored.creatures_killed, 1);
  EXPECT_EQ(stored.experience, 20);
  EXPECT_EQ(stored.gold, 105);
}

TEST_F(DevServerCombat, AFreePointPlacedInTheSkillsWindowIsStored) {
  const auto dump = Play("skills",
                         "0 wait text Bienvenido a Quorvane, Guerrera. 30000\n"
                         "+300 press frmMain.imgEstadisticas\n"
                         "+0 wait window frmSkills3\n"
                         "+100 press frmSkills3.imgMas2\n"
                         "+100 press frmSkills3.imgMas2\n"
                         "+100 press frmSkills3.imgMenos2\n"
                         "+100 press frmSkills3.imgMas4\n"
                         "+100 press frmSkills3.imgAceptar\n"
                         "+0 wait text Has asignado 2 puntos de skill.\n"
                         "+300 quit\n");
  EXPECT_TRUE(ConsoleHas(dump, "Has asignado 2 puntos de skill.")) << dump["console"].dump(1);
  const auto stored = Stored([](const devserver::CharacterRecord& r) { return r.free_skill_points == 3; });
  EXPECT_EQ(stored.free_skill_points, 3);
  EXPECT_EQ(stored.skills[1], 1) << "Robar";
  EXPECT_EQ(stored.skills[3], 1) << "Combate cuerpo a cuerpo";
}

TEST_F(DevServerCombat, TheRankingTableOpensFromTheMainWindow) {
  const auto dump = Play("ranking",
                         "0 wait text Bienvenido a Quorvane, Guerrera. 30000\n"
                         "+300 dblclick frmMain.Image2\n"
                         "+0 wait window FrmRanking\n"
                         "+100 press FrmRanking.ImgNivel\n"
                         "+0 wait window FrmRanking2\n"
                         "+300 quit\n");
  EXPECT_EQ(ControlText(dump, "FrmRanking2", "Label1(0)"), "Veterana : 9");
  EXPECT_EQ(ControlText(dump, "FrmRanking2", "Label1(1)"), "Guerrera : 2");
  EXPECT_EQ(ControlText(dump, "FrmRanking2", "Label1(2)"), "<Vacante>");
}

}  // namespace
}  // namespace qv::test
