// The options window and the screenshot key in the real client against the
// development server, headless and scripted by control names: a music volume
// set in frmOpciones is there again after a restart, and the screenshot key
// leaves a JPEG in "\Screenshots".
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "base/client_folder.h"
#include "base/temp_dir.h"
#include "e2e/e2e_support.h"
#include "platform/remembered_account.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// One demo server is shared by every test in the suite. Each test starts fresh headless clients
// against it, logged in as the seeded account and character.
class ClientOptions : public ::testing::Test {
 protected:
  static constexpr const char* kAccount = "opciones";
  static constexpr const char* kCharacter = "Opcional";
  static constexpr const char* kPassword = "clave-de-opciones";

  static void SetUpTestSuite() {
    kit_ = std::make_unique<DemoKitServer>();
    // The server gets the password through QV_DEMO_PASSWORD and Play's client gets it through
    // QUORVANE_PASSWORD. Both come from kPassword, so the client's login matches the seeded
    // account.
    kit_->Start({"--db", (kit_->scratch.path() / "options.db").string(), "--demo-account", kAccount,
                 "--demo-character", kCharacter},
                {std::string("QV_DEMO_PASSWORD=") + kPassword});
  }
  static void TearDownTestSuite() { DemoKitServer::End(kit_); }

  // Plays `script` in a headless client logged in as the demo character and
  // returns its dump once it ended by itself.
  static nlohmann::json Play(const std::string& name, const std::string& script) {
    // Every file of a run is named after `name`, so each run needs its own name, as "volume" and
    // "volume_again" have. The separate home gives each client its own XDG_CONFIG_HOME.
    const fs::path home = kit_->scratch.path() / ("home_" + name), dump = kit_->scratch.path() / (name + ".json"),
                   script_file = kit_->scratch.path() / (name + ".script");
    fs::create_directories(home);
    std::ofstream(script_file) << script;
    const std::vector<std::string> args{"--headless", "--data-dir", kit_->data.string(), "--host", "127.0.0.1",
                                        "--port", std::to_string(kit_->port), "--seconds", "120", "--dump",
                                        dump.string(), "--script", script_file.string(), "--login", kAccount,
                                        "--character", kCharacter};
    ChildProcess client(BuildDir() / "quorvane", args,
                        {kit_->scratch.path() / (name + ".out"), kit_->scratch.path() / (name + ".err"),
                         {std::string("QUORVANE_PASSWORD=") + kPassword, "XDG_CONFIG_HOME=" + (home / "config").string()},
                         {}});
    // If the client is still running after 110 seconds, the expectation fails and `client` kills
    // and reaps it when it leaves scope.
    const auto status = client.Wait(110s);
    EXPECT_EQ(status, 0) << ReadText(kit_->scratch.path() / (name + ".err")) << ReadText(kit_->ServerErr());
    // With exceptions off, a missing or malformed dump parses to a discarded value instead of
    // throwing, so the test reports the dump's text rather than aborting.
    auto json = nlohmann::json::parse(ReadText(dump), nullptr, false);
    EXPECT_FALSE(json.is_discarded()) << ReadText(dump);
    return json;
  }

  // Every script opens by waiting for the welcome line that names the character, so the steps
  // after it run only once the client is in the world.
  static std::string Welcome() { return std::string("0 wait text Bienvenido a Quorvane, ") + kCharacter + ". 30000\n"; }

  // This is an inline static, so the one server lives from SetUpTestSuite to TearDownTestSuite
  // across all tests.
  static inline std::unique_ptr<DemoKitServer> kit_;
};

TEST_F(ClientOptions, MusicVolumeSetInTheOptionsWindowIsThereAfterARestart) {
  Play("volume", Welcome() +
                     "+0 press frmMain.imgOpciones\n"
                     "+0 wait window frmOpciones 10000\n"
                     "+0 set frmOpciones.Slider1(0) 37\n"
                     "+0 press frmOpciones.imgSalir\n"
                     "+100 quit\n");
  // The volume is read from the client folder under kit_->data, not from the run's home. The
  // second run, with another home, must therefore find it there.
  EXPECT_EQ(ReadConfigMQ(ClientFolder(kit_->data)).music_volume, 37);

  // The next run opens the window on the stored volume.
  const nlohmann::json dump = Play("volume_again", Welcome() +
                                                       "+0 key 120\n"  // F9
                                                       "+0 wait window frmOpciones 10000\n"
                                                       "+200 quit\n");
  // The second run opens the window with F9, key 120. The dump must list frmOpciones, and its
  // slider's text must show the stored 37.
  const nlohmann::json* window = Named(dump["windows"], "frmOpciones");
  ASSERT_NE(window, nullptr) << dump.dump();
  const nlohmann::json* slider = Named((*window)["controls"], "Slider1(0)");
  ASSERT_NE(slider, nullptr) << window->dump();
  EXPECT_EQ((*slider)["text"], "37");
}

TEST_F(ClientOptions, ScreenshotKeyLeavesAJpegInTheScreenshotsFolder) {
  // The folder is emptied first so that exactly one new file can be counted, whatever earlier runs
  // left behind.
  fs::remove_all(kit_->data / "Screenshots");
  const nlohmann::json dump = Play("shot", Welcome() +
                                               "+0 key 123\n"  // F12, the screenshot key
                                               "+0 wait text Screen Capturada! 10000\n"
                                               "+0 quit\n");
  EXPECT_TRUE(ConsoleHas(dump, "Screen Capturada!"));
  std::vector<fs::path> shots;
  for (const auto& entry : fs::directory_iterator(kit_->data / "Screenshots")) shots.push_back(entry.path());
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].extension(), ".jpg");
  const std::string bytes = ReadText(shots[0]);
  ASSERT_GT(bytes.size(), 4u);
  EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF);  // a JPEG's start-of-image mark
  EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xD8);
}

}  // namespace
}  // namespace qv::test
