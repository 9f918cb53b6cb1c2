// quorvane-worldshot on the demo kit: the night shot is darker than the day
// shot, and a roof fades away when the player walks under it but stays while
// he stands outside.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/temp_dir.h"
#include "e2e/e2e_support.h"
#include "png_pixels.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

using test::BuildDir;
using test::RunProgram;

class Worldshot : public ::testing::Test {
 protected:
  // Generates the demo kit once for the whole suite in one shared scratch folder, so every test
  // reads the same kit.
  static void SetUpTestSuite() {
    scratch_ = std::make_unique<test::TempDir>();
    const fs::path generator = test::DemoDataProgram();
    ASSERT_EQ(RunProgram(generator, {Kit().string()}, scratch_->path() / "gen.log"), 0)
        << test::ReadText(scratch_->path() / "gen.log");
  }
  static void TearDownTestSuite() { scratch_.reset(); }
  void SetUp() override {
    // A missing tool skips the tests instead of failing them; the scratch check stops a test from
    // running if suite setup left scratch_ null.
    if (!fs::exists(Tool())) GTEST_SKIP() << "worldshot not built";
    ASSERT_NE(scratch_, nullptr);
  }
  static fs::path Kit() { return scratch_->path() / "kit"; }
  static fs::path Tool() { return BuildDir() / "tools" / "worldshot" / "quorvane-worldshot"; }

  // Runs the tool with the arguments and reads the view it wrote.
  test::PngPixels Shot(const std::string& name, const std::string& args) {
    // Each shot keeps its own image and log under its name, so the log of a failed run can be
    // shown.
    const fs::path png = scratch_->path() / (name + ".png"), log = scratch_->path() / (name + ".log");
    std::vector<std::string> argv{"--data", Kit().string(), "--out", png.string()};
    std::istringstream words(args);
    // The argument string is split on whitespace only, with no quoting.
    for (std::string word; words >> word;) argv.push_back(word);
    EXPECT_EQ(RunProgram(Tool(), argv, log), 0) << args << "\n" << test::ReadText(log);
    auto pixels = test::ReadPng(png.string());
    EXPECT_TRUE(pixels) << png;
    // A failed read returns an empty image, so the caller's size and pixel checks fail without
    // throwing.
    return pixels.value_or(test::PngPixels{});
  }

  static double Brightness(const test::PngPixels& p) {
    double sum = 0;
    // Adds R + G + B for each pixel, so the mean ranges from 0 to 765.
    for (std::uint32_t c : p.rgb) sum += ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF);
    // An empty image counts as 0, which avoids dividing by zero.
    return p.rgb.empty() ? 0 : sum / static_cast<double>(p.rgb.size());
  }
  static int Differing(const test::PngPixels& a, const test::PngPixels& b) {
    // -1 marks images of different sizes, so callers assert a count of at least 0 before comparing
    // it.
    if (a.rgb.size() != b.rgb.size()) return -1;
    int n = 0;
    // The comparison adds 1 for each pixel that differs.
    for (std::size_t i = 0; i < a.rgb.size(); ++i) n += a.rgb[i] != b.rgb[i];
    return n;
  }

  static std::unique_ptr<test::TempDir> scratch_;
};

// Static member definition; the suite setup fills it and the suite teardown clears it.
std::unique_ptr<test::TempDir> Worldshot::scratch_;

TEST_F(Worldshot, NightIsDarkerThanDay) {
  const auto day = Shot("day", "--pos 28,75 --chars 10 --frames 3");
  const auto night = Shot("night", "--pos 28,75 --chars 10 --frames 3 --night");
  // Both shots are compared pixel by pixel, so the expected view size is checked first.
  ASSERT_EQ(day.width, 544);
  ASSERT_EQ(day.height, 416);
  EXPECT_GT(Brightness(day), 100.0) << "the view is drawn";
  // The night shot's mean brightness must be under three quarters of the day shot's.
  EXPECT_LT(Brightness(night), 0.75 * Brightness(day));
}

TEST_F(Worldshot, RoofFadesOnlyForThePlayerUnderIt) {
  // A house stands north of (37, 43); the player steps into its doorway.
  const auto before = Shot("roof_before", "--pos 37,43 --roof-start 255 --frames 1");
  const auto outside = Shot("roof_outside", "--pos 37,43 --roof-start 255 --frames 90");
  const auto inside = Shot("roof_inside", "--pos 37,43 --enter 1 --roof-start 255 --frames 90");
  // Standing still for 90 frames must change fewer than 4000 pixels; entering the doorway must
  // change more than 20000 against either of the other two shots.
  const int still = Differing(before, outside);
  ASSERT_GE(still, 0);
  EXPECT_LT(still, 4000) << "standing outside, only animations change";
  EXPECT_GT(Differing(before, inside), 20000) << "inside, the roof is gone and the view moved a tile";
  EXPECT_GT(Differing(outside, inside), 20000);
}

}  // namespace
}  // namespace qv
