/*
 * Tests saving and loading the client folder path in settings.ini. The file sits under
 * XDG_CONFIG_HOME when that is absolute, otherwise under HOME/.config. The fixture points both
 * variables at a temporary folder and puts back their earlier values when each test ends.
 */
#include "platform/user_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "base/temp_dir.h"

namespace qv {
namespace {

// Points XDG_CONFIG_HOME and HOME at a temporary folder for one test.
class UserSettingsTest : public ::testing::Test {
 protected:
  // The old values are remembered before they are overwritten, so the destructor can restore them.
  UserSettingsTest() {
    Remember("XDG_CONFIG_HOME");
    Remember("HOME");
    setenv("XDG_CONFIG_HOME", (dir_.path() / "config").c_str(), 1);
    setenv("HOME", (dir_.path() / "home").c_str(), 1);
  }
  // A variable that was unset before the test is unset again, not set to empty.
  ~UserSettingsTest() override {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }
  void Remember(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
  }

  test::TempDir dir_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Saving adds a trailing separator and writes a Path key under the Init section with CRLF line
// ends.
TEST_F(UserSettingsTest, ClientFolderPathRoundTripsUnderXdgConfigHome) {
  EXPECT_FALSE(LoadClientFolderPath());
  ASSERT_TRUE(SaveClientFolderPath("/games/quorvane"));
  EXPECT_EQ(LoadClientFolderPath(), std::filesystem::path("/games/quorvane/"));
  EXPECT_EQ(dir_.Read("config/quorvane/settings.ini"), "[CorvalisOnlineCliente\\Init]\r\nPath=/games/quorvane/\r\n");

  ASSERT_TRUE(SaveClientFolderPath("/otra/carpeta/"));  // already ends in the separator
  EXPECT_EQ(LoadClientFolderPath(), std::filesystem::path("/otra/carpeta/"));
  // Section and key are matched regardless of case.
  EXPECT_EQ(LoadUserSetting(kUserSettingsApp, "init", "path"), "/otra/carpeta/");
}

TEST_F(UserSettingsTest, FallsBackToHomeWhenXdgConfigHomeIsUnsetOrRelative) {
  for (const char* xdg : {static_cast<const char*>(nullptr), "relative/dir"}) {
    if (xdg) {
      setenv("XDG_CONFIG_HOME", xdg, 1);
    } else {
      unsetenv("XDG_CONFIG_HOME");
    }
    EXPECT_EQ(UserSettingsFile(), dir_.path() / "home" / ".config" / "quorvane" / "settings.ini");
  }
  ASSERT_TRUE(SaveClientFolderPath("/x"));
  EXPECT_EQ(dir_.Read("home/.config/quorvane/settings.ini"), "[CorvalisOnlineCliente\\Init]\r\nPath=/x/\r\n");

  // With HOME gone and XDG_CONFIG_HOME relative, there is no settings file: saving and loading
  // both fail.
  unsetenv("HOME");
  EXPECT_FALSE(UserSettingsFile());
  EXPECT_FALSE(SaveClientFolderPath("/x"));
  EXPECT_FALSE(LoadClientFolderPath());
}

}  // namespace
}  // namespace qv
