#pragma once
// Every file the game reads or writes lives below one client folder. Game paths
// are written the Windows way ("\INIT\Graficos.ind", "/init/messages.txt") and
// are matched without regard to case or slash direction; this is the one place
// that turns them into real paths.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// The largest file the client reads whole (the graphic index is the largest
// such file, a few megabytes); the resource packs are read piecewise.
inline constexpr std::uint64_t kMaxClientFileBytes = 64 * 1024 * 1024;

// Reads a whole regular file of at most max_bytes, or says why not (empty
// `why` for a missing file). Never throws.
std::optional<std::vector<std::uint8_t>> ReadRegularFile(const std::filesystem::path& file, std::uint64_t max_bytes,
                                                         std::string* why = nullptr);

// A game path kept outside the client folder: an installed game's folder is
// shared and read-only, so the player's own files live elsewhere. `game_path`
// names a file or a folder (matched by whole components, without regard to
// case); what lies below it goes below `place`. A file with a shared default
// (a settings file) is read from the client folder until the player has his
// own copy, which is then made from the default before the first write, so a
// partial write keeps the rest of the default.
struct PlayerFileRoute {
  std::string game_path;
  std::filesystem::path place;
  bool shared_default = false;
};

class ClientFolder {
 public:
  ClientFolder() = default;
  explicit ClientFolder(std::filesystem::path root);

  const std::filesystem::path& Root() const { return root_; }

  // The real path of a game path. Each component is matched against what is on
  // disk, exact spelling first, then without regard to case; components that do
  // not exist keep the spelling given, so the result can be created.
  std::filesystem::path Resolve(std::string_view game_path) const;

  bool Exists(std::string_view game_path) const;

  // Whole file, or nothing when it is missing, unreadable, not a regular
  // file (a folder, a device) or larger than max_bytes; all but a missing
  // file also write one support-log line naming the file and the reason.
  std::optional<std::vector<std::uint8_t>> ReadFile(std::string_view game_path,
                                                    std::uint64_t max_bytes = kMaxClientFileBytes) const;

  // Creates missing parent folders, then writes the whole file. False on failure.
  bool WriteFile(std::string_view game_path, const std::vector<std::uint8_t>& bytes) const;

  // Resolves the path and creates its missing parent folders, for writers that
  // open the file themselves.
  std::filesystem::path ResolveForWrite(std::string_view game_path) const;

  // Without routes (a folder of the player's own) every path is below Root().
  void SetPlayerFileRoutes(std::vector<PlayerFileRoute> routes) { routes_ = std::move(routes); }
  const std::vector<PlayerFileRoute>& PlayerFileRoutes() const { return routes_; }

 private:
  // The route a game path takes and the components left below it.
  const PlayerFileRoute* RouteOf(std::string_view game_path, std::vector<std::string>* rest) const;

  std::filesystem::path root_;
  std::vector<PlayerFileRoute> routes_;
};

// Splits a game path into its components (both slash kinds, empty parts dropped).
std::vector<std::string> SplitGamePath(std::string_view game_path);

}  // namespace qv
