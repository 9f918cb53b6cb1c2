// The three demo maps: a village with houses round a stone square, a pond
// and a camp fire (map 1); a forest with a lake and a hut (map 2); a beach
// by the sea (map 3). Tile exits join them east to west.
#include <algorithm>
#include <cmath>

#include "kit.h"

namespace qv::demo {
namespace {

// The floor kind of each tile, kept apart from the pictures until Finish turns it into layer 0. Of
// these kinds, SetFloor makes only kWater block a tile.
enum class Floor { kGrass, kFlowers, kDirt, kSand, kStone, kWood, kWater };

// Objects and creatures lying about, numbered as "\INIT\Obj.dat" and "\INIT\NPC.dat" list them.
enum ObjectNumber { kGold = 1, kApple, kRedPotion, kBluePotion, kBread, kSword, kWoodShield, kIronHelmet, kBow, kStaff,
                    // Numbers run on by one from kGold = 1, so kCampFireObject is 17 and
                    // kLeaderAmulet 23. Object looks up items[number - 1] for every number but the
                    // camp fire.
                    kKey, kFish, kLogs, kRing, kScroll, kBag, kCampFireObject, kWater, kLeatherArmour, kIronIngot,
                    kSmithHammer, kSaw, kLeaderAmulet };
// Also numbered from 1; Creature stores the number as given.
enum CreatureNumber { kBatNpc = 1, kSlimeNpc, kSpiderNpc, kSmithNpc, kMerchantNpc, kGuardNpc, kBankerNpc, kCarpenterNpc,
                      kExchangeNpc, kDummyNpc, kFerrymanNpc, kCrierNpc, kQuestGiverNpc, kTrainerNpc };

// Builds one 100 by 100 map in order: floors first, then houses and fixed props, then scattered
// trees, then objects and creatures, and Finish last. Forest and ForestRim test Free, so whatever
// must stay clear of trees has to be placed before them. Object, Creature, Exit and Start come
// after and Clear any tree on their tile.
class MapBuilder {
 public:
  // terrain and objects are held by reference and must outlive the builder. seed_ plus a per-use
  // salt feeds every noise and hash call.
  MapBuilder(const TerrainArt& terrain, const ObjectArt& objects, std::uint32_t seed)
      : terrain_(terrain), objects_(objects), seed_(seed) {
    map_.World.emplace();
    // floors_ is indexed (y - 1) * 100 + (x - 1), as in FloorAt, and every tile starts as grass.
    floors_.assign(kMapTileCount, Floor::kGrass);
  }

  // Coordinates are 1-based, 1 to 100 on both axes.
  static bool OnMap(int x, int y) { return x >= 1 && x <= 100 && y >= 1 && y <= 100; }
  // No bounds check; callers test OnMap first.
  Floor FloorAt(int x, int y) const { return floors_[static_cast<std::size_t>((y - 1) * 100 + (x - 1))]; }
  MapTileRecord& Tile(int x, int y) { return map_.At(x, y); }

