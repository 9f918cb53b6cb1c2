#pragma once
// Skills, attributes and the statistics the skills window shows.
#include <array>
#include <cstdint>
#include <string>

namespace qv {

constexpr int kSkillCount = 22;
constexpr int kAttributeCount = 5;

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
