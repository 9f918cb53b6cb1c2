#pragma once
// The player's switches: states the server turns on and off.
#include <array>
#include <cstdint>

namespace qv {

// The status panel's state indications (0 = spare, 1 = safety, 2 = drag lock).
constexpr int kStatusIndicatorCount = 5;

struct Switches {
  bool Sailing = false;
  bool Mounted = false;
  std::uint8_t MountSpeed = 0;
  bool Paralysed = false;
  bool Resting = false;
  bool Meditating = false;
  bool Blind = false;
  bool Dizzy = false;
  bool MovementPaused = false;
  bool MovementLocked = false;
  bool Trading = false;     // a merchant, bank or player-trade window is open
  bool Exchanging = false;  // the exchange window is open
  bool TravellingHome = false;
  std::int16_t TargetSkill = 0;
  std::int16_t ServerUserNumber = 0;
  std::int16_t DescribedNpc = 0;
  // What each state indication shows (ControlSM), and whether the server has
  // set it at all: until then the panel's indicator stays blank.
  std::array<bool, kStatusIndicatorCount> StatusIndicators{};
  std::array<bool, kStatusIndicatorCount> StatusIndicatorsSet{};
};

}  // namespace qv
