/*
 * Reads a RIFF/WAVE byte buffer into a WaveSound. ParseWave walks the chunks, keeping the last
 * format chunk and the first data chunk, then validates the format and converts each sample to
 * signed 16-bit with SampleToInt16. Every rejection goes through Fail with a reason. Integer
 * header fields are read little-endian byte by byte.
 */
#include "audio/wave_file.h"

#include <algorithm>
#include <cstring>

namespace qv {
namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t U32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::optional<WaveSound> Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return std::nullopt;
}

struct Format {
  std::uint16_t tag = 0;
  int channels = 0;
  int rate = 0;
  int bits = 0;
};

// Wider integer samples keep only their top two bytes: the 24-bit bytes 00 34 12 give 0x1234.
std::int16_t SampleToInt16(const std::uint8_t* p, const Format& f) {
  if (f.tag == kFormatFloat) {
    float v;
    std::memcpy(&v, p, sizeof v);  // little-endian host
    if (!(v == v)) v = 0.0f;       // NaN
    v = std::clamp(v, -1.0f, 1.0f);
    // Scaling by 32767 maps -1.0 to -32767, not -32768.
    return static_cast<std::int16_t>(v * 32767.0f);
  }
  switch (f.bits) {
    // 8-bit samples are unsigned around 128: byte 0 becomes -32768, 128 becomes 0 and 255 becomes
    // 32512.
    case 8: return static_cast<std::int16_t>((static_cast<int>(p[0]) - 128) << 8);
    case 16: return static_cast<std::int16_t>(U16(p));
    case 24: return static_cast<std::int16_t>(U16(p + 1));
    default: return static_cast<std::int16_t>(U16(p + 2));  // 32
  }
}

}  // namespace

std::optional<WaveSound> ParseWave(std::span<const std::uint8_t> bytes, std::string* error) {
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    return Fail(error, "not a RIFF/WAVE file");
  }
  std::optional<Format> format;
  std::span<const std::uint8_t> data;
  bool have_data = false;
  std::size_t pos = 12;
  // pos never passes bytes.size() here, because the walk stops once a chunk's end or padding runs
  // past the buffer. So this subtraction cannot wrap.
  while (bytes.size() - pos >= 8) {
    const std::uint8_t* head = bytes.data() + pos;
    const std::uint32_t size = U32(head + 4);
    const std::size_t body = pos + 8;
    const std::size_t left = bytes.size() - body;
    if (std::memcmp(head, "fmt ", 4) == 0) {
      if (size < 16 || size > left) return Fail(error, "short format chunk");
      Format f;
      f.tag = U16(head + 8);
      f.channels = U16(head + 10);
      // Capped at the largest int so the cast cannot go negative.
      f.rate = static_cast<int>(std::min<std::uint32_t>(U32(head + 12), 0x7FFFFFFF));
      f.bits = U16(head + 22);
      if (f.tag == kFormatExtensible) {
        if (size < 40) return Fail(error, "short extensible format chunk");
        f.tag = U16(head + 8 + 24);  // first two bytes of the sub-format GUID
      }
      format = f;
    } else if (std::memcmp(head, "data", 4) == 0 && !have_data) {
      // Writers that never patched the size leave it too large: take what is there.
      data = bytes.subspan(body, std::min<std::size_t>(size, left));
      have_data = true;
    }
    // A chunk claiming more bytes than remain ends the walk. A truncated data span was already
    // taken above.
    if (size > left) break;
    pos = body + size + (size & 1);  // chunks are padded to even sizes
    if (pos > bytes.size()) break;
  }
  if (!format) return Fail(error, "no format chunk");
  const Format f = *format;
  if (f.tag != kFormatPcm && f.tag != kFormatFloat) return Fail(error, "not PCM");
  if (f.channels < 1 || f.channels > 2) return Fail(error, "only mono and stereo are played");
  if (f.rate < kMinSoundFrequency || f.rate > kMaxSoundFrequency) return Fail(error, "sample rate out of range");
  const bool bits_ok = f.tag == kFormatFloat ? f.bits == 32
                                             : (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
  if (!bits_ok) return Fail(error, "unsupported sample size");
  if (!have_data) return Fail(error, "no data chunk");

  const std::size_t bytes_per_sample = static_cast<std::size_t>(f.bits / 8);
  const std::size_t frame_bytes = bytes_per_sample * static_cast<std::size_t>(f.channels);
  // Bytes that do not fill a whole frame are dropped: 10 bytes of 16-bit stereo give 2 frames.
  const std::size_t frames = data.size() / frame_bytes;
  if (frames == 0) return Fail(error, "no samples");

  WaveSound sound;
  sound.sample_rate = f.rate;
  sound.channels = f.channels;
  sound.samples.resize(frames * static_cast<std::size_t>(f.channels));
  for (std::size_t i = 0; i < sound.samples.size(); ++i) {
    sound.samples[i] = SampleToInt16(data.data() + i * bytes_per_sample, f);
  }
  return sound;
}

}  // namespace qv
