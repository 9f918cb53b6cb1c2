#pragma once
// Pieces of the player-status handlers that other parts of the client use: the
// status panel's state indications, the target prompt, and the number texts
// the panel shows.
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "net/game_context.h"

namespace qv {

// Sets state indication `index` (0..4) of the status panel on or off and
// prints the change: 1 is the safety, 2 the drag lock; 0, 3 and 4 are only
// recorded. Indexes outside 0..4 are ignored.
void ControlSM(GameContext& ctx, int index, bool shown);

// A skill waits for a target tile: remembers it, turns the pointer into the
// crosshair and prints the skill's prompt, if it has one.
void ApplyTargetRequest(GameContext& ctx, int skill);

// numerator / denominator rounded to `decimals` places, half to even, written
// with a decimal point and without trailing zeros ("75", "33.33", "0.15").
// The denominator must be above 0.
std::string RoundedRatioText(std::int64_t numerator, std::int64_t denominator, int decimals);

// Keeps the clan part of the own character's name: "<" and what follows the
// first "<", or empty when the name has no clan tag.
void StoreClanTag(UserState& user, std::string_view name);

// Error number and description for the lines the self-logging handlers write:
// 9 for a value outside its table, 5 for anything else.
int HandlerErrorNumber(const std::exception& error);

}  // namespace qv
