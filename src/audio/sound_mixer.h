#pragma once
// Our own mixer of wave voices: each voice holds one loaded sound and plays it
// with a volume and a pan in hundredths of a decibel and at any frequency
// (resampled on the fly, so pitch follows the listener while it plays). The
// device thread calls MixInto; every other member is for the game thread. One
// mutex guards the voice table; mixing allocates nothing.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "audio/audio_backend.h"
#include "audio/wave_file.h"

namespace qv {

// 10^(v/2000): 0 is full, -10000 and below is silence.
float GainFromHundredthsDb(int hundredths_db);

class SoundMixer final : public FrameSource {
 public:
  SoundMixer(int output_rate, int voices);

  int OutputRate() const { return output_rate_; }
  int VoiceCount() const { return static_cast<int>(voices_.size()); }

  // Voice numbers run from 0; any other number is ignored (reads give the
  // state of an empty voice).
  void Load(int voice, std::shared_ptr<const WaveSound> sound);  // stopped, full volume, centred, at its own rate
  void Unload(int voice);
  bool HasSound(int voice) const;
  // From the start unless already playing; a playing voice only takes the loop flag.
  void Play(int voice, bool loop);
  void Stop(int voice);  // back to the start
  bool IsPlaying(int voice) const;
  void SetVolume(int voice, int hundredths_db);
  void SetPan(int voice, int pan);
  void SetFrequency(int voice, int hz);  // kept within the playable range
  int Volume(int voice) const;
  int Pan(int voice) const;
  int Frequency(int voice) const;

  void MixInto(std::int16_t* stereo, std::size_t frames) override;
  void MixInto(float* stereo, std::size_t frames);

 private:
  struct Voice {
    std::shared_ptr<const WaveSound> sound;
    bool playing = false;
    bool loop = false;
    std::uint64_t position = 0;  // frames of the sound, 32.32 fixed point
    int volume = 0;
    int pan = 0;
    int frequency = 0;
    float gain_left = 1.0f;
    float gain_right = 1.0f;
  };
  static constexpr std::size_t kBlock = 256;

  Voice* Find(int voice);
  const Voice* Find(int voice) const;
  static void UpdateGains(Voice& v);
  template <typename Change>
  void Modify(int voice, Change change);
  template <typename Get>
  auto Read(int voice, Get get) const;
  void MixVoice(Voice& v, float* acc, std::size_t frames) const;
  // Adds `frames` frames of every playing voice to acc (zeroed by the caller).
  void MixBlock(float* acc, std::size_t frames);
  // Mixes block by block under the lock; add(out, acc, n) adds n stereo
  // frames of acc to the output in its own sample format.
  template <typename Sample, typename Add>
  void MixBlocks(Sample* stereo, std::size_t frames, Add add);

  const int output_rate_;
  mutable std::mutex mutex_;
  std::vector<Voice> voices_;
};

}  // namespace qv
