/*
 * Tests the reader of the graphic index file and the animation of Grh instances over it. Files
 * come either from GraphicIndexWriter or byte by byte through IndexFile with the Still and
 * Animation helpers, and ReadGraphicIndexBytes reports whether the whole file was valid while
 * keeping the entries read before the first bad record. The animation tests follow AssignGrh,
 * AdvanceGrhFrame and CurrentGrhFrame on one Grh: assignment resets the counter to 1 and takes the
 * entry's speed, each advance adds frames in proportion to elapsed time, a counter past the last
 * frame wraps after half-even rounding, and loops limits the passes. Empty or mismatched entries
 * must yield frame 0 and a finite counter.
 */
#include "world/graphic_index.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/log_watch.h"
#include "base/bytes_writer.h"
#include "engine/graphic_index_writer.h"

namespace qv {
namespace {

// Stills 1..4 (32x64 in bitmap 7) and an animation 10 over them.
GraphicIndexWriter FourFrameWriter(float speed = 400.0f) {
  GraphicIndexWriter w;
  // Still i starts at x 32 x (i - 1), so still 3 starts at x 64.
  for (int i = 1; i <= 4; ++i) w.AddStill({i, 7, static_cast<std::int16_t>(32 * (i - 1)), 0, 32, 64});
  w.AddAnimation({10, {1, 2, 3, 4}, speed});
  return w;
}

// The index comes back even when reading fails, holding the entries kept before the stop.
GraphicIndex Read(const std::vector<std::uint8_t>& bytes, bool* whole = nullptr) {
  GraphicIndex index;
  const bool ok = ReadGraphicIndexBytes(bytes, index);
  if (whole) *whole = ok;
  return index;
}

TEST(GraphicIndex, ReadsStillsAndAnimations) {
  GraphicIndexWriter w = FourFrameWriter();
  // A count of 12 past the highest index 10, so 11 and 12 exist empty.
  w.SetCount(12);
  bool whole = false;
  const GraphicIndex index = Read(w.Encode(), &whole);
  ASSERT_TRUE(whole);
  EXPECT_EQ(index.Count(), 12);

  const GrhData& still = index.At(3);
  EXPECT_EQ(still.frame_count, 1);
  EXPECT_EQ(still.file_number, 7);
  EXPECT_EQ(still.source_x, 64);
  EXPECT_EQ(still.Frame(1), 3);  // a still names itself
  EXPECT_FLOAT_EQ(still.tile_width, 1.0f);
  // 32 x 64 pixels is 1 x 2 tiles.
  EXPECT_FLOAT_EQ(still.tile_height, 2.0f);

  const GrhData& anim = index.At(10);
  EXPECT_EQ(anim.frame_count, 4);
  EXPECT_EQ(anim.Frame(4), 4);
  EXPECT_FLOAT_EQ(anim.speed, 400.0f);
  EXPECT_EQ(anim.pixel_width, 32);  // sizes come from the first frame
  EXPECT_EQ(anim.pixel_height, 64);
  EXPECT_FLOAT_EQ(anim.tile_height, 2.0f);

  // Entries the file did not mention, and indexes outside the table, are empty.
  EXPECT_TRUE(index.At(0).IsEmpty());
  EXPECT_TRUE(index.At(11).IsEmpty());
  EXPECT_TRUE(index.At(13).IsEmpty());
  EXPECT_TRUE(index.At(-1).IsEmpty());
}

// Builds an index file byte by byte: version, count, then whatever follows.
std::vector<std::uint8_t> IndexFile(std::int32_t count, const std::function<void(BytesWriter&)>& records) {
  BytesWriter out;
  // Version 1 as a Long, then the count.
  out.Long(1);
  out.Long(count);
  if (records) records(out);
  return out.Take();
}

void Still(BytesWriter& out, std::int32_t index, std::int32_t file = 1, std::int16_t x = 0, std::int16_t y = 0,
           std::int16_t w = 32, std::int16_t h = 32) {
  out.Long(index);
  // A frame count of 1 marks a still; the bitmap, x, y, width and height follow.
  out.Integer(1);
  out.Long(file);
  out.Integer(x);
  out.Integer(y);
  out.Integer(w);
  out.Integer(h);
}

void Animation(BytesWriter& out, std::int32_t index, const std::vector<std::int32_t>& frames, float speed) {
  out.Long(index);
  // The frame count, then each frame as a Long and the speed as a Single.
  out.Integer(static_cast<std::int16_t>(frames.size()));
  for (auto f : frames) out.Long(f);
  out.Single(speed);
}

struct BadIndexCase {
  const char* name;
  std::vector<std::uint8_t> bytes;
  int entries_kept;  // entries 1..n must have been read before the stop
};

TEST(GraphicIndex, InvalidRecordsEndTheReadingAndKeepWhatCameBefore) {
  const std::vector<BadIndexCase> cases = {
      {"animation before its first frame", IndexFile(5, [](BytesWriter& o) { Animation(o, 5, {1, 2}, 100); Still(o, 1); Still(o, 2); }), 0},
      {"frame count 0", IndexFile(5, [](BytesWriter& o) { Still(o, 1); o.Long(2); o.Integer(0); }), 1},
      {"negative frame count", IndexFile(5, [](BytesWriter& o) { Still(o, 1); o.Long(2); o.Integer(-3); }), 1},
      {"file number 0", IndexFile(5, [](BytesWriter& o) { Still(o, 1); Still(o, 2, 0); }), 1},
      {"negative source x", IndexFile(5, [](BytesWriter& o) { Still(o, 1); Still(o, 2, 1, -1); }), 1},
      {"zero height", IndexFile(5, [](BytesWriter& o) { Still(o, 1); Still(o, 2, 1, 0, 0, 32, 0); }), 1},
      {"frame past the table", IndexFile(5, [](BytesWriter& o) { Still(o, 1); Animation(o, 2, {1, 6}, 100); }), 1},
      {"frame 0", IndexFile(5, [](BytesWriter& o) { Still(o, 1); Animation(o, 2, {1, 0}, 100); }), 1},
      {"speed 0", IndexFile(5, [](BytesWriter& o) { Still(o, 1); Animation(o, 2, {1, 1}, 0); }), 1},
      {"index past the count", IndexFile(5, [](BytesWriter& o) { Still(o, 1); Still(o, 6); }), 1},
      {"negative index", IndexFile(5, [](BytesWriter& o) { Still(o, 1); Still(o, -2); }), 1},
      {"record cut short", IndexFile(5, [](BytesWriter& o) { Still(o, 1); o.Long(2); o.Integer(1); o.Long(1); }), 1},
      {"stray bytes at the end", IndexFile(5, [](BytesWriter& o) { Still(o, 1); o.Byte(2); }), 1},
      {"huge frame count, few bytes", IndexFile(5, [](BytesWriter& o) { Still(o, 1); o.Long(2); o.Integer(32767); o.Long(1); }), 1},
      {"negative count", IndexFile(-1, [](BytesWriter& o) { Still(o, 1); }), 0},
      {"count past the limit", IndexFile(kMaxGraphicCount + 1, [](BytesWriter& o) { Still(o, 1); }), 0},
      {"no count", {1, 0, 0, 0, 5}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::LogWatch log;
    bool whole = true;
    const GraphicIndex index = Read(c.bytes, &whole);
    // Every case must report the file as not whole and log at least one line.
    EXPECT_FALSE(whole);
    EXPECT_FALSE(log.lines.empty());
    // Only entries 1 and 2 are checked: those read before the stop are filled, the rest empty.
    for (int i = 1; i <= 2; ++i) EXPECT_EQ(index.At(i).IsEmpty(), i > c.entries_kept) << "entry " << i;
  }
}

TEST(GraphicIndex, LargeCountCostsNothingUntilEntriesArrive) {
  bool whole = false;
  const GraphicIndex index = Read(IndexFile(kMaxGraphicCount, [](BytesWriter& o) { Still(o, 3); }), &whole);
  EXPECT_TRUE(whole);
  // Count reports the full count even though only entry 3 was read.
  EXPECT_EQ(index.Count(), kMaxGraphicCount);
  EXPECT_EQ(index.At(3).frame_count, 1);
  EXPECT_TRUE(index.At(kMaxGraphicCount).IsEmpty());
}

TEST(Animation, RoundsHalvesToEven) {
  // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4; -0.5 gives 0.
  const std::pair<double, double> cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {4.4, 4}, {4.6, 5}, {-0.5, 0}, {7.0, 7}};
  for (const auto& [in, out] : cases) EXPECT_EQ(RoundHalfEven(in), out) << in;
}

TEST(Animation, AssignGrhStartModes) {
  const GraphicIndex index = Read(FourFrameWriter().Encode());
  struct Case {
    std::int32_t grh;
    GrhStart mode;
    int started;
    int loops;
  };
  // A still never starts, whatever the mode; a started animation loops -1; 99 lies outside the
  // table and stays stopped.
  const Case cases[] = {
      {10, GrhStart::kStopped, 0, 0},   {10, GrhStart::kStarted, 1, -1}, {10, GrhStart::kIfAnimated, 1, -1},
      {2, GrhStart::kStopped, 0, 0},    {2, GrhStart::kStarted, 0, 0},   {2, GrhStart::kIfAnimated, 0, 0},
      {99, GrhStart::kIfAnimated, 0, 0},  // not in the table: nothing to animate
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "grh " << c.grh << " mode " << static_cast<int>(c.mode));
    Grh grh;
    grh.frame_counter = 3.3f;
    grh.loops = 5;
    AssignGrh(grh, index, c.grh, c.mode);
    EXPECT_EQ(grh.grh_index, c.grh);
    EXPECT_EQ(grh.started, c.started);
    EXPECT_EQ(grh.loops, c.loops);
    EXPECT_FLOAT_EQ(grh.frame_counter, 1.0f);
    EXPECT_FLOAT_EQ(grh.speed, index.At(c.grh).speed);
  }
}

// Assigning 0 changes only the index; counter, state, loops and speed stay.
TEST(Animation, AssignGrhZeroKeepsTheRest) {
  const GraphicIndex index = Read(FourFrameWriter().Encode());
  Grh grh;
  AssignGrh(grh, index, 10, GrhStart::kStarted);
  grh.frame_counter = 2.5f;
  AssignGrh(grh, index, 0, GrhStart::kStopped);
  EXPECT_EQ(grh.grh_index, 0);
  EXPECT_EQ(grh.started, 1);
  EXPECT_EQ(grh.loops, -1);
  EXPECT_FLOAT_EQ(grh.frame_counter, 2.5f);
  EXPECT_FLOAT_EQ(grh.speed, 400.0f);
}

TEST(Animation, AdvancesByElapsedTimeAndWrapsToTheFirstFrame) {
  const GraphicIndex index = Read(FourFrameWriter(400.0f).Encode());
  Grh grh;
  AssignGrh(grh, index, 10, GrhStart::kStarted);
  // Four frames over 400 ms is 0.01 a millisecond, so 16 ms adds 0.16.
  AdvanceGrhFrame(grh, index, 16);
  EXPECT_NEAR(grh.frame_counter, 1.16, 1e-5);

  // Drawn every 16 ms the counter climbs 0.16 a frame and wraps once it
  // passes 4 (at 4.04, which rounds to 4 and wraps to 1).
  std::vector<std::int32_t> shown;
  int elapsed = 16;
  float before = grh.frame_counter;
  for (;;) {
    shown.push_back(CurrentGrhFrame(grh, index));
    AdvanceGrhFrame(grh, index, 16);
    elapsed += 16;
    if (grh.frame_counter < before) break;
    before = grh.frame_counter;
    ASSERT_LT(elapsed, 1000);
  }
  EXPECT_EQ(elapsed, 19 * 16);
  EXPECT_EQ(shown.front(), 1);
  EXPECT_EQ(shown.back(), 4);
  EXPECT_FLOAT_EQ(grh.frame_counter, 1.0f);
  EXPECT_EQ(grh.started, 1);  // loops -1 runs for ever

  // Half the elapsed time per frame gives the same pass in twice the frames.
  Grh fast;
  AssignGrh(fast, index, 10, GrhStart::kStarted);
  int frames = 0;
  // At 8 ms the step is 0.08, so the counter reaches 1 + 0.08 x 38 = 4.04 on the 38th advance.
  for (before = fast.frame_counter;; before = fast.frame_counter) {
    AdvanceGrhFrame(fast, index, 8);
    ++frames;
    if (fast.frame_counter < before) break;
  }
  EXPECT_EQ(frames, 38);
}

TEST(Animation, WrapRoundsTheCounterBeforeTheModulo) {
  const GraphicIndex index = Read(FourFrameWriter(400.0f).Encode());
  // A counter past 4 becomes round(counter) mod 4 + 1: 4.4 gives 1, 4.6 rounds to 5 and gives 2,
  // 5.5 rounds half-even to 6 and gives 3, 8.2 gives 1.
  const std::pair<float, float> cases[] = {{4.4f, 1.0f}, {4.6f, 2.0f}, {8.2f, 1.0f}, {5.5f, 3.0f}};
  for (const auto& [counter, wrapped] : cases) {
    Grh grh;
    AssignGrh(grh, index, 10, GrhStart::kStarted);
    grh.frame_counter = counter;
    AdvanceGrhFrame(grh, index, 0);
    EXPECT_FLOAT_EQ(grh.frame_counter, wrapped) << counter;
  }
}

TEST(Animation, LoopsRunThatManyExtraPassesThenStop) {
  const GraphicIndex index = Read(FourFrameWriter(400.0f).Encode());
  Grh grh;
  AssignGrh(grh, index, 10, GrhStart::kIfAnimated);
  // Two loops after the first pass, so four passes are counted, the first included.
  grh.loops = 2;
  int passes = 1;
  int ms = 0;
  float before = grh.frame_counter;
  while (grh.started == 1 && ms < 5000) {
    AdvanceGrhFrame(grh, index, 25);
    ms += 25;
    if (grh.frame_counter < before) ++passes;
    before = grh.frame_counter;
  }
  EXPECT_EQ(grh.started, 0);
  // 0.25 a frame: each pass is 13 frames (wrapping at 4.25); the third wrap
  // stops it on the frame it wrapped to.
  EXPECT_EQ(passes, 4);
  EXPECT_EQ(ms, 3 * 13 * 25);
  const float stopped_at = grh.frame_counter;
  // Once stopped, advancing leaves the counter where it is, showing frame 1.
  AdvanceGrhFrame(grh, index, 100);
  EXPECT_EQ(grh.frame_counter, stopped_at);
  EXPECT_EQ(CurrentGrhFrame(grh, index), 1);
}

TEST(Animation, InstancesThatNameNothingDrawNothingAndNeverDivideByZero) {
  const GraphicIndex index = Read(FourFrameWriter().Encode());
  Grh never_assigned;
  never_assigned.grh_index = 2;
  EXPECT_EQ(CurrentGrhFrame(never_assigned, index), 2);  // counter 0 lifted to 1
  EXPECT_FLOAT_EQ(never_assigned.frame_counter, 1.0f);

  Grh missing;
  AssignGrh(missing, index, 77, GrhStart::kStarted);  // empty entry, no speed
  AdvanceGrhFrame(missing, index, 16);
  EXPECT_FLOAT_EQ(missing.frame_counter, 1.0f);
  // An empty entry has no frame to show, so 0.
  EXPECT_EQ(CurrentGrhFrame(missing, index), 0);

  Grh stale;  // index changed by hand to a shorter entry
  AssignGrh(stale, index, 10, GrhStart::kStarted);
  stale.frame_counter = 4.0f;
  stale.grh_index = 1;
  // A counter of 4 against a one-frame still gives 0 rather than a frame past its list.
  EXPECT_EQ(CurrentGrhFrame(stale, index), 0);
}

}  // namespace
}  // namespace qv
