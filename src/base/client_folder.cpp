/*
 * Maps game paths onto real files under the client folder or a player route. RouteOf finds the
 * first route whose components prefix the path, and ResolveBelow walks the remaining components
 * against the disk. Reads go through ReadRegularFile with a size limit and log every failure
 * except a missing file. ResolveForWrite creates parent folders and first copies a shared default
 * into the player's place.
 */
#include "base/client_folder.h"

#include <cstdio>
#include <fstream>
#include <system_error>

#include "base/support_log.h"
#include "base/text_encoding.h"

namespace qv {
namespace fs = std::filesystem;

ClientFolder::ClientFolder(fs::path root) : root_(std::move(root)) {}

// Example: "\INIT//Graficos.ind" gives INIT and Graficos.ind; an empty or all-slash path gives no
// components.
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

namespace {

// Each component is matched against what is on disk, exact spelling first,
// then without regard to case.
fs::path ResolveBelow(fs::path path, const std::vector<std::string>& parts) {
  bool on_disk = true;  // once a component is missing, nothing below it can exist
  for (const auto& part : parts) {
    if (part == ".") continue;
    if (part == "..") {  // game paths never leave the client folder
      continue;
    }
    std::error_code ec;
    // The case-insensitive scan runs only when the exact name is missing. The first matching entry
    // wins, and a scan error counts as no match.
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
      // An unmatched component keeps the given spelling, and later components are appended without
      // touching the disk.
      on_disk = false;
    }
    path /= part;
  }
  return path;
}

}  // namespace

const PlayerFileRoute* ClientFolder::RouteOf(std::string_view game_path, std::vector<std::string>* rest) const {
  std::vector<std::string> parts = SplitGamePath(game_path);
  // Dot components are dropped so they cannot shift the prefix comparison.
  std::erase_if(parts, [](const std::string& part) { return part == "." || part == ".."; });
  // Routes are tried in stored order and the first full prefix match wins, so a narrower route
  // must be stored before a broader one.
  for (const auto& route : routes_) {
    const std::vector<std::string> prefix = SplitGamePath(route.game_path);
    if (prefix.size() > parts.size()) continue;
    bool match = true;
    for (std::size_t i = 0; i < prefix.size() && match; ++i) match = Cp1252EqualsNoCase(prefix[i], parts[i]);
    if (!match) continue;
    rest->assign(parts.begin() + static_cast<std::ptrdiff_t>(prefix.size()), parts.end());
    return &route;
  }
  return nullptr;
}

fs::path ClientFolder::Resolve(std::string_view game_path) const {
  std::vector<std::string> rest;
  if (const PlayerFileRoute* route = RouteOf(game_path, &rest)) {
    fs::path own = ResolveBelow(route->place, rest);
    std::error_code ec;
    // A route without a shared default is used even when its file is missing. With one, the client
    // folder's file is read until the player's own copy exists.
    if (!route->shared_default || fs::exists(own, ec)) return own;
  }
  return ResolveBelow(root_, SplitGamePath(game_path));
}

bool ClientFolder::Exists(std::string_view game_path) const {
  std::error_code ec;
  return fs::is_regular_file(Resolve(game_path), ec);
}

std::optional<std::vector<std::uint8_t>> ReadRegularFile(const fs::path& file, std::uint64_t max_bytes,
                                                         std::string* why) {
  const auto fail = [&](std::string reason) -> std::optional<std::vector<std::uint8_t>> {
    if (why) *why = std::move(reason);
    return std::nullopt;
  };
  std::error_code ec;
  const fs::file_status status = fs::status(file, ec);
  // A missing file or a status error fails with an empty reason, which ReadFile does not log.
  if (ec || status.type() == fs::file_type::not_found) return fail({});
  if (status.type() != fs::file_type::regular) return fail("no es un archivo");
  const std::uint64_t size = fs::file_size(file, ec);
  if (ec) return fail("no se puede leer su tama\xF1o");
  if (size > max_bytes) {
    return fail("mide " + std::to_string(size) + " bytes, m\xE1s de los " + std::to_string(max_bytes) + " que se leen");
  }
  std::FILE* in = std::fopen(file.c_str(), "rb");
  if (!in) return fail("no se puede abrir");
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  const std::size_t got = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), in);
  const bool error = std::ferror(in) != 0;
  std::fclose(in);
  if (error) return fail("error de lectura");
  // A file that shrank meanwhile gives what it had.
  bytes.resize(got);
  return bytes;
}

std::optional<std::vector<std::uint8_t>> ClientFolder::ReadFile(std::string_view game_path,
                                                                std::uint64_t max_bytes) const {
  std::string why;
  auto bytes = ReadRegularFile(Resolve(game_path), max_bytes, &why);
  if (!bytes && !why.empty()) LogError("No se lee " + std::string(game_path) + ": " + why + ".");
  return bytes;
}

fs::path ClientFolder::ResolveForWrite(std::string_view game_path) const {
  std::vector<std::string> rest;
  const PlayerFileRoute* route = RouteOf(game_path, &rest);
  fs::path path = route ? ResolveBelow(route->place, rest) : Resolve(game_path);
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  // The default is copied only when the player has no copy yet. A copy error is logged, but the
  // player's path is still returned.
  if (route && route->shared_default && !fs::exists(path, ec)) {
    const fs::path shared = ResolveBelow(root_, SplitGamePath(game_path));
    if (fs::is_regular_file(shared, ec)) fs::copy_file(shared, path, ec);
    if (ec) LogError("No se copia " + shared.string() + " a " + path.string() + ": " + ec.message() + ".");
  }
  return path;
}

bool ClientFolder::WriteFile(std::string_view game_path, const std::vector<std::uint8_t>& bytes) const {
  // trunc replaces earlier content; a failed open or write returns false without logging.
  std::ofstream out(ResolveForWrite(game_path), std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace qv
