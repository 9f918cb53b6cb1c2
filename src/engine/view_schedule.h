#pragma once
// When the world view has to be worked out again. Working it out (walking the
// tiles, building the list, comparing it with the last) is most of what an
// idle client costs, and a view where nothing moves gives the same list
// frame after frame. So it is worked out only when something outside the
// engine may have changed the world (input, the connection, the windows, the
// options, the roof fade, the player's own values the view shows), when the
// engine said something in it moves or an animation frame is due, and at a
// keep-alive; otherwise the loop may sleep until the next of these.
#include <cstdint>

#include "engine/tile_engine.h"

namespace qv {

struct UserState;

class ViewSchedule {
 public:
  // Whatever was missed is late by at most this much.
  static constexpr double kKeepAliveMs = 250.0;

  // What outside the engine a frame reads; any difference works the view out.
  struct Outside {
    std::uint64_t news = 0;  // counts input and the windows' runs (the connection moved, ...)
    EngineOptions options;
    int roof_fade = 0;
    int pos_x = 0, pos_y = 0;
    bool blind = false, combat = false, under_roof = false;
    int exchange_points = 0;
    friend bool operator==(const Outside&, const Outside&) = default;
  };
  static Outside Read(std::uint64_t news, const EngineOptions& options, int roof_fade, const UserState* user);

  // Whether a frame `since_ms` after the last worked-out one must be worked
  // out; always before the first.
  bool Due(const Outside& now, double since_ms) const;
  // A frame was worked out; `still_for_ms` is the engine's StillForMs().
  void Composed(const Outside& at, double still_for_ms);
  // The motion a frame `since_ms` after the last worked-out one covers: all
  // of it while things move every frame, one frame's time after the view
  // stood still (what starts now starts as it would have in a running loop;
  // the rest is the engine's idle time).
  double FrameMs(double since_ms, double frame_target_ms) const;
  // True while the last frame worked out said something moves every frame.
  bool Continuous() const { return composed_ && still_for_ms_ <= 0.0; }
  // How long after the last worked-out frame the next one is due if nothing
  // outside changes; 0 when the next frame is.
  double NextDueMs() const;
  // Forgets the last frame: the next is worked out whatever it is.
  void Invalidate() { composed_ = false; }

 private:
  bool composed_ = false;
  Outside last_;
  double still_for_ms_ = 0.0;
};

}  // namespace qv
