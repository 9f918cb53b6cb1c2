/*
 * Maps game events to sound files: server numbers become file names, floor bitmaps choose footstep
 * pairs, and CampFireSound keeps one looping fire sound tied to whether a fire is within range of
 * the player. Check is meant to run every frame. It starts the loop when a fire first comes in
 * range and stops it through Reset when none remains.
 */
#include "audio/game_sounds.h"

#include <optional>
#include <utility>

#include "world/map_size.h"

namespace qv {
namespace {

struct StepFloor {
  int first;
  int last;
  std::string_view foot_set;
  std::string_view foot_clear;
};

// The ranges are inclusive and checked in order, and the first one that matches wins. A bitmap
// outside them all falls back to "23.Wav"/"24.Wav".
constexpr StepFloor kStepFloors[] = {
    {550, 552, "505.Wav", "506.Wav"},     {6000, 6004, "505.Wav", "506.Wav"},
    {6018, 6020, "505.Wav", "506.Wav"},   {1533, 1533, "23.Wav", "24.Wav"},
    {2508, 2508, "23.Wav", "24.Wav"},     {7500, 7508, "23.Wav", "24.Wav"},
    {10139, 10143, "503.Wav", "504.Wav"}, {6021, 6021, "501.Wav", "502.Wav"},
};

// Scans 17 by 13 tiles column by column, so the first fire found is in the leftmost column,
// topmost within it. Off-map tiles are skipped before has_fire is asked.
std::optional<std::pair<int, int>> FindFire(int px, int py, const std::function<bool(int, int)>& has_fire) {
  for (int x = px - CampFireSound::kRangeX; x <= px + CampFireSound::kRangeX; ++x) {
    for (int y = py - CampFireSound::kRangeY; y <= py + CampFireSound::kRangeY; ++y) {
      if (!IsOnMap(x, y)) continue;
      if (has_fire(x, y)) return std::make_pair(x, y);
    }
  }
  return std::nullopt;
}

}  // namespace

std::string ServerSoundFile(int number) { return std::to_string(number) + ".wav"; }
std::string ServerMusicFile(int number) { return std::to_string(number) + ".mid"; }

// Example: floor 6002 with foot_flag true gives "505.Wav"; floor 9999 with foot_flag false gives
// "24.Wav".
std::string_view StepSoundFor(int floor_bitmap, bool foot_flag) {
  for (const StepFloor& f : kStepFloors) {
    if (floor_bitmap >= f.first && floor_bitmap <= f.last) return foot_flag ? f.foot_set : f.foot_clear;
  }
  return foot_flag ? "23.Wav" : "24.Wav";
}

void CampFireSound::Check(int player_x, int player_y, const std::function<bool(int, int)>& has_fire,
                          const LoopStart& start, const LoopStop& stop) {
  const auto fire = FindFire(player_x, player_y, has_fire);
  // While a fire is near, only its disappearance matters, so a fire shifting within range does not
  // restart the loop.
  if (fire_near_) {
    if (!fire) Reset(stop);
    return;
  }
  if (fire) {
    fire_near_ = true;
    // If start returns 0, slot_ stays 0 while fire_near_ is true, so no new start is tried until
    // the fire leaves range and comes back.
    if (slot_ == 0) slot_ = start(fire->first, fire->second);
  }
}

// The lambdas hold audio by reference and start "fuego.wav" looping for ever at the fire's tile.
void CampFireSound::Check(WavePlayer& audio, int player_x, int player_y,
                          const std::function<bool(int, int)>& has_fire) {
  Check(
      player_x, player_y, has_fire,
      [&audio](int x, int y) { return audio.PlayWave(kCampFireSound, x, y, kLoopForever); },
      [&audio](int slot) { audio.StopWave(slot); });
}

void CampFireSound::Reset(const LoopStop& stop) {
  // Slot 0 would stop every sound: only a loop we actually started is stopped.
  if (slot_ != 0) stop(slot_);
  slot_ = 0;
  fire_near_ = false;
}

}  // namespace qv
