/*
 * Answers tile questions about the current map, loads a map file into the grid, moves the area
 * window and decides whether a step is legal. LoadMapFile reads at most kMaxMapBytes and hands
 * them to LoadMapBytes, which walks the tiles row by row and takes one record per tile until the
 * data runs out. Every tile after that point is emptied. Loading and ApplyAreaWindow take
 * characters off tiles only through GridCharacterHooks, so the character table stays in step with
 * the grid.
 */
#include "world/map_grid.h"

#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/support_log.h"
#include "base/span_reader.h"
#include "base/client_folder.h"

namespace qv {

// Half the view lies on each side of the player. For the 17x13 view, min_x = 8 + 1 = 9, max_x =
// 100 - 8 = 92, min_y = 6 + 1 = 7 and max_y = 100 - 6 = 94, which are the ViewBorders defaults.
ViewBorders ViewBordersFor(int view_tiles_x, int view_tiles_y) {
  ViewBorders b;
  b.min_x = view_tiles_x / 2 + 1;
  b.max_x = kMapWidth - view_tiles_x / 2;
  b.min_y = view_tiles_y / 2 + 1;
  b.max_y = kMapHeight - view_tiles_y / 2;
  return b;
}

MapBlock& MapGrid::At(int x, int y) {
  MapBlock* block = Find(x, y);
  if (!block) throw std::out_of_range("tile (" + std::to_string(x) + ", " + std::to_string(y) + ") off the map");
  return *block;
}

const MapBlock& MapGrid::At(int x, int y) const { return const_cast<MapGrid*>(this)->At(x, y); }

bool MapGrid::IsBlocked(int x, int y) const {
  const MapBlock* block = Find(x, y);
  // Only the value 1 counts as blocked.
  return block && block->blocked == 1;
}

bool IsWaterGraphic(std::int32_t g) {
  return (g > 1504 && g < 1521) || (g > 5664 && g < 5681) || (g > 13546 && g < 13563);
}

bool MapGrid::IsWater(int x, int y) const {
  const MapBlock* block = Find(x, y);
  // A water floor under a non-empty layer 2 does not count as water.
  return block && IsWaterGraphic(block->layer[0].grh_index) && block->layer[1].grh_index == 0;
}

bool MapGrid::IsUnderRoof(int x, int y) const {
  const MapBlock* block = Find(x, y);
  return block && (block->trigger == 1 || block->trigger == 2 || block->trigger == 4);
}

std::string MapFilePath(int map_number) {
  return "\\RECURSOS\\MAPAS\\Mapa" + std::to_string(map_number) + ".map";
}

namespace {

void RemoveTileCharacter(MapBlock& block, const GridCharacterHooks& characters) {
  const std::int16_t index = block.char_index;
  // Zero or negative means the tile has no character; the tile is cleared even when no remove hook
  // is set.
  if (index <= 0) return;
  if (characters.remove_character) characters.remove_character(index);
  block.char_index = 0;
}

// One tile record; false when the data ends inside it.
bool ReadTileRecord(SpanReader& in, MapBlock& block, const GraphicIndex& graphics) {
  // Every field is read before the tile is touched, so a record cut short leaves the tile as it
  // was, and the caller then empties it.
  std::uint8_t flags = 0;
  std::int16_t layers[kLayerCount] = {};
  std::int16_t trigger = 0;
  if (!in.ReadByte(flags) || !in.ReadInteger(layers[0])) return false;
  // Layer 1 is always present, so entry 0 is unused. A full record is 1 + 2 + 3x2 + 2 = 11 bytes.
  const std::uint8_t layer_bits[kLayerCount] = {0, kTileLayer2Bit, kTileLayer3Bit, kTileLayer4Bit};
  for (int l = 1; l < kLayerCount; ++l) {
    if ((flags & layer_bits[l]) && !in.ReadInteger(layers[l])) return false;
  }
  if ((flags & kTileTriggerBit) && !in.ReadInteger(trigger)) return false;

  block.blocked = flags & kTileBlockedBit;
  AssignGrh(block.layer[0], graphics, layers[0], GrhStart::kIfAnimated);
  for (int l = 1; l < kLayerCount; ++l) {
    if (flags & layer_bits[l]) {
      AssignGrh(block.layer[l], graphics, layers[l], GrhStart::kIfAnimated);
    } else {
      block.layer[l].grh_index = 0;
    }
  }
  block.trigger = trigger;
  return true;
}

// The loader never needs more than the header and 10,000 records of the
// largest kind; whatever a file holds past that is not read into memory.
constexpr std::size_t kMaxMapBytes = kMapTilesOffset + kMapTileCount * 11;

std::optional<std::vector<std::uint8_t>> ReadMapBytes(const ClientFolder& folder, const std::string& path) {
  std::ifstream in(folder.Resolve(path), std::ios::binary);
  if (!in) return std::nullopt;
  // A file shorter than the buffer is not an error. Only a bad stream gives nothing, and gcount
  // trims the vector to the bytes actually read, possibly to none.
  std::vector<std::uint8_t> bytes(kMaxMapBytes);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (in.bad()) return std::nullopt;
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

void EmptyTile(MapBlock& block) {
  block.blocked = 0;
  for (auto& layer : block.layer) layer.grh_index = 0;
  block.trigger = 0;
}

}  // namespace

bool LoadMapBytes(std::span<const std::uint8_t> bytes, MapGrid& grid, const GraphicIndex& graphics,
                  const GridCharacterHooks& characters) {
  SpanReader in(bytes);
  std::int16_t version = 0;
  // A header cut short makes every tile load empty and sets the version to 0.
  bool whole = in.ReadInteger(version) && in.Skip(kMapTilesOffset - 2);
  grid.map_version = whole ? version : 0;
  int tiles_read = 0;
  for (int y = 1; y <= kMapHeight; ++y) {
    for (int x = 1; x <= kMapWidth; ++x) {
      MapBlock& block = grid.At(x, y);
      if (whole) {
        whole = ReadTileRecord(in, block, graphics);
        if (whole) ++tiles_read;
      }
      // Once one record fails, whole stays false, so tiles_read counts only the leading run of
      // complete records.
      if (!whole) EmptyTile(block);
      RemoveTileCharacter(block, characters);
      block.object.grh_index = 0;
    }
  }
  grid.info_name.clear();
  grid.info_music.clear();
  if (!whole) {
    LogError("Mapa incompleto: " + std::to_string(tiles_read) + " de " + std::to_string(kMapTileCount) +
             " baldosas");
  }
  return whole;
}

bool LoadMapFile(const ClientFolder& folder, int map_number, MapGrid& grid, const GraphicIndex& graphics,
                 const GridCharacterHooks& characters) {
  const std::string path = MapFilePath(map_number);
  const auto bytes = ReadMapBytes(folder, path);
  if (!bytes) LogError("No se encontro el mapa " + path);
  // A missing file goes through the loader as empty data, so the grid is still emptied and
  // last_loaded_map is still set.
  const bool loaded = LoadMapBytes(bytes ? std::span<const std::uint8_t>(*bytes) : std::span<const std::uint8_t>(),
                                   grid, graphics, characters);
  grid.last_loaded_map = map_number;
  return bytes && loaded;
}

void ApplyAreaWindow(MapGrid& grid, int x, int y, const GridCharacterHooks& characters) {
  AreaWindow& area = grid.area;
  // The window snaps to the 9-tile block holding the player and reaches one block back. For x =
  // 50, 50 / 9 = 5, so min_x = 45 - 9 = 36 and max_x = 62. Near the edge min_x can be negative: x
  // = 5 gives -9 to 17.
  area.min_x = static_cast<std::int16_t>((x / 9) * 9 - 9);
  area.max_x = static_cast<std::int16_t>(area.min_x + 26);
  area.min_y = static_cast<std::int16_t>((y / 9) * 9 - 9);
  area.max_y = static_cast<std::int16_t>(area.min_y + 26);

  for (int ty = 1; ty <= kMapHeight; ++ty) {
    for (int tx = 1; tx <= kMapWidth; ++tx) {
      if (area.Contains(tx, ty)) continue;
      MapBlock& block = grid.At(tx, ty);
      // The player's own character is kept even when it is outside the window.
      if (block.char_index > 0 && block.char_index != characters.own_char_index) {
        RemoveTileCharacter(block, characters);
      }
      if (block.object.grh_index > 0) block.object.grh_index = 0;
    }
  }
  if (characters.reindex) characters.reindex();
}

bool IsLegalStep(const MapGrid& grid, int x, int y, const StepContext& step) {
  if (!grid.borders.Contains(x, y)) return false;
  const MapBlock* target = grid.Find(x, y);
  if (!target || target->blocked == 1) return false;

  // An occupied tile can be entered only under four conditions. The player's own tile must be
  // unblocked, and the target's character must have the walk-through head or the walk-through
  // body. Both tiles must be alike in being water, and the player must not be rank 1 to 5 while
  // invisible or marked hidden. With no looks_of hook, head and body stay 0 and the step is
  // refused.
  if (target->char_index > 0) {
    if (grid.IsBlocked(step.own_x, step.own_y)) return false;
    int head = 0, body = 0;
    if (step.looks_of) step.looks_of(target->char_index, head, body);
    if (head != kWalkThroughHead && body != kWalkThroughBody) return false;
    if (grid.IsWater(step.own_x, step.own_y) != grid.IsWater(x, y)) return false;
    if (step.rank >= 1 && step.rank <= 5 && (step.own_invisible || step.hidden_marker)) return false;
  }
  // Every step that passes the earlier tests still needs the target's water to match sailing: land
  // while sailing is refused, and so is water on foot.
  return grid.IsWater(x, y) == step.sailing;
}

}  // namespace qv
