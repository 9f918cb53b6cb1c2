#pragma once
// The part of the audio object that the world engine and the windows use:
// play a wave file by name, optionally at a map tile, and stop a slot.
#include <string_view>

namespace qv {

// LoopSound values of PlayWave.
inline constexpr int kLoopKeep = 0;  // keep the slot's setting (a new slot plays once)
inline constexpr int kLoopOnce = 1;
inline constexpr int kLoopForever = 2;

class WavePlayer {
 public:
  virtual ~WavePlayer() = default;
  // The slot used (1..30), or 0 when nothing was played. A source tile of
  // (0, 0) means the sound has no position.
  virtual int PlayWave(std::string_view FileName, int srcX = 0, int srcY = 0, int LoopSound = kLoopKeep) = 0;
  // 0 stops every sound; 1..30 stops that slot; anything else does nothing.
  virtual void StopWave(int bufferIndex) = 0;
};

class NullWavePlayer final : public WavePlayer {
 public:
  int PlayWave(std::string_view, int, int, int) override { return 0; }
  void StopWave(int) override {}
};

}  // namespace qv
