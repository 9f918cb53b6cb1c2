// The world view draws a frame again only when it differs from the last one
// drawn; a frame that is drawn reaches the real target in the order asked.
#include "engine/recorded_frame.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine_fixture.h"

namespace qv::engine_test {
namespace {

// The inputs one frame depends on. The defaults give the first frame, and each case below changes
// one field before the second frame.
struct Scene {
  Rect dest{10, 20, 32, 32};
  CopyMode mode = CopyMode::kKeyed;
  std::uint8_t opacity = 200;
  Colour fill{10, 20, 30};
  std::string name = "Eldran";
  bool shadowed = true;
};

// Draws a small frame as the engine would: a picture, a filled area, a
// darkened area and a name.
void DrawScene(FrameRecorder& r, const Texture& t, const Scene& s) {
  // Always the whole 32x32 texture, so only dest, mode and opacity can make two frames' copies
  // differ.
  r.Copy(t, Rect{0, 0, 32, 32}, s.dest, s.mode, s.opacity);
  r.Fill(Rect{0, 0, 8, 8}, s.fill);
  r.Darken(Rect{0, 0, 544, 416}, Colour{128, 128, 128});
  if (s.shadowed)
    r.DrawShadowedText(s.name, 40, 50, Colour{255, 255, 0});
  else
    r.DrawText(s.name, 40, 50, Colour{255, 255, 0});
}

// Each case draws the default scene, then the scene with one change, and checks whether the second
// frame is replayed onto the target.
TEST(FrameRecorder, OnlyAFrameThatDiffersReachesTheTarget) {
  struct Case {
    const char* what;
    std::function<void(Scene&)> change;
    bool drawn;
  };
  const Case cases[] = {
      {"nothing", [](Scene&) {}, false},
      {"a picture one pixel over", [](Scene& s) { s.dest.x += 1; }, true},
      {"another copy mode", [](Scene& s) { s.mode = CopyMode::kBlended; }, true},
      {"the opacity of a keyed copy, which it does not use", [](Scene& s) { s.opacity = 10; }, false},
      {"another fill colour", [](Scene& s) { s.fill.g = 21; }, true},
      {"another name", [](Scene& s) { s.name = "Eldrin"; }, true},
      {"the name without its shadow", [](Scene& s) { s.shadowed = false; }, true},
  };
  // Every case gets a new target, text sink and recorder, so no recorded call or earlier frame
  // leaks from one case into the next.
  for (const Case& c : cases) {
    RecordingTarget target;
    RecordingText text;
    FrameRecorder recorder(target, text);
    const auto texture = recorder.CreateTexture(std::vector<std::uint32_t>(32 * 32, 7), 32, 32);
    Scene scene;
    recorder.BeginFrame();
    DrawScene(recorder, *texture, scene);
    // The first frame's calls are cleared after it is committed, so the counts below hold only
    // what the second frame replayed.
    ASSERT_TRUE(recorder.Commit()) << "the first frame is always drawn";
    target.copies.clear();
    target.fills.clear();
    text.calls.clear();

    c.change(scene);
    recorder.BeginFrame();
    DrawScene(recorder, *texture, scene);
    // Changed() answers before Commit and must agree with what Commit then returns.
    EXPECT_EQ(recorder.Changed(), c.drawn) << c.what;
    EXPECT_EQ(recorder.Commit(), c.drawn) << c.what;
    // DrawScene makes exactly one Copy, so a replayed frame shows one copy and a skipped frame
    // shows none.
    EXPECT_EQ(target.copies.size(), c.drawn ? 1u : 0u) << c.what;
    if (c.drawn) {
      EXPECT_EQ(target.copies[0].dest, scene.dest) << c.what;
      // The shadowed name makes two calls on the text sink and the plain name makes one. Either
      // way, the last call carries the name.
      ASSERT_EQ(text.calls.size(), c.drawn && scene.shadowed ? 2u : 1u) << c.what;
      EXPECT_EQ(text.calls.back().text, scene.name) << c.what;
    }
  }
}

TEST(FrameRecorder, ANewTextureOrALostTargetDrawsTheSameFrameAgain) {
  RecordingTarget target;
  RecordingText text;
  FrameRecorder recorder(target, text);
  const auto texture = recorder.CreateTexture(std::vector<std::uint32_t>(4, 7), 2, 2);
  const Scene scene;
  // Records one full frame of the unchanged scene and returns whether it was replayed.
  const auto frame = [&] {
    recorder.BeginFrame();
    DrawScene(recorder, *texture, scene);
    return recorder.Commit();
  };
  EXPECT_TRUE(frame());
  // The same scene twice in a row is not drawn again.
  EXPECT_FALSE(frame());
  // A texture made since the last frame may have taken a freed one's place.
  recorder.CreateTexture(std::vector<std::uint32_t>(4, 9), 2, 2);
  EXPECT_TRUE(frame());
  EXPECT_FALSE(frame());
  // Invalidate forces the next frame through even though nothing in it changed.
  recorder.Invalidate();
  EXPECT_TRUE(frame());
  // Two textures were made through the recorder, and the count is still two after all the redraws.
  EXPECT_EQ(target.created, 2);
}

}  // namespace
}  // namespace qv::engine_test

