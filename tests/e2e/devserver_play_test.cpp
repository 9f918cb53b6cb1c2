// Everyday play against the development server with the real client,
// headless and scripted: eating, equipping and /ONLINE on the demo
// character, and a character made through the creation window that enters
// with the attributes its dice showed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "base/client_folder.h"
#include "base/ini_file.h"
#include "base/temp_dir.h"
#include "e2e/e2e_support.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class DevServerPlay : public ::testing::Test {
 protected:
  // The account and character the server makes with the demo character's kit.
  static constexpr const char* kAccount = "juego";
  static constexpr const char* kCharacter = "Demo";
  static constexpr const char* kPassword = "clave-de-juego";

  static void SetUpTestSuite() {
    kit_ = std::make_unique<DemoKitServer>();
    // The demo account: the server makes it with the demo character's kit.
    kit_->Start({"--db", (kit_->scratch.path() / "play.db").string(), "--demo-account", kAccount, "--demo-character",
                 kCharacter, "--verbose"},
                {std::string("QV_DEMO_PASSWORD=") + kPassword});
  }
  static void TearDownTestSuite() { DemoKitServer::End(kit_); }

  // Plays `script` in a headless client (logged in as the demo character, or
  // through the windows when `windowed`), tracing the network, and returns
  // its dump once it ended by itself.
  static nlohmann::json Play(const std::string& name, const std::string& script, bool windowed) {
    const fs::path home = kit_->scratch.path() / ("home_" + name), dump = kit_->scratch.path() / (name + ".json"),
                   script_file = kit_->scratch.path() / (name + ".script");
    fs::create_directories(home);
    std::ofstream(script_file) << script;
    std::vector<std::string> args{"--headless", "--data-dir", kit_->data.string(), "--host", "127.0.0.1",
                                  "--port", std::to_string(kit_->port), "--seconds", "120", "--dump", dump.string(),
                                  "--script", script_file.string(), "--trace", "net"};
    if (!windowed) args.insert(args.end(), {"--login", kAccount, "--character", kCharacter});
    ChildProcess client(BuildDir() / "quorvane", args,
                              {kit_->scratch.path() / (name + ".out"), kit_->scratch.path() / (name + ".err"),
                               {std::string("QUORVANE_PASSWORD=") + kPassword,
                                "XDG_CONFIG_HOME=" + (home / "config").string()},
                               {}});
    const auto status = client.Wait(110s);
    EXPECT_EQ(status, 0) << ReadText(kit_->scratch.path() / (name + ".err")) << ReadText(kit_->ServerErr());
    auto json = nlohmann::json::parse(ReadText(dump), nullptr, false);
    EXPECT_FALSE(json.is_discarded()) << ReadText(dump);
    return json;
  }

  static inline std::unique_ptr<DemoKitServer> kit_;
};

// The demo character carries apples in slot 1 and a sword in slot 5, and
// enters with hunger 70 of 100.
TEST_F(DevServerPlay, EatingEquippingAndOnlineShowInTheClient) {
  const auto dump = Play("play",
                         "0 wait text Bienvenido a Quorvane, Demo. 30000\n"
                         "+0 select frmMain.picInv 1\n"
                         "+100 key 85 # U: use\n"
                         "+0 wait text Has comido\n"
                         "+0 select frmMain.picInv 5\n"
                         "+100 key 69 # E: equip\n"
                         "+0 wait text Te has equipado\n"
                         "+100 key 13\n+100 text /online\n+100 key 13\n"
                         "+0 wait text Usuarios en l\n"
                         "+0 quit\n",
                         false);
  const auto* main = Named(dump["windows"], "frmMain");
  ASSERT_NE(main, nullptr) << dump["windows"].dump(1);
  const auto* hunger = Named((*main)["controls"], "Lblham(0)");
  ASSERT_NE(hunger, nullptr) << (*main)["controls"].dump(1);
  EXPECT_EQ((*hunger)["text"], "80/100") << "70 and an apple";
  const auto* inventory = Named((*main)["controls"], "picInv");
  ASSERT_NE(inventory, nullptr);
  bool apples = false, sword = false;
  for (const auto& slot : (*inventory)["slots"]) {
    if (slot["slot"] == 1) apples = slot["amount"] == 4 && slot["name"] == "Manzana roja";
    if (slot["slot"] == 5) sword = slot["equipped"] == true && slot["name"] == "Espada larga";
  }
  EXPECT_TRUE(apples) << (*inventory)["slots"].dump(1);
  EXPECT_TRUE(sword) << (*inventory)["slots"].dump(1);
  EXPECT_TRUE(ConsoleHas(dump, "Usuarios en l\xC3\xAD" "nea: Demo.")) << dump["console"].dump(1);
}

