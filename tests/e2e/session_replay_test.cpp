// A bug report as a file, end to end: a headless client logged in to the
// development server records its session while a script walks a step and
// speaks; the recording, played back headless with no server and no
// password, must leave the same world, console and windows in its dump.
// The recording is made here each time, never kept.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "base/temp_dir.h"
#include "e2e/e2e_support.h"
#include "net/session_recording.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kPassword = "Grabada-Clave-31";

// The windows by name and visibility, with their labels and lists: the
// frame counter and the player's own unsent typing are not the session's.
nlohmann::json SessionWindows(const nlohmann::json& dump) {
  nlohmann::json out = nlohmann::json::array();
  for (const auto& w : dump["windows"]) {
    nlohmann::json controls = nlohmann::json::array();
    for (const auto& c : w["controls"])
      if (c["name"] != "lblFPS" && c["kind"] != "text_box") controls.push_back(c);
    out.push_back({{"name", w["name"]}, {"visible", w["visible"]}, {"controls", controls}});
  }
  return out;
}

class SessionReplay : public ::testing::Test {
 protected:
  void SetUp() override {
    data_ = scratch_.path() / "data";
    ChildProcess gen(DemoDataProgram(), {data_.string()},
                           {scratch_.path() / "gen.out", scratch_.path() / "gen.err", {}, {}});
    ASSERT_EQ(gen.Wait(120s), 0) << gen.Err();
    server_ = std::make_unique<DevServerProcess>(
        std::vector<std::string>{"--data-dir", data_.string(), "--db", (scratch_.path() / "accounts.db").string(),
                                 "--demo-account", "grabado", "--demo-character", "Grabado"},
        ChildOptions{scratch_.path() / "server.out", scratch_.path() / "server.err",
                           {std::string("QV_DEMO_PASSWORD=") + kPassword}, {}},
        30s);
    ASSERT_TRUE(server_->Started());
    port_ = server_->Port();
    ASSERT_NE(port_, 0) << server_->Err();
  }

  // The client, headless, with its own settings folder; a time limit only
  // ends a run that hangs.
  std::unique_ptr<ChildProcess> Client(const std::string& name, std::vector<std::string> args,
                                             const std::string& password) {
    const std::vector<std::string> common{"--headless", "--data-dir", data_.string(), "--seconds", "120"};
    args.insert(args.begin(), common.begin(), common.end());
    return std::make_unique<ChildProcess>(
        BuildDir() / "quorvane", args,
        ChildOptions{scratch_.path() / (name + ".out"), scratch_.path() / (name + ".err"),
                           {"QUORVANE_PASSWORD=" + password,
                            "XDG_CONFIG_HOME=" + (scratch_.path() / ("config_" + name)).string()},
                           {}});
  }

  TempDir scratch_;
  fs::path data_;
  std::unique_ptr<DevServerProcess> server_;
  int port_ = 0;
};

TEST_F(SessionReplay, ARecordedSessionReplaysToTheSameWorld) {
  const fs::path recording = scratch_.path() / "session.qvrec";
  const fs::path recorded_dump = scratch_.path() / "recorded.json", replayed_dump = scratch_.path() / "replayed.json";
  const fs::path script = scratch_.path() / "play.script";
  // One step north (VK_UP) past the view's scroll, then a line said aloud.
  std::ofstream(script) << "0 wait text Bienvenido 60000\n"
                           "+300 down 38\n+120 up 38\n"
                           "+480 key 13\n+100 text hola\n+100 key 13\n"
                           "+0 wait text Grabado: hola 30000\n"
                           "+200 quit\n";
  auto recorded = Client("recorded",
                         {"--port", std::to_string(port_), "--login", "grabado", "--character", "Grabado",
                          "--script", script.string(), "--record", recording.string(), "--dump",
                          recorded_dump.string()},
                         kPassword);
  ASSERT_EQ(recorded->Wait(120s), 0) << recorded->Err();

  const std::string file = ReadText(recording);
  EXPECT_EQ(file.find(kPassword), std::string::npos) << "the password never reaches the recording";
  const RecordingReadResult read = ReadRecording(std::vector<std::uint8_t>(file.begin(), file.end()));
  ASSERT_TRUE(read.ok()) << read.error;
  ASSERT_FALSE(read.events.empty());
  EXPECT_NE(file.find("Grabado"), std::string::npos) << "the account request is there, blanked";

  // No server, no password: the replay takes everything from the file, and
  // ends on its own when the recording does.
  server_->Stop(10s);
  auto replayed = Client("replayed", {"--replay", recording.string(), "--dump", replayed_dump.string()}, "");
  ASSERT_EQ(replayed->Wait(120s), 0) << replayed->Err();

  const auto before = ReadDump(recorded_dump), after = ReadDump(replayed_dump);
  ASSERT_FALSE(before.is_discarded());
  ASSERT_FALSE(after.is_discarded()) << ReadText(replayed_dump);
  bool spoke = false;
  for (const auto& line : before["console"]) spoke |= line["text"] == "Grabado: hola";
  EXPECT_TRUE(spoke) << before["console"].dump(1);
  EXPECT_EQ(after["map"], before["map"]);
  EXPECT_EQ(after["map_name"], before["map_name"]);
  EXPECT_EQ(after["player"], before["player"]) << "place and values";
  EXPECT_EQ(after["characters"], before["characters"]) << "the step north included";
  EXPECT_EQ(after["console"], before["console"]);
  EXPECT_EQ(SessionWindows(after), SessionWindows(before));
}

// Read before anything opens: no game data and no server are needed.
TEST(SessionReplayFile, ADamagedRecordingEndsTheReplayWithItsFault) {
  TempDir scratch;
  const fs::path cut = scratch.path() / "cut.qvrec";
  std::vector<RecordedEvent> events{{RecordKind::Open, 0, {}}, {RecordKind::Server, 5, {1, 2, 3, 4}}};
  const auto bytes = EncodeRecording(events);
  std::ofstream(cut, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<std::streamsize>(bytes.size() - 2));
  ChildProcess replay(BuildDir() / "quorvane",
                            {"--headless", "--data-dir", (scratch.path() / "data").string(), "--replay", cut.string()},
                            {scratch.path() / "out", scratch.path() / "err",
                             {"XDG_CONFIG_HOME=" + (scratch.path() / "config").string()}, {}});
  EXPECT_EQ(replay.Wait(60s), 8);
  EXPECT_NE(replay.Err().find("record 2 at byte 17: cut short"), std::string::npos) << replay.Err();
}

}  // namespace
}  // namespace qv::test
