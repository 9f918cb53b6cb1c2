/*
 * Works out the user's XDG config, data and pictures folders from a variable lookup passed in.
 * XdgFoldersFrom can therefore take a made-up environment, while XdgFoldersOfThisUser reads the
 * real one. Config and data come from their variable when it is absolute, otherwise from a fixed
 * path under HOME. Pictures comes from user-dirs.dirs, then from $XDG_PICTURES_DIR, and is dropped
 * when it equals HOME. The file also tests write access and finds an installed copy's game folder
 * through /proc/self/exe.
 */
#include "platform/xdg_folders.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

namespace qv {
namespace fs = std::filesystem;

namespace {

// Relative values of the XDG variables are invalid and to be ignored.
std::optional<fs::path> Absolute(const std::optional<std::string>& value) {
  if (!value || value->empty() || value->front() != '/') return std::nullopt;
  return fs::path(*value);
}

}  // namespace

std::optional<fs::path> UserDirFromDirsFile(std::string_view text, std::string_view name,
                                            const fs::path& home) {
  const std::string key = "XDG_" + std::string(name) + "_DIR=";
  std::istringstream lines{std::string(text)};
  std::optional<fs::path> found;
  // A later matching line overwrites an earlier one, so the last setting wins.
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with(key)) continue;
    std::string value = line.substr(key.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    if (value.starts_with("$HOME")) {
      // relative_path strips the leading slash. With home /home/u, "$HOME/Pictures" becomes
      // /home/u/Pictures.
      found = home / fs::path(value.substr(5)).relative_path();
    } else if (value.starts_with("/")) {
      found = fs::path(value);
    }
  }
  // "$HOME/" is HOME itself, not a folder below it.
  if (found) found = found->lexically_normal();
  if (found && !found->has_filename() && found->has_parent_path()) found = found->parent_path();
  return found;
}

XdgFolders XdgFoldersFrom(const EnvironmentLookup& environment) {
  XdgFolders folders;
  const std::optional<fs::path> home = Absolute(environment("HOME"));
  const auto place = [&](std::string_view variable, const char* below_home) -> std::optional<fs::path> {
    if (auto set = Absolute(environment(variable))) return set;
    if (home) return *home / below_home;
    return std::nullopt;
  };
  folders.config_home = place("XDG_CONFIG_HOME", ".config");
  folders.data_home = place("XDG_DATA_HOME", ".local/share");

  if (home && folders.config_home) {
    // A missing file reads as empty text, which leaves pictures unset here.
    std::ifstream in(*folders.config_home / "user-dirs.dirs");
    std::ostringstream text;
    text << in.rdbuf();
    folders.pictures = UserDirFromDirsFile(text.str(), "PICTURES", *home);
  }
  if (!folders.pictures) folders.pictures = Absolute(environment("XDG_PICTURES_DIR"));
  if (folders.pictures && home && *folders.pictures == *home) folders.pictures.reset();
  return folders;
}

XdgFolders XdgFoldersOfThisUser() {
  return XdgFoldersFrom([](std::string_view name) -> std::optional<std::string> {
    const char* value = std::getenv(std::string(name).c_str());
    if (!value) return std::nullopt;
    return std::string(value);
  });
}

bool FolderIsWritable(const fs::path& folder) { return ::access(folder.c_str(), W_OK) == 0; }

std::optional<fs::path> InstalledGameFolder() {
  std::error_code ec;
  const fs::path program = fs::read_symlink("/proc/self/exe", ec);
  // The program must sit in a folder named bin, so /usr/bin/x leads to /usr/share/quorvane.
  if (ec || program.parent_path().filename() != "bin") return std::nullopt;
  const fs::path folder = program.parent_path().parent_path() / "share" / "quorvane";
  if (!fs::is_directory(folder, ec)) return std::nullopt;
  return folder;
}

}  // namespace qv
