#pragma once
// The world as the client sees it, written as JSON when the client ends
// (--dump), for end-to-end tests and bug reports. Texts are Windows-1252
// inside the client and UTF-8 in the file.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace qv {

class CharList;
struct UserState;

struct ConsoleRecord {
  std::string text;
  std::uint8_t r = 255, g = 255, b = 255;
  bool bold = false, italic = false;
};

// How many console lines the dump keeps, newest last.
inline constexpr std::size_t kDumpConsoleLines = 200;

struct WorldPicture {
  const UserState& user;
  const CharList& chars;
  std::span<const ConsoleRecord> console;  // the last lines are written
  std::vector<std::string> windows;        // names of the open windows
};

// {"map", "map_name", "player": {...}, "characters": [...], "console": [...],
//  "windows": [...]}
std::string StateDumpJson(const WorldPicture& picture);
bool WriteStateDump(const std::filesystem::path& file, const WorldPicture& picture, std::string* error);

}  // namespace qv