  void SetFloor(int x, int y, Floor f) {
    if (!OnMap(x, y)) return;
    floors_[static_cast<std::size_t>((y - 1) * 100 + (x - 1))] = f;
    // Setting a non-water floor also clears Blocked, so calling SetFloor after Put on the same
    // tile makes the prop walkable.
    Tile(x, y).Blocked = f == Floor::kWater;
  }
  void FillFloor(int x0, int y0, int x1, int y1, Floor f) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) SetFloor(x, y, f);
  }
  // A lake: water inside the ellipse, a ring of sand around it.
  void Lake(float cx, float cy, float rx, float ry, int sand = 2) {
    for (int y = 1; y <= 100; ++y)
      for (int x = 1; x <= 100; ++x) {
        // Dividing by the wobble bends the ellipse edge by the noise; a larger wobble pushes the
        // shore outward.
        const float wobble = 0.85f + 0.3f * ValueNoise(x / 3.0f, y / 3.0f, 64, seed_ + 9);
        const float d = std::hypot((x - cx) / rx, (y - cy) / ry) / wobble;
        // The sand ring is measured along the shorter radius. For the village pond (6.5 by 4.5,
        // sand 2), ring = 1 + 2 / 4.5, about 1.44, which gives about two tiles of sand across the
        // narrow axis.
        const float ring = 1 + sand / std::min(rx, ry);
        if (d <= 1) SetFloor(x, y, Floor::kWater);
        else if (d <= ring && FloorAt(x, y) != Floor::kWater) SetFloor(x, y, Floor::kSand);
      }
  }
  bool Free(int x, int y) const {
    // Free means on the map, unblocked, and with nothing on the prop layer (2) or the roof layer
    // (3).
    return OnMap(x, y) && !map_.At(x, y).Blocked && map_.At(x, y).Layers[2] == 0 && map_.At(x, y).Layers[3] == 0;
  }
  void Put(int x, int y, std::int16_t graphic, bool blocks = true) {
    if (!OnMap(x, y)) return;
    // Put writes only the prop layer and leaves the floor kind alone; blocks = false leaves a
    // walkable decoration.
    Tile(x, y).Layers[2] = graphic;
    if (blocks) Tile(x, y).Blocked = true;
  }
  void Tree(int x, int y, int variant) {
    // The variant wraps round the number of tree pictures.
    Put(x, y, objects_.trees[static_cast<std::size_t>(variant) % objects_.trees.size()]);
  }
  // Trees where the noise says forest, on grass only, kept apart.
  void Forest(int x0, int y0, int x1, int y1, float density, std::uint32_t salt) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        // Trees grow on grass and flowers only, never on roads, sand or stone.
        if (!OnMap(x, y) || (FloorAt(x, y) != Floor::kGrass && FloorAt(x, y) != Floor::kFlowers)) continue;
        // The scan runs west to east and row by row, so a tree just placed fails the west check
        // for the next tile and the north check for the one below. Trees therefore never touch on
        // those sides.
        if (!Free(x, y) || !Free(x - 1, y) || !Free(x + 1, y) || !Free(x, y - 1)) continue;
        // density is the chance per eligible tile: 0.035 means about 35 in 1000.
        if (static_cast<float>(Hash3(x, y, seed_ + salt) % 1000) / 1000.0f < density)
          Tree(x, y, static_cast<int>(Hash3(x, y, seed_ + salt + 1) % 6));
      }
  }

  void House(int x0, int y0, int w, int h, int style_index, std::int16_t inside_prop) {
    const HouseStyle& style = objects_.houses[static_cast<std::size_t>(style_index)];
    // The last row (y1) is the front wall, and the door sits at x0 + w / 2; for the house at 34,
    // 37 with w = 7 that is x = 37.
    const int x1 = x0 + w - 1, y1 = y0 + h - 1, door = x0 + w / 2;
    // The h - 1 rows above the front are roof rows. For h = 6: rows = 5 and ridge = 2, so r = 0..4
    // get kinds 0, 1, 2, 3, 4.
    const int rows = h - 1, ridge = (rows - 1) / 2;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        // The wood floor is set first because SetFloor resets Blocked; the wall lines after it
        // then block again.
        SetFloor(x, y, Floor::kWood);
        auto& t = Tile(x, y);
        if (y == y1) {
          // The front wall, with the open door in the middle.
          if (x == door) {
            // The door tile keeps the walkable state SetFloor gave it and takes its picture on
            // layer 1, which Finish leaves alone.
            t.Layers[1] = style.door;
            t.Trigger = 1;
          } else {
            // A window on every third column, starting at x0 + 1: columns x0 + 1 and x0 + 4 in a
            // 7-wide house.
            t.Layers[2] = (x - x0) % 3 == 1 ? style.facade_window : style.facade;
            t.Blocked = true;
          }
          continue;
        }
        const int r = y - y0;
        const int row_kind = r == 0 ? 0 : r == rows - 1 ? 4 : r == ridge ? 2 : r < ridge ? 1 : 3;
        const int col_kind = x == x0 ? 0 : x == x1 ? 2 : 1;
        // Every tile behind the front row gets a roof on layer 3, so Free is false there and no
        // tree lands on a house.
        t.Layers[3] = style.roof[static_cast<std::size_t>(row_kind)][static_cast<std::size_t>(col_kind)];
        // The side columns and the back row are walls and block; only the inner tiles stay
        // walkable.
        if (x == x0 || x == x1 || y == y0) {
          t.Layers[2] = style.wall_top;
          t.Blocked = true;
        } else {
          t.Trigger = 1;
        }
      }
    // The inside prop goes in the inner back-left corner, only in houses wider than 4 and taller
    // than 3.
    if (w > 4 && h > 3) Put(x0 + 1, y0 + 1, inside_prop);
    // Two dirt tiles lead out from the door.
    FillFloor(door, y1 + 1, door, y1 + 2, Floor::kDirt);
  }

  // A tree that the scattering put where something must stand gives way.
  void Clear(int x, int y) {
    auto& t = Tile(x, y);
    // Only tree pictures give way; any other prop on the tile is kept.
    if (std::find(objects_.trees.begin(), objects_.trees.end(), t.Layers[2]) == objects_.trees.end()) return;
    t.Layers[2] = 0;
    t.Blocked = false;
  }

  void Exit(int x, int y, int map, int dx, int dy) {
    Clear(x, y);
    // The target tile is (dx, dy) on map `map`; coordinates are narrowed to bytes, which 1..100
    // fits.
    map_.World->Exits.push_back({static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), static_cast<std::int16_t>(map),
                                 static_cast<std::uint8_t>(dx), static_cast<std::uint8_t>(dy)});
  }
  void Object(int x, int y, int number, int amount = 1) {
    Clear(x, y);
    // number must be at least 1, or the items lookup goes before the start.
    const std::int16_t graphic = number == kCampFireObject ? objects_.camp_fire
                                                           : objects_.items[static_cast<std::size_t>(number - 1)];
    map_.World->Objects.push_back({static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), graphic,
                                   static_cast<std::int16_t>(number), static_cast<std::int16_t>(amount)});
  }
  void Creature(int x, int y, int number, int body, int head, std::string name) {
    Clear(x, y);
    map_.World->Creatures.push_back({static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                                     static_cast<std::int16_t>(number), static_cast<std::int16_t>(body),
                                     static_cast<std::int16_t>(head), 3, std::move(name)});
  }
  // The start tile is cleared of trees like any placed thing.
  void Start(int x, int y) {
    Clear(x, y);
    map_.World->StartX = static_cast<std::uint8_t>(x);
    map_.World->StartY = static_cast<std::uint8_t>(y);
  }

  // Picks the floor pictures, softens borders, scatters small details and
  // closes the map's rim, which the view never shows the player crossing.
  MapFileData Finish() {
    for (int y = 1; y <= 100; ++y)
      for (int x = 1; x <= 100; ++x) {
        auto& t = Tile(x, y);
        // Layer 0 always follows the floor kind, whatever stands on the tile.
        t.Layers[0] = TilesOf(FloorAt(x, y)).At(x, y);
        // Tiles whose layer 1 is already set, such as doors, keep it.
        if (t.Layers[1] != 0) continue;
        const Floor f = FloorAt(x, y);
        // About 4 in 100 unobstructed tiles count as bare and may get a small detail.
        const bool bare = !t.Blocked && t.Layers[2] == 0 && Hash3(x, y, seed_ + 77) % 100 < 4;
        // Water, grass, flowers and wood get no border pictures; only plain grass can get a
        // detail.
        if (f == Floor::kWater || f == Floor::kGrass || f == Floor::kFlowers || f == Floor::kWood) {
          if (f == Floor::kGrass && bare) t.Layers[1] = terrain_.details[Hash3(x, y, seed_ + 78) % terrain_.details.size()];
          continue;
        }
        // Bits: 1 north, 2 east, 4 south, 8 west. Sand with water to the north and east gives 3,
        // picking shore[3]. Masks reach 15, so shore and grass_edges must hold 16 entries.
        const int water = SideMask(x, y, [](Floor n) { return n == Floor::kWater; });
        const int grass = SideMask(x, y, [](Floor n) { return n == Floor::kGrass || n == Floor::kFlowers; });
        // Sand by water takes a shore. Otherwise dirt, stone or sand next to grass takes a grass
        // edge. Otherwise bare sand may take a beach detail.
        if (f == Floor::kSand && water) t.Layers[1] = terrain_.shore[static_cast<std::size_t>(water)];
        else if (grass && f != Floor::kWood) t.Layers[1] = terrain_.grass_edges[static_cast<std::size_t>(grass)];
        else if (f == Floor::kSand && bare)
          t.Layers[1] = terrain_.beach_details[Hash3(x, y, seed_ + 79) % terrain_.beach_details.size()];
      }
    // Tiles with x outside 9..92 or y outside 7..94 are blocked; the exits at x = 9 and x = 92 lie
    // just inside.
    for (int y = 1; y <= 100; ++y)
      for (int x = 1; x <= 100; ++x)
        if (x < 9 || x > 92 || y < 7 || y > 94) Tile(x, y).Blocked = true;
    // map_ is returned by value.
    return map_;
  }

 private:
  template <typename Pred>
  int SideMask(int x, int y, Pred is) const {
    int mask = 0;
    // Neighbours off the map count as not matching.
    if (OnMap(x, y - 1) && is(FloorAt(x, y - 1))) mask |= 1;
    if (OnMap(x + 1, y) && is(FloorAt(x + 1, y))) mask |= 2;
    if (OnMap(x, y + 1) && is(FloorAt(x, y + 1))) mask |= 4;
    if (OnMap(x - 1, y) && is(FloorAt(x - 1, y))) mask |= 8;
    return mask;
  }
  const FloorTiles& TilesOf(Floor f) const {
    switch (f) {
      case Floor::kFlowers: return terrain_.flower_grass;
      case Floor::kDirt: return terrain_.dirt;
      case Floor::kSand: return terrain_.sand;
      case Floor::kStone: return terrain_.stone;
      case Floor::kWood: return terrain_.wood;
      case Floor::kWater: return terrain_.water;
      // kGrass falls to the default.
      default: return terrain_.grass;
    }
  }

  const TerrainArt& terrain_;
  const ObjectArt& objects_;
  std::uint32_t seed_;
  MapFileData map_;
  std::vector<Floor> floors_;
};

