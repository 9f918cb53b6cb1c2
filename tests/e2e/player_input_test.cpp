// What the player types and sets is kept, with the real client against the
// development server, headless and scripted by control names: a chat line
// stops at 160 characters and says them, a key changed in the key window is
// there after a restart, a double click on "Crear" makes one character, and
// Esc leaves the merchant and the amount window as their own controls would.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "base/client_folder.h"
#include "base/temp_dir.h"
#include "e2e/e2e_support.h"
#include "e2e/seeded_characters.h"
#include "keepers.h"
#include "object_catalogue.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;
namespace ds = qv::devserver;
using namespace std::chrono_literals;

constexpr const char* kPassword = "clave-de-entrada";

// Beside the merchant (55,52), with apples to drop.
const Placed kTalker{"Charlatan", 54, 52, 100, {{1, {ds::kAppleObject, 5}}}};
// An account whose window makes a new character.
const Placed kMaker{"Hacedor", 50, 50, 0, {}};

class PlayerInput : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    kit_ = std::make_unique<DemoKitServer>();
    const fs::path db = kit_->scratch.path() / "input.db";
    SeedCharacters(db, kPassword, {&kTalker, &kMaker});
    kit_->Start({"--db", db.string(), "--verbose"});
  }
  static void TearDownTestSuite() { DemoKitServer::End(kit_); }

  static ScriptedClientPlace Place() { return {kit_->data, kit_->port, kit_->scratch.path()}; }
  // A headless client logged in as the talker, playing `script` to its end.
  static nlohmann::json Play(const std::string& run, const std::string& script) {
    auto client = StartScriptedClient(Place(), run, AccountOf(kTalker), kTalker.name, kPassword, script);
    return FinishScriptedClient(Place(), run, *client, kit_->ServerErr());
  }
  // The same through the login windows, as `who`'s account.
  static nlohmann::json PlayWindowed(const std::string& run, const std::string& script) {
    const fs::path home = kit_->scratch.path() / ("home_" + run), script_file = kit_->scratch.path() / (run + ".script");
    fs::create_directories(home);
    std::ofstream(script_file) << script;
    ChildProcess client(BuildDir() / "quorvane",
                        {"--headless", "--data-dir", kit_->data.string(), "--host", "127.0.0.1", "--port",
                         std::to_string(kit_->port), "--seconds", "120", "--dump",
                         (kit_->scratch.path() / (run + ".json")).string(), "--script", script_file.string()},
                        {kit_->scratch.path() / (run + ".out"), kit_->scratch.path() / (run + ".err"),
                         {"XDG_CONFIG_HOME=" + (home / "config").string()}, {}});
    EXPECT_EQ(client.Wait(110s), 0) << client.Err() << ReadText(kit_->ServerErr());
    const nlohmann::json dump = ReadDump(kit_->scratch.path() / (run + ".json"));
    EXPECT_FALSE(dump.is_discarded());
    return dump.is_discarded() ? nlohmann::json::object() : dump;
  }
  static std::string Welcome() { return WelcomeLine(kTalker.name); }
  // How many times the server's log names a message.
  static int Logged(const std::string& name) {
    const std::string log = ReadText(kit_->ServerErr());
    int n = 0;
    for (auto at = log.find(name); at != std::string::npos; at = log.find(name, at + name.size())) ++n;
    return n;
  }
  static const nlohmann::json* Control(const nlohmann::json& dump, std::string_view window, std::string_view name) {
    const nlohmann::json* w = Named(dump["windows"], window);
    return w ? Named((*w)["controls"], name) : nullptr;
  }

  static inline std::unique_ptr<DemoKitServer> kit_;
};

TEST_F(PlayerInput, AChatLineOf200CharactersSays160) {
  std::string typed;
  for (int i = 0; i < 20; ++i) typed += "abcdefghij";
  const std::string said = kTalker.name + ": " + typed.substr(0, 160);
  const nlohmann::json dump = Play("chat", Welcome() + ChatCommand(typed) + "+0 wait text " + kTalker.name +
                                               ": abcdefghij 30000\n+0 quit\n");
  bool found = false;
  for (const auto& line : dump["console"])
    if (line["text"].get<std::string>().starts_with(kTalker.name + ": ")) {
      EXPECT_EQ(line["text"], said);
      found = true;
    }
  EXPECT_TRUE(found) << dump["console"].dump(1);
}

