// Wave files come from the sound folder: any bytes must either be refused or
// give a sound the mixer plays without reading outside it, at any rate and
// with or without looping.
#include <cstdint>
#include <memory>
#include <span>

#include "audio/sound_mixer.h"
#include "audio/wave_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto sound = qv::ParseWave(std::span<const std::uint8_t>(data, size));
  if (!sound) return 0;
  qv::SoundMixer mixer(44100, 1);
  mixer.Load(0, std::make_shared<const qv::WaveSound>(std::move(*sound)));
  mixer.SetFrequency(0, size % 2 ? qv::kMinSoundFrequency : qv::kMaxSoundFrequency);
  mixer.SetPan(0, static_cast<int>(size % 20001) - 10000);
  mixer.Play(0, size % 3 == 0);
  std::int16_t out[2 * 300] = {};
  mixer.MixInto(out, 300);
  return 0;
}
