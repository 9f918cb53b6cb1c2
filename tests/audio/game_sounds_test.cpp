/*
 * Tests the sounds chosen from the map: the pair of step sounds picked by floor number, and
 * CampFireSound. On each Check, CampFireSound searches the tiles around a position with a
 * caller-supplied fire predicate and keeps one looping "fuego.wav" going while any fire is in
 * range. Most tests hand Check a RecordingWaves that logs plays and stops, while the last two
 * drive a real clsAudio through the AudioTest fixture. Because StopWave(0) stops every slot, one
 * test checks that a fire whose sound never started stops nothing else when it goes out of range.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "audio/game_sounds.h"
#include "audio_fixture.h"

namespace qv::test {
namespace {

TEST(StepSounds, FloorPicksThePair) {
  struct Case {
    int floor;
    const char* set;
    const char* clear;
  } cases[] = {
      {550, "505.Wav", "506.Wav"},   {552, "505.Wav", "506.Wav"},   {6004, "505.Wav", "506.Wav"},
      {6018, "505.Wav", "506.Wav"},  {6020, "505.Wav", "506.Wav"},  {1533, "23.Wav", "24.Wav"},
      {2508, "23.Wav", "24.Wav"},    {7508, "23.Wav", "24.Wav"},    {10139, "503.Wav", "504.Wav"},
      {10143, "503.Wav", "504.Wav"}, {6021, "501.Wav", "502.Wav"},  {553, "23.Wav", "24.Wav"},
      {6005, "23.Wav", "24.Wav"},    {10144, "23.Wav", "24.Wav"},   {0, "23.Wav", "24.Wav"},
  };
  // Floors are matched one by one: 6004, 6018 and 6020 give 505/506, while 6005 between them gives
  // the default 23/24, as do 553, 10144 and 0. The flag picks the first or the second name of each
  // pair.
  for (const auto& c : cases) {
    EXPECT_EQ(StepSoundFor(c.floor, true), c.set) << c.floor;
    EXPECT_EQ(StepSoundFor(c.floor, false), c.clear) << c.floor;
  }
}

class RecordingWaves final : public WavePlayer {
 public:
  int PlayWave(std::string_view name, int x, int y, int loop) override {
    played.push_back({std::string(name), x, y, loop});
    // Always returning 4 lets the stop test check that the slot PlayWave returned is the one later
    // stopped.
    return next_slot;
  }
  void StopWave(int slot) override { stopped.push_back(slot); }

  struct Play {
    std::string name;
    int x, y, loop;
  };
  std::vector<Play> played;
  std::vector<int> stopped;
  int next_slot = 4;
};

auto FiresAt(std::set<std::pair<int, int>> fires) {
  // The set is moved into the lambda, so the predicate owns it and is true only on the listed
  // tiles.
  return [fires = std::move(fires)](int x, int y) { return fires.count({x, y}) > 0; };
}

TEST(CampFire, RangeIsEightAcrossAndSixUpOrDown) {
  struct Case {
    int fx, fy;
    bool heard;
  } cases[] = {{58, 44, true}, {42, 56, true}, {59, 50, false}, {50, 57, false}, {50, 50, true}};
  for (const auto& c : cases) {
    RecordingWaves waves;
    CampFireSound fire;
    fire.Check(waves, 50, 50, FiresAt({{c.fx, c.fy}}));
    ASSERT_EQ(waves.played.size(), c.heard ? 1u : 0u) << c.fx << "," << c.fy;
    if (c.heard) {
      EXPECT_EQ(waves.played[0].name, "fuego.wav");
      EXPECT_EQ(waves.played[0].x, c.fx);
      EXPECT_EQ(waves.played[0].y, c.fy);
      EXPECT_EQ(waves.played[0].loop, kLoopForever);
    }
  }
}

TEST(CampFire, TwoFiresPlayOneLoopUntilNoneIsLeft) {
  RecordingWaves waves;
  CampFireSound fire;
  auto both = FiresAt({{52, 50}, {48, 49}});
  fire.Check(waves, 50, 50, both);
  // A second Check with the fire still near starts nothing new.
  fire.Check(waves, 50, 50, both);
  ASSERT_EQ(waves.played.size(), 1u);
  EXPECT_EQ(waves.played[0].x, 48);  // columns from the west first
  // One fire still in range keeps the loop going.
  fire.Check(waves, 50, 50, FiresAt({{52, 50}}));
  EXPECT_TRUE(waves.stopped.empty());
  fire.Check(waves, 50, 50, FiresAt({}));
  // The stop uses slot 4 from PlayWave, after which the object forgets both the slot and the fire.
  EXPECT_EQ(waves.stopped, std::vector<int>{4});
  EXPECT_EQ(fire.Slot(), 0);
  EXPECT_FALSE(fire.FireNear());
}

TEST(CampFire, EdgeOfTheMapIsNotSearchedBeyond) {
  RecordingWaves waves;
  CampFireSound fire;
  // From 2, 99 the range would reach x = -6 and y = 105, and the predicate fails the test if it is
  // asked about any tile outside 1 to 100.
  fire.Check(waves, 2, 99, [](int x, int y) {
    EXPECT_TRUE(x >= 1 && x <= 100 && y >= 1 && y <= 100) << x << "," << y;
    return false;
  });
  EXPECT_TRUE(waves.played.empty());
}

// Without "fuego.wav" the loop never started; walking away from the fire must
// not stop every other sound.
TEST_F(AudioTest, FireWithoutItsSoundStopsNothingElse) {
  AddSound("rain.wav", LevelWave(2205));
  const int rain = audio.PlayWave("rain.wav", 0, 0, kLoopForever);
  ASSERT_EQ(rain, 1);
  CampFireSound fire;
  // Without the file PlayWave returns 0, so the fire records slot 0.
  fire.Check(audio, 50, 50, FiresAt({{51, 51}}));
  EXPECT_EQ(fire.Slot(), 0);
  fire.Check(audio, 50, 50, FiresAt({}));
  // The rain still playing shows that no StopWave(0), which would stop every slot, was sent.
  EXPECT_TRUE(audio.Mixer()->IsPlaying(rain - 1));
}

TEST_F(AudioTest, FireLoopFollowsTheListenerAndStopsAlone) {
  AddSound("fuego.wav", LevelWave(2205));
  AddSound("rain.wav", LevelWave(2205));
  audio.SetSoundEffectsActivated(true);
  audio.MoveListener(50, 50);
  audio.PlayWave("rain.wav", 0, 0, kLoopForever);
  CampFireSound fire;
  fire.Check(audio, 50, 50, FiresAt({{55, 50}}));
  const int slot = fire.Slot();
  // Rain took slot 1, so the fire loop gets slot 2.
  ASSERT_EQ(slot, 2);
  const int near_volume = audio.Mixer()->Volume(slot - 1);
  audio.MoveListener(48, 50);
  // Moving from 50 to 48 puts the fire seven tiles away instead of five, so its volume falls.
  EXPECT_LT(audio.Mixer()->Volume(slot - 1), near_volume);
  backend->Render(10 * 2205);
  EXPECT_TRUE(audio.Mixer()->IsPlaying(slot - 1));
  fire.Check(audio, 48, 50, FiresAt({}));
  // Only the fire's slot stops, and the rain at mixer index 0 keeps playing.
  EXPECT_FALSE(audio.Mixer()->IsPlaying(slot - 1));
  EXPECT_TRUE(audio.Mixer()->IsPlaying(0));
}

}  // namespace
}  // namespace qv::test
