#pragma once
// clsAudio behind the interfaces the message handlers and the start-up use.
#include <functional>
#include <memory>

#include "audio/cls_audio.h"
#include "app/services.h"
#include "engine/tile_engine.h"
#include "net/game_context.h"

namespace qv {

// Server sounds and tunes by number, named sounds without position.
class AudioSoundSink final : public SoundSink {
 public:
  explicit AudioSoundSink(clsAudio& audio) : audio_(audio) {}
  void PlayWave(int number, int x, int y) override;
  void PlayWaveFile(std::string_view file) override;
  // Tune 0 leaves the current music playing.
  void PlayMidi(int number, int loops) override;
  void StopAllSounds() override;

 private:
  clsAudio& audio_;
};

// The engine's sounds: footsteps once, the camp fire looping at its tile.
class AudioEngineSounds final : public EngineAudio {
 public:
  explicit AudioEngineSounds(WavePlayer& audio) : audio_(audio) {}
  void PlayWaveFile(std::string_view file) override { audio_.PlayWave(file, 0, 0, kLoopOnce); }
  int PlayLoopAt(std::string_view file, int x, int y) override { return audio_.PlayWave(file, x, y, kLoopForever); }
  void StopSlot(int slot) override {
    // Slot 0 would stop every sound.
    if (slot > 0) audio_.StopWave(slot);
  }

 private:
  WavePlayer& audio_;
};

// The start-up's view: open the device (the factory gives the platform's
// backend), switch music, sounds and 3D effects, play the menu tune, release.
class AudioStartupHooks final : public AudioHooks {
 public:
  using BackendFactory = std::function<std::unique_ptr<AudioBackend>()>;
  AudioStartupHooks(clsAudio& audio, ClientFolder folder, BackendFactory factory)
      : audio_(audio), folder_(std::move(folder)), factory_(std::move(factory)) {}

  bool Initialize(std::string_view sound_folder, std::string_view music_folder) override;
  void SetActivated(const AudioSwitches& switches) override;
  std::optional<AudioSwitches> Activated() const override;
  void SetVolumes(std::optional<int> music, std::optional<int> sounds) override;
  std::optional<AudioVolumes> Volumes() const override;
  void MusicMP3Play(std::string_view game_path) override;
  void Release() override;

 private:
  clsAudio& audio_;
  ClientFolder folder_;
  BackendFactory factory_;
};

}  // namespace qv
