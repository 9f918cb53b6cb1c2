// The world view worked out only when it may change: frame by frame it must
// show what working it out every frame showed, animations and walks at the
// same speed, while most idle frames are skipped.
#include "engine/view_schedule.h"

#include <sstream>

#include "engine_fixture.h"

namespace qv::engine_test {
namespace {

constexpr int kTileAnimA = 40, kTileAnimB = 41, kTileAnimC = 42, kTileAnim = 43;

// One fixture with an animated tile next to the player, so two of them run
// the same world side by side.
struct AnimatedWorld : EngineFixture {
  AnimatedWorld() {
    graphics.Set(kTileAnimA, Still(kEffectBitmap, 0, 0, 32, 32, kTileAnimA));
    graphics.Set(kTileAnimB, Still(kEffectBitmap, 32, 0, 32, 32, kTileAnimB));
    graphics.Set(kTileAnimC, Still(kEffectBitmap, 64, 0, 32, 32, kTileAnimC));
    graphics.Set(kTileAnim, Animation({kTileAnimA, kTileAnimB, kTileAnimC}, 450.0f, graphics.At(kTileAnimA)));
    AssignGrh(map.At(52, 50).layer[1], graphics, kTileAnim, GrhStart::kStarted);
    Place(1, 50, 50);
    Place(2, 47, 49);
  }
  // What the frame drew, in order.
  std::string Picture() const {
    std::ostringstream out;
    for (const CopyCall& c : target.copies)
      out << c.bitmap << '@' << c.source.x << ',' << c.source.y << "->" << c.dest.x << ',' << c.dest.y << ' ';
    for (const TextCall& t : text.calls) out << '"' << t.text << "\"@" << t.x << ',' << t.y << ' ';
    return out.str();
  }
  void Draw(double elapsed_ms, double idle_ms = 0.0) {
    target.copies.clear();
    text.calls.clear();
    engine->SetFrameTime(elapsed_ms, idle_ms);
    engine->RenderFrame(0, 0, 255);
  }
};

TEST(ViewSchedule, SkippedFramesShowWhatWorkingOutEveryFrameShowed) {
  AnimatedWorld every, scheduled;
  ViewSchedule schedule;
  std::uint64_t news = 0;  // the windows' runs and input, as the host counts them
  double since = 0.0;
  std::string shown;
  int worked_out = 0, pictures_seen = 0;
  std::string previous;
  constexpr int kFrames = 600;
  for (int frame = 0; frame < kFrames; ++frame) {
    // Frame times as a paced loop gives them, not all alike.
    const double step = frame % 3 == 0 ? 17.0 : 16.0;
    // News from the server reaches both worlds at the same frame: a walk
    // east and back, and a bubble that times out while nothing moves.
    if (frame == 40 || frame == 300) {
      const int heading = frame == 40 ? kHeadingEast : kHeadingWest;
      for (AnimatedWorld* w : {&every, &scheduled}) w->chars.StepCharacter(*w, 2, heading, false);
      ++news;
    }
    if (frame == 120) {
      for (AnimatedWorld* w : {&every, &scheduled}) w->engine->CreateDialog("Hola!", 2, 255, 255, 255);
      ++news;
    }
    every.Draw(frame == 0 ? 0.0 : step);
    since += frame == 0 ? 0.0 : step;
    const auto outside = ViewSchedule::Read(news, scheduled.engine->options(), 255, &scheduled.user);
    if (schedule.Due(outside, since)) {
      const double motion = schedule.FrameMs(since, step);
      scheduled.Draw(motion, since - motion);
      schedule.Composed(outside, scheduled.engine->StillForMs());
      shown = scheduled.Picture();
      since = 0.0;
      ++worked_out;
    }
    ASSERT_EQ(shown, every.Picture()) << "frame " << frame;
    if (shown != previous) ++pictures_seen;
    previous = shown;
    every.clock.Advance(static_cast<std::int64_t>(step));
    scheduled.clock.Advance(static_cast<std::int64_t>(step));
  }
  // The tile changed picture every 150 ms and the walk moved every frame, so
  // the pictures did change; most frames in between were not worked out.
  EXPECT_GT(pictures_seen, 60);
  EXPECT_LT(worked_out, kFrames / 2);
}

TEST(ViewSchedule, OutsideChangesAndTheKeepAliveWorkTheViewOut) {
  AnimatedWorld w;
  AssignGrh(w.map.At(52, 50).layer[1], w.graphics, kTileAnimA, GrhStart::kStopped);  // nothing animated
  ViewSchedule schedule;
  EXPECT_TRUE(schedule.Due(ViewSchedule::Outside{}, 0.0)) << "the first frame";
  auto outside = ViewSchedule::Read(0, w.engine->options(), 255, &w.user);
  w.Draw(16);
  schedule.Composed(outside, w.engine->StillForMs());
  EXPECT_FALSE(schedule.Due(outside, 100.0));
  EXPECT_TRUE(schedule.Due(outside, ViewSchedule::kKeepAliveMs));

  struct Case {
    const char* what;
    void (*change)(ViewSchedule::Outside&, AnimatedWorld&);
  } cases[] = {
      {"news", [](ViewSchedule::Outside& o, AnimatedWorld&) { ++o.news; }},
      {"night", [](ViewSchedule::Outside& o, AnimatedWorld&) { o.options.night = true; }},
      {"roof fade", [](ViewSchedule::Outside& o, AnimatedWorld&) { o.roof_fade = 200; }},
      {"player's tile", [](ViewSchedule::Outside& o, AnimatedWorld&) { ++o.pos_x; }},
      {"blind", [](ViewSchedule::Outside& o, AnimatedWorld&) { o.blind = true; }},
  };
  for (const Case& c : cases) {
    ViewSchedule::Outside changed = outside;
    c.change(changed, w);
    EXPECT_TRUE(schedule.Due(changed, 1.0)) << c.what;
  }
  schedule.Invalidate();
  EXPECT_TRUE(schedule.Due(outside, 1.0)) << "after the target lost its pixels";
}

TEST(ViewSchedule, WhatMovesEveryFrameKeepsTheViewDue) {
  struct Case {
    const char* what;
    void (*start)(AnimatedWorld&);
  } cases[] = {
      {"a walk", [](AnimatedWorld& w) { w.chars.StepCharacter(w, 2, kHeadingEast, false); }},
      {"the view's scroll", [](AnimatedWorld& w) { w.engine->StartViewScroll(1, 0); }},
      {"a damage number", [](AnimatedWorld& w) { w.engine->ShowDamage(51, 50, 0, 12, 1); }},
      {"an invisible character", [](AnimatedWorld& w) { w.chars.At(2).Invisible = true; }},
  };
  for (const Case& c : cases) {
    AnimatedWorld w;
    w.Draw(16);
    EXPECT_GT(w.engine->StillForMs(), 0.0) << c.what;
    c.start(w);
    w.Draw(16);
    EXPECT_EQ(w.engine->StillForMs(), 0.0) << c.what;
  }
}

}  // namespace
}  // namespace qv::engine_test
