/*
 * Mixes a fixed table of voices into stereo output. Game-thread calls go through Modify and Read,
 * which take the mutex and skip unknown voice numbers. MixInto holds the same mutex for the whole
 * call and mixes in kBlock-frame chunks. Volume and pan are folded into two per-voice gains
 * whenever either changes, so the mixing loop only multiplies. Each voice advances a 32.32
 * fixed-point position by its frequency over the output rate.
 */
#include "audio/sound_mixer.h"

#include <algorithm>
#include <cmath>

namespace qv {

// Hundredths of a decibel to amplitude: -600 gives 10^-0.3 ≈ 0.50. The early returns make -10000
// exact silence rather than 10^-5.
float GainFromHundredthsDb(int hundredths_db) {
  if (hundredths_db <= -10000) return 0.0f;
  if (hundredths_db >= 0) return 1.0f;
  return static_cast<float>(std::pow(10.0, hundredths_db / 2000.0));
}

// A non-positive rate becomes 1 so the step division in MixVoice never divides by zero. A negative
// voice count gives an empty table.
SoundMixer::SoundMixer(int output_rate, int voices)
    : output_rate_(std::max(output_rate, 1)), voices_(static_cast<std::size_t>(std::max(voices, 0))) {}

SoundMixer::Voice* SoundMixer::Find(int voice) {
  if (voice < 0 || voice >= static_cast<int>(voices_.size())) return nullptr;
  return &voices_[static_cast<std::size_t>(voice)];
}

const SoundMixer::Voice* SoundMixer::Find(int voice) const {
  if (voice < 0 || voice >= static_cast<int>(voices_.size())) return nullptr;
  return &voices_[static_cast<std::size_t>(voice)];
}

void SoundMixer::UpdateGains(Voice& v) {
  // Example: volume -600 with pan 600 gives left ≈ 0.50 × 0.50 = 0.25 and right 0.50.
  const float gain = GainFromHundredthsDb(v.volume);
  // The side away from the pan loses |pan| hundredths of a decibel; the near side keeps full level.
  v.gain_left = gain * (v.pan > 0 ? GainFromHundredthsDb(-v.pan) : 1.0f);
  v.gain_right = gain * (v.pan < 0 ? GainFromHundredthsDb(v.pan) : 1.0f);
}

void SoundMixer::Load(int voice, std::shared_ptr<const WaveSound> sound) {
  std::shared_ptr<const WaveSound> old;  // released outside the lock
  {
    std::lock_guard lock(mutex_);
    Voice* v = Find(voice);
    if (!v) return;
    // The old sound is moved out before the reset, so if this held its last reference, it is
    // released after the lock ends rather than while the mixer waits.
    old = std::move(v->sound);
    *v = Voice{};
    // A null or frameless sound leaves the voice empty with frequency 0. Play and SetFrequency
    // then ignore it, and MixBlock skips it.
    if (sound && sound->Frames() > 0) {
      v->frequency = std::clamp(sound->sample_rate, kMinSoundFrequency, kMaxSoundFrequency);
      v->sound = std::move(sound);
    }
    UpdateGains(*v);
  }
}

void SoundMixer::Unload(int voice) { Load(voice, nullptr); }

template <typename Change>
void SoundMixer::Modify(int voice, Change change) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(voice)) change(*v);
}

template <typename Get>
auto SoundMixer::Read(int voice, Get get) const {
  std::lock_guard lock(mutex_);
  const Voice* v = Find(voice);
  // An unknown voice reads as a default Voice, so the getters give 0 or false.
  return get(v ? *v : Voice{});
}

bool SoundMixer::HasSound(int voice) const {
  return Read(voice, [](const Voice& v) { return v.sound != nullptr; });
}

void SoundMixer::Play(int voice, bool loop) {
  Modify(voice, [loop](Voice& v) {
    if (!v.sound) return;
    if (!v.playing) v.position = 0;
    v.playing = true;
    v.loop = loop;
  });
}

void SoundMixer::Stop(int voice) {
  Modify(voice, [](Voice& v) {
    v.playing = false;
    v.position = 0;
  });
}

bool SoundMixer::IsPlaying(int voice) const {
  return Read(voice, [](const Voice& v) { return v.playing; });
}

void SoundMixer::SetVolume(int voice, int hundredths_db) {
  Modify(voice, [hundredths_db](Voice& v) {
    v.volume = std::clamp(hundredths_db, -10000, 0);
    UpdateGains(v);
  });
}

void SoundMixer::SetPan(int voice, int pan) {
  Modify(voice, [pan](Voice& v) {
    v.pan = std::clamp(pan, -10000, 10000);
    UpdateGains(v);
  });
}

void SoundMixer::SetFrequency(int voice, int hz) {
  Modify(voice, [hz](Voice& v) {
    if (v.sound) v.frequency = std::clamp(hz, kMinSoundFrequency, kMaxSoundFrequency);
  });
}

int SoundMixer::Volume(int voice) const {
  return Read(voice, [](const Voice& v) { return v.volume; });
}

int SoundMixer::Pan(int voice) const {
  return Read(voice, [](const Voice& v) { return v.pan; });
}

int SoundMixer::Frequency(int voice) const {
  return Read(voice, [](const Voice& v) { return v.frequency; });
}