void FlowerPatches(MapBuilder& b, std::uint32_t seed) {
  for (int y = 1; y <= 100; ++y)
    for (int x = 1; x <= 100; ++x)
      if (b.FloorAt(x, y) == Floor::kGrass && Fbm(x / 6.0f, y / 6.0f, 32, 2, seed) > 0.68f) b.SetFloor(x, y, Floor::kFlowers);
}

// Forest belt along the reachable rim, leaving the roads open.
void ForestRim(MapBuilder& b, int road_y, bool west_road, bool east_road, std::uint32_t salt) {
  for (int y = 1; y <= 100; ++y)
    for (int x = 1; x <= 100; ++x) {
      // The band lies outside the 14..87 by 12..89 interior that the village scatters in, and
      // inside Finish's blocked rim.
      const bool rim = x < 14 || x > 87 || y < 12 || y > 89;
      // Each road keeps a five-row gap centred on road_y. The village passes west_road false,
      // closing its western rim while the east stays open to the exit.
      const bool road = std::abs(y - road_y) <= 2 && ((x < 50 && west_road) || (x >= 50 && east_road));
      if (!rim || road) continue;
      // Because y * 3 is a multiple of 3, the first test is x % 3 == 0: every third column, plus
      // about a third of the rest by hash. The west and north Free checks keep these trees from
      // touching.
      if (((x + y * 3) % 3 == 0 || Hash3(x, y, salt) % 3 == 0) && b.Free(x, y) && b.Free(x - 1, y) && b.Free(x, y - 1))
        b.Tree(x, y, static_cast<int>(Hash3(x, y, salt + 1) % 6));
    }
}

