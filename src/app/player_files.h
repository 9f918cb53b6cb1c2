#pragma once
// Where the player's own files go: the settings files of the options window,
// the key bindings, the predefined messages, the remembered account, the
// support log, the net trace, screenshots and recordings.
//
// A game folder of the player's own (writable, not the installed shared one)
// keeps all of them inside, as it always has, so a folder copied around
// carries everything with it. An installed game's shared folder, or any game
// folder this user cannot write, stays untouched: settings go to
// $XDG_CONFIG_HOME/quorvane, logs, traces and recordings to
// $XDG_DATA_HOME/quorvane, and screenshots to the desktop's pictures folder
// (in "quorvane" below it), else to "Screenshots" in the data folder. The
// game's copy of a settings file stays the default until the player saves
// his own.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/client_folder.h"
#include "platform/xdg_folders.h"

namespace qv {

struct PlayerFilesInputs {
  std::filesystem::path game_folder;
  std::optional<std::filesystem::path> installed_folder;  // InstalledGameFolder()
  bool game_folder_writable = true;
  XdgFolders xdg;
};

struct PlayerFiles {
  bool in_user_folders = false;
  std::string why;  // the reason, one line, for --paths
  std::vector<PlayerFileRoute> routes;
  // Where a --record FILE given without a folder goes; unset: as given.
  std::optional<std::filesystem::path> recordings;
};

// The one decision between the game folder and the per-user folders.
PlayerFiles DecidePlayerFiles(const PlayerFilesInputs& inputs);

// The inputs as this process sees them.
PlayerFilesInputs PlayerFilesInputsFor(const std::filesystem::path& game_folder);

// A --record FILE: a bare name goes to the recordings folder when there is one.
std::filesystem::path RecordingPath(const PlayerFiles& files, const std::filesystem::path& asked);

// For --paths: one line per kind of file, "kind: real path", and the reason.
// Writes nothing.
std::string DescribePlayerFiles(const ClientFolder& folder, const PlayerFiles& files);

}  // namespace qv
