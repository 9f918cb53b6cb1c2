#pragma once
// Client requests that are more than one writer call: the ones that flush at
// once and the skill assignment that works from the stored skill values.
#include <array>
#include <cstdint>

#include "net/game_context.h"

namespace qv {

// The four statistics requests (attributes, skills, reputation, kill
// counts), sent at once.
void RequestStatistics(GameContext& ctx);

// New dice for character creation, sent at once.
void RequestDiceRoll(GameContext& ctx);

// Sends, for skills 1..22, the value the skill window shows minus the stored
// value (wrapping as a Byte), then stores the shown values.
void AssignSkillValues(GameContext& ctx, const std::array<std::uint8_t, kSkillCount>& shown);

}  // namespace qv
