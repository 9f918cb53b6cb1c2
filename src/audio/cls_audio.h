#pragma once
// clsAudio: everything the client hears. Sound effects are wave files loaded
// into 30 reusable slots and mixed by our own mixer on top of the device's
// output; a sound with a map position follows the listener in volume, pan and
// pitch. Music is one standard MIDI tune at a time (by number, from the
// server) and the MP3 tune of the menus. All members fail quietly: a missing
// file or device plays nothing and the game goes on.
#include <array>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "audio/audio_backend.h"
#include "audio/sound_mixer.h"
#include "audio/wave_player.h"
#include "base/client_folder.h"

namespace qv {

class clsAudio final : public WavePlayer {
 public:
  static constexpr int kWaveSlots = 30;

  struct WaveSlot {
    std::string name;  // upper case
    bool loop = false;
    int src_x = 0;
    int src_y = 0;
    int base_frequency = 0;
    bool loaded = false;
  };

  clsAudio() = default;
  ~clsAudio() override;
  clsAudio(const clsAudio&) = delete;
  clsAudio& operator=(const clsAudio&) = delete;

  // Opens the backend's device. `sound_path` and `music_path` are game paths
  // of folders below the client folder ("\WAV\", "\MIDI\"). Refused when
  // already initialised or without a backend; false (and silent from then on)
  // when the device does not open.
  bool Initialize(std::unique_ptr<AudioBackend> backend, ClientFolder folder, std::string sound_path,
                  std::string music_path);
  bool Initialized() const { return initialised_; }

  int PlayWave(std::string_view FileName, int srcX = 0, int srcY = 0, int LoopSound = kLoopKeep) override;
  void StopWave(int bufferIndex) override;
  void MoveListener(int x, int y);

  // `file` is a name in the music folder ("12.mid"); empty replays the
  // current tune. `Loops` is the repeat count, -1 for ever.
  bool PlayMIDI(std::string_view file, int Loops);
  void StopMidi();

  // `FilePath` is a game path below the client folder ("\MP3\101.mp3").
  bool MusicMP3Play(std::string_view FilePath);
  void MusicMP3Stop();
  bool MusicMP3Empty();
  bool MusicMP3Load(std::string_view FilePath, int Volume = 0, int Balance = 0);

  bool MusicActivated() const { return music_activated_; }
  void SetMusicActivated(bool on);
  bool SoundActivated() const { return sound_activated_; }
  void SetSoundActivated(bool on);
  bool SoundEffectsActivated() const { return sound_effects_activated_; }
  void SetSoundEffectsActivated(bool on);
  int SoundVolume() const;  // 0..100
  void SetSoundVolume(int v);
  int MusicVolume() const { return music_volume_; }  // 0..100
  void SetMusicVolume(int v);
  bool PlayingMusic() const;

  // Effects volume in hundredths of a decibel (-10000 .. 0).
  int EffectsVolume() const { return effects_volume_; }
  int ListenerX() const { return listener_x_; }
  int ListenerY() const { return listener_y_; }
  const std::string& CurrentMidi() const { return current_midi_; }
  // Slot 1..30; the state of an empty slot for any other number.
  const WaveSlot& Slot(int index) const;
  // Null until Initialize opened the device.
  const SoundMixer* Mixer() const { return mixer_.get(); }

  // Stops everything and lets go of the device; the destructor does it too.
  void Shutdown();

 private:
  int LoadWave(std::string_view FileName, int LoopSound);
  int ChooseFreeSlot() const;
  void PositionSlot(int slot, int dx, int dy);
  void LogOnce(const std::string& name, std::string_view why);
  std::string GamePath(const std::string& folder, std::string_view file) const;

  bool initialised_ = false;
  std::unique_ptr<AudioBackend> backend_;
  std::unique_ptr<SoundMixer> mixer_;
  MusicPlayer* music_ = nullptr;  // owned by the backend; null when MIDI is not ready
  ClientFolder folder_;
  std::string sound_path_;
  std::string music_path_;
  int effects_volume_ = 0;
  int music_volume_ = 100;
  std::string current_midi_;
  bool music_activated_ = false;
  bool sound_activated_ = false;
  bool sound_effects_activated_ = false;
  int listener_x_ = 0;
  int listener_y_ = 0;
  std::array<WaveSlot, kWaveSlots> slots_{};
  std::set<std::string> reported_;  // file names already written to the support log
};

}  // namespace qv
