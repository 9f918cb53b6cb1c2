// quorvane-worldshot on the demo kit: the night shot is darker than the day
// shot, and a roof fades away when the player walks under it but stays while
// he stands outside.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "png_pixels.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

fs::path BuildDir() {
  const char* build = std::getenv("QV_BUILD_DIR");
  return build ? fs::path(build) : fs::path();
}

class Worldshot : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::random_device rd;
    kit_ = std::make_unique<fs::path>(fs::temp_directory_path() / ("qv_worldshot_" + std::to_string(rd())));
    fs::create_directories(*kit_);
    const fs::path generator = BuildDir() / "tools" / "demodata" / "quorvane-demodata";
    ASSERT_EQ(std::system((generator.string() + " " + kit_->string() + " > /dev/null").c_str()), 0);
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    if (kit_) fs::remove_all(*kit_, ec);
    kit_.reset();
  }
  void SetUp() override {
    if (!fs::exists(Tool())) GTEST_SKIP() << "worldshot not built";
    ASSERT_NE(kit_, nullptr);
  }
  static fs::path Tool() { return BuildDir() / "tools" / "worldshot" / "quorvane-worldshot"; }

  // Runs the tool with the arguments and reads the view it wrote.
  test::PngPixels Shot(const std::string& name, const std::string& args) {
    const fs::path png = *kit_ / (name + ".png");
    const std::string command =
        Tool().string() + " --data " + kit_->string() + " --out " + png.string() + " " + args + " > /dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    auto pixels = test::ReadPng(png.string());
    EXPECT_TRUE(pixels) << png;
    return pixels.value_or(test::PngPixels{});
  }

  static double Brightness(const test::PngPixels& p) {
    double sum = 0;
    for (std::uint32_t c : p.rgb) sum += ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF);
    return p.rgb.empty() ? 0 : sum / static_cast<double>(p.rgb.size());
  }
  static int Differing(const test::PngPixels& a, const test::PngPixels& b) {
    if (a.rgb.size() != b.rgb.size()) return -1;
    int n = 0;
    for (std::size_t i = 0; i < a.rgb.size(); ++i) n += a.rgb[i] != b.rgb[i];
    return n;
  }

  static std::unique_ptr<fs::path> kit_;
};

std::unique_ptr<fs::path> Worldshot::kit_;

TEST_F(Worldshot, NightIsDarkerThanDay) {
  const auto day = Shot("day", "--pos 28,75 --chars 10 --frames 3");
  const auto night = Shot("night", "--pos 28,75 --chars 10 --frames 3 --night");
  ASSERT_EQ(day.width, 544);
  ASSERT_EQ(day.height, 416);
  EXPECT_GT(Brightness(day), 100.0) << "the view is drawn";
  EXPECT_LT(Brightness(night), 0.75 * Brightness(day));
}

TEST_F(Worldshot, RoofFadesOnlyForThePlayerUnderIt) {
  // A house stands north of (37, 43); the player steps into its doorway.
  const auto before = Shot("roof_before", "--pos 37,43 --roof-start 255 --frames 1");
  const auto outside = Shot("roof_outside", "--pos 37,43 --roof-start 255 --frames 90");
  const auto inside = Shot("roof_inside", "--pos 37,43 --enter 1 --roof-start 255 --frames 90");
  const int still = Differing(before, outside);
  ASSERT_GE(still, 0);
  EXPECT_LT(still, 4000) << "standing outside, only animations change";
  EXPECT_GT(Differing(before, inside), 20000) << "inside, the roof is gone and the view moved a tile";
  EXPECT_GT(Differing(outside, inside), 20000);
}

}  // namespace
}  // namespace qv
