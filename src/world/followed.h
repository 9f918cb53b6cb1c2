#pragma once
// The character a game master follows, as the follow panel's messages report
// it.
#include <cstdint>

namespace qv {

struct FollowedCharacter {
  std::int16_t FollowedMaxHealth = 0, FollowedHealth = 0;
  std::int16_t FollowedMaxMana = 0, FollowedMana = 0;
  // The last non-zero health and mana reported against a non-zero limit:
  // the panel's bars keep their width through a report of 0 or of an empty
  // limit. 0 here = no bar drawn yet.
  std::int16_t FollowedBarMaxHealth = 0, FollowedBarHealth = 0;
  std::int16_t FollowedBarMaxMana = 0, FollowedBarMana = 0;
};

}  // namespace qv
