/*
 * Computes how one map sound is heard from the listener. The distance before and after the
 * listener's displacement sets the pitch, the distance after sets the volume, and the east-west
 * share of that distance sets the pan. With no displacement the frequency stays at the clamped
 * base rate.
 */
#include "audio/positional_sound.h"

#include <algorithm>
#include <cmath>

#include "audio/wave_file.h"

namespace qv {
namespace {

// Halves round to even, as the rest of the game's arithmetic does.
int RoundToInt(double v) { return static_cast<int>(std::nearbyint(v)); }

}  // namespace

SoundPlacement PlaceSound(int base_frequency, int effects_volume, int source_x, int source_y,
                          int listener_x, int listener_y, int dx, int dy) {
  const double before = std::hypot(static_cast<double>(source_x - listener_x),
                                   static_cast<double>(source_y - listener_y));
  const double rel_x = static_cast<double>(source_x) - (static_cast<double>(listener_x) + dx);
  const double rel_y = static_cast<double>(source_y) - (static_cast<double>(listener_y) + dy);
  const double after = std::hypot(rel_x, rel_y);

  SoundPlacement p;
  // Example: at base 22050 Hz, moving 3 tiles farther gives 22050 × (1 − 3/75) = 21168 Hz.
  const double frequency = base_frequency * (1.0 - (after - before) / kPitchDistance);
  p.frequency = RoundToInt(std::clamp(frequency, static_cast<double>(kMinSoundFrequency),
                                      static_cast<double>(kMaxSoundFrequency)));
  if (after > kSilentDistance) {
    p.volume = kSilentVolume;
  } else {
    p.volume = RoundToInt(effects_volume + (after / kSilentDistance) * (kSilentVolume - effects_volume));
  }
  // Dividing by 1 at zero distance avoids 0/0 and centres the pan. A rel_x of 3 at distance 5
  // gives 6000.
  p.pan = RoundToInt(rel_x / (after == 0.0 ? 1.0 : after) * kFullPan);
  return p;
}

}  // namespace qv
