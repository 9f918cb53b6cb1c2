#pragma once
// Writer of the map files "\RECURSOS\MAPAS\MapaN.map", and a decoder of the
// same files for tools and the development server.
//
// After the 10,000 tile records, where the client stops reading, a map may
// carry a world block that only the server side uses: the start tile, the
// tile exits to other maps, the objects lying on the ground and the creatures
// that live there. Layout (little-endian):
//   "QVW1"; Byte start x, Byte start y (0, 0 = none);
//   Integer exit count, each: Byte x, Byte y, Integer map, Byte x, Byte y;
//   Integer object count, each: Byte x, Byte y, Integer graphic index,
//     Integer object number (record of "\INIT\Obj.dat"), Integer amount;
//   Integer creature count, each: Byte x, Byte y, Integer creature number
//     (record of "\INIT\NPC.dat"), Integer body, Integer head, Byte heading,
//     String name (Integer length and Windows-1252 bytes).
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "world/map_grid.h"

namespace qv {


struct MapTileRecord {
  bool Blocked = false;
  std::array<std::int16_t, 4> Layers{};  // graphic indexes of layers 1..4
  std::int16_t Trigger = 0;
};

struct MapExit {
  std::uint8_t X = 0, Y = 0;
  std::int16_t Map = 0;
  std::uint8_t DestX = 0, DestY = 0;
};

struct MapGroundObject {
  std::uint8_t X = 0, Y = 0;
  std::int16_t Graphic = 0;
  std::int16_t ObjectNumber = 0;
  std::int16_t Amount = 1;
};

struct MapCreature {
  std::uint8_t X = 0, Y = 0;
  std::int16_t Number = 0;
  std::int16_t Body = 0, Head = 0;
  std::uint8_t Heading = 3;
  std::string Name;
};

struct MapWorldBlock {
  std::uint8_t StartX = 0, StartY = 0;
  std::vector<MapExit> Exits;
  std::vector<MapGroundObject> Objects;
  std::vector<MapCreature> Creatures;
};

struct MapFileData {
  std::int16_t Version = 1;
  // Row by row: index (y - 1) * 100 + (x - 1).
  std::vector<MapTileRecord> Tiles = std::vector<MapTileRecord>(kMapTileCount);
  std::optional<MapWorldBlock> World;

  MapTileRecord& At(int x, int y) { return Tiles[static_cast<std::size_t>(y - 1) * kMapWidth + (x - 1)]; }
  const MapTileRecord& At(int x, int y) const { return Tiles[static_cast<std::size_t>(y - 1) * kMapWidth + (x - 1)]; }
};

// Flags byte of a tile record: 1 blocked, 2/4/8 layers 2..4 present, 16 trigger present.
std::uint8_t MapTileFlags(const MapTileRecord& tile);

// Empty when the data does not hold exactly 10,000 tiles.
std::vector<std::uint8_t> EncodeMapFile(const MapFileData& map);

// Nothing when the tile records are short; a missing or damaged world block
// leaves World empty.
std::optional<MapFileData> DecodeMapFile(std::span<const std::uint8_t> bytes);

}  // namespace qv
