/*
 * Maps game paths, separated by backslashes or slashes, to files under the root folder, and reads
 * or writes whole files in binary. Each path component is first tried as written. If that name
 * does not exist, the folder is scanned for a name that compares equal in CP1252 ignoring case.
 * Exists, ReadFile, ResolveForWrite and WriteFile all go through Resolve.
 */
#include "platform/client_folder.h"

#include <fstream>
#include <system_error>

#include "platform/text_encoding.h"

namespace qv {
namespace fs = std::filesystem;

ClientFolder::ClientFolder(fs::path root) : root_(std::move(root)) {}

// Repeated, leading and trailing separators yield no empty parts. Example:
// "\\INIT\\\\ConfigMQ.DAT" gives {"INIT", "ConfigMQ.DAT"}, and an empty path gives no parts.
std::vector<std::string> SplitGamePath(std::string_view game_path) {
  std::vector<std::string> parts;
  std::string current;
  for (char c : game_path) {
    if (c == '\\' || c == '/') {
      if (!current.empty()) parts.push_back(std::move(current));
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  if (!current.empty()) parts.push_back(std::move(current));
  return parts;
}

fs::path ClientFolder::Resolve(std::string_view game_path) const {
  fs::path path = root_;
  bool on_disk = true;  // once a component is missing, nothing below it can exist
  for (const auto& part : SplitGamePath(game_path)) {
    if (part == ".") continue;
    if (part == "..") {  // game paths never leave the client folder
      continue;
    }
    std::error_code ec;
    // Example: "\\INIT\\ConfigMQ.DAT" with "init/configmq.dat" on disk. "INIT" does not exist as
    // written, so the scan finds "init" and uses it; the same happens for the file name. The first
    // match in directory order wins.
    if (on_disk && !fs::exists(path / part, ec)) {
      std::string match;
      for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (Cp1252EqualsNoCase(name, part)) {
          match = name;
          break;
        }
      }
      if (!match.empty()) {
        path /= match;
        continue;
      }
      // From here on, the rest of the path is appended as given, without scanning folders that
      // cannot exist.
      on_disk = false;
    }
    path /= part;
  }
  return path;
}

bool ClientFolder::Exists(std::string_view game_path) const {
  std::error_code ec;
  return fs::is_regular_file(Resolve(game_path), ec);
}

std::optional<std::vector<std::uint8_t>> ClientFolder::ReadFile(std::string_view game_path) const {
  std::ifstream in(Resolve(game_path), std::ios::binary);
  // A file that cannot be opened gives nullopt; an empty file gives an empty vector.
  if (!in) return std::nullopt;
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

fs::path ClientFolder::ResolveForWrite(std::string_view game_path) const {
  fs::path path = Resolve(game_path);
  std::error_code ec;
  // Errors are ignored; if the folder could not be made, the later open fails and reports it.
  fs::create_directories(path.parent_path(), ec);
  return path;
}

bool ClientFolder::WriteFile(std::string_view game_path, const std::vector<std::uint8_t>& bytes) const {
  std::ofstream out(ResolveForWrite(game_path), std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // False when opening or writing failed, so a short write reads as failure.
  return static_cast<bool>(out);
}

}  // namespace qv
