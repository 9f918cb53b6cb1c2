/*
 * Decides when the world view must be worked out again. Read takes a snapshot of the outside
 * values a frame reads, Due compares it with the snapshot Composed kept and weighs the engine's
 * still time, and FrameMs chooses how much motion the frame covers. Until Composed is first
 * called, every frame is due.
 */
#include "engine/view_schedule.h"

#include <algorithm>

#include "world/user_state.h"

namespace qv {

ViewSchedule::Outside ViewSchedule::Read(std::uint64_t news, const EngineOptions& options, int roof_fade,
                                         const UserState* user) {
  Outside o;
  o.news = news;
  o.options = options;
  o.roof_fade = roof_fade;
  if (user) {
    o.pos_x = user->PosX;
    o.pos_y = user->PosY;
    o.blind = user->Blind;
    o.combat = user->CombatStance;
    o.under_roof = user->UnderRoof;
    o.exchange_points = user->ExchangePointsValue;
  }
  return o;
}

bool ViewSchedule::Due(const Outside& now, double since_ms) const {
  if (!composed_ || !(now == last_)) return true;
  // Not a number (a clock gone wrong) counts as due too.
  return !(since_ms < NextDueMs());
}

void ViewSchedule::Composed(const Outside& at, double still_for_ms) {
  composed_ = true;
  last_ = at;
  still_for_ms_ = still_for_ms;
}

double ViewSchedule::FrameMs(double since_ms, double frame_target_ms) const {
  if (Continuous()) return since_ms;
  return std::min(since_ms, frame_target_ms);
}

double ViewSchedule::NextDueMs() const {
  if (!composed_) return 0.0;
  // An infinite still time (nothing pending) becomes the 250 ms keep-alive, and a negative one
  // becomes 0.
  return std::clamp(still_for_ms_, 0.0, kKeepAliveMs);
}

}  // namespace qv
