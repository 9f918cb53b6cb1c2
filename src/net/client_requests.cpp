/*
 * Queues the statistics and dice requests and flushes each at once. The skill assignment only
 * queues its message, then stores the shown values so a later assignment sends only new
 * differences.
 */
#include "net/client_requests.h"

#include "net/client_messages.h"

namespace qv {

void RequestStatistics(GameContext& ctx) {
  msg::AskAttributes(*ctx.outgoing);
  msg::AskSkillValues(*ctx.outgoing);
  msg::AskReputation(*ctx.outgoing);
  msg::AskKillCounts(*ctx.outgoing);
  ctx.connection->FlushOutgoing();
}

void RequestDiceRoll(GameContext& ctx) {
  msg::RollAttributes(*ctx.outgoing);
  ctx.connection->FlushOutgoing();
}

void AssignSkillValues(GameContext& ctx, const std::array<std::uint8_t, kSkillCount>& shown) {
  std::array<std::uint8_t, kSkillCount> points{};
  for (int skill = 1; skill <= kSkillCount; ++skill) {
    // SkillValue is indexed from 1, the arrays from 0. For example, shown 7 over stored 5 sends 2.
    points[skill - 1] = static_cast<std::uint8_t>(shown[skill - 1] - ctx.user->SkillValue[skill]);
  }
  msg::AssignSkills(*ctx.outgoing, points);
  for (int skill = 1; skill <= kSkillCount; ++skill) ctx.user->SkillValue[skill] = shown[skill - 1];
}

}  // namespace qv
