// Everyday play against the development server with the real client,
// headless and scripted: eating, equipping and /ONLINE on the demo
// character, and a character made through the creation window that enters
// with the attributes its dice showed.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/client_folder.h"
#include "base/ini_file.h"
#include "base/temp_dir.h"
#include "build_config.h"

extern char** environ;

namespace qv {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kAccount = "juego";
constexpr const char* kCharacter = "Demo";
constexpr const char* kPassword = "clave-de-juego";

fs::path BuildDir() {
  const char* build = std::getenv("QV_BUILD_DIR");
  return build && *build ? fs::path(build) : fs::path(build::kBinaryDir);
}

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A child process with its output in files; killed if still running at the end.
class Child {
 public:
  Child(const fs::path& program, const std::vector<std::string>& args, const fs::path& out, const fs::path& err,
        const std::vector<std::string>& extra_env = {}) {
    std::vector<std::string> env_text;
    for (char** e = environ; *e; ++e) env_text.emplace_back(*e);
    env_text.insert(env_text.end(), extra_env.begin(), extra_env.end());
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : env_text) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Child() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool Running() {
    if (pid_ <= 0 || exited_) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      exited_ = true;
      status_ = status;
    }
    return !exited_;
  }
  std::optional<int> Wait(std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (Running() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(20ms);
    if (!exited_) return std::nullopt;
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
  }
  void Terminate() {
    if (Running()) kill(pid_, SIGTERM);
  }

 private:
  pid_t pid_ = 0;
  bool exited_ = false;
  int status_ = 0;
};

class DevServerPlay : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    scratch_ = std::make_unique<test::TempDir>();
    data_ = scratch_->path() / "data";
    Child gen(BuildDir() / "tools" / "demodata" / "quorvane-demodata", {data_.string()}, scratch_->path() / "gen.out",
              scratch_->path() / "gen.err");
    ASSERT_EQ(gen.Wait(120s), 0) << ReadText(scratch_->path() / "gen.err");
    // The demo account: the server makes it with the demo character's kit.
    server_ = std::make_unique<Child>(
        BuildDir() / "tools" / "devserver" / "quorvane-devserver",
        std::vector<std::string>{"--listen", "127.0.0.1:0", "--data-dir", data_.string(), "--db",
                                 (scratch_->path() / "play.db").string(), "--demo-account", kAccount,
                                 "--demo-character", kCharacter, "--verbose"},
        scratch_->path() / "server.out", ServerErr(), std::vector<std::string>{std::string("QV_DEMO_PASSWORD=") + kPassword});
    const auto until = std::chrono::steady_clock::now() + 20s;
    while (port_ == 0 && std::chrono::steady_clock::now() < until && server_->Running()) {
      const std::string out = ReadText(scratch_->path() / "server.out");
      if (const auto colon = out.rfind(':'); out.starts_with("listening on") && out.ends_with("\n"))
        port_ = static_cast<std::uint16_t>(std::stoi(out.substr(colon + 1)));
      std::this_thread::sleep_for(20ms);
    }
    ASSERT_NE(port_, 0) << ReadText(ServerErr());
  }
  static void TearDownTestSuite() {
    if (server_) {
      server_->Terminate();
      EXPECT_EQ(server_->Wait(10s), 0) << "the server stops cleanly";
    }
    server_.reset();
    scratch_.reset();
  }
  static fs::path ServerErr() { return scratch_->path() / "server.err"; }

  // Plays `script` in a headless client (logged in as the demo character, or
  // through the windows when `windowed`), tracing the network, and returns
  // its dump once it ended by itself.
  static nlohmann::json Play(const std::string& name, const std::string& script, bool windowed) {
    const fs::path home = scratch_->path() / ("home_" + name), dump = scratch_->path() / (name + ".json"),
                   script_file = scratch_->path() / (name + ".script");
    fs::create_directories(home);
    std::ofstream(script_file) << script;
    std::vector<std::string> args{"--headless", "--data-dir", data_.string(), "--host", "127.0.0.1",
                                  "--port", std::to_string(port_), "--seconds", "120", "--dump", dump.string(),
                                  "--script", script_file.string(), "--trace", "net"};
    if (!windowed) args.insert(args.end(), {"--login", kAccount, "--character", kCharacter});
    Child client(BuildDir() / "quorvane", args, scratch_->path() / (name + ".out"), scratch_->path() / (name + ".err"),
                 {std::string("QUORVANE_PASSWORD=") + kPassword, "XDG_CONFIG_HOME=" + (home / "config").string()});
    const auto status = client.Wait(110s);
    EXPECT_EQ(status, 0) << ReadText(scratch_->path() / (name + ".err")) << ReadText(ServerErr());
    auto json = nlohmann::json::parse(ReadText(dump), nullptr, false);
    EXPECT_FALSE(json.is_discarded()) << ReadText(dump);
    return json;
  }

  static const nlohmann::json* Window(const nlohmann::json& dump, std::string_view name) {
    for (const auto& w : dump["windows"])
      if (w["name"] == name) return &w;
    return nullptr;
  }
  static const nlohmann::json* Control(const nlohmann::json& window, std::string_view name) {
    for (const auto& c : window["controls"])
      if (c["name"] == name) return &c;
    return nullptr;
  }
  static bool ConsoleHas(const nlohmann::json& dump, std::string_view text) {
    for (const auto& line : dump["console"])
      if (line["text"].get<std::string>().find(text) != std::string::npos) return true;
    return false;
  }

  static std::unique_ptr<test::TempDir> scratch_;
  static fs::path data_;
  static std::unique_ptr<Child> server_;
  static std::uint16_t port_;
};

