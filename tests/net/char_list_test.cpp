// The character table's operations on the map: highest-index bookkeeping,
// steps at the map's edge, moves, indexes outside the table, and the tiles
// kept right by reindexing only what changed.
#include <algorithm>
#include <random>

#include "net_fixture.h"

namespace qv::net_test {
namespace {

struct CharsOnMap {
  World w;
  MapCharacterWorld world{w.ctx};
  CharList& chars = w.chars;
  CharsOnMap() { w.map->area = AreaWindow{1, 100, 1, 100}; }
};

TEST(CharList, HighestIndexFollowsRemovals) {
  CharsOnMap m;
  for (int i : {3, 7, 9}) m.chars.PlaceCharacter(m.world, i, 1, 1, 3, 10 + i, 10, 0, 0, 0);
  EXPECT_EQ(m.chars.HighestIndex(), 9);
  EXPECT_EQ(m.chars.CreatedCount(), 3);
  m.chars.RemoveCharacter(m.world, 9);
  EXPECT_EQ(m.chars.HighestIndex(), 7);
  m.chars.RemoveCharacter(m.world, 7);
  EXPECT_EQ(m.chars.HighestIndex(), 3);
  m.chars.RemoveCharacter(m.world, 7);  // twice: the count does not go wrong
  EXPECT_EQ(m.chars.CreatedCount(), 1);
  EXPECT_EQ(m.w.map->At(17, 10).char_index, 0);
}

TEST(CharList, StepsStopAtTheMapEdge) {
  CharsOnMap m;
  m.chars.PlaceCharacter(m.world, 5, 1, 1, 3, 99, 50, 0, 0, 0);
  m.chars.StepCharacter(m.world, 5, kHeadingEast, false);
  EXPECT_EQ(m.chars.At(5).PosX, 100);
  EXPECT_EQ(m.w.map->At(99, 50).char_index, 0);
  EXPECT_EQ(m.w.map->At(100, 50).char_index, 5);
  m.chars.StepCharacter(m.world, 5, kHeadingEast, false);
  EXPECT_EQ(m.chars.At(5).PosX, 100);
  m.chars.StepCharacter(m.world, 5, 0, false);  // no heading: no step
  EXPECT_EQ(m.chars.At(5).PosX, 100);
}

TEST(CharList, MoveTwoColumnsEast) {
  CharsOnMap m;
  m.chars.PlaceCharacter(m.world, 5, 1, 1, 1, 20, 20, 0, 0, 0);
  m.chars.SetCharacterEffect(5, 34, 1);
  m.chars.MoveCharacterTo(m.world, 5, 22, 20);
  const Char& c = m.chars.At(5);
  EXPECT_EQ(c.Heading, kHeadingEast);
  EXPECT_EQ(c.WalkOffsetX, -64.0f);
  EXPECT_EQ(c.WalkDirX, 1);
  EXPECT_EQ(c.EffectNumber, 0);  // effects that end on moving
  m.chars.MoveCharacterTo(m.world, 5, 22, 20);  // onto its own tile keeps the heading
  EXPECT_EQ(m.chars.At(5).Heading, kHeadingEast);
}

TEST(CharList, IndexesOutsideTheTableChangeNothing) {
  CharsOnMap m;
  for (int bad : {0, -1, 10001, 32767}) {
    m.chars.PlaceCharacter(m.world, bad, 1, 1, 3, 10, 10, 0, 0, 0);
    m.chars.RemoveCharacter(m.world, bad);
    m.chars.StepCharacter(m.world, bad, kHeadingNorth, false);
    m.chars.MoveCharacterTo(m.world, bad, 11, 11);
    m.chars.SetCharacterEffect(bad, 3, 1);
    EXPECT_EQ(m.chars.Find(bad), nullptr);
    EXPECT_THROW(m.chars.At(bad), std::out_of_range);
  }
  EXPECT_EQ(m.chars.HighestIndex(), 0);
  EXPECT_EQ(m.w.map->At(10, 10).char_index, 0);
  m.chars.PlaceCharacter(m.world, 10000, 1, 1, 3, 10, 10, 0, 0, 0);
  EXPECT_EQ(m.chars.HighestIndex(), 10000);
}

}  // namespace
}  // namespace qv::net_test

namespace qv::net_test {
namespace {

TEST(CharList, ResetForgetsEveryRecordTouched) {
  CharsOnMap m;
  m.chars.PlaceCharacter(m.world, 12, 1, 1, 3, 10, 10, 0, 0, 0);
  m.chars.At(9000).Name = "sin colocar";
  m.chars.Reset();
  EXPECT_EQ(m.chars.At(9000).Name, "");
  EXPECT_FALSE(m.chars.At(12).Active);
  EXPECT_EQ(m.chars.HighestIndex(), 0);
}

}  // namespace
}  // namespace qv::net_test