namespace qv::engine_test {
namespace {

// The walker and its name move each frame. On the third frame an extra copy is also inserted
// before the name, which shifts the name's place in the list.
TEST(FrameRecorder, TheChangedAreaCoversOnlyOperationsChangedInPlaceUnlessTheOrderMoved) {
  RecordingTarget target;
  RecordingText text;
  FrameRecorder recorder(target, text);
  const auto texture = recorder.CreateTexture(std::vector<std::uint32_t>(32 * 32, 7), 32, 32);
  // Copies in order: a fixed background, the walker, a far sprite, the optional extra, then the
  // name 2 right of and 10 below the walker.
  auto draw = [&](int walker_x, bool extra) {
    recorder.BeginFrame();
    recorder.Copy(*texture, Rect{0, 0, 32, 32}, Rect{0, 0, 32, 32}, CopyMode::kOpaque, 255);
    recorder.Copy(*texture, Rect{0, 0, 32, 32}, Rect{walker_x, 0, 32, 32}, CopyMode::kKeyed, 255);  // the walker
    recorder.Copy(*texture, Rect{0, 0, 32, 32}, Rect{300, 200, 32, 32}, CopyMode::kKeyed, 255);     // far away
    if (extra) recorder.Copy(*texture, Rect{0, 0, 32, 32}, Rect{400, 300, 32, 32}, CopyMode::kKeyed, 255);
    recorder.Copy(*texture, Rect{0, 0, 32, 32}, Rect{walker_x + 2, 10, 32, 32}, CopyMode::kKeyed, 255);  // its name
  };
  draw(40, false);
  recorder.Commit();
  draw(44, false);
  // The walker's old and new places are {40,0} and {44,0}, and the name's are {42,10} and {46,10},
  // each 32 square. Their union runs from x 40 to 78 and from y 0 to 42, which gives {40,0,38,42}.
  // The unchanged background and far sprite are not in it.
  EXPECT_EQ(recorder.ChangedArea(), (Rect{40, 0, 38, 42})) << "the walker's and its name's places, old and new";
  recorder.Commit();
  draw(48, true);
  // The count changed, so everything from the walker onward is covered, old and new: the walker at
  // 44 through the extra at {400,300}+32. That gives x 44 to 432 and y 0 to 332. The unchanged
  // first copy at 0 is still left out.
  EXPECT_EQ(recorder.ChangedArea(), (Rect{44, 0, 388, 332})) << "an operation more: all that lies between";
}

}  // namespace
}  // namespace qv::engine_test
