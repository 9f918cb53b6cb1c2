/*
 * Checks how map files become a MapGrid and how the grid then answers questions about tiles, the
 * area window, view borders and legal steps. The fixture encodes a small graphic index in memory,
 * with stills 1 to 3 and animation 5 built from them. It writes each map's bytes into a temporary
 * client folder as map 3 and loads them through LoadMapFile with hooks from FakeCharacters. Those
 * hooks act as the character table: each removal is recorded and clears the tile, and reindex
 * writes every remembered character back onto its tile. Tests can therefore check both what the
 * loader asked for and what the grid holds afterwards.
 */
#include "world/map_grid.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <vector>

#include "base/log_watch.h"
#include "base/temp_dir.h"
#include "engine/graphic_index_writer.h"
#include "engine/map_writer.h"
#include "base/client_folder.h"

namespace qv {
namespace {

// Characters by index with their tiles; removal clears the tile as the
// character table does.
struct FakeCharacters {
  explicit FakeCharacters(MapGrid& g) : grid(g) {}
  // Use Place rather than setting char_index directly whenever the hooks must see the character,
  // because only characters listed in `at` can be removed or reindexed.
  void Place(std::int16_t index, int x, int y) {
    at[index] = {x, y};
    grid.At(x, y).char_index = index;
  }
  GridCharacterHooks Hooks(std::int16_t own) {
    GridCharacterHooks hooks;
    hooks.own_char_index = own;
    // The index is recorded even when it is not in `at`, so `removed` shows every removal the grid
    // asked for, including ones for unknown characters.
    hooks.remove_character = [this](std::int16_t index) {
      removed.insert(index);
      if (const auto it = at.find(index); it != at.end()) {
        grid.At(it->second.first, it->second.second).char_index = 0;
        at.erase(it);
      }
    };
    // Positions are rewritten from `at`, so a character removed earlier stays off the grid, and
    // `reindexed` counts how often the grid asked for this.
    hooks.reindex = [this] {
      ++reindexed;
      for (const auto& [index, pos] : at) grid.At(pos.first, pos.second).char_index = index;
    };
    return hooks;
  }
  MapGrid& grid;
  // Character index to its (x, y) tile; an entry is erased when that character is removed.
  std::map<std::int16_t, std::pair<int, int>> at;
  std::set<std::int16_t> removed;
  int reindexed = 0;
};

class MapGridTest : public testing::Test {
 protected:
  // chars holds a reference to grid, so grid is declared before chars and must stay the same
  // object; StepTest assigns to it in place for this reason.
  MapGridTest() : folder(dir.path()), chars(grid) {
    GraphicIndexWriter w;
    for (int i = 1; i <= 3; ++i) w.AddStill({i, 1, 0, 0, 32, 32});
    w.AddAnimation({5, {1, 2, 3}, 300.0f});
    w.SetCount(20000);
    ReadGraphicIndexBytes(w.Encode(), graphics);
  }
  // Every load is map number 3, so the file is always Mapa3.map; own becomes the hooks' own
  // character index.
  bool Load(const std::vector<std::uint8_t>& bytes, std::int16_t own = 0) {
    dir.Write("RECURSOS/MAPAS/Mapa3.map", bytes);
    return LoadMapFile(folder, 3, grid, graphics, chars.Hooks(own));
  }

