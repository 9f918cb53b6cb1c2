#pragma once
// The player's party as the server last described it: the five member rows
// with their experience and gold shares, the four bonuses, the names asking
// to join and what the party has earned the player.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qv {

constexpr int kPartyMemberRows = 5;
constexpr int kPartyBonuses = 4;
constexpr int kPartyRequestRows = 10;

struct PartyMemberRow {
  std::string Name;
  int ExperienceShare = 0;
  int GoldShare = 0;
};

struct PartyTable {
  std::array<PartyMemberRow, kPartyMemberRows> PartyMembers{};
  std::array<bool, kPartyBonuses> PartyBonuses{};
  // The non-empty names of the last request list, in the server's order.
  std::vector<std::string> PartyRequestNames;
  std::int32_t PartyExperienceEarned = 0;
  std::int32_t PartyGoldEarned = 0;
};

}  // namespace qv
