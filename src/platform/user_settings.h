#pragma once
// The per-user settings store: an INI file at
// $XDG_CONFIG_HOME/quorvane/settings.ini (~/.config/quorvane/settings.ini when
// XDG_CONFIG_HOME is unset or not absolute). A value stored for application A,
// section S and key K lives in the INI section "A\S" under key K, so the client
// folder path is section "CorvalisOnlineCliente\Init", key "Path".
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

inline constexpr std::string_view kUserSettingsApp = "CorvalisOnlineCliente";

// Empty when neither XDG_CONFIG_HOME nor HOME gives a place.
std::optional<std::filesystem::path> UserSettingsFile();

// Creates the folder and file as needed. False when nothing could be written.
bool SaveUserSetting(std::string_view app, std::string_view section, std::string_view key, std::string_view value);
// "" when the store, the section or the key is missing.
std::string LoadUserSetting(std::string_view app, std::string_view section, std::string_view key);

// The client folder path, saved followed by "/" at every start.
bool SaveClientFolderPath(const std::filesystem::path& folder);
// Empty when none was saved.
std::optional<std::filesystem::path> LoadClientFolderPath();

}  // namespace qv