MapFileData Village(const TerrainArt& terrain, const ObjectArt& objects, const CharacterArt& characters) {
  // Each map has its own seed and salts, so the three maps' noise differs.
  MapBuilder b(terrain, objects, 1001);
  FlowerPatches(b, 1002);
  // Roads: east-west through the village to the exit, north-south through the square.
  b.FillFloor(14, 50, 92, 51, Floor::kDirt);
  b.FillFloor(50, 22, 51, 80, Floor::kDirt);
  // The stone square is laid over the crossing of the two roads.
  b.FillFloor(43, 43, 58, 58, Floor::kStone);
  b.Put(50, 47, objects.well);
  for (auto [x, y] : {std::pair{44, 44}, {57, 44}, {44, 57}, {57, 57}}) b.Put(x, y, objects.lamp);
  b.House(34, 37, 7, 6, 0, objects.barrel);
  b.House(60, 36, 8, 6, 1, objects.crate);
  b.House(33, 59, 7, 6, 1, objects.barrel);
  b.House(61, 60, 7, 5, 0, objects.crate);
  // Paths from the doors to the square: the house at 34, 37 has its door at 37 and front row 42,
  // so the path starts at row 43.
  b.FillFloor(37, 43, 49, 44, Floor::kDirt);
  b.FillFloor(52, 42, 64, 42, Floor::kDirt);
  // The pond is dug after the houses; it lies clear of them, since Lake rewrites floors.
  b.Lake(26, 79, 6.5f, 4.5f);
  for (int x = 64; x <= 74; ++x) b.Put(x, 67, objects.fence);
  b.Put(88, 48, objects.sign);
  b.Put(40, 46, objects.barrel);
  b.Put(66, 46, objects.crate);
  b.Put(41, 72, objects.bush);
  b.Put(77, 30, objects.rock);
  b.Put(20, 60, objects.rock);
  b.Put(70, 80, objects.bush);
  for (auto [x, y] : {std::pair{28, 30}, {37, 28}, {72, 24}, {80, 40}, {22, 44}, {76, 70}, {40, 86}, {60, 85}, {83, 62}, {18, 70}})
    b.Tree(x, y, x % 6);
  // Scattering comes after every house and fixed prop, so Free keeps the trees off them.
  b.Forest(14, 12, 87, 89, 0.035f, 1003);
  ForestRim(b, 50, false, true, 1004);
  b.FillFloor(64, 72, 68, 76, Floor::kDirt);
  b.Object(66, 74, kCampFireObject);
  // Amount 25: one pile of 25 gold.
  b.Object(52, 54, kGold, 25);
  b.Object(29, 31, kApple);
  // One of the three leader's amulets a clan's founder collects; the others
  // lie in the forest and on the beach.
  b.Object(76, 31, kLeaderAmulet);
  b.Object(46, 55, kRedPotion);
  b.Object(63, 74, kFish, 2);
  b.Object(55, 45, kScroll);
  // Something to eat, drink and put on a few steps from the start.
  b.Object(47, 55, kWater, 3);
  b.Object(48, 56, kBread, 2);
  b.Object(53, 56, kBluePotion);
  b.Object(45, 53, kSword);
  b.Object(44, 50, kWoodShield);
  b.Object(56, 49, kIronHelmet);
  b.Object(43, 55, kLeatherArmour);
  b.Creature(24, 74, kSlimeNpc, characters.creature_bodies[1], 0, "Babosa");
  // The names are byte strings with hex escapes for the accented letters.
  b.Creature(80, 56, kBatNpc, characters.creature_bodies[0], 0, "Murci\xE9lago");
  // The keepers round the square: smith, merchant, banker, carpenter and
  // exchange keeper, each a few steps from the start.
  b.Creature(47, 49, kSmithNpc, characters.keeper_bodies[0], 301, "Herrero");
  b.Creature(55, 52, kMerchantNpc, characters.keeper_bodies[1], 71, "Mercader");
  b.Creature(53, 48, kBankerNpc, characters.keeper_bodies[2], 102, "Banquero");
  b.Creature(45, 52, kCarpenterNpc, characters.keeper_bodies[3], 5, "Carpintero");
  b.Creature(52, 57, kExchangeNpc, characters.keeper_bodies[4], 201, "Canjeador");
  // The ferryman, who takes players to the other maps for gold, and the
  // crier, whose notice opens in its own window.
  b.Creature(48, 54, kFerrymanNpc, characters.people_bodies[2], 71, "Barquero");
  b.Creature(53, 51, kCrierNpc, characters.people_bodies[4], 5, "Pregonero");
  // The quest giver and the trainer at the square's eastern and western edges.
  b.Creature(57, 55, kQuestGiverNpc, characters.people_bodies[2], 12, "Misionero");
  b.Creature(43, 57, kTrainerNpc, characters.people_bodies[4], 301, "Entrenador");
  // Materials and tools for the smith and the carpenter.
  b.Object(46, 48, kIronIngot, 3);
  b.Object(48, 48, kSmithHammer);
  b.Object(44, 51, kSaw);
  b.Object(44, 53, kLogs, 5);
  b.Creature(88, 52, kGuardNpc, characters.people_bodies[6], 12, "Guardia");
  // Something to fight by the square: a practice dummy right south of the
  // start (the way new characters face), which never moves, and two
  // creatures roaming a little further.
  b.Creature(50, 53, kDummyNpc, characters.people_bodies[0], 0, "Mu\xF1" "eco de pr\xE1" "ctica");
  b.Creature(58, 45, kBatNpc, characters.creature_bodies[0], 0, "Murci\xE9lago");
  b.Creature(41, 47, kSlimeNpc, characters.creature_bodies[1], 0, "Babosa");
  // The start faces the dummy on the tile just south, at 50, 53.
  b.Start(50, 52);
  // The exits send a player to map 2 at x = 10 on the same row.
  b.Exit(92, 50, 2, 10, 50);
  b.Exit(92, 51, 2, 10, 51);
  return b.Finish();
}

