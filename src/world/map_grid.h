#pragma once
// The one map the player is on: a fixed 100x100 grid of tiles that the map
// file fills (layers, blocked flags, triggers) and the server's messages keep
// up to date (characters, ground objects, blocked flags).
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "world/graphic_index.h"
#include "world/map_size.h"

namespace qv {

class ClientFolder;


// Layer numbers of MapBlock::layer (index 0 is layer 1).
inline constexpr int kFloorLayer = 1;    // drawn without colour key
inline constexpr int kDetailLayer = 2;   // floor details
inline constexpr int kObjectLayer = 3;   // objects and walls among the characters
inline constexpr int kRoofLayer = 4;     // roofs and tree tops
inline constexpr int kLayerCount = 4;

// Flag bits of a tile record in a map file.
inline constexpr std::uint8_t kTileBlockedBit = 1;
inline constexpr std::uint8_t kTileLayer2Bit = 2;
inline constexpr std::uint8_t kTileLayer3Bit = 4;
inline constexpr std::uint8_t kTileLayer4Bit = 8;
inline constexpr std::uint8_t kTileTriggerBit = 16;

// Map file layout: version Integer, 263-byte header, four Integers, then the
// tile records.
inline constexpr std::size_t kMapTilesOffset = 2 + kPartFileHeaderSize + 8;

// The rising damage number drawn over a tile (filled by the overhead texts).
struct DamageDisplay {
  std::int32_t value = 0;
  std::int32_t colour = 0;
  std::int32_t kind = 0;
  std::int32_t font = 0;
  std::int16_t step_counter = 0;
  std::uint8_t rise = 0;  // pixels risen so far
  bool active = false;
};

struct MapBlock {
  DamageDisplay damage;
  std::array<Grh, kLayerCount> layer{};  // layer[0] = layer 1 (floor)
  std::int16_t char_index = 0;           // character standing here; 0 = none
  Grh object;                            // ground object; grh_index 0 = none
  std::uint8_t blocked = 0;              // 1 = no one may step here
  std::int16_t trigger = 0;              // 1, 2 and 4 are roofed tiles
};

// The square of the map the server keeps the client informed about.
struct AreaWindow {
  std::int16_t min_x = 0, max_x = 0, min_y = 0, max_y = 0;

  bool Contains(int x, int y) const { return x >= min_x && x <= max_x && y >= min_y && y <= max_y; }
};

// The rectangle the player's own position stays in, so the view never shows
// tiles outside the map.
struct ViewBorders {
  int min_x = 9, max_x = 92, min_y = 7, max_y = 94;  // the standard 17x13 view

  bool Contains(int x, int y) const { return x >= min_x && x <= max_x && y >= min_y && y <= max_y; }
};
ViewBorders ViewBordersFor(int view_tiles_x, int view_tiles_y);

class MapGrid {
 public:
  MapGrid() = default;

  static constexpr bool InMap(int x, int y) { return IsOnMap(x, y); }

  // Tile (x, y), both 1..100. Throws std::out_of_range outside the map:
  // callers check coordinates from outside with InMap first.
  MapBlock& At(int x, int y);
  const MapBlock& At(int x, int y) const;
  // nullptr outside the map. Inline: the character messages reach tiles
  // through it several times each.
  MapBlock* Find(int x, int y) {
    return InMap(x, y) ? &tiles_[static_cast<std::size_t>((y - 1) * kMapWidth + (x - 1))] : nullptr;
  }
  const MapBlock* Find(int x, int y) const { return const_cast<MapGrid*>(this)->Find(x, y); }

  // Tile tests; false for a tile outside the map.
  bool IsBlocked(int x, int y) const;
  // Layer 1 one of 1505..1520, 5665..5680 or 13547..13562 with layer 2 empty.
  bool IsWater(int x, int y) const;
  // Trigger 1, 2 or 4.
  bool IsUnderRoof(int x, int y) const;

  // Current-map values kept beside the grid.
  std::int16_t map_version = 0;     // from the map file; not used
  std::int32_t last_loaded_map = 0;  // number of the map last loaded
  std::string info_name;             // map-info texts, cleared by a load
  std::string info_music;
  AreaWindow area;
  ViewBorders borders;

 private:
  // On the heap: the grid is over a megabyte.
  std::vector<MapBlock> tiles_ = std::vector<MapBlock>(kMapTileCount);
};

// Whether a graphic index is a water floor (the three water ranges).
bool IsWaterGraphic(std::int32_t layer1_grh);

// What loading a map and moving the area window need of the character
// table. `remove_character` takes a character off the map (its tile
// included); `reindex` writes every active character's index into its tile.
struct GridCharacterHooks {
  std::function<void(std::int16_t char_index)> remove_character;
  std::int16_t own_char_index = 0;
  std::function<void()> reindex;
};

// "\RECURSOS\MAPAS\Mapa<n>.map".
std::string MapFilePath(int map_number);

// Reads map `map_number` into the grid: layers (assigned to run on their
// own), blocked flags and triggers of every tile; every character on the grid
// (the player's own too) is removed and every ground object cleared. A
// missing file leaves every tile empty; a short one loads the whole tile
// records it holds and leaves the rest empty. Both are logged and give false.
bool LoadMapFile(const ClientFolder& folder, int map_number, MapGrid& grid, const GraphicIndex& graphics,
                 const GridCharacterHooks& characters);
bool LoadMapBytes(std::span<const std::uint8_t> bytes, MapGrid& grid, const GraphicIndex& graphics,
                  const GridCharacterHooks& characters);

// Moves the 27x27 area window to the player's tile (x, y) and drops the
// characters (other than the player's own) and ground objects outside it,
// then reindexes the characters.
void ApplyAreaWindow(MapGrid& grid, int x, int y, const GridCharacterHooks& characters);

// What the step test needs of the player and of the character on the target.
struct StepContext {
  int own_x = 0, own_y = 0;
  bool sailing = false;
  int rank = 0;  // the player's own character's rank
  bool own_invisible = false;
  bool hidden_marker = false;
  // Head and body numbers of the character with this index.
  std::function<void(std::int16_t char_index, int& head, int& body)> looks_of;
};

inline constexpr int kWalkThroughHead = 500;
inline constexpr int kWalkThroughBody = 87;

// Whether the player may step onto (x, y).
bool IsLegalStep(const MapGrid& grid, int x, int y, const StepContext& step);

}  // namespace qv
