// A client folder whose player's files are kept elsewhere, and the XDG
// folders that say where.
#include <gtest/gtest.h>

#include <map>

#include "base/client_folder.h"
#include "base/temp_dir.h"
#include "platform/xdg_folders.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Fixture with two temporary folders: a game folder holding the shared files, and a player's own
// folder that receives the routed files. `game_` and `own_` are declared before `folder_`, so both
// exist when `folder_` is built from `game_.path()`.
class PlayerFileRoutesTest : public ::testing::Test {
 protected:
  PlayerFileRoutesTest() {
    game_.Write("INIT/Config.con", "shared");
    game_.Write("INIT/Graficos.ind", "g");
    // Three routes, each from a client path to a place in the own folder. As the tests show, the
    // route marked true resolves to the game's copy until the player's own copy exists. The two
    // marked false always resolve into the own folder, even when the game has a file at that path.
    folder_.SetPlayerFileRoutes({{"\\init\\Config.con", own_.path() / "Config.con", true},
                                 {"\\Pasar_Archivo_Al_Soporte.log", own_.path() / "data" / "support.log", false},
                                 {"\\Screenshots", own_.path() / "pictures", false}});
  }
  test::TempDir game_, own_;
  ClientFolder folder_{game_.path()};
};

// Lookups ignore letter case and separator style, so every spelling of the settings path names the
// same route.
TEST_F(PlayerFileRoutesTest, ASettingsFileIsTheSharedDefaultUntilThePlayerWritesHisOwn) {
  // With no own copy yet, reading resolves to the game's shared default.
  EXPECT_EQ(folder_.Resolve("\\INIT\\config.CON"), game_.path() / "INIT/Config.con");
  // Forward slashes are accepted as well as backslashes.
  EXPECT_EQ(folder_.ReadFile("/init/config.con"), (std::vector<std::uint8_t>{'s', 'h', 'a', 'r', 'e', 'd'}));

  // The first write starts from the default, so a partial write keeps the rest.
  const fs::path own = folder_.ResolveForWrite("\\Init\\Config.con");
  // Asking to write already seeds the own copy with the default's bytes, before any write happens.
  EXPECT_EQ(own, own_.path() / "Config.con");
  EXPECT_EQ(own_.Read("Config.con"), "shared");
  ASSERT_TRUE(folder_.WriteFile("\\INIT\\Config.con", {'m', 'i', 'n', 'e'}));
  EXPECT_EQ(own_.Read("Config.con"), "mine");
  // Writing only changes the own copy; the shared default stays as it was.
  EXPECT_EQ(game_.Read("INIT/Config.con"), "shared");
  // Once the own copy exists, reading prefers it.
  EXPECT_EQ(folder_.Resolve("\\INIT\\Config.con"), own);
}

TEST_F(PlayerFileRoutesTest, OwnFilesAndFoldersNeverFallBackToTheGameFolder) {
  // The game folder now holds a file at the routed path, yet lookups must not use it.
  game_.Write("Pasar_Archivo_Al_Soporte.log", "old");
  EXPECT_EQ(folder_.Resolve("\\Pasar_Archivo_Al_Soporte.log"), own_.path() / "data" / "support.log");
  EXPECT_EQ(folder_.ResolveForWrite("\\Pasar_Archivo_Al_Soporte.log"), own_.path() / "data" / "support.log");
  // Resolving for a write creates the missing parent folder of the route's target.
  EXPECT_TRUE(fs::is_directory(own_.path() / "data"));
  // A route on a folder carries what lies below it; dot-dot cannot climb out.
  EXPECT_EQ(folder_.Resolve("\\SCREENSHOTS\\a.jpg"), own_.path() / "pictures" / "a.jpg");
  // The two ".." steps after the routed folder are clamped, so the result stays inside "pictures".
  EXPECT_EQ(folder_.Resolve("\\Screenshots\\..\\..\\a.jpg"), own_.path() / "pictures" / "a.jpg");
  // Paths that only begin with the same letters are the game's.
  EXPECT_EQ(folder_.Resolve("\\ScreenshotsOld\\a.jpg"), game_.path() / "ScreenshotsOld" / "a.jpg");
  // Only the routed file in INIT moves; the other files in that folder stay the game's.
  EXPECT_EQ(folder_.Resolve("\\INIT\\Graficos.ind"), game_.path() / "INIT/Graficos.ind");
}

