/*
 * Tests how the client folder is chosen: a command-line folder first, then the saved setting, then
 * ./data in the current folder, creating the chosen folder. A regular file in the way gives an
 * error naming it. The fixture makes a random temporary root, points XDG_CONFIG_HOME at
 * root/config so saved settings stay inside it, and makes the root the current folder. The
 * destructor undoes all three.
 */
#include "platform/sdl/client_main.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "platform/user_settings.h"

namespace qv::sdl {
namespace {

namespace fs = std::filesystem;

class ClientFolderChoice : public ::testing::Test {
 protected:
  ClientFolderChoice() {
    std::random_device rd;
    // Two random_device draws make the folder name unlikely to collide with another run.
    root_ = fs::temp_directory_path() / ("qv_folder_" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(root_ / "config");
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) saved_xdg_ = old;
    setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    old_cwd_ = fs::current_path();
    // Relative paths and ./data are resolved against the current folder, so they land in the root.
    fs::current_path(root_);
  }
  ~ClientFolderChoice() override {
    // The old working folder is restored before the root is removed.
    fs::current_path(old_cwd_);
    if (saved_xdg_) setenv("XDG_CONFIG_HOME", saved_xdg_->c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
    std::error_code ec;
    // The error_code overload keeps a failed cleanup from throwing in the destructor.
    fs::remove_all(root_, ec);
  }

  fs::path root_;
  fs::path old_cwd_;
  std::optional<std::string> saved_xdg_;
};

TEST_F(ClientFolderChoice, CommandLineThenSavedThenDataBesideTheStart) {
  std::string error;
  // Nothing given, nothing saved: ./data, created.
  auto folder = ChooseClientFolder(std::nullopt, &error);
  ASSERT_TRUE(folder) << error;
  EXPECT_EQ(*folder, root_ / "data");
  EXPECT_TRUE(fs::is_directory(root_ / "data"));

  // A saved folder (kept with a trailing separator) wins over ./data.
  ASSERT_TRUE(SaveClientFolderPath(root_ / "saved"));
  folder = ChooseClientFolder(std::nullopt, &error);
  ASSERT_TRUE(folder) << error;
  EXPECT_EQ(*folder, root_ / "saved");
  EXPECT_TRUE(fs::is_directory(root_ / "saved"));

  // --data-dir wins over both, and a relative one is made absolute.
  folder = ChooseClientFolder(std::string("given/kit"), &error);
  ASSERT_TRUE(folder) << error;
  EXPECT_EQ(*folder, root_ / "given" / "kit");
}

TEST_F(ClientFolderChoice, AFileInTheWayIsAClearError) {
  std::ofstream(root_ / "taken") << "x";
  std::string error;
  // A regular file where the folder should be makes the choice fail, and the error text names the
  // path.
  EXPECT_FALSE(ChooseClientFolder(std::string("taken"), &error));
  EXPECT_NE(error.find("taken"), std::string::npos) << error;
}

}  // namespace
}  // namespace qv::sdl
