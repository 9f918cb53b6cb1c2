#pragma once
// The audio device and the music player on SDL2_mixer: MIDI through
// FluidSynth with the General MIDI sound font, MP3 through the mixer's own
// decoder, and our sound-effect mixer added to every block after the music.
#include <filesystem>
#include <memory>

#include "audio/audio_backend.h"

struct _Mix_Music;

namespace qv {

inline constexpr const char* kGeneralMidiSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// SDL_mixer plays a tune `loops` times (-1 for ever; 0 and 1 both play it
// once). Our callers give a repeat count: the times the tune is played again
// after the first.
int MixerLoopsForRepeats(int repeats);

class SdlAudioBackend final : public AudioBackend, public MusicPlayer {
 public:
  static constexpr int kRate = 44100;

  SdlAudioBackend();
  ~SdlAudioBackend() override;
  SdlAudioBackend(const SdlAudioBackend&) = delete;
  SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

  bool OpenDevice() override;
  int DeviceRate() const override { return rate_; }
  void SetPostMix(FrameSource* source) override;
  MusicPlayer* Music() override { return open_ ? this : nullptr; }
  void CloseDevice() override;

  bool LoadMidi(const std::filesystem::path& file) override;
  bool HasMidi() const override { return midi_ != nullptr; }
  void UnloadMidi() override;
  bool PlayMidi(int repeats) override;
  void StopMidi() override;
  bool IsMidiPlaying() const override;
  void SetMidiVolume(int percent) override;

  bool LoadMp3(const std::filesystem::path& file) override;
  bool HasMp3() const override { return mp3_ != nullptr; }
  void UnloadMp3() override;
  bool PlayMp3() override;
  void StopMp3() override;
  bool IsMp3Playing() const override;
  void SetMp3Volume(int hundredths_db, int balance) override;

 private:
  struct MusicDeleter {
    void operator()(_Mix_Music* m) const;
  };
  using MusicPtr = std::unique_ptr<_Mix_Music, MusicDeleter>;
  enum class Playing { kNone, kMidi, kMp3 };

  bool IsPlaying(Playing which) const;
  void Halt(Playing which);
  // A new tune of that kind in place of the held one; the held one stays when the file does not load.
  bool Replace(MusicPtr& held, Playing kind, const std::filesystem::path& file);
  void Unload(MusicPtr& held, Playing kind);
  void ApplyVolume();

  bool open_ = false;
  int rate_ = 0;
  MusicPtr midi_;
  MusicPtr mp3_;
  Playing playing_ = Playing::kNone;
  int midi_volume_ = 100;      // percent
  int mp3_volume_ = 0;         // hundredths of a decibel
  int mp3_balance_ = 0;
};

// The SDL device when one opens, else a back end that stays silent.
std::unique_ptr<AudioBackend> MakePlatformAudioBackend();

}  // namespace qv
