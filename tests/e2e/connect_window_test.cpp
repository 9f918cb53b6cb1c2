// The real client on the demo kit, headless: after start-up it shows the
// connect window drawn over the kit's own picture, with its picture buttons.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "build_config.h"
#include "png_pixels.h"

extern char** environ;

namespace qv {
namespace {

namespace fs = std::filesystem;

fs::path BuildDir() {
  const char* build = std::getenv("QV_BUILD_DIR");
  return build && *build ? fs::path(build) : fs::path(build::kBinaryDir);
}

int RunProgram(const fs::path& program, const std::vector<std::string>& args, const fs::path& log) {
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ConnectWindow, ShownOverTheKitsPictureAfterStartUp) {
  std::random_device rd;
  const fs::path root = fs::temp_directory_path() / ("qv_connect_" + std::to_string(rd()) + std::to_string(rd()));
  fs::create_directories(root);
  const fs::path kit = root / "kit", shot = root / "connect.png", log = root / "run.log";
  ASSERT_EQ(RunProgram(BuildDir() / "tools" / "demodata" / "quorvane-demodata", {kit.string()}, log), 0);
  // Port 1 refuses at once: the status probe has its answer without a server.
  ASSERT_EQ(RunProgram(BuildDir() / "quorvane",
                {"--headless", "--frames", "10", "--port", "1", "--data-dir", kit.string(), "--screenshot",
                 shot.string()},
                log),
            0);
  const auto png = test::ReadPng(shot.string());
  ASSERT_TRUE(png);

  // The window's picture is stone, not the plain look's flat colour.
  std::set<std::uint32_t> stone;
  for (int y = 60; y < 200; ++y)
    for (int x = 20; x < 260; ++x) stone.insert(png->At(x, y));
  EXPECT_GT(stone.size(), 20u);
  // The "Conectar" plate is bronze: far more red than blue.
  const std::uint32_t plate = png->At(340, 372);
  EXPECT_GT(int(plate >> 16) - int(plate & 0xFF), 30) << std::hex << plate;
  // "Offline" in red in the bottom-left corner.
  bool red = false;
  for (int y = 572; y < 592 && !red; ++y)
    for (int x = 20; x < 80 && !red; ++x) red = png->At(x, y) >> 16 > 200 && ((png->At(x, y) >> 8) & 0xFF) < 80;
  EXPECT_TRUE(red);

  std::error_code ec;
  fs::remove_all(root, ec);
}

}  // namespace
}  // namespace qv
