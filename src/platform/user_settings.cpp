/*
 * Reads and writes per-user settings in one INI file under the XDG config folder, placing each
 * value in an INI section built from the application and section names. The client folder path is
 * one such value, saved with a trailing slash.
 */
#include "platform/user_settings.h"

#include <cstdlib>
#include <system_error>

#include "base/ini_file.h"
#include "platform/xdg_folders.h"

namespace qv {
namespace {

constexpr std::string_view kClientSection = "Init";
constexpr std::string_view kClientFolderKey = "Path";

std::string StoreSection(std::string_view app, std::string_view section) {
  // For example, app "App" and section "Init" give the INI section "App\Init", with a single
  // backslash.
  return std::string(app) + "\\" + std::string(section);
}

}  // namespace

std::optional<std::filesystem::path> UserSettingsFile() {
  const std::optional<std::filesystem::path> base = XdgFoldersOfThisUser().config_home;
  if (!base) return std::nullopt;
  return *base / "quorvane" / "settings.ini";
}

bool SaveUserSetting(std::string_view app, std::string_view section, std::string_view key, std::string_view value) {
  const auto file = UserSettingsFile();
  if (!file) return false;
  std::error_code ec;
  // A failure here is ignored; the result of the write that follows decides what is returned.
  std::filesystem::create_directories(file->parent_path(), ec);
  return WriteIniValue(*file, StoreSection(app, section), key, value);
}

std::string LoadUserSetting(std::string_view app, std::string_view section, std::string_view key) {
  const auto file = UserSettingsFile();
  if (!file) return {};
  return ReadIniValue(*file, StoreSection(app, section), key);
}

bool SaveClientFolderPath(const std::filesystem::path& folder) {
  std::string text = folder.string();
  if (text.empty()) return false;
  // "/games/x" is saved as "/games/x/", and a path already ending in "/" is kept as it is.
  if (text.back() != '/') text.push_back('/');
  return SaveUserSetting(kUserSettingsApp, kClientSection, kClientFolderKey, text);
}

std::optional<std::filesystem::path> LoadClientFolderPath() {
  const std::string text = LoadUserSetting(kUserSettingsApp, kClientSection, kClientFolderKey);
  // An empty stored value reads the same as no value at all.
  if (text.empty()) return std::nullopt;
  return std::filesystem::path(text);
}

}  // namespace qv
