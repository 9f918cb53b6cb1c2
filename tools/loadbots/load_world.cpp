/*
 * Places each bot in a box of an outer map and writes the hub and outer maps, with the hub's exit
 * column, into a client folder.
 */
#include "load_world.h"

#include "base/client_folder.h"
#include "engine/map_writer.h"
#include "world/map_grid.h"

namespace qv::loadbots {

// Four rows apart: map 2 gets row 30, map 9 row 58.
int ExitRow(int map) { return 30 + 4 * (map - 2); }

// Example: bot 95 is box 9, so map 3, box (5, 5), exit row 34.
Home HomeOf(int bot) {
  const int box = bot / kBotsPerBox;
  Home h;
  h.map = 2 + box / kBoxesPerMap;
  const int in_map = box % kBoxesPerMap;
  // Boxes at 5, 40 and 75: 27 tiles between boxes, more than a view reaches.
  h.box_x = 5 + 35 * (in_map % 3);
  h.box_y = 5 + 35 * (in_map / 3);
  h.exit_y = ExitRow(h.map);
  return h;
}

bool WriteLoadWorld(const std::filesystem::path& root) {
  const ClientFolder folder(root);
  bool ok = true;
  for (int n = kHubMap; n <= 1 + kOuterMaps; ++n) {
    if (std::filesystem::exists(folder.Resolve(MapFilePath(n)))) continue;
    MapFileData map;
    map.World = MapWorldBlock{};
    map.World->StartX = 50;
    map.World->StartY = 50;
    if (n == kHubMap)
      for (int m = 2; m <= 1 + kOuterMaps; ++m)
        map.World->Exits.push_back({static_cast<std::uint8_t>(kExitColumn), static_cast<std::uint8_t>(ExitRow(m)),
                                    static_cast<std::int16_t>(m), 50, 50});
    // The call comes before `&& ok`, so maps after a failed one are still written.
    ok = folder.WriteFile(MapFilePath(n), EncodeMapFile(map)) && ok;
  }
  return ok;
}

}  // namespace qv::loadbots