MapFileData Forest(const TerrainArt& terrain, const ObjectArt& objects, const CharacterArt& characters) {
  MapBuilder b(terrain, objects, 2001);
  FlowerPatches(b, 2002);
  // The road runs the full width, since this map has exits on both sides.
  b.FillFloor(9, 50, 92, 51, Floor::kDirt);
  b.Lake(50, 30, 10, 6);
  b.House(62, 60, 6, 5, 1, objects.barrel);
  b.FillFloor(65, 52, 65, 59, Floor::kDirt);
  b.FillFloor(36, 60, 42, 65, Floor::kDirt);
  // A dense forest over the whole open area, laid after the lake, hut and clearing; there is no
  // separate rim belt here.
  b.Forest(9, 7, 92, 94, 0.16f, 2003);
  b.Object(39, 62, kCampFireObject);
  b.Object(41, 63, kLogs, 5);
  b.Object(30, 52, kBow);
  b.Object(70, 48, kBluePotion);
  b.Object(66, 58, kLeaderAmulet);
  b.Creature(30, 46, kSpiderNpc, characters.creature_bodies[2], 0, "Ara\xF1" "a");
  b.Creature(75, 40, kSpiderNpc, characters.creature_bodies[2], 0, "Ara\xF1" "a");
  b.Creature(55, 70, kBatNpc, characters.creature_bodies[0], 0, "Murci\xE9lago");
  // The ferryman's mate at the landing, who takes travellers back.
  b.Creature(15, 53, kFerrymanNpc, characters.people_bodies[2], 71, "Barquero");
  b.Start(12, 50);
  // Going back lands at x = 91 in the village, one tile inside its exit at 92.
  b.Exit(9, 50, 1, 91, 50);
  b.Exit(9, 51, 1, 91, 51);
  b.Exit(92, 50, 3, 10, 50);
  b.Exit(92, 51, 3, 10, 51);
  return b.Finish();
}

