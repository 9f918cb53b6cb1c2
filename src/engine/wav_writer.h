#pragma once
// RIFF wave files of 16-bit PCM, the format the sound folder holds.
#include <cstdint>
#include <vector>

namespace qv {

// Samples interleaved by channel. Empty for a channel count outside 1..2 or a
// sample count that is not a whole number of frames.
std::vector<std::uint8_t> EncodeWav16(const std::vector<std::int16_t>& samples, int channels, int sample_rate);

}  // namespace qv
