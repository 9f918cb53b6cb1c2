/*
 * Lays out a complete RIFF wave in memory: the 44-byte header of a 16-bit PCM format chunk, then
 * every sample in order.
 */
#include "engine/wav_writer.h"

#include "base/bytes_writer.h"

namespace qv {

std::vector<std::uint8_t> EncodeWav16(const std::vector<std::int16_t>& samples, int channels, int sample_rate) {
  if (channels < 1 || channels > 2 || sample_rate <= 0 || samples.size() % channels != 0) return {};
  const auto data_bytes = static_cast<std::int32_t>(samples.size() * 2);
  BytesWriter out;
  out.Raw(std::string_view("RIFF"));
  // The RIFF size counts what follows its own field, 36 header bytes plus the data: 100 samples
  // give 200 data bytes and 236.
  out.Long(36 + data_bytes);
  out.Raw(std::string_view("WAVEfmt "));
  out.Long(16);
  out.Integer(1);  // PCM
  out.Integer(static_cast<std::int16_t>(channels));
  out.Long(sample_rate);
  out.Long(sample_rate * channels * 2);
  out.Integer(static_cast<std::int16_t>(channels * 2));
  out.Integer(16);
  out.Raw(std::string_view("data"));
  out.Long(data_bytes);
  for (std::int16_t s : samples) out.Integer(s);
  return out.Take();
}

}  // namespace qv
