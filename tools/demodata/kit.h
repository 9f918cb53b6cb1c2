#pragma once
// The demo kit while it is being built: numbered bitmaps, the graphic index
// that points into them, and the part tables and maps that use the graphic
// indexes. Each art file adds its pictures here and hands back the numbers
// the world layout needs.
#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "canvas.h"
#include "engine/graphic_index_writer.h"
#include "engine/map_writer.h"
#include "engine/part_table_writer.h"
#include "world/trade.h"

namespace qv::demo {

// Graphic indexes the client gives a meaning of its own.
inline constexpr int kTreeTopGraphic = 735;
inline constexpr int kTreeTopFirst = 6994, kTreeTopLast = 7002;
inline constexpr int kWaterFirst = 1505, kWaterLast = 1520;  // layer 1 water
inline constexpr int kCampFireGraphic = 1521;                // fire sound near it
inline constexpr int kGoldCoinsGraphic = kGoldGraphic;       // the coins of the gold cells and the gold label
// Heads take a block of their own, so that the head file, whose digest the
// client checks, does not change when other pictures are added.
inline constexpr int kHeadGraphicsFirst = 4001, kHeadGraphicsLast = 4999;

// Floor bitmaps: the number picks the footstep sound.
inline constexpr int kGrassBitmap = 6000;       // "505.Wav" / "506.Wav"
inline constexpr int kFlowerGrassBitmap = 6001;  // same
inline constexpr int kDirtBitmap = 550;          // same
inline constexpr int kStoneBitmap = 7500;        // "23.Wav" / "24.Wav"
inline constexpr int kSandBitmap = 10139;        // "503.Wav" / "504.Wav"
inline constexpr int kWoodBitmap = 6021;         // "501.Wav" / "502.Wav"

class Kit {
 public:
  Kit();

  // Bitmap under the next free number, or under a fixed one.
  int AddBitmap(const Canvas& canvas);
  void AddBitmapAt(int number, const Canvas& canvas);
  // Still picture under the next free graphic index, or a fixed one.
  int Still(int bitmap, int x, int y, int w, int h);
  void StillAt(int index, int bitmap, int x, int y, int w, int h);
  int Animation(const std::vector<std::int32_t>& frames, float speed_ms);
  void AnimationAt(int index, const std::vector<std::int32_t>& frames, float speed_ms);

  const std::map<int, RgbImage>& Bitmaps() const { return bitmaps_; }
  GraphicIndexWriter& Graphics() { return graphics_; }

  // Part tables, numbered from 1 (element 0 is number 1).
  std::vector<BodyRecord> bodies;
  std::vector<FourHeadings> heads;
  std::vector<FourHeadings> helmets;
  std::vector<FourHeadings> weapons;
  std::vector<FourHeadings> shields;
  std::vector<EffectRecord> effects;

  std::map<int, MapFileData> maps;

 private:
  int NextFreeGraphic();
  std::map<int, RgbImage> bitmaps_;
  std::set<int> reserved_bitmaps_;
  std::set<int> used_graphics_;
  int next_bitmap_ = 1;
  int next_graphic_ = 1;
  GraphicIndexWriter graphics_;
};

// A floor type: a seamless 128x128 texture cut into 4x4 tiles.
struct FloorTiles {
  std::array<std::int16_t, 16> tiles{};
  std::int16_t At(int x, int y) const { return tiles[static_cast<std::size_t>((y % 4) * 4 + (x % 4))]; }
};

// Overlays on a tile that borders another floor: index by the side mask
// (1 north, 2 east, 4 south, 8 west), 0 unused.
using EdgeOverlays = std::array<std::int16_t, 16>;

struct TerrainArt {
  FloorTiles grass, flower_grass, dirt, sand, stone, wood, water;
  EdgeOverlays grass_edges{}, shore{};
  std::vector<std::int16_t> details;  // small layer 2 pictures: flowers, pebbles, tufts
  std::vector<std::int16_t> beach_details;  // shells, a starfish, pebbles
};

struct HouseStyle {
  // Roof pieces by row kind (0 north eave, 1 north slope, 2 ridge, 3 south slope,
  // 4 south eave) and column kind (0 west end, 1 middle, 2 east end).
  std::array<std::array<std::int16_t, 3>, 5> roof{};
  std::int16_t facade = 0, facade_window = 0, door = 0, wall_top = 0;
};

struct ObjectArt {
  std::vector<std::int16_t> trees;  // tall pictures on the tree-top indexes
  std::int16_t bush = 0, rock = 0, barrel = 0, crate = 0, well = 0, sign = 0, fence = 0, lamp = 0;
  std::array<HouseStyle, 2> houses{};
  std::int16_t camp_fire = 0;
  // Items: graphic index of each object number (element 0 is object 1).
  std::vector<std::int16_t> items;
};

struct CharacterArt {
  int ghost_body = 87, ghost_head = 500;
  std::vector<int> people_bodies;     // body numbers of dressed people
  std::vector<int> creature_bodies;   // bodies drawn without a head
  // The village's keepers: smith, merchant, banker, carpenter, exchange keeper.
  std::vector<int> keeper_bodies;
};

// The art, in the order the kit builds it.
TerrainArt DrawTerrain(Kit& kit);
ObjectArt DrawObjects(Kit& kit);
CharacterArt DrawCharacters(Kit& kit);
void DrawEffects(Kit& kit);

// The maps, filled into kit.maps.
void LayOutWorld(Kit& kit, const TerrainArt& terrain, const ObjectArt& objects, const CharacterArt& characters);

// Sounds and music as files: name -> bytes.
std::map<std::string, std::vector<std::uint8_t>> MakeSounds();
std::map<std::string, std::vector<std::uint8_t>> MakeMidiTunes();
// PCM of the menu tune for the MP3 (mono, 22050 Hz).
std::vector<std::int16_t> RenderMenuTune();

}  // namespace qv::demo