// The demo character enters with 100 gold. The coins beside the gold label
// open the amount window, which drops what is typed at the player's feet;
// /ONLINE's answer comes after the server's answers to the drop.
TEST_F(DevServerPlay, GoldDroppedThroughTheCoinsAndTheAmountWindowLiesOnTheGround) {
  const auto dump = Play("gold",
                         "0 wait text Bienvenido a Quorvane, Demo. 30000\n"
                         "+0 press frmMain.DropGold\n"
                         "+0 wait window FrmCantidad 30000\n"
                         "+0 set FrmCantidad.Text1 40\n"
                         "+0 press FrmCantidad.Image1\n"
                         "+100 key 13\n+100 text /online\n+100 key 13\n"
                         "+0 wait text Usuarios en l 30000\n"
                         "+0 quit\n",
                         false);
  const auto* main = Named(dump["windows"], "frmMain");
  ASSERT_NE(main, nullptr) << dump["windows"].dump(1);
  const auto* gold = Named((*main)["controls"], "GldLbl");
  ASSERT_NE(gold, nullptr) << (*main)["controls"].dump(1);
  EXPECT_EQ((*gold)["text"], "60") << "100 less the 40 dropped";
  EXPECT_EQ(Named(dump["windows"], "FrmCantidad"), nullptr) << "the amount window closed";
  // The request, then the coins on the tile and the gold the player keeps.
  std::istringstream trace(ReadText(kit_->data / "Traza_Red.log"));
  bool dropped = false, on_ground = false, kept = false;
  for (std::string line; std::getline(trace, line);) {
    if (line.find("DropItem(68) 26 40") != std::string::npos) dropped = true;
    if (dropped && line.find("GroundObjectSet") != std::string::npos && line.find("graphic=0") == std::string::npos)
      on_ground = true;
    if (dropped && line.find("SetGold(29) gold=60") != std::string::npos) kept = true;
  }
  EXPECT_TRUE(dropped && on_ground && kept) << ReadText(kit_->data / "Traza_Red.log");
}

// The numbers of a traced message line ("name field=value ...") in order.
std::vector<int> TracedNumbers(const std::string& line) {
  std::vector<int> out;
  std::istringstream words(line);
  for (std::string word; words >> word;)
    if (const auto eq = word.find('='); eq != std::string::npos) out.push_back(std::atoi(word.c_str() + eq + 1));
  return out;
}

TEST_F(DevServerPlay, ACharacterMadeInTheCreationWindowHasTheAttributesItsDiceShowed) {
  const auto dump = Play("creation",
                         "0 wait window frmConnect\n"
                         "+0 set frmConnect.txtNombre " + std::string(kAccount) + "\n"
                         "+0 set frmConnect.txtPasswd " + kPassword + "\n"
                         "+0 press frmConnect.imgConectar\n"
                         "+0 wait window FrmCuenta 30000\n"
                         "+0 press FrmCuenta.Image1\n"
                         "+0 wait window frmCrearPersonaje\n"
                         "+500 press frmCrearPersonaje.imgDados\n"
                         "+500 set frmCrearPersonaje.txtNombre Dadito\n"
                         "+0 select frmCrearPersonaje.lstRaza 0\n"
                         "+0 select frmCrearPersonaje.lstGenero 0\n"
                         "+200 press frmCrearPersonaje.imgCrear\n"
                         "+0 wait text Bienvenido a Quorvane, Dadito. 30000\n"
                         "+0 quit\n",
                         true);
  // What the client was sent, in order: the last dice before the creation
  // request, then the strength and agility the new character entered with.
  std::istringstream trace(ReadText(kit_->data / "Traza_Red.log"));
  std::vector<int> dice, shown;
  bool created = false;
  for (std::string line; std::getline(trace, line);) {
    if (line.find("DiceRollResult") != std::string::npos && !created) dice = TracedNumbers(line.substr(line.find("DiceRollResult")));
    if (line.find("AccountCreateChar") != std::string::npos) created = true;
    if (line.find("StrengthAgility") != std::string::npos && created) shown = TracedNumbers(line.substr(line.find("StrengthAgility")));
  }
  ASSERT_TRUE(created) << ReadText(kit_->data / "Traza_Red.log");
  ASSERT_EQ(dice.size(), 5u);
  ASSERT_EQ(shown.size(), 2u);
  // The window adds the race's modifiers (the human's here) to the dice.
  const ClientFolder folder(kit_->data);
  const int strength_mod = std::atoi(ReadIniValue(folder, "\\Init\\CharInfo.dat", "MODRAZA", "HumanoFuerza").c_str());
  const int agility_mod = std::atoi(ReadIniValue(folder, "\\Init\\CharInfo.dat", "MODRAZA", "HumanoAgilidad").c_str());
  EXPECT_EQ(shown[0], dice[0] + strength_mod);
  EXPECT_EQ(shown[1], dice[1] + agility_mod);
  const auto* main = Named(dump["windows"], "frmMain");
  ASSERT_NE(main, nullptr) << dump["windows"].dump(1);
  const auto* strength = Named((*main)["controls"], "lblStrg(0)");
  ASSERT_NE(strength, nullptr) << (*main)["controls"].dump(1);
  EXPECT_EQ((*strength)["text"], std::to_string(shown[0]));
}

}  // namespace
}  // namespace qv::test