// Positions are fixed point, 32 bits of frame and 32 of fraction, so the
// sample index and the interpolation weight come out without conversions.
// Linear interpolation between neighbouring frames; the run up to the last
// frame needs no bounds test per sample; the last frame interpolates towards
// the first one when looping and holds otherwise.
void SoundMixer::MixVoice(Voice& v, float* acc, std::size_t frames) const {
  constexpr float kFraction = 1.0f / 4294967296.0f;
  const WaveSound& s = *v.sound;
  const std::int16_t* data = s.samples.data();
  const std::size_t count = s.Frames();
  const std::uint64_t end = static_cast<std::uint64_t>(count) << 32;
  const std::uint64_t last = end - (std::uint64_t{1} << 32);
  const std::uint64_t step =
      std::max<std::uint64_t>((static_cast<std::uint64_t>(v.frequency) << 32) / static_cast<std::uint64_t>(output_rate_), 1);
  const bool stereo = s.channels == 2;
  const float gl = v.gain_left;
  const float gr = v.gain_right;
  std::uint64_t pos = v.position;
  std::size_t done = 0;
  while (done < frames) {
    // Example: pos at frame 10.5, step 0.5 and last at frame 12 give ceil(1.5 / 0.5) = 3
    // positions: 10.5, 11 and 11.5.
    if (pos < last) {
      // Every one of the next n positions lies before the last frame.
      const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>((last - pos + step - 1) / step, frames - done));
      float* out = acc + 2 * done;
      if (stereo) {
        for (std::size_t k = 0; k < n; ++k) {
          const std::int16_t* p = data + 2 * (pos >> 32);
          // The low 32 bits are the fraction between frame pos >> 32 and the next; kFraction
          // scales them to 0..1.
          const float f = static_cast<float>(static_cast<std::uint32_t>(pos)) * kFraction;
          out[2 * k] += (p[0] + (p[2] - p[0]) * f) * gl;
          out[2 * k + 1] += (p[1] + (p[3] - p[1]) * f) * gr;
          pos += step;
        }
      } else {
        for (std::size_t k = 0; k < n; ++k) {
          const std::int16_t* p = data + (pos >> 32);
          const float f = static_cast<float>(static_cast<std::uint32_t>(pos)) * kFraction;
          const float x = p[0] + (p[1] - p[0]) * f;
          out[2 * k] += x * gl;
          out[2 * k + 1] += x * gr;
          pos += step;
        }
      }
      done += n;
    } else if (pos < end) {
      const float f = static_cast<float>(static_cast<std::uint32_t>(pos)) * kFraction;
      const std::size_t c = static_cast<std::size_t>(s.channels);
      const std::int16_t* a = data + (count - 1) * c;
      // For a one-shot voice b equals a, so the blend returns the last frame unchanged.
      const std::int16_t* b = v.loop ? data : a;
      const float l = a[0] + (b[0] - a[0]) * f;
      const float r = stereo ? a[1] + (b[1] - a[1]) * f : l;
      acc[2 * done] += l * gl;
      acc[2 * done + 1] += r * gr;
      pos += step;
      ++done;
    } else if (v.loop) {
      // The modulo keeps the overshoot past the end, so the loop seam keeps the fractional step.
      pos %= end;
    } else {
      // A one-shot voice that runs out mid-block stops and adds nothing to the rest of the block.
      v.playing = false;
      pos = 0;
      break;
    }
  }
  if (v.playing && !v.loop && pos >= end) {
    v.playing = false;  // ended exactly with this block
    pos = 0;
  }
  v.position = pos;
}

void SoundMixer::MixBlock(float* acc, std::size_t frames) {
  for (Voice& v : voices_) {
    if (v.playing && v.sound) MixVoice(v, acc, frames);
  }
}

template <typename Sample, typename Add>
void SoundMixer::MixBlocks(Sample* stereo, std::size_t frames, Add add) {
  std::lock_guard lock(mutex_);
  // acc holds at most kBlock stereo frames on the stack. That is why output is split into blocks
  // and nothing is allocated while mixing.
  float acc[2 * kBlock];
  while (frames > 0) {
    const std::size_t n = std::min(frames, kBlock);
    std::fill(acc, acc + 2 * n, 0.0f);
    MixBlock(acc, n);
    add(stereo, acc, n);
    stereo += 2 * n;
    frames -= n;
  }
}

void SoundMixer::MixInto(std::int16_t* stereo, std::size_t frames) {
  MixBlocks(stereo, frames, [](std::int16_t* out, const float* acc, std::size_t n) {
    for (std::size_t i = 0; i < 2 * n; ++i) {
      const float sum = out[i] + acc[i];
      // Adds to what the buffer already holds and saturates at the 16-bit limits.
      out[i] = static_cast<std::int16_t>(std::lrint(std::clamp(sum, -32768.0f, 32767.0f)));
    }
  });
}

void SoundMixer::MixInto(float* stereo, std::size_t frames) {
  MixBlocks(stereo, frames, [](float* out, const float* acc, std::size_t n) {
    // Scales so full-scale 16-bit samples land on ±1.0, with no clamp.
    for (std::size_t i = 0; i < 2 * n; ++i) out[i] += acc[i] * (1.0f / 32768.0f);
  });
}

}  // namespace qv