MapFileData Beach(const TerrainArt& terrain, const ObjectArt& objects, const CharacterArt& characters) {
  MapBuilder b(terrain, objects, 3001);
  // Sand everywhere, then grass over the western 28 columns, then water east of a wavy shore.
  b.FillFloor(1, 1, 100, 100, Floor::kSand);
  b.FillFloor(1, 1, 28, 100, Floor::kGrass);
  for (int y = 1; y <= 100; ++y) {
    // The shore column swings round 74 with the sine and the noise, each scaled by 3.
    const int shore = 74 + static_cast<int>(std::sin(y / 7.0f) * 3 + ValueNoise(0, y / 4.0f, 64, 3002) * 3);
    b.FillFloor(shore, y, 100, y, Floor::kWater);
  }
  // The road runs only from the western exit to x = 40.
  b.FillFloor(9, 50, 40, 51, Floor::kDirt);
  b.Forest(9, 7, 27, 94, 0.2f, 3003);
  for (auto [x, y] : {std::pair{40, 30}, {55, 62}, {48, 75}, {60, 20}, {66, 38}, {70, 64}, {35, 58}, {44, 44}})
    b.Put(x, y, objects.rock);
  for (auto [x, y] : {std::pair{52, 24}, {62, 48}, {45, 66}}) b.Put(x, y, objects.barrel);
  b.Put(36, 48, objects.sign);
  b.Object(58, 44, kRing);
  b.Object(41, 31, kLeaderAmulet);
  b.Object(66, 55, kKey);
  b.Object(50, 34, kGold, 60);
  b.Creature(60, 70, kSlimeNpc, characters.creature_bodies[1], 0, "Babosa");
  b.Start(12, 50);
  b.Exit(9, 50, 2, 91, 50);
  b.Exit(9, 51, 2, 91, 51);
  return b.Finish();
}

}  // namespace

// The map numbers 1 to 3 are the ones the exits name.
void LayOutWorld(Kit& kit, const TerrainArt& terrain, const ObjectArt& objects, const CharacterArt& characters) {
  kit.maps[1] = Village(terrain, objects, characters);
  kit.maps[2] = Forest(terrain, objects, characters);
  kit.maps[3] = Beach(terrain, objects, characters);
}

}  // namespace qv::demo