  test::TempDir dir;
  ClientFolder folder;
  GraphicIndex graphics;
  MapGrid grid;
  FakeCharacters chars;
  test::LogWatch log_watch;
  std::vector<std::string>& log = log_watch.lines;
};

TEST_F(MapGridTest, TileRecordsFollowTheirFlags) {
  MapFileData map;
  map.Version = 7;
  map.At(1, 1) = {true, {5, 2, 3, 1}, 4};  // flags 31: 11 bytes
  map.At(2, 1) = {false, {2, 0, 0, 0}, 0};   // flags 0: 3 bytes
  map.At(100, 100) = {false, {1, 0, 3, 0}, 0};
  const auto bytes = EncodeMapFile(map);
  // Tiles are stored x first. The record for (1, 1) begins at kMapTilesOffset with flags 31: one
  // flag byte, four 2-byte layers and a 2-byte trigger make 11 bytes. So (2, 1) starts 11 bytes
  // later with flags 0, and its layer 1 index follows at once.
  EXPECT_EQ(bytes[kMapTilesOffset], 31);
  EXPECT_EQ(bytes[kMapTilesOffset + 11], 0);
  EXPECT_EQ(bytes[kMapTilesOffset + 12], 2);  // layer 1 of tile (2, 1)

  ASSERT_TRUE(Load(bytes));
  EXPECT_EQ(grid.map_version, 7);
  EXPECT_EQ(grid.last_loaded_map, 3);
  const MapBlock& first = grid.At(1, 1);
  EXPECT_EQ(first.blocked, 1);
  EXPECT_EQ(first.layer[0].grh_index, 5);
  EXPECT_EQ(first.layer[0].started, 1);  // map animations run on their own
  EXPECT_EQ(first.layer[0].loops, -1);
  EXPECT_EQ(first.layer[1].started, 0);  // a still never runs
  EXPECT_EQ(first.layer[3].grh_index, 1);
  EXPECT_EQ(first.trigger, 4);
  // Trigger 4 is one of the roof triggers 1, 2 and 4 checked in WaterAndRoofTests.
  EXPECT_TRUE(grid.IsUnderRoof(1, 1));
  EXPECT_EQ(grid.At(2, 1).layer[0].grh_index, 2);
  EXPECT_EQ(grid.At(2, 1).blocked, 0);
  EXPECT_EQ(grid.At(100, 100).layer[2].grh_index, 3);
  EXPECT_TRUE(log.empty());
}

TEST_F(MapGridTest, LoadingReplacesLayersAndEmptiesCharactersAndObjects) {
  MapFileData first;
  first.At(10, 10) = {true, {1, 2, 3, 3}, 1};
  ASSERT_TRUE(Load(EncodeMapFile(first)));
  chars.Place(1, 50, 50);  // the player's own
  chars.Place(2, 10, 10);
  grid.At(10, 10).object.grh_index = 3;
  grid.At(10, 10).damage.active = true;

  MapFileData second;
  second.At(10, 10) = {false, {2, 0, 0, 0}, 0};
  ASSERT_TRUE(Load(EncodeMapFile(second), 1));
  const MapBlock& tile = grid.At(10, 10);
  EXPECT_EQ(tile.layer[0].grh_index, 2);
  EXPECT_EQ(tile.layer[1].grh_index, 0);  // bit clear: the old detail is gone
  EXPECT_EQ(tile.layer[3].grh_index, 0);
  EXPECT_EQ(tile.blocked, 0);
  EXPECT_EQ(tile.trigger, 0);
  EXPECT_EQ(tile.object.grh_index, 0);
  EXPECT_TRUE(tile.damage.active);  // not the map file's business
  EXPECT_EQ(chars.removed, (std::set<std::int16_t>{1, 2}));  // the player's own too
  EXPECT_EQ(grid.At(50, 50).char_index, 0);
}

TEST_F(MapGridTest, MissingOrShortFilesLoadWhatIsWholeAndLeaveTheRestEmpty) {
  MapFileData full;
  for (auto& t : full.Tiles) t = {true, {1, 2, 0, 0}, 2};
  const auto bytes = EncodeMapFile(full);
  // Every tile is blocked, with layers 1 and 2 and a trigger, so each record is the same 7 bytes;
  // the blocked bit adds no bytes.
  const std::size_t tile_size = 1 + 2 + 2 + 2;  // flags, layer 1, layer 2, trigger

  struct Case {
    const char* name;
    std::size_t length;
    int whole_tiles;
  };
  const Case cases[] = {
      {"empty file", 0, 0},
      {"header cut", 100, 0},
      {"no tile", kMapTilesOffset, 0},
      {"half the map and a byte", kMapTilesOffset + 5000 * tile_size + 1, 5000},
      {"last tile cut", bytes.size() - 1, kMapTileCount - 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Reloading the full map first makes every tile non-empty, so a zero after the failed load
    // shows the loader cleared that tile.
    ASSERT_TRUE(Load(bytes));  // the previous map had every tile set
    chars.Place(9, 99, 99);
    log.clear();
    // A cut file must fail and log exactly one line, yet keep each tile read whole: 5000 tiles of
    // 7 bytes plus one stray byte leave tiles 0 to 4999 set.
    EXPECT_FALSE(Load({bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(c.length)}));
    EXPECT_EQ(log.size(), 1u);
    // The probes are the first tile, the last whole one, the first missing one and the final tile;
    // with whole_tiles 0 the second probe is -1 and is skipped.
    for (int i : {0, c.whole_tiles - 1, c.whole_tiles, kMapTileCount - 1}) {
      if (i < 0) continue;
      // Index i is x = i % 100 + 1 and y = i / 100 + 1, so index 5000 is (1, 51).
      const MapBlock& t = grid.At(i % 100 + 1, i / 100 + 1);
      const bool whole = i < c.whole_tiles;
      EXPECT_EQ(t.layer[0].grh_index, whole ? 1 : 0) << "tile " << i;
      EXPECT_EQ(t.layer[1].grh_index, whole ? 2 : 0) << "tile " << i;
      EXPECT_EQ(t.blocked, whole ? 1 : 0) << "tile " << i;
    }
    EXPECT_EQ(grid.At(99, 99).char_index, 0);
  }

  ASSERT_TRUE(Load(bytes));
  // A missing file also fails and clears the grid, yet last_loaded_map still becomes 4.
  EXPECT_FALSE(LoadMapFile(folder, 4, grid, graphics, chars.Hooks(0)));  // no Mapa4.map
  EXPECT_EQ(grid.At(1, 1).layer[0].grh_index, 0);
  EXPECT_EQ(grid.last_loaded_map, 4);
}

TEST_F(MapGridTest, AreaWindowDropsWhatLiesOutside) {
  chars.Place(1, 50, 30);  // the player's own, outside on purpose
  chars.Place(2, 40, 17);
  chars.Place(3, 40, 18);
  chars.Place(4, 63, 10);
  chars.Place(5, 36, 1);
  grid.At(62, 17).object.grh_index = 1;
  grid.At(62, 18).object.grh_index = 1;
  grid.At(35, 5).object.grh_index = 1;

  // Each coordinate is rounded down to a multiple of 9, then 9 is taken off, and the window spans
  // 26 more: x 50 gives 45 - 9 = 36 to 62, and y 7 gives 0 - 9 = -9 to 17.
  ApplyAreaWindow(grid, 50, 7, chars.Hooks(1));
  EXPECT_EQ(grid.area.min_x, 36);
  EXPECT_EQ(grid.area.max_x, 62);
  EXPECT_EQ(grid.area.min_y, -9);
  EXPECT_EQ(grid.area.max_y, 17);
  // Both bounds are inclusive: 2 at y 17 and 5 at x 36 stay, 3 at y 18 and 4 at x 63 go, and own
  // character 1 stays although y 30 is outside.
  EXPECT_EQ(chars.removed, (std::set<std::int16_t>{3, 4}));
  EXPECT_EQ(grid.At(50, 30).char_index, 1);
  EXPECT_EQ(grid.At(40, 17).char_index, 2);
  EXPECT_EQ(grid.At(62, 17).object.grh_index, 1);
  // Objects follow the same window, so (62, 18) and (35, 5) are cleared.
  EXPECT_EQ(grid.At(62, 18).object.grh_index, 0);
  EXPECT_EQ(grid.At(35, 5).object.grh_index, 0);
  EXPECT_EQ(chars.reindexed, 1);

  ApplyAreaWindow(grid, 8, 99, chars.Hooks(1));
  EXPECT_EQ(grid.area.min_x, -9);
  EXPECT_EQ(grid.area.max_y, 116);  // 99 / 9 * 9 - 9 + 26
}

TEST_F(MapGridTest, WaterAndRoofTests) {
  struct Case {
    std::int16_t layer1, layer2;
    bool water;
  };
  // Each water range includes both ends (1505 and 1520 are water, 1504 and 1521 are not), and a
  // nonzero layer 2, here 3, makes even 1520 not water.
  const Case cases[] = {{1504, 0, false}, {1505, 0, true},   {1520, 0, true},   {1521, 0, false},
                        {1520, 3, false}, {5665, 0, true},   {5681, 0, false},  {13547, 0, true},
                        {13562, 0, true}, {13563, 0, false}, {0, 0, false}};
  for (const auto& c : cases) {
    grid.At(5, 5).layer[0].grh_index = c.layer1;
    grid.At(5, 5).layer[1].grh_index = c.layer2;
    EXPECT_EQ(grid.IsWater(5, 5), c.water) << c.layer1 << "/" << c.layer2;
  }
  for (int trigger = 0; trigger <= 6; ++trigger) {
    grid.At(5, 5).trigger = static_cast<std::int16_t>(trigger);
    EXPECT_EQ(grid.IsUnderRoof(5, 5), trigger == 1 || trigger == 2 || trigger == 4) << trigger;
  }
  // For coordinates outside 1 to 100 the queries return false or nullptr, while At throws
  // std::out_of_range.
  EXPECT_FALSE(grid.IsWater(0, 5));
  EXPECT_FALSE(grid.IsBlocked(101, 5));
  EXPECT_EQ(grid.Find(0, 1), nullptr);
  EXPECT_THROW(grid.At(1, 101), std::out_of_range);
}

TEST(ViewBorders, FollowTheViewSize) {
  // The minimum is half the view size plus one and the maximum is 101 minus the minimum: 17 gives
  // 8 + 1 = 9 and 92, and 13 gives 7 and 94.
  const ViewBorders b = ViewBordersFor(17, 13);
  EXPECT_EQ(b.min_x, 9);
  EXPECT_EQ(b.max_x, 92);
  EXPECT_EQ(b.min_y, 7);
  EXPECT_EQ(b.max_y, 94);
}

TEST_F(MapGridTest, StepTest) {
  // The player at (50, 50) on land; the target is (51, 50).
  auto reset = [this] {
    grid = MapGrid();
    chars.at.clear();
  };
  struct Case {
    const char* name;
    std::function<void(MapGrid&, StepContext&)> setup;
    int x;
    bool allowed;
  };
  // Puts character 7 on the target tile and makes looks_of report the given head and body for any
  // index.
  auto with_char = [](int head, int body) {
    return [head, body](MapGrid& g, StepContext& s) {
      g.At(51, 50).char_index = 7;
      s.looks_of = [head, body](std::int16_t, int& h, int& b) { h = head, b = body; };
    };
  };
  // Of the looks tried, body 87 and head 500 may be passed through. Even then the step is refused
  // from a blocked tile, into water, or when invisible at rank 3 or hidden at rank 5; invisible at
  // rank 6 passes. Target x 93 is one past the 92 that ViewBordersFor(17, 13) gives.
  const std::vector<Case> cases = {
      {"free land", [](MapGrid&, StepContext&) {}, 51, true},
      {"past the view border", [](MapGrid&, StepContext&) {}, 93, false},
      {"blocked", [](MapGrid& g, StepContext&) { g.At(51, 50).blocked = 1; }, 51, false},
      {"onto water while walking", [](MapGrid& g, StepContext&) { g.At(51, 50).layer[0].grh_index = 1510; }, 51, false},
      {"onto water while sailing", [](MapGrid& g, StepContext& s) {
         g.At(51, 50).layer[0].grh_index = 1510;
         g.At(50, 50).layer[0].grh_index = 1510;
         s.sailing = true;
       }, 51, true},
      {"onto land while sailing", [](MapGrid&, StepContext& s) { s.sailing = true; }, 51, false},
      {"through body 87", with_char(1, 87), 51, true},
      {"through head 500", with_char(500, 1), 51, true},
      {"through anyone else", with_char(1, 1), 51, false},
      {"through body 87 from a blocked tile", [&](MapGrid& g, StepContext& s) {
         with_char(1, 87)(g, s);
         g.At(50, 50).blocked = 1;
       }, 51, false},
      {"through body 87 from land into water", [&](MapGrid& g, StepContext& s) {
         with_char(1, 87)(g, s);
         g.At(51, 50).layer[0].grh_index = 1510;
       }, 51, false},
      {"through body 87 while invisible with rank 3", [&](MapGrid& g, StepContext& s) {
         with_char(1, 87)(g, s);
         s.rank = 3;
         s.own_invisible = true;
       }, 51, false},
      {"through body 87 while hidden with rank 5", [&](MapGrid& g, StepContext& s) {
         with_char(1, 87)(g, s);
         s.rank = 5;
         s.hidden_marker = true;
       }, 51, false},
      {"through body 87 while invisible with rank 6", [&](MapGrid& g, StepContext& s) {
         with_char(1, 87)(g, s);
         s.rank = 6;
         s.own_invisible = true;
       }, 51, true},
  };
  for (const auto& c : cases) {
    reset();
    // A fresh StepContext at (50, 50) before each setup keeps sailing, rank and visibility flags
    // from leaking between cases.
    StepContext step;
    step.own_x = 50;
    step.own_y = 50;
    c.setup(grid, step);
    EXPECT_EQ(IsLegalStep(grid, c.x, 50, step), c.allowed) << c.name;
  }
}

}  // namespace
}  // namespace qv
