/*
 * Tests DecidePlayerFiles, which decides whether player files move from the game folder to the
 * user's XDG folders. It weighs the game folder, whether that folder is writable, the installed
 * folder and the XDG folders. When files move, each listed game path gets a route into a quorvane
 * subfolder of the config, data or pictures folder, and recordings get a base folder.
 * RecordingPath and DescribePlayerFiles then read that decision, and DescribePlayerFiles also
 * reads the client folder's routes. Each test gets fresh temporary game and home folders from the
 * fixture.
 */
#include "app/player_files.h"

#include <gtest/gtest.h>

#include "base/temp_dir.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

class PlayerFilesTest : public ::testing::Test {
 protected:
  PlayerFilesInputs Inputs() const {
    PlayerFilesInputs in;
    in.game_folder = game_.path();
    // The pictures entry is left empty, so screenshots go to the data folder unless a test sets
    // it.
    in.xdg = XdgFolders{home_.path() / "config", home_.path() / "data", std::nullopt};
    return in;
  }
  // Compares route paths by exact text and returns null when the path has no route.
  const PlayerFileRoute* RouteFor(const PlayerFiles& files, std::string_view game_path) const {
    for (const auto& route : files.routes)
      if (route.game_path == game_path) return &route;
    return nullptr;
  }
  test::TempDir game_, home_;
};

TEST_F(PlayerFilesTest, OnlyTheInstalledFolderOrOneThatCannotBeWrittenSendsFilesToTheUserFolders) {
  struct Case {
    const char* name;
    bool installed, writable, has_home, expected;
  } cases[] = {
      {"a folder of the player's own", false, true, true, false},
      {"the installed shared folder, even when writable (root)", true, true, true, true},
      {"a folder this user cannot write", false, false, true, true},
      {"no HOME: nowhere else to go", true, false, false, false},
  };
  for (const auto& c : cases) {
    PlayerFilesInputs in = Inputs();
    // The installed folder is recognised through another spelling of it.
    if (c.installed) in.installed_folder = game_.path() / "." / "";
    in.game_folder_writable = c.writable;
    // An empty xdg means there is no home folder, so even the installed, unwritable folder keeps
    // its files, because there is nowhere to send them.
    if (!c.has_home) in.xdg = {};
    const PlayerFiles files = DecidePlayerFiles(in);
    EXPECT_EQ(files.in_user_folders, c.expected) << c.name;
    // Routes and a recordings folder exist exactly when files go to the user folders, and a reason
    // text is given in every case.
    EXPECT_EQ(files.routes.empty(), !c.expected) << c.name;
    EXPECT_EQ(files.recordings.has_value(), c.expected) << c.name;
    EXPECT_FALSE(files.why.empty()) << c.name;
  }
}

TEST_F(PlayerFilesTest, SettingsGoToTheConfigFolderLogsToTheDataFolderScreenshotsToPictures) {
  PlayerFilesInputs in = Inputs();
  in.game_folder_writable = false;
  PlayerFiles files = DecidePlayerFiles(in);
  const fs::path config = home_.path() / "config" / "quorvane", data = home_.path() / "data" / "quorvane";
  // Route paths are matched exactly as spelled, with mixed slashes and letter case; settings-like
  // files have a shared default, while logs and screenshots do not.
  struct Case {
    std::string_view game_path;
    fs::path place;
    bool shared_default;
  } cases[] = {
      {"\\Init\\Config.con", config / "Config.con", true},
      {"\\init\\BindKeys.bin", config / "BindKeys.bin", true},
      {"/init/messages.txt", config / "messages.txt", true},
      {"\\RECURSOS\\DATOS.MQ", config / "DATOS.MQ", true},
      {"\\Pasar_Archivo_Al_Soporte.log", data / "Pasar_Archivo_Al_Soporte.log", false},
      {"\\Traza_Red.log", data / "Traza_Red.log", false},
      {"\\Screenshots", data / "Screenshots", false},
  };
  for (const auto& c : cases) {
    const PlayerFileRoute* route = RouteFor(files, c.game_path);
    ASSERT_NE(route, nullptr) << c.game_path;
    EXPECT_EQ(route->place, c.place) << c.game_path;
    EXPECT_EQ(route->shared_default, c.shared_default) << c.game_path;
  }
  // The game's own data is never routed.
  EXPECT_EQ(RouteFor(files, "\\INIT\\Graficos.ind"), nullptr);

  // Setting a pictures folder moves only screenshots, into its own quorvane subfolder.
  in.xdg.pictures = home_.path() / "Bilder";
  files = DecidePlayerFiles(in);
  ASSERT_NE(RouteFor(files, "\\Screenshots"), nullptr);
  EXPECT_EQ(RouteFor(files, "\\Screenshots")->place, home_.path() / "Bilder" / "quorvane");

  // A bare name goes to the data folder and an absolute path is kept; with the unchanged inputs
  // the files stay put, so the name comes back as given.
  EXPECT_EQ(RecordingPath(files, "bug.rec"), data / "bug.rec");
  EXPECT_EQ(RecordingPath(files, "/tmp/bug.rec"), fs::path("/tmp/bug.rec"));
  EXPECT_EQ(RecordingPath(DecidePlayerFiles(Inputs()), "bug.rec"), fs::path("bug.rec"));
}

TEST_F(PlayerFilesTest, PathsListingNamesEveryKindAndTouchesNothing) {
  PlayerFilesInputs in = Inputs();
  in.game_folder_writable = false;
  const PlayerFiles files = DecidePlayerFiles(in);
  ClientFolder folder(game_.path());
  // The client folder gets the routes so that the listing shows the routed places.
  folder.SetPlayerFileRoutes(files.routes);
  const std::string text = DescribePlayerFiles(folder, files);
  for (std::string_view kind : {"settings: ", "key bindings: ", "predefined messages: ", "remembered account: ",
                                "support log: ", "net trace: ", "screenshots: ", "recordings"})
    EXPECT_NE(text.find(kind), std::string::npos) << kind << "\n" << text;
  // The remembered account file kv.dat is listed under the config folder.
  EXPECT_NE(text.find((home_.path() / "config" / "quorvane" / "kv.dat").string()), std::string::npos) << text;
  // Listing creates nothing; neither XDG folder exists afterwards.
  EXPECT_FALSE(fs::exists(home_.path() / "config"));
  EXPECT_FALSE(fs::exists(home_.path() / "data"));
}

}  // namespace
}  // namespace qv