namespace qv::net_test {
namespace {

// The tiles as the client always had them: after every message that
// reindexes, every active character up to the highest index written into
// its tile, lowest index first.
void ReindexEveryCharacter(World& w) {
  const CharList& chars = w.chars;
  for (int i = 1; i <= chars.HighestIndex(); ++i) {
    const Char& c = chars.At(i);
    if (c.Active && IsOnMap(c.PosX, c.PosY)) w.map->At(c.PosX, c.PosY).char_index = static_cast<std::int16_t>(i);
  }
}

bool Reindexes(const Bytes& message) {
  switch (message[0]) {
    case 40: case 41: case 44: case 45: case 52: case 110: return true;
    case 43: return message[3] != 0 && message[4] != 0;  // a step to tile 0 moves nothing
    default: return false;
  }
}

// A crowd far larger than the area window, so that many share a tile, driven
// through the dispatcher by creations (new and again), steps in and out of
// the area, the player's own steps and position, erasures, looks, headings,
// area moves and a map change. Beside it runs a second world that, after
// each reindexing message, rewrites every character's tile as the client
// always did; the tiles and records of both must agree after every message.
TEST(CharList, ReindexingOnlyWhatChangedKeepsEveryTileAsAFullPassWould) {
  World fast, full;
  std::mt19937 rng(21);
  const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  constexpr int kCrowd = 1500;
  const auto create = [&](int index) {
    return Bytes(Msg(40).Int(static_cast<std::int16_t>(index)).Int(1).Int(1).Byte(3)
                     .Byte(static_cast<std::uint8_t>(pick(30, 70))).Byte(static_cast<std::uint8_t>(pick(30, 70)))
                     .Int(0).Int(0).Int(0).Int(0).Int(0).Str("Bandido").Byte(0).Byte(0));
  };
  std::vector<Bytes> stream = {Msg(52).Byte(50).Byte(50), Msg(39).Int(1)};
  for (int i = 1; i <= kCrowd; ++i) stream.push_back(create(i));
  stream.push_back(Msg(39).Int(1));
  for (int m = 0; m < 6000; ++m) {
    const int index = pick(1, kCrowd);
    const int kind = pick(0, 99);
    const auto tile = [&] { return static_cast<std::uint8_t>(pick(25, 75)); };
    if (m == 3000) {
      stream.push_back(Msg(32).Int(1).Str("Ullathorpe").Int(0));
    } else if (kind < 40) {
      stream.push_back(Msg(43).Int(static_cast<std::int16_t>(index)).Byte(tile()).Byte(tile()));
    } else if (kind < 55) {
      stream.push_back(create(index));
    } else if (kind < 65) {
      stream.push_back(Msg(41).Int(static_cast<std::int16_t>(index)));
    } else if (kind < 75) {
      stream.push_back(Msg(44).Byte(static_cast<std::uint8_t>(pick(1, 4))));
    } else if (kind < 80) {
      stream.push_back(Msg(33).Byte(tile()).Byte(tile()));
    } else if (kind < 87) {
      stream.push_back(Msg(45).Int(static_cast<std::int16_t>(index)).Int(1).Int(1).Byte(2).Int(0).Int(0).Int(0)
                           .Int(0).Int(0));
    } else if (kind < 95) {
      stream.push_back(Msg(110).Int(static_cast<std::int16_t>(index)).Byte(static_cast<std::uint8_t>(pick(1, 4))));
    } else if (kind < 97) {
      stream.push_back(Msg(52).Byte(tile()).Byte(tile()));
    } else {
      stream.push_back(Msg(43).Int(static_cast<std::int16_t>(index)).Byte(0).Byte(0));
    }
  }

  int most_active = 0;
  for (std::size_t m = 0; m < stream.size(); ++m) {
    const Bytes& message = stream[m];
    fast.Feed(message);
    full.Feed(message);
    if (Reindexes(message)) ReindexEveryCharacter(full);
    ASSERT_EQ(fast.chars.HighestIndex(), full.chars.HighestIndex()) << "message " << m;
    for (int y = 1; y <= kMapHeight; ++y)
      for (int x = 1; x <= kMapWidth; ++x)
        ASSERT_EQ(fast.map->At(x, y).char_index, full.map->At(x, y).char_index)
            << "tile " << x << "," << y << " after message " << m << " (number " << int(message[0]) << ")";
    most_active = std::max(most_active, fast.chars.CreatedCount());
  }
  EXPECT_EQ(fast.State(), full.State());
  EXPECT_EQ(most_active, kCrowd);
  EXPECT_TRUE(fast.support_log.empty()) << fast.support_log.front();
}

}  // namespace
}  // namespace qv::net_test

namespace qv::net_test {
namespace {

// Tiles written outside the character operations: a record handed out by At
// has its tile written again; a tile noted as written gets its character back.
TEST(CharList, ReindexRewritesTilesWrittenByHand) {
  CharsOnMap m;
  m.chars.PlaceCharacter(m.world, 5, 1, 1, 3, 10, 10, 0, 0, 0);
  m.chars.PlaceCharacter(m.world, 6, 1, 1, 3, 20, 20, 0, 0, 0);
  m.chars.ReindexCharacters(m.world);
  m.w.map->At(10, 10).char_index = 0;
  m.w.map->At(20, 20).char_index = 0;
  m.w.map->At(30, 30).char_index = 9;  // nobody stands there: left as it is
  m.chars.At(5);
  m.chars.NoteTileWritten(20, 20);
  m.chars.NoteTileWritten(30, 30);
  m.chars.ReindexCharacters(m.world);
  EXPECT_EQ(m.w.map->At(10, 10).char_index, 5);
  EXPECT_EQ(m.w.map->At(20, 20).char_index, 6);
  EXPECT_EQ(m.w.map->At(30, 30).char_index, 9);
}

}  // namespace
}  // namespace qv::net_test
