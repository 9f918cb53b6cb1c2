#pragma once
// Skills, attributes and the statistics the skills window shows.
#include <array>
#include <cstdint>
#include <string>

namespace qv {

constexpr int kSkillCount = 22;
constexpr int kAttributeCount = 5;
constexpr int kMaxSkillValue = 100;

// Skills a class may never raise: warriors, thieves, hunters and workers
// (3, 5, 9, 10) neither "Magia" (1) nor "Meditar" (5), pirates (11) not
// those nor "Defensa con escudos" (11), mages and druids (1, 7) neither
// "Defensa con escudos" nor "Combate a distancia" (18). The skills window
// disables their buttons and the server refuses points placed on them.
constexpr bool SkillLockedForClass(int class_number, int skill) {
  switch (class_number) {
    case 3:
    case 5:
    case 9:
    case 10: return skill == 1 || skill == 5;
    case 11: return skill == 1 || skill == 5 || skill == 11;
    case 1:
    case 7: return skill == 11 || skill == 18;
    default: return false;
  }
}

struct KillFigureRecord {
  std::int32_t CitizensKilled = 0;
  std::int32_t CriminalsKilled = 0;
  std::int32_t UsersKilled = 0;
  std::int16_t CreaturesKilled = 0;
  std::string ClassName;
  std::int32_t JailTimeLeft = 0;
};

// Index 0 of the skill and attribute tables is unused, so skill n is [n].
struct SkillsAndAttributes {
  std::int16_t FreeSkillPoints = 0;
  std::array<std::uint8_t, kSkillCount + 1> SkillValue{};
  std::array<std::uint8_t, kSkillCount + 1> SkillPercent{};
  std::int32_t ClassNumber = 0;
  std::array<std::int32_t, 7> ReputationFigures{};
  KillFigureRecord KillFigures;
  // Attribute values 1..5 (strength, agility, intelligence, charisma,
  // constitution).
  std::array<std::uint8_t, kAttributeCount + 1> Attributes{};
  bool SkillsReady = false, AttributesReady = false, StatsReady = false;
};

}  // namespace qv