TEST_F(PlayerInput, AKeyChangedInTheKeyWindowIsThereAfterARestart) {
  const fs::path file = ClientFolder(kit_->data).Resolve("\\init\\BindKeys.bin");
  const std::string open_keys =
      "+0 key 120\n"  // F9: the options
      "+0 wait window frmOpciones 10000\n"
      "+0 press frmOpciones.Image2\n"
      "+0 press frmOpciones.imgConfigTeclas\n"
      "+0 wait window frmCustomKeys 10000\n";
  Play("keys", Welcome() + open_keys +
                   "+0 press frmCustomKeys.Text1(10)\n"
                   "+0 key 71\n"  // G for picking up
                   "+0 press frmCustomKeys.imgGuardar\n"
                   "+100 quit\n");
  // 29 little-endian 16-bit keys; picking up is the tenth.
  const std::string bytes = ReadText(file);
  ASSERT_EQ(bytes.size(), 58u) << file;
  EXPECT_EQ(bytes[18], 'G');
  EXPECT_EQ(bytes[19], 0);

  const nlohmann::json dump = Play("keys_again", Welcome() + open_keys + "+200 quit\n");
  const nlohmann::json* box = Control(dump, "frmCustomKeys", "Text1(10)");
  ASSERT_NE(box, nullptr) << dump["windows"].dump(1);
  EXPECT_EQ((*box)["text"], "G");
  fs::remove(file);  // the other tests play with the default keys
}

// Every box of the options window's sound and general pages, flipped,
// shows flipped after a restart; so do the effects volume and a predefined
// message.
TEST_F(PlayerInput, EveryOptionChangedInTheOptionsWindowIsThereAfterARestart) {
  const std::vector<std::string> sound = {"imgChkMusica", "imgChkSonidos", "imgChkEfectosSonido"};
  const std::vector<std::string> general = {"imgChkMostrarNews", "Check2", "Check1", "Check3",
                                            "Check4",            "chkWalk", "chkDerecho"};
  const auto run = [&](const std::string& name, bool flip) {
    std::string script = Welcome() + "+0 key 120\n+0 wait window frmOpciones 10000\n";
    // The effects slider first: it is disabled once the effects are off.
    if (flip) script += "+0 set frmOpciones.Slider1(1) 3\n";
    for (const std::string& box : sound) script += flip ? "+0 press frmOpciones." + box + "\n" : "";
    script += "+0 press frmOpciones.Image4\n";
    for (const std::string& box : general) script += flip ? "+0 press frmOpciones." + box + "\n" : "";
    script += "+0 press frmOpciones.Image2\n+0 press frmOpciones.imgMsgPersonalizado\n"
              "+0 wait window frmMessageTxt 10000\n";
    if (flip) script += "+0 set frmMessageTxt.messageTxt(0) hola a todos\n+0 press frmMessageTxt.imgGuardar\n";
    script += flip ? "+0 press frmOpciones.imgSalir\n+100 quit\n" : "+100 quit\n";
    return Play(name, script);
  };
  const auto boxes = [&](const nlohmann::json& dump) {
    std::vector<std::string> shown;
    for (const auto* list : {&sound, &general})
      for (const std::string& box : *list) {
        const nlohmann::json* control = Control(dump, "frmOpciones", box);
        shown.push_back(control ? (*control)["text"].get<std::string>() : "missing " + box);
      }
    for (const auto& [window, name] : {std::pair{"frmOpciones", "Slider1(1)"}, {"frmMessageTxt", "messageTxt(0)"}}) {
      const nlohmann::json* control = Control(dump, window, name);
      shown.push_back(control ? (*control)["text"].get<std::string>() : std::string("missing ") + name);
    }
    return shown;
  };
  // The other tests play with the kit's settings: they come back at the end.
  const ClientFolder folder(kit_->data);
  std::vector<std::pair<fs::path, std::string>> kept;
  for (const char* file : {"\\init\\kv.dat", "\\Init\\Config.con", "\\INIT\\ConfigMQ.DAT", "/init/messages.txt"})
    kept.emplace_back(folder.Resolve(file), ReadText(folder.Resolve(file)));
  const std::vector<std::string> before = boxes(run("options_before", false));
  run("options_flip", true);
  const std::vector<std::string> after = boxes(run("options_after", false));
  for (const auto& [file, bytes] : kept) {
    if (bytes.empty()) fs::remove(file);
    else std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
  }
  const std::size_t boxes_count = sound.size() + general.size();
  ASSERT_EQ(before.size(), boxes_count + 2);
  ASSERT_EQ(after.size(), boxes_count + 2);
  for (std::size_t i = 0; i < boxes_count; ++i) {
    SCOPED_TRACE(i < sound.size() ? sound[i] : general[i - sound.size()]);
    ASSERT_TRUE(before[i] == "0" || before[i] == "1") << before[i];
    EXPECT_NE(after[i], before[i]);
  }
  EXPECT_NE(before[boxes_count], "3");
  EXPECT_EQ(after[boxes_count], "3");
  EXPECT_NE(before[boxes_count + 1], "hola a todos");
  EXPECT_EQ(after[boxes_count + 1], "hola a todos");
}

