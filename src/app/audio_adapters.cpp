/*
 * Forwards the message handlers' sound calls and the start-up's audio calls to one clsAudio.
 * Server sound and tune numbers become file names through ServerSoundFile and ServerMusicFile.
 * Switches and volumes map one to one onto clsAudio's setters and getters. Activated and Volumes
 * report nothing until clsAudio says it is initialized, so a shutdown that comes before the audio
 * stage leaves the stored settings as they were.
 */
#include "app/audio_adapters.h"

#include "audio/game_sounds.h"

namespace qv {

void AudioSoundSink::PlayWave(int number, int x, int y) { audio_.PlayWave(ServerSoundFile(number), x, y); }

void AudioSoundSink::PlayWaveFile(std::string_view file) { audio_.PlayWave(file); }

void AudioSoundSink::PlayMidi(int number, int loops) {
  if (number == 0) return;
  audio_.PlayMIDI(ServerMusicFile(number), loops);
}

// Slot 0 stops every sound rather than a single one.
void AudioSoundSink::StopAllSounds() { audio_.StopWave(0); }

bool AudioStartupHooks::Initialize(std::string_view sound_folder, std::string_view music_folder) {
  std::unique_ptr<AudioBackend> backend = factory_ ? factory_() : nullptr;
  // A missing factory, or one that returns null, falls back to NullAudioBackend, so Initialize
  // always gets a backend.
  if (!backend) backend = std::make_unique<NullAudioBackend>();
  return audio_.Initialize(std::move(backend), folder_, std::string(sound_folder), std::string(music_folder));
}

void AudioStartupHooks::SetActivated(const AudioSwitches& switches) {
  audio_.SetMusicActivated(switches.music);
  audio_.SetSoundActivated(switches.sounds);
  audio_.SetSoundEffectsActivated(switches.effects);
}

std::optional<AudioSwitches> AudioStartupHooks::Activated() const {
  if (!audio_.Initialized()) return std::nullopt;
  return AudioSwitches{audio_.MusicActivated(), audio_.SoundActivated(), audio_.SoundEffectsActivated()};
}

void AudioStartupHooks::SetVolumes(std::optional<int> music, std::optional<int> sounds) {
  if (music) audio_.SetMusicVolume(*music);
  if (sounds) audio_.SetSoundVolume(*sounds);
}

std::optional<AudioVolumes> AudioStartupHooks::Volumes() const {
  if (!audio_.Initialized()) return std::nullopt;
  return AudioVolumes{audio_.MusicVolume(), audio_.SoundVolume()};
}

void AudioStartupHooks::MusicMP3Play(std::string_view game_path) { audio_.MusicMP3Play(game_path); }

void AudioStartupHooks::Release() { audio_.Shutdown(); }

}  // namespace qv
