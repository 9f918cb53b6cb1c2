// The real client on the demo kit, headless: after start-up it shows the
// connect window drawn over the kit's own picture, with its picture buttons.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "base/temp_dir.h"
#include "e2e/e2e_support.h"
#include "png_pixels.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using test::BuildDir;
using test::RunProgram;

TEST(ConnectWindow, ShownOverTheKitsPictureAfterStartUp) {
  const test::TempDir scratch;
  const fs::path& root = scratch.path();
  const fs::path kit = root / "kit", shot = root / "connect.png", log = root / "run.log";
  ASSERT_EQ(RunProgram(test::DemoDataProgram(), {kit.string()}, log), 0);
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
}

}  // namespace
}  // namespace qv
