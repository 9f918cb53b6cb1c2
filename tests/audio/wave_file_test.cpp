/*
 * Checks ParseWave, which turns RIFF WAVE bytes into a WaveSound of interleaved 16-bit samples
 * with its channel count and rate. Most cases start from the 44-byte file that EncodeWav16 writes
 * and then patch header fields or cut the bytes. A good file yields the sound; a bad one yields an
 * empty result and, when asked, a non-empty reason string.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "audio/wave_file.h"
#include "engine/wav_writer.h"

namespace qv {
namespace {

// Stores v little-endian at `at`. If the bound check fails, it records a fatal failure and returns
// from this helper without writing.
void PutU16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
  ASSERT_LE(at + 2, b.size());
  b[at] = static_cast<std::uint8_t>(v & 0xFF);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
// Stores a 32-bit value little-endian in the same way, byte by byte from the lowest.
void PutU32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  ASSERT_LE(at + 4, b.size());
  for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Offsets in the 44-byte header the writer produces.
constexpr std::size_t kChannels = 22, kRate = 24, kBits = 34, kDataSize = 40;

TEST(WaveFile, ReadsWhatTheWriterWrites) {
  const std::vector<std::int16_t> stereo = {1, -1, 32767, -32768, 100, 200};
  // The values include both int16 extremes, so a sign or byte-order slip would show up.
  auto sound = ParseWave(EncodeWav16(stereo, 2, 44100));
  ASSERT_TRUE(sound);
  EXPECT_EQ(sound->channels, 2);
  EXPECT_EQ(sound->sample_rate, 44100);
  EXPECT_EQ(sound->Frames(), 3u);
  EXPECT_EQ(sound->samples, stereo);
}

TEST(WaveFile, EightBitSamplesAreCentredAndWidened) {
  // Two 16-bit samples give a header with a 4-byte data chunk. Setting 8 bits and a block align of
  // 1 turns those same 4 bytes into four 8-bit samples.
  auto bytes = EncodeWav16({0, 0}, 1, 8000);  // header for 4 data bytes
  PutU16(bytes, kBits, 8);
  PutU16(bytes, 32, 1);  // block align
  bytes[44] = 0;
  bytes[45] = 128;
  bytes[46] = 255;
  bytes[47] = 129;
  auto sound = ParseWave(bytes);
  ASSERT_TRUE(sound);
  // 8-bit samples are unsigned around 128 and are widened as (b − 128) × 256. So 0 becomes -32768,
  // 128 becomes 0, 255 becomes 127 × 256, and 129 becomes 256.
  EXPECT_EQ(sound->samples, (std::vector<std::int16_t>{-32768, 0, 127 * 256, 256}));
}

TEST(WaveFile, SkipsUnknownChunksWithTheirPadding) {
  auto plain = EncodeWav16({5, 6, 7}, 1, 11025);
  // "LIST" chunk of odd size 3 (plus one pad byte) between the format and the data.
  std::vector<std::uint8_t> bytes(plain.begin(), plain.begin() + 36);
  // Because the size 3 is odd, a pad byte follows, so the parser must step over 4 bytes to reach
  // the data chunk.
  const std::uint8_t list[] = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
  bytes.insert(bytes.end(), std::begin(list), std::end(list));
  bytes.insert(bytes.end(), plain.begin() + 36, plain.end());
  auto sound = ParseWave(bytes);
  ASSERT_TRUE(sound);
  EXPECT_EQ(sound->samples, (std::vector<std::int16_t>{5, 6, 7}));
}

TEST(WaveFile, DataSizePastTheEndTakesWhatIsThere) {
  auto bytes = EncodeWav16({1, 2, 3, 4}, 1, 22050);
  // The data chunk claims far more bytes than follow; the 8 bytes present still give the 4 frames.
  PutU32(bytes, kDataSize, 0xFFFFFFFF);
  auto sound = ParseWave(bytes);
  ASSERT_TRUE(sound);
  EXPECT_EQ(sound->Frames(), 4u);
}

// Each case must both fail and leave a reason, so a refusal is never silent.
TEST(WaveFile, RefusesWhatCannotBePlayed) {
  const auto good = EncodeWav16({1, 2, 3, 4}, 1, 22050);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}});
  // Twelve bytes hold only the RIFF and WAVE tags, with no chunks after them.
  cases.push_back({"header only", std::vector<std::uint8_t>(good.begin(), good.begin() + 12)});
  // Thirty bytes end inside the 16-byte body of the format chunk.
  cases.push_back({"format cut short", std::vector<std::uint8_t>(good.begin(), good.begin() + 30)});
  auto riff = good;
  riff[0] = 'X';
  cases.push_back({"not RIFF", riff});
  auto three = good;
  PutU16(three, kChannels, 3);
  cases.push_back({"three channels", three});
  auto zero_rate = good;
  PutU32(zero_rate, kRate, 0);
  cases.push_back({"rate 0", zero_rate});
  auto bits = good;
  PutU16(bits, kBits, 12);
  cases.push_back({"12-bit", bits});
  auto compressed = good;
  // The format tag at offset 20 is changed from the value the writer puts there.
  PutU16(compressed, 20, 2);  // ADPCM
  cases.push_back({"compressed", compressed});
  // Thirty-six bytes end right after the format chunk, so no data chunk remains.
  cases.push_back({"no data chunk", std::vector<std::uint8_t>(good.begin(), good.begin() + 36)});
  auto no_samples = good;
  // A 16-bit mono frame needs 2 bytes, so a single data byte gives no whole frame.
  no_samples.resize(45);  // one byte: less than one frame
  cases.push_back({"no whole frame", no_samples});
  auto huge_fmt = good;
  // The format chunk's size field at offset 16 points far past the end of the bytes.
  PutU32(huge_fmt, 16, 0x7FFFFFFF);
  cases.push_back({"format size past the end", huge_fmt});

  for (const auto& c : cases) {
    std::string why;
    EXPECT_FALSE(ParseWave(c.bytes, &why)) << c.name;
    EXPECT_FALSE(why.empty()) << c.name;
  }
}

}  // namespace
}  // namespace qv
