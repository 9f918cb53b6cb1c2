/*
 * Decides once whether the player's files stay in the game folder or move to per-user XDG folders,
 * and turns that decision into one route per file in kPlayerFiles. PlayerFilesInputsFor gathers
 * the inputs from this process. DescribePlayerFiles reads the result back through a ClientFolder
 * for --paths, and RecordingPath applies it to --record names.
 */
#include "app/player_files.h"

#include <array>
#include <string_view>
#include <system_error>

#include "app/app_config.h"
#include "app/screenshots.h"
#include "base/settings_files.h"
#include "base/support_log.h"
#include "net/net_trace.h"
#include "platform/remembered_account.h"
#include "platform/user_settings.h"
#include "ui/frm_message_txt.h"
#include "ui/key_bindings.h"

namespace qv {
namespace fs = std::filesystem;

namespace {

// Which per-user folder a file moves to.
enum class Keeper { kConfig, kData, kPictures };

struct PlayerFile {
  std::string_view kind;  // as --paths names it
  std::string_view game_path;
  Keeper keeper;
};

// Every file the player owns. A new one is a row here; the rest of the client
// keeps using its game path.
constexpr std::array<PlayerFile, 11> kPlayerFiles = {{
    {"settings", kGameSettingsFile, Keeper::kConfig},
    {"settings", kDisplaySwitchesFile, Keeper::kConfig},
    {"settings", kOptionsFile, Keeper::kConfig},
    {"settings", kConfigMQFile, Keeper::kConfig},
    {"settings", kAppConfigFile, Keeper::kConfig},
    {"key bindings", clsCustomKeys::kFilePath, Keeper::kConfig},
    {"predefined messages", ui::clsCustomMessages::kFilePath, Keeper::kConfig},
    {"remembered account", kRememberedAccountFile, Keeper::kConfig},
    {"support log", kSupportLogFile, Keeper::kData},
    {"net trace", kNetTraceFile, Keeper::kData},
    {"screenshots", kScreenshotsFolder, Keeper::kPictures},
}};

// The last part that SplitGamePath yields, or empty when it yields none; only this name is kept
// below the per-user folder.
std::string LastComponent(std::string_view game_path) {
  const std::vector<std::string> parts = SplitGamePath(game_path);
  return parts.empty() ? std::string() : parts.back();
}

// The error_code form of fs::equivalent gives false instead of throwing when either path is
// missing.
bool SameFolder(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  return fs::equivalent(a, b, ec);
}

}  // namespace

PlayerFiles DecidePlayerFiles(const PlayerFilesInputs& in) {
  PlayerFiles files;
  // The cases are tried in order. An installed shared folder sends the files out even when it is
  // writable. Only a writable folder of the player's own returns here with no routes.
  if (in.installed_folder && SameFolder(in.game_folder, *in.installed_folder)) {
    files.why = "the game folder is the installed shared one";
  } else if (!in.game_folder_writable) {
    files.why = "the game folder cannot be written";
  } else {
    files.why = "the game folder is the player's own and writable";
    return files;
  }
  // Both the config and data homes are needed. Without either, the reason gains a note and
  // in_user_folders stays false.
  if (!in.xdg.config_home || !in.xdg.data_home) {
    files.why += ", but neither HOME nor the XDG folders are set: everything stays in the game folder";
    return files;
  }
  files.in_user_folders = true;
  const fs::path config = *in.xdg.config_home / "quorvane";
  const fs::path data = *in.xdg.data_home / "quorvane";
  // With no pictures folder, screenshots go to the data folder instead, as
  // $XDG_DATA_HOME/quorvane/Screenshots.
  const fs::path pictures = in.xdg.pictures ? *in.xdg.pictures / "quorvane" : data / "Screenshots";
  for (const PlayerFile& file : kPlayerFiles) {
    PlayerFileRoute route{std::string(file.game_path), {}, file.keeper == Keeper::kConfig};
    switch (file.keeper) {
      case Keeper::kConfig: route.place = config / LastComponent(file.game_path); break;
      case Keeper::kData: route.place = data / LastComponent(file.game_path); break;
      // The screenshots route is a folder, so it takes the pictures folder itself rather than a
      // name below it.
      case Keeper::kPictures: route.place = pictures; break;
    }
    files.routes.push_back(std::move(route));
  }
  files.recordings = data;
  return files;
}

PlayerFilesInputs PlayerFilesInputsFor(const fs::path& game_folder) {
  return PlayerFilesInputs{game_folder, InstalledGameFolder(), FolderIsWritable(game_folder), XdgFoldersOfThisUser()};
}

fs::path RecordingPath(const PlayerFiles& files, const fs::path& asked) {
  // A name that has a folder part, or a decision with no recordings folder, is used as given. A
  // bare "run.rec" becomes $XDG_DATA_HOME/quorvane/run.rec.
  if (!files.recordings || asked.has_parent_path()) return asked;
  return *files.recordings / asked;
}

std::string DescribePlayerFiles(const ClientFolder& folder, const PlayerFiles& files) {
  std::string text = "game folder: " + folder.Root().string() + "\n";
  text += std::string(files.in_user_folders ? "player's files: per-user folders (" : "player's files: game folder (") +
          files.why + ")\n";
  for (const PlayerFile& file : kPlayerFiles) {
    std::string where;
    // If several routes match, the last one wins. A file with no route falls back to the folder's
    // own resolution of its game path.
    for (const PlayerFileRoute& route : folder.PlayerFileRoutes())
      if (route.game_path == file.game_path) where = route.place.string();
    if (where.empty()) where = folder.Resolve(file.game_path).string();
    text += std::string(file.kind) + ": " + where + "\n";
  }
  text += "recordings (--record NAME): " +
          (files.recordings ? files.recordings->string() : std::string("as given, from the current folder")) + "\n";
  // The last-game-folder line appears only when UserSettingsFile yields a path.
  if (const auto store = UserSettingsFile()) text += "last game folder used: " + store->string() + "\n";
  return text;
}

}  // namespace qv
