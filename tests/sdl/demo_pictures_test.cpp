// The demo kit's class emblems, head portraits and hand pointer, read the way
// the creation and head windows and the start-up read them.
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

#include "base/support_log.h"
#include "platform/sdl/sdl_pictures.h"
#include "ui/game_lists.h"

// The process environment, handed to posix_spawn so the generator runs with the test's variables.
extern char** environ;

namespace qv::sdl {
namespace {

namespace fs = std::filesystem;

// Writes the demo kit into a fresh folder once for the whole suite.
class DemoPictures : public ::testing::Test {
 protected:
  // Runs the demo-data generator found under QV_BUILD_DIR, with the output folder as its one
  // argument. The suite fails if the variable or the program is missing, the spawn or wait fails,
  // or the exit status is not zero.
  static void SetUpTestSuite() {
    const char* build = std::getenv("QV_BUILD_DIR");
    ASSERT_NE(build, nullptr) << "QV_BUILD_DIR names the build folder";
    const fs::path generator = fs::path(build) / "tools" / "demodata" / "quorvane-demodata";
    ASSERT_TRUE(fs::exists(generator)) << generator;
    std::random_device rd;
    root_ = fs::temp_directory_path() / ("qv_demo_pictures_" + std::to_string(rd()));
    const std::string out = root_.string();
    // The argument array ends with a null pointer; const_cast is needed because posix_spawn takes
    // non-const strings.
    char* argv[] = {const_cast<char*>(generator.c_str()), const_cast<char*>(out.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The generator's standard output goes to /dev/null, which keeps the test log quiet.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int status = -1;
    // waitpid runs only if the spawn succeeded, thanks to the short-circuit &&.
    const bool ran = posix_spawn(&pid, generator.c_str(), &actions, nullptr, argv, environ) == 0 &&
                     waitpid(pid, &status, 0) == pid;
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_TRUE(ran && WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // Removal uses the error_code overload, so teardown never throws.
  static void TearDownTestSuite() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  void SetUp() override {
    // A 64x64 ARGB surface backs a software renderer, giving the picture source a renderer without
    // a window.
    target_.reset(SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888));
    renderer_.reset(SDL_CreateSoftwareRenderer(target_.get()));
    ASSERT_TRUE(renderer_);
  }

  static fs::path root_;
  SurfacePtr target_;
  RendererPtr renderer_;
};

// The folder is static, shared by every test in the suite, and defined out of class.
fs::path DemoPictures::root_;

TEST_F(DemoPictures, EveryClassAndOfferedHeadHasAPicture) {
  SdlPictureSource pictures(renderer_.get(), ClientFolder(root_));
  // The paths exactly as the windows build them.
  for (const std::string_view name : ClassPictureNames) {
    SCOPED_TRACE(name);
    const ui::Picture emblem = pictures.Load("\\Recursos\\Clases\\" + std::string(name));
    ASSERT_TRUE(emblem);
    EXPECT_EQ(emblem.width, 80);
    EXPECT_EQ(emblem.height, 100);
  }
  // A set gathers the heads, so a head offered for several race and gender pairs is loaded only
  // once.
  std::set<int> heads;
  for (int race = 1; race <= kRaceCount; ++race)
    for (int gender = 1; gender <= kGenderCount; ++gender)
      for (const int head : HeadList(race, gender)) heads.insert(head);
  for (const int head : heads) {
    SCOPED_TRACE(head);
    const ui::Picture portrait = pictures.Load("\\RECURSOS\\HEAD\\" + std::to_string(head) + ".jpg");
    ASSERT_TRUE(portrait);
    EXPECT_EQ(portrait.width, 96);
    EXPECT_EQ(portrait.height, 120);
  }
}

TEST_F(DemoPictures, HandPointsWithItsFingertip) {
  const ClientFolder folder(root_);
  const PointerPicture hand = ReadPointerIcon(folder, "\\EXTRAS\\Hand.ico");
  ASSERT_TRUE(hand.pixels);
  EXPECT_EQ(hand.pixels->w, 32);
  EXPECT_EQ(hand.pixels->h, 32);
  // The fingertip: the top row's first opaque pixel, and nothing opaque above.
  EXPECT_EQ(hand.hot_y, 0);
  EXPECT_EQ(hand.hot_x, 5);
  const auto* top = static_cast<const Uint32*>(hand.pixels->pixels);
  // In ARGB8888 the alpha sits in the top 8 bits: pixel 4 of row 0 is clear and pixel 5 is opaque,
  // which gives hot_x 5.
  EXPECT_EQ(top[4] >> 24, 0u);
  EXPECT_EQ(top[5] >> 24, 255u);
}

TEST_F(DemoPictures, MissingOrDamagedPointerIsLoggedAndLeftOut) {
  const ClientFolder folder(root_);
  ASSERT_TRUE(folder.WriteFile("\\EXTRAS\\Roto.ico", std::vector<std::uint8_t>{0, 0, 1, 0, 1, 0, 32, 32}));
  std::vector<std::string> logged;
  // The observer collects every support-log line written while it is set.
  SetSupportLogObserver([&logged](std::string_view line) { logged.emplace_back(line); });
  for (const std::string_view path : {"\\EXTRAS\\Nada.ico", "\\EXTRAS\\Roto.ico"}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(ReadPointerIcon(folder, path).pixels);
    // The two paths times two readers make four failing calls; the count below expects four logged
    // lines.
    EXPECT_FALSE(LoadPointerIcon(folder, path));
  }
  // The observer is cleared, so later log lines do not reach this test's vector.
  SetSupportLogObserver({});
  EXPECT_EQ(logged.size(), 4u);
}

}  // namespace
}  // namespace qv::sdl
