// The character table's operations on the map: highest-index bookkeeping,
// steps at the map's edge, moves, and indexes outside the table.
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
