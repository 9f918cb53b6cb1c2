/*
 * Builds a JSON snapshot of the client's world from a WorldPicture: the map and player figures,
 * every active character, the newest console lines, and each window with its controls. Every text
 * from the client is converted from Windows-1252 to UTF-8 on the way in. WriteStateDump writes
 * that text to a file and reports whether the write worked.
 */
#include "app/state_dump.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "world/char_list.h"
#include "world/user_state.h"
#include "base/text_encoding.h"

namespace qv {

// nlohmann::json objects keep their keys in a std::map by default, so each object in the output
// lists its keys alphabetically, not in the order they are set here.
std::string StateDumpJson(const WorldPicture& p) {
  using nlohmann::json;
  const UserState& u = p.user;
  json out;
  out["map"] = u.MapNumber;
  // nlohmann's dump throws on invalid UTF-8 by default, so raw Windows-1252 bytes above 127 must
  // be converted before they go into the tree.
  out["map_name"] = Cp1252ToUtf8(u.MapName);
  out["player"] = {{"char_index", u.CharIndex}, {"x", u.PosX},          {"y", u.PosY},
                   {"health", u.Health},        {"max_health", u.MaxHealth}, {"mana", u.Mana},
                   {"max_mana", u.MaxMana},     {"stamina", u.Stamina},   {"max_stamina", u.MaxStamina},
                   {"gold", u.Gold},            {"level", u.Level},       {"experience", u.Experience},
                   {"exp_to_next", u.ExpToNext}};
  json chars = json::array();
  // Every index, not only up to the highest in use: the dump must show a
  // record that the table's bookkeeping lost.
  for (int i = 1; i <= kMaxCharIndex; ++i) {
    const Char* c = p.chars.Find(i);
    // Find can return null for an empty index, and a record that exists but is not Active is also
    // left out.
    if (!c || !c->Active) continue;
    chars.push_back({{"index", i},
                     {"name", Cp1252ToUtf8(c->Name)},
                     {"x", c->PosX},
                     {"y", c->PosY},
                     {"heading", c->Heading},
                     {"body", c->BodyNumber},
                     {"head", c->HeadNumber}});
  }
  out["characters"] = std::move(chars);
  json lines = json::array();
  const std::size_t first = p.console.size() > kDumpConsoleLines ? p.console.size() - kDumpConsoleLines : 0;
  for (std::size_t i = first; i < p.console.size(); ++i) {
    const ConsoleRecord& l = p.console[i];
    // The colour is written as a three-number array [r, g, b], and the uint8_t values come out as
    // numbers.
    lines.push_back({{"text", Cp1252ToUtf8(l.text)}, {"colour", {l.r, l.g, l.b}}, {"bold", l.bold}, {"italic", l.italic}});
  }
  out["console"] = std::move(lines);
  json windows = json::array();
  for (const WindowRecord& w : p.windows) {
    json controls = json::array();
    for (const ControlRecord& c : w.controls) {
      json control = {{"name", c.name},       {"kind", c.kind}, {"visible", c.visible},
                      {"enabled", c.enabled}, {"text", Cp1252ToUtf8(c.text)}};
      // Only list and combo controls get "rows" and "selected", and only item grids get "slots".
      // Any other kind carries neither key, even if its vectors hold data.
      if (c.kind == "list" || c.kind == "combo") {
        json rows = json::array();
        for (const std::string& r : c.rows) rows.push_back(Cp1252ToUtf8(r));
        control["rows"] = std::move(rows);
        control["selected"] = c.selected;
      }
      if (c.kind == "item_grid") {
        json slots = json::array();
        for (const GridSlotRecord& g : c.slots)
          slots.push_back({{"slot", g.slot},
                           {"object", g.object},
                           {"name", Cp1252ToUtf8(g.name)},
                           {"amount", g.amount},
                           {"graphic", g.graphic},
                           {"equipped", g.equipped}});
        control["slots"] = std::move(slots);
      }
      controls.push_back(std::move(control));
    }
    windows.push_back({{"name", w.name}, {"visible", w.visible}, {"controls", std::move(controls)}});
  }
  out["windows"] = std::move(windows);
  // Indented by 2 spaces with a trailing newline, so the file ends in a line break.
  return out.dump(2) + "\n";
}

bool WriteStateDump(const std::filesystem::path& file, const WorldPicture& picture, std::string* error) {
  // Binary mode writes the newlines unchanged on every platform, and trunc replaces any earlier
  // dump.
  std::ofstream f(file, std::ios::binary | std::ios::trunc);
  f << StateDumpJson(picture);
  f.close();
  // Checked after close, so one test catches a file that failed to open, a failed write and a
  // failed close. The message is only stored when the caller passed somewhere to put it.
  if (!f) {
    if (error) *error = "cannot write " + file.string();
    return false;
  }
  return true;
}

}  // namespace qv
