// Drawing characters: parts and equipment, the walk animation, names and
// their colours, effects, invisibility and footsteps.
#include "engine_fixture.h"

#include <algorithm>

namespace qv::engine_test {
namespace {

// Records every audio call as text. PlayLoopAt returns the number of loops started so far as its
// slot, so the first loop gets slot 1, which the fire test later expects to see stopped.
class RecordingAudio final : public EngineAudio {
 public:
  void PlayWaveFile(std::string_view file) override { waves.emplace_back(file); }
  int PlayLoopAt(std::string_view file, int x, int y) override {
    loops.push_back(std::string(file) + "@" + std::to_string(x) + "," + std::to_string(y));
    return static_cast<int>(loops.size());
  }
  void StopSlot(int slot) override { stopped.push_back(slot); }
  std::vector<std::string> waves, loops;
  std::vector<int> stopped;
};

TEST(DrawCharacter, PartsAreDrawnBodyHeadWeaponWithTheEmptyWeaponEntry) {
  EngineFixture f;
  f.Place(7, 50, 50, kHeadingSouth, /*weapon=*/0);
  f.Frame();
  // FirstCopy gives the index of a bitmap's first copy in the frame, so comparing indices checks
  // the drawing order; a body index of at least 0 shows the body was drawn.
  const int body = f.FirstCopy(kBodyBitmap), head = f.FirstCopy(kHeadBitmap), weapon = f.FirstCopy(kWeaponBitmap);
  ASSERT_GE(body, 0);
  EXPECT_LT(body, head);
  EXPECT_LT(head, weapon) << "weapon 0 shows entry 2";
  // Tile (50, 50) is at (512, 448); the 48-pixel body rises 16 above it; the
  // head point is 20 higher and the half-tile head is placed by the same
  // centring rule.
  EXPECT_EQ(f.target.copies[static_cast<std::size_t>(body)].dest, (Rect{512, 432, 32, 48}));
  EXPECT_EQ(f.target.copies[static_cast<std::size_t>(head)].dest, (Rect{520, 444, 16, 16}));
}

TEST(DrawCharacter, WalkRunsFourteenFramesAndStopsOnFrameOne) {
  EngineFixture f;
  // With 16 ms per frame, one step east must take exactly 14 frames until WalkDirX returns to 0.
  f.engine->SetFrameTime(16);
  f.Place(2, 49, 50);
  f.chars.StepCharacter(f, 2, kHeadingEast, true);
  Char& c = f.chars.At(2);
  int frames = 0;
  bool second_picture_shown = false;  // the walk animation ran
  // The 50-frame limit turns a walk that never ends into a failed count instead of a hung test.
  while (c.WalkDirX != 0 && frames < 50) {
    f.Frame(16);
    ++frames;
    // Checks whether any body copy used source x of 32.
    for (const CopyCall& copy : f.CopiesOf(kBodyBitmap)) second_picture_shown |= copy.source.x == 32;
  }
  EXPECT_EQ(frames, 14);
  EXPECT_TRUE(second_picture_shown);
  EXPECT_EQ(c.WalkOffsetX, 0.0f);
  // One more frame after the step has ended resets the walk animation: it is no longer started and
  // its frame counter is back at 1.
  f.Frame(16);
  const Grh& walk = f.engine->Parts(2).body_data.walk[1];
  EXPECT_EQ(walk.started, 0);
  EXPECT_EQ(walk.frame_counter, 1.0f);
  EXPECT_FALSE(c.Moving);
}

TEST(DrawCharacter, HeadingOutsideTheTableDrawsEastward) {
  EngineFixture f;
  f.Place(3, 50, 50);
  // None of these values is a valid heading; each frame must still draw the body and store east in
  // Heading.
  for (int bad : {0, 5, -1, 200}) {
    f.chars.At(3).Heading = bad;
    f.Frame();
    EXPECT_GE(f.FirstCopy(kBodyBitmap), 0) << bad;
    EXPECT_EQ(f.chars.At(3).Heading, kHeadingEast) << bad;
  }
}

TEST(DrawCharacter, NamesSplitIntoNameAndClanTag) {
  struct Case {
    const char* name;
    const char* line1;
    const char* line2;
  } cases[] = {
      {"Aldana <Lobos>", "Aldana", "<Lobos>"},
      {"Brunor [Guardia]", "Brunor", "[Guardia]"},
      {"Ceferino", "Ceferino", ""},
      {"<Solo>", "", "<Solo>"},
      {"[", "", "["},
      {"Dalia [A] <B>", "Dalia [A]", "<B>"},
  };
  for (const Case& c : cases) {
    std::string l1, l2;
    TileEngine::SplitName(c.name, l1, l2);
    EXPECT_EQ(l1, c.line1) << c.name;
    EXPECT_EQ(l2, c.line2) << c.name;
  }
}

TEST(DrawCharacter, NamesAreCentredUnderTheCharacterInTheirColours) {
  EngineFixture f;
  f.Place(4, 50, 50);
  Char& c = f.chars.At(4);
  c.Name = "Ana <Mar>";
  f.engine->options().alpha_blending = false;
  f.Frame();
  std::vector<TextCall> coloured;
  // Only the text calls that are not black are kept; the name and its tag must be exactly two of
  // them.
  for (const auto& t : f.text.calls)
    if (!(t.colour == kBlack)) coloured.push_back(t);
  ASSERT_EQ(coloured.size(), 2u);
  EXPECT_EQ(coloured[0].text, "Ana");
  EXPECT_EQ(coloured[0].x, 512 + 21 - 9);
  EXPECT_EQ(coloured[0].y, 448 + 30);
  EXPECT_EQ(coloured[1].text, "<Mar>");
  // The tag line is drawn 15 pixels below the name line.
  EXPECT_EQ(coloured[1].y, 448 + 45);

  struct Case {
    int rank, faction, criminal;
    bool alpha;
    Colour colour;
  } cases[] = {
      {3, 1, 1, false, {1, 2, 3}},   {0, 1, 0, false, {1, 2, 50}},     {0, 2, 0, false, {1, 2, 49}},
      {0, 2, 1, false, {1, 2, 50}},  {0, 0, 1, false, {1, 2, 50}},     {0, 0, 0, false, {1, 2, 49}},
      {0, 1, 0, true, {57, 255, 0}}, {0, 2, 1, true, {224, 255, 37}}, {0, 0, 1, true, {1, 2, 50}},
  };
  // With rank set, the colour is {1, 2, 3} whatever the other fields. Without blending, a criminal
  // or faction 1 gives {1, 2, 50} and anything else {1, 2, 49}. With blending on, faction 1 and
  // faction 2 with a criminal get their own colours, while a criminal of faction 0 keeps {1, 2,
  // 50}.
  for (const auto& k : cases) {
    c.Rank = static_cast<std::uint8_t>(k.rank);
    c.FactionMark = static_cast<std::uint8_t>(k.faction);
    c.Criminal = static_cast<std::uint8_t>(k.criminal);
    f.engine->options().alpha_blending = k.alpha;
    EXPECT_EQ(f.engine->NameColour(c), k.colour) << k.rank << k.faction << k.criminal << k.alpha;
  }
}

// A name hangs below its character, over the tile below: it is drawn after
// every character of the view, so the one standing there never covers it.
TEST(DrawCharacter, NamesGoOverTheCharacterOnTheTileBelow) {
  EngineFixture f;
  f.Place(4, 50, 50);
  f.chars.At(4).Name = "Ana";
  f.Place(5, 50, 51);
  f.engine->options().alpha_blending = false;
  f.Frame();
  // Index of the last body copied; the name's copies_before must lie beyond it.
  std::size_t last_body = 0;
  for (std::size_t i = 0; i < f.target.copies.size(); ++i)
    if (f.target.copies[i].bitmap == kBodyBitmap) last_body = i;
  const auto name = std::find_if(f.text.calls.begin(), f.text.calls.end(),
                                 [](const TextCall& t) { return t.text == "Ana" && !(t.colour == kBlack); });
  ASSERT_NE(name, f.text.calls.end());
  EXPECT_GT(name->copies_before, last_body) << "the name comes after the body on the tile below";
}

TEST(DrawCharacter, EffectsSitAtTheirHeightAndEndWithTheirLastLoop) {
  EngineFixture f;
  f.engine->options().alpha_blending = false;
  f.Place(5, 50, 50);
  // Effect 8 on character 5 with a loop count of 0; its one copy sits 35 pixels below the tile's
  // top.
  f.chars.SetCharacterEffect(5, 8, 0);
  f.Frame(16);
  auto effects = f.CopiesOf(kEffectBitmap);
  ASSERT_EQ(effects.size(), 1u);
  EXPECT_EQ(effects[0].dest.y, 448 + 35);
  // Allows up to 20 frames for the effect to finish and reset EffectNumber to 0.
  for (int i = 0; i < 20 && f.chars.At(5).EffectNumber != 0; ++i) f.Frame(16);
  EXPECT_EQ(f.chars.At(5).EffectNumber, 0);

  f.chars.At(5).EffectNumber = 999;  // past the table: dropped, not read
  f.Frame(16);
  EXPECT_EQ(f.chars.At(5).EffectNumber, 0);
}

TEST(DrawCharacter, InvisibleCharactersBlink399HiddenThen156Shown) {
  EngineFixture f;
  f.engine->options().alpha_blending = false;
  f.Place(1, 60, 60);  // the player, away from the one watched
  f.Place(6, 50, 50);
  Char& c = f.chars.At(6);
  c.Invisible = true;
  // Starting the countdown at 400 gives 399 hidden frames, then 156 shown frames, then 399 hidden
  // again.
  c.HiddenCountdown = 400;
  c.VisibleCount = 0;
  std::vector<int> runs;  // lengths of hidden, shown, hidden... phases
  bool shown_before = false;
  // Enough frames for three full phases plus 5 frames into the fourth.
  for (int frame = 0; frame < 399 + 156 + 399 + 5; ++frame) {
    f.Frame();
    const bool shown = f.FirstCopy(kBodyBitmap) >= 0;
    // A new run starts on the first frame and each time visibility flips.
    if (runs.empty() || shown != shown_before) runs.push_back(0);
    ++runs.back();
    shown_before = shown;
  }
  ASSERT_GE(runs.size(), 4u);
  EXPECT_EQ(runs[0], 399);
  EXPECT_EQ(runs[1], 156);
  EXPECT_EQ(runs[2], 399);

  // The player's own invisible character stays visible without its count
  // running away.
  Char& own = f.chars.At(1);
  own.Invisible = true;
  own.HiddenCountdown = 0;
  own.VisibleCount = 156;
  f.engine->options().alpha_blending = false;
  // DrawCharacter is called 40000 times directly; the player's own character never starts the
  // hidden countdown, while VisibleCount keeps rising.
  for (int i = 0; i < 40000; ++i) f.engine->DrawCharacter(1, 512, 448);
  EXPECT_EQ(own.HiddenCountdown, 0);
  EXPECT_GT(own.VisibleCount, 156);
}

// Each floor picks a pair of sounds, and the bool chooses between the two feet; floor 42 matches
// no listed range and gets the 23/24 pair.
TEST(StepSound, FloorsPickTheirPairAndFeetAlternate) {
  struct Case {
    int floor;
    const char* set;
    const char* clear;
  } cases[] = {
      {551, "505.Wav", "506.Wav"},   {6003, "505.Wav", "506.Wav"}, {6019, "505.Wav", "506.Wav"},
      {2508, "23.Wav", "24.Wav"},    {7504, "23.Wav", "24.Wav"},   {10141, "503.Wav", "504.Wav"},
      {6021, "501.Wav", "502.Wav"},  {42, "23.Wav", "24.Wav"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TileEngine::StepSoundFor(c.floor, true), c.set) << c.floor;
    EXPECT_EQ(TileEngine::StepSoundFor(c.floor, false), c.clear) << c.floor;
  }
  EngineFixture f;
  RecordingAudio audio;
  f.engine->SetAudio(&audio);
  f.Place(2, 52, 50);
  f.engine->PlayStepSound(2);
  // Two steps in a row alternate feet, giving 505 and then 506.
  f.engine->PlayStepSound(2);
  EXPECT_EQ(audio.waves, (std::vector<std::string>{"505.Wav", "506.Wav"}));  // floor bitmap 6000
  // A mounted player, a character 9 tiles east out of the view, and ids that do not exist all make
  // no sound, so only the first two waves are recorded.
  f.user.Mounted = true;
  f.engine->PlayStepSound(2);
  f.user.Mounted = false;
  f.Place(3, 50 + 9, 50);  // out of the view
  f.engine->PlayStepSound(3);
  f.engine->PlayStepSound(9999);  // no such character
  f.engine->PlayStepSound(-4);
  EXPECT_EQ(audio.waves.size(), 2u);
}

TEST(FireSound, OneLoopWhileAFireIsWithinEightBySixTiles) {
  EngineFixture f;
  RecordingAudio audio;
  f.engine->SetAudio(&audio);
  auto fire_at = [&](int x, int y) { f.map.At(x, y).object.grh_index = TileEngine::kCampFireGraphic; };
  // 9 tiles east is just past the range, so no loop starts.
  fire_at(59, 50);  // 9 east: too far
  f.engine->CheckFireSound();
  EXPECT_TRUE(audio.loops.empty());
  fire_at(58, 44);  // 8 east, 6 north
  fire_at(45, 50);
  f.engine->CheckFireSound();
  // A second check while a fire is still near starts no new loop; the one loop plays at 45,50.
  f.engine->CheckFireSound();
  EXPECT_EQ(audio.loops, (std::vector<std::string>{"fuego.wav@45,50"}));
  f.map.At(45, 50).object.grh_index = 0;
  f.engine->CheckFireSound();
  // Removing one fire keeps the loop; removing the last one stops slot 1 and clears fire_near.
  EXPECT_TRUE(audio.stopped.empty()) << "another fire is still near";
  f.map.At(58, 44).object.grh_index = 0;
  f.engine->CheckFireSound();
  EXPECT_EQ(audio.stopped, (std::vector<int>{1}));
  EXPECT_FALSE(f.engine->fire_near());
}

}  // namespace
}  // namespace qv::engine_test