std::unique_ptr<test::TempDir> DevServerPlay::scratch_;
fs::path DevServerPlay::data_;
std::unique_ptr<Child> DevServerPlay::server_;
std::uint16_t DevServerPlay::port_ = 0;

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
  const auto* main = Window(dump, "frmMain");
  ASSERT_NE(main, nullptr) << dump["windows"].dump(1);
  const auto* hunger = Control(*main, "Lblham(0)");
  ASSERT_NE(hunger, nullptr) << (*main)["controls"].dump(1);
  EXPECT_EQ((*hunger)["text"], "80/100") << "70 and an apple";
  const auto* inventory = Control(*main, "picInv");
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
  std::istringstream trace(ReadText(data_ / "Traza_Red.log"));
  std::vector<int> dice, shown;
  bool created = false;
  for (std::string line; std::getline(trace, line);) {
    if (line.find("DiceRollResult") != std::string::npos && !created) dice = TracedNumbers(line.substr(line.find("DiceRollResult")));
    if (line.find("AccountCreateChar") != std::string::npos) created = true;
    if (line.find("StrengthAgility") != std::string::npos && created) shown = TracedNumbers(line.substr(line.find("StrengthAgility")));
  }
  ASSERT_TRUE(created) << ReadText(data_ / "Traza_Red.log");
  ASSERT_EQ(dice.size(), 5u);
  ASSERT_EQ(shown.size(), 2u);
  // The window adds the race's modifiers (the human's here) to the dice.
  const ClientFolder folder(data_);
  const int strength_mod = std::atoi(ReadIniValue(folder, "\\Init\\CharInfo.dat", "MODRAZA", "HumanoFuerza").c_str());
  const int agility_mod = std::atoi(ReadIniValue(folder, "\\Init\\CharInfo.dat", "MODRAZA", "HumanoAgilidad").c_str());
  EXPECT_EQ(shown[0], dice[0] + strength_mod);
  EXPECT_EQ(shown[1], dice[1] + agility_mod);
  const auto* main = Window(dump, "frmMain");
  ASSERT_NE(main, nullptr) << dump["windows"].dump(1);
  const auto* strength = Control(*main, "lblStrg(0)");
  ASSERT_NE(strength, nullptr) << (*main)["controls"].dump(1);
  EXPECT_EQ((*strength)["text"], std::to_string(shown[0]));
}

}  // namespace
}  // namespace qv
