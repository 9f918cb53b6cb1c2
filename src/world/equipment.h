#pragma once
// The inventory slots of the equipped weapon, armour, shield and helmet, and
// the figure each showed when it was put on (the weapon's maximum hit, the
// others' maximum defence), and the spell slots.
#include <array>
#include <cstdint>

namespace qv {

constexpr int kInventorySlotCount = 30;
constexpr int kSpellSlotCount = 35;

struct Equipment {
  // 0 = nothing of that kind equipped.
  std::uint8_t WeaponSlot = 0, ArmourSlot = 0, ShieldSlot = 0, HelmetSlot = 0;
  std::int16_t WeaponHit = 0, ArmourDefence = 0, ShieldDefence = 0, HelmetDefence = 0;
  // Index 0 unused.
  std::array<std::int16_t, kSpellSlotCount + 1> SpellNumber{};
};

}  // namespace qv