// Relative or empty values count as unset and fall back to the HOME-based defaults. With nothing
// set at all, both folders are empty.
TEST(XdgFolders, FromTheEnvironmentWithTheSpecsDefaults) {
  test::TempDir dir;
  const fs::path home = dir.path() / "home";
  struct Case {
    const char* name;
    std::map<std::string, std::string> env;
    std::optional<fs::path> config, data;
  } cases[] = {
      {"set", {{"HOME", home}, {"XDG_CONFIG_HOME", "/c"}, {"XDG_DATA_HOME", "/d"}}, fs::path("/c"), fs::path("/d")},
      {"defaults", {{"HOME", home}}, home / ".config", home / ".local/share"},
      {"relative values are ignored", {{"HOME", home}, {"XDG_CONFIG_HOME", "c"}, {"XDG_DATA_HOME", ""}},
       home / ".config", home / ".local/share"},
      {"nothing", {}, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    // The lambda stands in for the environment: a missing key gives nullopt, as an unset variable
    // would.
    const XdgFolders folders = XdgFoldersFrom([&](std::string_view name) -> std::optional<std::string> {
      const auto found = c.env.find(std::string(name));
      if (found == c.env.end()) return std::nullopt;
      return found->second;
    });
    EXPECT_EQ(folders.config_home, c.config) << c.name;
    EXPECT_EQ(folders.data_home, c.data) << c.name;
    // The pictures folder stays empty in every one of these cases.
    EXPECT_FALSE(folders.pictures) << c.name;
  }
}

// The parser replaces $HOME with the given home. It accepts absolute paths and rejects relative
// ones, and it ignores other keys.
TEST(XdgFolders, PicturesFolderAsXdgUserDirReadsIt) {
  const fs::path home = "/home/ana";
  struct Case {
    const char* text;
    std::optional<fs::path> expected;
  } cases[] = {
      {"# comment\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n", home / "Bilder"},
      {"XDG_PICTURES_DIR=\"/srv/fotos\"\n", fs::path("/srv/fotos")},
      {"XDG_PICTURES_DIR=\"$HOME/A\"\nXDG_PICTURES_DIR=\"$HOME/B\"\n", home / "B"},  // the last one wins
      {"XDG_MUSIC_DIR=\"$HOME/Music\"\n", std::nullopt},
      {"XDG_PICTURES_DIR=\"relative\"\n", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(UserDirFromDirsFile(c.text, "PICTURES", home), c.expected) << c.text;

  test::TempDir dir;
  // The user-dirs file is placed under the folder that XDG_CONFIG_HOME names below, so
  // XdgFoldersFrom finds it there.
  dir.Write("config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n");
  const std::map<std::string, std::string> env = {{"HOME", dir.path().string()},
                                                  {"XDG_CONFIG_HOME", (dir.path() / "config").string()}};
  const auto lookup = [&](std::string_view name) -> std::optional<std::string> {
    const auto found = env.find(std::string(name));
    if (found == env.end()) return std::nullopt;
    return found->second;
  };
  // The $HOME in the file is expanded with HOME from the same lookup.
  EXPECT_EQ(XdgFoldersFrom(lookup).pictures, dir.path() / "Fotos");
  // Pictures in HOME itself means the desktop named none.
  dir.Write("config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/\"\n");
  EXPECT_FALSE(XdgFoldersFrom(lookup).pictures);
}

}  // namespace
}  // namespace qv
