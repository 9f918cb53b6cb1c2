// The frame: where tiles land in the back buffer, which pixel is which tile,
// the order of the layers, clipping at the view's edges, the one-tile scroll
// and the roofs.
#include <cmath>

#include "engine_fixture.h"

namespace qv::engine_test {
namespace {

// The view's top-left tile is the centre minus 8 across and 6 down, drawn at 256,256 with 32
// pixels a tile, so tile 33 lands at 256 - 9 x 32 = -32; the pixel offset is added as it stands.
TEST(ViewGeometry, TilesLandWhereTheViewShowsThem) {
  EngineFixture f;
  struct Case {
    const char* name;
    int x, y, cx, cy, ox, oy, px, py;
  } cases[] = {
      {"view's top-left tile", 42, 44, 50, 50, 0, 0, 256, 256},
      {"centre tile", 50, 50, 50, 50, 0, 0, 512, 448},
      {"view's bottom-right tile", 58, 56, 50, 50, 0, 0, 768, 640},
      {"first margin tile", 33, 35, 50, 50, 0, 0, -32, -32},
      {"half-way through a step east", 42, 44, 50, 50, -16, 0, 240, 256},
  };
  for (const Case& c : cases) {
    int px = 0, py = 0;
    f.engine->TilePixel(c.x, c.y, c.cx, c.cy, c.ox, c.oy, px, py);
    EXPECT_EQ(px, c.px) << c.name;
    EXPECT_EQ(py, c.py) << c.name;
  }
  const ViewGeometry& g = f.engine->geometry();
  // 1120 is 35 tiles and 992 is 31 tiles of 32 pixels; the source rect is the 17 x 13 visible
  // tiles, 544 x 416.
  EXPECT_EQ(g.BackBufferWidth(), 1120);
  EXPECT_EQ(g.BackBufferHeight(), 992);
  EXPECT_EQ(g.SourceRect(), (Rect{256, 256, 544, 416}));
}

TEST(ViewGeometry, ViewPixelsGiveTilesAroundThePlayer) {
  EngineFixture f;
  struct Case {
    // Tiles are 42 + mx / 32 and 44 + my / 32 rounded down, so -1 gives 41 and 43 and 543 gives 42
    // + 16 = 58.
    int mx, my, tx, ty;
  } cases[] = {
      {0, 0, 42, 44},     {31, 31, 42, 44},  {32, 0, 43, 44},   {543, 415, 58, 56},
      {256, 192, 50, 50}, {-1, -1, 41, 43},  {272, 200, 50, 50},
  };
  for (const auto& c : cases) {
    int tx = 0, ty = 0;
    f.engine->ViewPixelToTile(c.mx, c.my, tx, ty);
    EXPECT_EQ(tx, c.tx) << c.mx << "," << c.my;
    EXPECT_EQ(ty, c.ty) << c.mx << "," << c.my;
  }
}

TEST(Blit, TallWidePicturesAreCentredOnTheirTile) {
  EngineFixture f;
  Grh roof;
  AssignGrh(roof, f.graphics, kRoofGrh, GrhStart::kStopped);
  // 64 wide on a 32-pixel tile: x = 300 - 16 = 284; 96 tall: y = 400 - 64 = 336, so the picture's
  // bottom meets the tile's.
  f.engine->BlitGrh(roof, 300, 400, true, false);
  ASSERT_EQ(f.target.copies.size(), 1u);
  EXPECT_EQ(f.target.copies[0].dest, (Rect{284, 336, 64, 96}));
  EXPECT_EQ(f.target.copies[0].mode, CopyMode::kKeyed);
}

TEST(Blit, SourceAndDestinationAreClippedTogether) {
  EngineFixture f;
  Grh roof;
  AssignGrh(roof, f.graphics, kRoofGrh, GrhStart::kStopped);
  struct Case {
    const char* name;
    int x, y;
    Rect source, dest;
  } cases[] = {
      {"over the left edge", 230, 300, {26, 0, 38, 96}, {256, 300, 38, 96}},
      {"over the top edge", 300, 200, {0, 56, 64, 40}, {300, 256, 64, 40}},
      {"over the bottom-right corner", 780, 650, {0, 0, 20, 22}, {780, 650, 20, 22}},
  };
  for (const Case& c : cases) {
    f.target.copies.clear();
    // With these arguments the picture is not shifted: at x 230 the 26 columns left of 256 are cut
    // from both rects, and at 780,650 only the 20 x 22 up to 800,672 remains.
    f.engine->BlitGrhBlended(roof, c.x, c.y, false, false);
    ASSERT_EQ(f.target.copies.size(), 1u) << c.name;
    EXPECT_EQ(f.target.copies[0].source, c.source) << c.name;
    EXPECT_EQ(f.target.copies[0].dest, c.dest) << c.name;
    EXPECT_EQ(f.target.copies[0].mode, CopyMode::kBlended) << c.name;
  }

  EngineFixture fresh;
  AssignGrh(roof, fresh.graphics, kRoofGrh, GrhStart::kStopped);
  fresh.engine->BlitGrhFaded(roof, 100, 100, false, false, 80);  // wholly outside the view
  EXPECT_TRUE(fresh.target.copies.empty());
  // The picture at 100,100 ends at 164,196, wholly left of and above 256,256.
  EXPECT_FALSE(fresh.cache.Holds(kRoofBitmap)) << "a picture outside the view is not even loaded";
}

TEST(Compose, CharacterBehindATreeIsCoveredByItsTop) {
  EngineFixture f;
  // Character 2 stands on the tile north of the tree top and on the object's tile.
  f.Place(2, 51, 49);
  AssignGrh(f.map.At(51, 50).layer[2], f.graphics, kTreeTopGrh, GrhStart::kStopped);
  AssignGrh(f.map.At(51, 49).object, f.graphics, kObjectGrh, GrhStart::kStopped);
  AssignGrh(f.map.At(53, 53).layer[3], f.graphics, kRoofGrh, GrhStart::kStopped);
  f.engine->options().alpha_blending = false;
  f.Frame();
  const int floor = f.FirstCopy(kFloorBitmap), object = f.FirstCopy(kObjectBitmap);
  const int body = f.FirstCopy(kBodyBitmap), tree = f.FirstCopy(kTreeBitmap), roof = f.FirstCopy(kRoofBitmap);
  ASSERT_GE(floor, 0);
  EXPECT_LT(floor, object);
  EXPECT_LT(object, body);
  EXPECT_LT(body, tree) << "the tree top standing south of the character is drawn over it";
  // With blending off the expected order is floor, object, body, tree top, roof.
  EXPECT_LT(tree, roof);
  EXPECT_EQ(f.target.copies[static_cast<std::size_t>(floor)].mode, CopyMode::kOpaque);
  // Floors are drawn one tile around the view too, but that ring shows only
  // while the view scrolls: standing still, the 17 x 13 tiles are copied.
  EXPECT_EQ(f.CopiesOf(kFloorBitmap).size(), 17u * 13u);
}

TEST(Compose, TreeTopsNearThePlayerAreSeeThroughWithBlending) {
  EngineFixture f;
  AssignGrh(f.map.At(53, 50).layer[2], f.graphics, kTreeTopGrh, GrhStart::kStopped);  // 3 tiles east
  AssignGrh(f.map.At(54, 50).layer[2], f.graphics, kTreeTopGrh, GrhStart::kStopped);  // 4 tiles east
  f.Frame();
  const auto trees = f.CopiesOf(kTreeBitmap);
  ASSERT_EQ(trees.size(), 2u);
  // The nearer top, three tiles east, is expected first and blended; the one four tiles east is
  // keyed.
  EXPECT_EQ(trees[0].mode, CopyMode::kBlended);
  EXPECT_EQ(trees[1].mode, CopyMode::kKeyed);
}

TEST(Compose, RoofsFadeWithBlendingAndVanishWithout) {
  EngineFixture f;
  // The roof sits on the player's own tile.
  AssignGrh(f.map.At(50, 50).layer[3], f.graphics, kRoofGrh, GrhStart::kStopped);
  f.user.UnderRoof = true;
  struct Case {
    bool alpha;
    int fade;
    std::size_t copies;
    CopyMode mode;
    int opacity;
  } cases[] = {
      {true, 255, 1, CopyMode::kKeyed, 255},
      {true, 120, 1, CopyMode::kFaded, 120},
      {true, 0, 0, CopyMode::kFaded, 0},
      {false, 120, 0, CopyMode::kKeyed, 0},
  };
  for (const auto& c : cases) {
    f.engine->options().alpha_blending = c.alpha;
    f.Frame(16, c.fade);
    const auto roofs = f.CopiesOf(kRoofBitmap);
    ASSERT_EQ(roofs.size(), c.copies) << c.alpha << " " << c.fade;
    if (!roofs.empty()) {
      EXPECT_EQ(roofs[0].mode, c.mode);
      EXPECT_EQ(roofs[0].opacity, c.opacity);
    }
  }
  f.user.UnderRoof = false;
  f.engine->options().alpha_blending = false;
  f.Frame(16, 0);
  EXPECT_EQ(f.CopiesOf(kRoofBitmap).size(), 1u) << "without blending the fade value is ignored";
}

TEST(Compose, BlindShowsBlackButTextsStillDraw) {
  EngineFixture f;
  f.Place(1, 50, 50);
  f.engine->CreateDialog("hola", 1, 255, 255, 255);
  f.Frame();  // places the bubble over its character
  f.user.Blind = true;
  // Pushed after blindness is set, so the guild text is drawn while the view is black.
  f.engine->guild().PushBackText("clan", f.text);
  f.Frame();
  ASSERT_EQ(f.target.fills.size(), 1u);
  // One fill over the view's source rect and no copies at all.
  EXPECT_EQ(f.target.fills[0].first, (Rect{256, 256, 544, 416}));
  EXPECT_TRUE(f.target.copies.empty());
  bool guild_drawn = false;
  for (const auto& c : f.text.calls) guild_drawn |= c.text == "clan";
  EXPECT_TRUE(guild_drawn);
}

TEST(Compose, NightDarkensTheWholeViewAfterTheLayers) {
  EngineFixture f;
  f.engine->options().night = true;
  f.Frame();
  ASSERT_EQ(f.target.darkened.size(), 1u);
  // One darkening over the same rect the view is drawn from.
  EXPECT_EQ(f.target.darkened[0], (Rect{256, 256, 544, 416}));
}

// The view scroll and a character's walk both cover one tile in 222.2 ms,
// whatever the frame length.
TEST(Motion, OneTileTakes222MillisecondsAtAnyFrameRate) {
  // Two frame lengths that do not divide 222.2 evenly; each must finish within one frame of it.
  for (double step : {16.0, 9.0}) {
    EngineFixture f;
    f.engine->SetFrameTime(step);
    f.Place(1, 50, 50);
    f.Place(2, 45, 45);
    f.engine->ScrollView(kHeadingEast);
    f.chars.StepCharacter(f, 1, kHeadingEast, true);
    f.chars.StepCharacter(f, 2, kHeadingEast, true);
    // The player's tile moves at once; only the view's offset is animated.
    EXPECT_EQ(f.user.PosX, 51);
    double view_done = -1, walk_done = -1, elapsed = 0;
    for (int frame = 0; frame < 100 && (view_done < 0 || walk_done < 0); ++frame) {
      f.Frame(step);
      // Counts the whole frame in which scrolling ended, hence the tolerance of one step.
      if (view_done < 0 && !f.engine->scrolling()) view_done = elapsed + step;
      if (walk_done < 0 && f.chars.At(2).WalkDirX == 0) walk_done = elapsed + step;
      elapsed += step;
    }
    EXPECT_NEAR(view_done, 222.2, step) << step;
    EXPECT_NEAR(walk_done, 222.2, step) << step;
  }
}

TEST(Motion, ScrollKeepsTheOldCentreUntilTheTileIsCovered) {
  EngineFixture f;
  f.engine->SetFrameTime(16);
  f.engine->ScrollView(kHeadingEast);
  f.Frame();
  // The centre stays on tile 50 and the view has moved 2 pixels (2.304
  // rounded): the top-left tile's floor shows from its third column on.
  bool shifted = false;
  for (const auto& c : f.CopiesOf(kFloorBitmap))
    shifted |= c.dest == Rect{256, 256, 30, 32} && c.source.x == 2;
  EXPECT_TRUE(shifted);
  // 32 pixels over 222.2 ms is about 0.144 a millisecond, times 16 ms is 2.304.
  EXPECT_NEAR(f.engine->scroll_offset_x(), -2.304f, 1e-3);
  EXPECT_TRUE(f.engine->scrolling());
  f.engine->ScrollView(kHeadingEast);  // the player may not leave the view borders
  EXPECT_EQ(f.user.PosX, 52);
  f.user.PosX = 92;
  // At 92 the 8 tiles east of the centre already reach x 100.
  f.engine->ScrollView(kHeadingEast);
  EXPECT_EQ(f.user.PosX, 92);
}

TEST(Motion, AMountOfSpeedZeroStillMoves) {
  EngineFixture f;
  f.user.Mounted = true;
  f.user.MountSpeed = 0;
  f.engine->SetFrameTime(16);
  f.engine->ScrollView(kHeadingSouth);
  f.Frame();
  // A negative offset means the view moved south even at speed 0.
  EXPECT_LT(f.engine->scroll_offset_y(), 0.0f);
}

}  // namespace
}  // namespace qv::engine_test

