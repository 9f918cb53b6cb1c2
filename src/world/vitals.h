#pragma once
// The player's vital values: health, mana, stamina, hunger and thirst, gold,
// level and experience, strength and agility.
#include <cstdint>

namespace qv {

// Whether a value last came in its own message or with the whole set of
// vital values. The status panel shows the two a little differently (the
// experience percentage, the gold colour, the rounding of the health bar),
// so the difference is part of what the client knows.
enum class ReportedWith : std::uint8_t { Nothing, Alone, WholeSet };

struct Vitals {
  std::int16_t MaxHealth = 0, Health = 0;
  std::int16_t MaxMana = 0, Mana = 0;
  std::int16_t MaxStamina = 0, Stamina = 0;
  std::int32_t Gold = 0;
  std::int16_t Level = 0;
  std::int32_t ExpToNext = 0;
  std::int32_t Experience = 0;
  std::uint8_t HiddenMarker = 0;
  bool CombatStance = false;
  std::uint8_t Dead = 0;
  std::uint8_t MaxThirst = 0, Thirst = 0, MaxHunger = 0, Hunger = 0;
  std::uint8_t Strength = 0, Agility = 0;

  ReportedWith HealthReported = ReportedWith::Nothing;
  ReportedWith GoldReported = ReportedWith::Nothing;
  ReportedWith ExperienceReported = ReportedWith::Nothing;
};

}  // namespace qv
