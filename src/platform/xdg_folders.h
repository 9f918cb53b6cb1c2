#pragma once
// The folders a Linux desktop gives each user (XDG base directories and the
// pictures folder of xdg-user-dirs), and what the client needs to know about
// its own game folder to choose between it and them.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

// Unset when neither the variable nor HOME gives an absolute place.
struct XdgFolders {
  std::optional<std::filesystem::path> config_home;  // $XDG_CONFIG_HOME, else ~/.config
  std::optional<std::filesystem::path> data_home;    // $XDG_DATA_HOME, else ~/.local/share
  // The desktop's pictures folder as `xdg-user-dir PICTURES` gives it, from
  // user-dirs.dirs or $XDG_PICTURES_DIR; unset when neither names one (the
  // tool would answer HOME itself, where nobody wants screenshots).
  std::optional<std::filesystem::path> pictures;
};

// A variable's value, or nothing when unset.
using EnvironmentLookup = std::function<std::optional<std::string>(std::string_view)>;

XdgFolders XdgFoldersFrom(const EnvironmentLookup& environment);
XdgFolders XdgFoldersOfThisUser();

// The value of XDG_<NAME>_DIR in the text of a user-dirs.dirs file, with
// "$HOME" expanded; nothing when the file does not set it.
std::optional<std::filesystem::path> UserDirFromDirsFile(std::string_view text, std::string_view name,
                                                         const std::filesystem::path& home);

// Whether this process may create files in the folder.
bool FolderIsWritable(const std::filesystem::path& folder);

// The game folder an installed copy ships, <prefix>/share/quorvane beside
// <prefix>/bin of the running program; nothing when the program is not
// installed that way.
std::optional<std::filesystem::path> InstalledGameFolder();

}  // namespace qv