namespace qv::engine_test {
namespace {

// 40 is an animation with no speed, 41 has no frames, 42 names a frame past the table, and 999 and
// -5 are an empty entry and a negative index.
TEST(Blit, DamagedGraphicEntriesDrawNothingAndNeverDivideByZero) {
  EngineFixture f;
  GrhData no_speed = Animation({kBodyStill1, kBodyStill2}, 0.0f, f.graphics.At(kBodyStill1));
  GrhData no_frames = f.graphics.At(kBodyStill1);
  no_frames.frame_count = 0;
  no_frames.frames.clear();
  GrhData frame_past_table = Animation({kBodyStill1, 999'999}, 100.0f, f.graphics.At(kBodyStill1));
  f.graphics.Set(40, no_speed);
  f.graphics.Set(41, no_frames);
  f.graphics.Set(42, frame_past_table);
  // 1000 ms per frame, a large step that would overflow a counter divided by a zero speed.
  f.engine->SetFrameTime(1000);
  for (int index : {40, 41, 42, 999, -5}) {
    Grh grh;
    AssignGrh(grh, f.graphics, index, GrhStart::kStarted);
    // Forces every instance into the animating state, even those AssignGrh left stopped.
    grh.started = 1;
    for (int frame = 0; frame < 5; ++frame) f.engine->BlitGrh(grh, 400, 400, true, true);
    EXPECT_TRUE(std::isfinite(grh.frame_counter)) << index;
  }
  // Only the entry with frames (and no speed) draws, standing on frame 1.
  for (const CopyCall& c : f.target.copies) EXPECT_EQ(c.source.x, 0);
}

}  // namespace
}  // namespace qv::engine_test

namespace qv::engine_test {
namespace {

TEST(FrameTiming, PacingTargetAndTheRateShownOnceASecond) {
  EngineFixture f;
  EXPECT_DOUBLE_EQ(f.engine->FrameTargetMs(), 15.666666666666668);
  f.engine->options().frame_limit = false;
  EXPECT_DOUBLE_EQ(f.engine->FrameTargetMs(), 9.0);

  EXPECT_EQ(f.engine->frames_per_second(), 60) << "shown until the first second is counted";
  f.engine->CountFrame(1001);  // more than a second after 0: the count so far is shown
  for (std::int64_t t = 1010; t <= 2001; t += 10) f.engine->CountFrame(t);  // 100 more frames
  EXPECT_EQ(f.engine->frames_per_second(), 60);
  f.engine->CountFrame(2002);
  // The frame at 1001 starts the next second; 1001 and the hundred frames 1010 to 2000 make 101,
  // shown once 2002 is more than 1000 ms past 1001.
  EXPECT_EQ(f.engine->frames_per_second(), 101);

  f.engine->SetFrameTime(-5);
  EXPECT_EQ(f.engine->unit_frames(), 0.0) << "a clock going back moves nothing";
  f.engine->SetFrameTime(100);
  // 100 ms gives 1.8 units, 0.018 per millisecond.
  EXPECT_NEAR(f.engine->unit_frames(), 1.8, 1e-9);
}

}  // namespace
}  // namespace qv::engine_test
