#pragma once
// Wave files: the sounds the client plays are standard RIFF/WAVE files with
// PCM samples. The reader turns any mono or stereo file of 8, 16, 24 or 32-bit
// integer or 32-bit float samples into 16-bit frames. (The writer for tools
// and fixtures is engine/wav_writer.h.)
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qv {

struct WaveSound {
  int sample_rate = 22050;
  int channels = 1;                    // 1 or 2
  std::vector<std::int16_t> samples;   // interleaved when stereo

  std::size_t Frames() const {
    return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
  }
};

// Rates a sound buffer can be played at; the same bounds hold for any
// frequency the player's movement gives a sound.
inline constexpr int kMinSoundFrequency = 100;
inline constexpr int kMaxSoundFrequency = 200000;

// Nothing, with a reason in `error` when given, for anything that is not a
// playable wave file: bad headers, chunks running past the end, unsupported
// formats, no samples.
std::optional<WaveSound> ParseWave(std::span<const std::uint8_t> bytes, std::string* error = nullptr);

}  // namespace qv
