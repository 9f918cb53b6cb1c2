#pragma once
// The checks the party and duel windows make before they send: the shares
// the leader typed and the duel challenge's stakes and names. Pure functions
// over what the boxes hold, so the tests run them as tables.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace qv::ui {

// The number at the start of a text, as the share boxes read what is typed:
// leading blanks skipped, then digits; "12abc" is 12, "abc" and "" are 0.
// Values beyond the 32-bit range are held at its top.
std::int64_t LeadingNumber(std::string_view text);

// The ten Bytes of PartyShare (experience then gold of each member, members
// 0 to 4), a share above 255 held at 255. They go whatever their sums: the
// server is the one judge of the shares, and its refusal comes with the
// shares in force, which the window then shows again; a window that kept a
// wrong column to itself showed it as if it had been saved.
std::array<std::uint8_t, 10> PartySharesToSend(const std::array<std::string, 5>& experience,
                                               const std::array<std::string, 5>& gold);

// What the duel window holds when the player sends the challenge.
struct DuelForm {
  std::string mqp = "0", gold = "0", red_potions = "0";
  bool with_companions = false;
  std::string companions, opponents;
};

struct DuelRequest {
  std::int32_t gold = 0, mqp = 0;
  std::int16_t red_potions = 0;
  std::string names;  // the opponents, then the companions, joined by "-"
  bool operator==(const DuelRequest&) const = default;
};

// The challenge to send, or the message box text that refuses it.
std::variant<DuelRequest, std::string> CheckDuelChallenge(const DuelForm& form);

}  // namespace qv::ui