// Three presses of the screenshot key are three files, and the console
// says once where they went.
TEST_F(PlayerInput, ThreeScreenshotsInARowAreThreeFilesAndTheFolderIsToldOnce) {
  const fs::path folder = kit_->data / "Screenshots";
  fs::remove_all(folder);
  const nlohmann::json dump = Play("shots", Welcome() +
                                                "+0 key 123\n+0 key 123\n+0 key 123\n"
                                                // Shots are taken as the next frames draw; the chat
                                                // line takes more frames than that.
                                                "+0 key 13\n+0 set frmMain.SendTxt /voto\n+0 key 13\n"
                                                "+0 wait text Utilice /voto 10000\n"
                                                "+0 quit\n");
  int files = 0;
  for (const auto& entry : fs::directory_iterator(folder)) files += entry.path().extension() == ".jpg";
  EXPECT_EQ(files, 3);
  int taken = 0, told = 0;
  for (const auto& line : dump["console"]) {
    const std::string text = line["text"];
    taken += text == "Screen Capturada!";
    told += text.starts_with("Las capturas de pantalla se guardan en la carpeta ") &&
            text.find(folder.filename().string()) != std::string::npos;
  }
  EXPECT_EQ(taken, 3) << dump["console"].dump(1);
  EXPECT_EQ(told, 1) << dump["console"].dump(1);
}

TEST_F(PlayerInput, ADoubleClickOnCrearMakesOneCharacter) {
  const int before = Logged("message AccountCreateChar");
  const nlohmann::json dump = PlayWindowed(
      "create",
      "0 wait window frmConnect\n"
      "+0 set frmConnect.txtNombre " + AccountOf(kMaker) + "\n"
      "+0 set frmConnect.txtPasswd " + kPassword + "\n"
      "+0 press frmConnect.imgConectar\n"
      "+0 wait window FrmCuenta 30000\n"
      "+0 press FrmCuenta.Image1\n"
      "+0 wait window frmCrearPersonaje\n"
      "+500 set frmCrearPersonaje.txtNombre Doblete\n"
      "+0 select frmCrearPersonaje.lstRaza 0\n"
      "+0 select frmCrearPersonaje.lstGenero 0\n"
      "+200 dblclick frmCrearPersonaje.imgCrear\n"
      // A second request would have left two frames after the first, long
      // before the world answered the first: the server has read it by now.
      "+0 wait text Bienvenido a Quorvane, Doblete. 30000\n"
      "+0 quit\n");
  EXPECT_EQ(Logged("message AccountCreateChar") - before, 1) << ReadText(kit_->ServerErr());
  for (const auto& w : dump["windows"]) EXPECT_NE(w["name"], "MsgBox") << w.dump(1);
}

TEST_F(PlayerInput, EscClosesTheMerchantAndLeavesTheAmountWindowWithoutDropping) {
  const int closes = Logged("message NpcTradeClose");
  const nlohmann::json dump = Play("escape", Welcome() +
                                                 "+0 dblclick " + TilePixel(1, 0) + "\n"
                                                 "+0 wait window frmComerciar 10000\n"
                                                 "+0 key 27\n"
                                                 // The merchant keeps the keyboard until the server
                                                 // closes it: a look below it gives the main window the
                                                 // keys for the chat line. The server has answered the
                                                 // close by the time it answers who is on.
                                                 "+0 click " + TilePixel(0, 5) + "\n"
                                                 "+0 key 13\n+0 set frmMain.SendTxt /online\n+0 key 13\n"
                                                 "+0 wait text Usuarios en l 30000\n"
                                                 "+0 select frmMain.picInv 1\n"
                                                 "+100 key 84\n"  // T: drop, which asks how many
                                                 "+0 wait window FrmCantidad 10000\n"
                                                 "+0 set FrmCantidad.Text1 3\n"
                                                 "+0 key 27\n"
                                                 // The UI gives the keyboard back to the main window a
                                                 // frame after the window went; a look on the view takes
                                                 // those frames. A command without its name answers at
                                                 // once.
                                                 "+0 click " + TilePixel(0, 5) + "\n"
                                                 "+0 key 13\n+0 set frmMain.SendTxt /voto\n+0 key 13\n"
                                                 "+0 wait text Utilice /voto 10000\n"
                                                 "+0 quit\n");
  EXPECT_EQ(Logged("message NpcTradeClose") - closes, 1) << ReadText(kit_->ServerErr());
  EXPECT_EQ(Named(dump["windows"], "frmComerciar"), nullptr);
  EXPECT_EQ(Named(dump["windows"], "FrmCantidad"), nullptr);
  const nlohmann::json* pack = Control(dump, "frmMain", "picInv");
  ASSERT_NE(pack, nullptr);
  int apples = 0;
  for (const auto& slot : (*pack)["slots"])
    if (slot["slot"] == 1) apples = slot["amount"];
  EXPECT_EQ(apples, 5) << "nothing was dropped";
}

}  // namespace
}  // namespace qv::test
