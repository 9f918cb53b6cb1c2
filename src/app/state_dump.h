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

// One cell of an item grid.
struct GridSlotRecord {
  int slot = 0, object = 0;
  std::string name;
  std::int32_t amount = 0;
  int graphic = 0;
  bool equipped = false;
};

// A control of an open window as last drawn; texts Windows-1252.
struct ControlRecord {
  std::string name;
  std::string kind;  // "label", "button", "text_box", "list", "item_grid" ...
  bool visible = true;
  bool enabled = true;
  std::string text;  // caption, contents or the selected row; a password box's never
  std::vector<std::string> rows;  // lists and combo boxes
  int selected = -1;
  std::vector<GridSlotRecord> slots;  // item grids
};

struct WindowRecord {
  std::string name;
  bool visible = true;
  std::vector<ControlRecord> controls;
};

struct WorldPicture {
  const UserState& user;
  const CharList& chars;
  std::span<const ConsoleRecord> console;  // the last lines are written
  std::vector<WindowRecord> windows;       // the open windows, bottom first
};

// {"map", "map_name", "player": {...}, "characters": [...], "console": [...],
//  "windows": [{"name", "visible", "controls": [{"name", "kind", "visible",
//  "enabled", "text", ["rows", "selected"], ["slots": [{"slot", "object",
//  "name", "amount", "graphic", "equipped"}]]}]}]}
std::string StateDumpJson(const WorldPicture& picture);
bool WriteStateDump(const std::filesystem::path& file, const WorldPicture& picture, std::string* error);

}  // namespace qv
