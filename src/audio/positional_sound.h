#pragma once
// Where a sound on the map is heard from: its volume falls in a straight line
// from the effects volume at the listener's tile to silence 150 tiles away,
// its pan follows the east-west offset, and while the listener moves its pitch
// shifts by about 1.3 % per tile of change in distance (lower moving away,
// higher coming closer).
namespace qv {

inline constexpr double kSilentDistance = 150.0;  // tiles
inline constexpr double kPitchDistance = 75.0;    // tiles for a 100 % shift
inline constexpr int kSilentVolume = -10000;      // hundredths of a decibel
inline constexpr int kFullPan = 10000;

struct SoundPlacement {
  int frequency = 0;  // Hz
  int volume = 0;     // hundredths of a decibel
  int pan = 0;        // -10000 left .. 10000 right
};

// The listener was at (listener_x, listener_y) and is now displaced by
// (dx, dy); a sound just started is placed with no displacement.
SoundPlacement PlaceSound(int base_frequency, int effects_volume, int source_x, int source_y,
                          int listener_x, int listener_y, int dx, int dy);

}  // namespace qv
