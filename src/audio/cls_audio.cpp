/*
 * Runs all client sound through an AudioBackend. Initialize opens the device and attaches a
 * SoundMixer as its post-mix source. Effects use slots numbered 1..30, which map onto mixer voices
 * 0..29, and slots_ tracks what each slot holds and where it sounds from. PlayWave goes through
 * LoadWave (reuse or load, then choose a slot), starts the voice and places it relative to the
 * listener, and MoveListener places the sounds again as the listener moves. MIDI and MP3 go
 * through the backend's music player and never play together. Shutdown detaches the mixer before
 * it closes the device and destroys the mixer.
 */
#include "audio/cls_audio.h"

#include <algorithm>
#include <cmath>

#include "audio/positional_sound.h"
#include "base/support_log.h"
#include "base/text_encoding.h"

namespace qv {
namespace {

// MP3 volume is held to -40 dB..0 and balance to ±5000 hundredths of a decibel.
constexpr int kLowestMp3Volume = -4000;
constexpr int kMp3BalanceLimit = 5000;
// Names remembered so a missing file is logged once, not on every footstep.
constexpr std::size_t kMaxReportedNames = 512;

// Slot returns a reference, so an out-of-range index needs this lasting empty slot to refer to.
const clsAudio::WaveSlot kEmptySlot{};

}  // namespace

clsAudio::~clsAudio() { Shutdown(); }

bool clsAudio::Initialize(std::unique_ptr<AudioBackend> backend, ClientFolder folder, std::string sound_path,
                          std::string music_path) {
  // The backend is taken by value, so on every false return it is destroyed when the call ends.
  if (initialised_ || !backend) return false;
  if (!backend->OpenDevice()) {
    LogError("clsAudio: no audio device; the game runs without sound");
    return false;
  }
  backend_ = std::move(backend);
  folder_ = std::move(folder);
  sound_path_ = std::move(sound_path);
  // On the hundredths-of-a-decibel scale 0 means full volume, so SoundVolume reports 100.
  effects_volume_ = 0;
  mixer_ = std::make_unique<SoundMixer>(backend_->DeviceRate(), kWaveSlots);
  // From here the device thread calls into mixer_, so the mixer must stay alive until
  // SetPostMix(nullptr) in Shutdown.
  backend_->SetPostMix(mixer_.get());

  music_ = backend_->Music();
  music_path_ = std::move(music_path);
  music_activated_ = true;
  sound_activated_ = true;
  current_midi_.clear();
  music_volume_ = 100;
  if (music_) music_->SetMidiVolume(music_volume_);

  initialised_ = true;
  return true;
}

void clsAudio::Shutdown() {
  if (!backend_) return;
  StopWave(0);
  StopMidi();
  if (music_) {
    music_->StopMp3();
    music_->UnloadMidi();
    music_->UnloadMp3();
  }
  music_ = nullptr;
  // Detached before the device closes and before mixer_ is reset, so the device thread never mixes
  // through a destroyed mixer.
  backend_->SetPostMix(nullptr);
  backend_->CloseDevice();
  backend_.reset();
  mixer_.reset();
  slots_ = {};
  initialised_ = false;
}

std::string clsAudio::GamePath(const std::string& folder, std::string_view file) const {
  std::string path = folder;
  // Example: folder "\WAV" and file "5.WAV" give "\WAV\5.WAV". "\WAV\" is used as it is, and an
  // empty folder gives just the file name.
  if (!path.empty() && path.back() != '\\' && path.back() != '/') path.push_back('\\');
  path.append(file);
  return path;
}

void clsAudio::LogOnce(const std::string& name, std::string_view why) {
  // insert().second is false for a name already reported. Once 512 names are held, nothing more is
  // logged.
  if (reported_.size() >= kMaxReportedNames || !reported_.insert(name).second) return;
  std::string line = "clsAudio: ";
  line.append(name).append(": ").append(why);
  LogError(line);
}

const clsAudio::WaveSlot& clsAudio::Slot(int index) const {
  // Index 0, 31 or a negative number gets kEmptySlot.
  if (index < 1 || index > kWaveSlots) return kEmptySlot;
  return slots_[static_cast<std::size_t>(index - 1)];
}

// First an empty slot, then the first idle one; when all 30 are busy the
// sound in slot 1 is cut off.
int clsAudio::ChooseFreeSlot() const {
  for (int i = 1; i <= kWaveSlots; ++i) {
    if (!slots_[static_cast<std::size_t>(i - 1)].loaded) return i;
  }
  for (int i = 1; i <= kWaveSlots; ++i) {
    if (!mixer_->IsPlaying(i - 1)) return i;
  }
  return 1;
}

int clsAudio::LoadWave(std::string_view FileName, int LoopSound) {
  // Upper-cased so "fuego.wav" and "FUEGO.WAV" share one slot and one log entry.
  const std::string name = Cp1252ToUpper(FileName);
  if (name.empty()) return 0;
  const std::string path = GamePath(sound_path_, name);
  // Checked before a cached slot is reused, so a file that has since disappeared is not replayed.
  if (!folder_.Exists(path)) {
    LogOnce(name, "file not found");
    return 0;
  }

  // An idle slot that already holds the sound is restarted without reading the file again.
  for (int i = 1; i <= kWaveSlots; ++i) {
    WaveSlot& slot = slots_[static_cast<std::size_t>(i - 1)];
    if (slot.loaded && slot.name == name && !mixer_->IsPlaying(i - 1)) {
      // kLoopKeep keeps the stored loop setting, and any other value loops only when it is
      // kLoopForever.
      if (LoopSound != kLoopKeep) slot.loop = LoopSound == kLoopForever;
      // Placement may have shifted the pitch, so the voice goes back to its base frequency.
      mixer_->SetFrequency(i - 1, slot.base_frequency);
      return i;
    }
  }

  // Read before choosing a slot, so a broken file cuts nothing off.
  const auto bytes = folder_.ReadFile(path);
  if (!bytes) {
    LogOnce(name, "cannot be read");
    return 0;
  }
  std::string why;
  auto sound = ParseWave(*bytes, &why);
  if (!sound) {
    LogOnce(name, why);
    return 0;
  }

  const int index = ChooseFreeSlot();
  // The chosen slot can be slot 1 while it is still playing, so its voice is stopped before the
  // new sound replaces it.
  mixer_->Stop(index - 1);
  mixer_->Load(index - 1, std::make_shared<const WaveSound>(std::move(*sound)));
  WaveSlot& slot = slots_[static_cast<std::size_t>(index - 1)];
  // Clears the position and base frequency of the old sound. PlayWave sets them again after Play.
  slot = WaveSlot{};
  slot.name = name;
  slot.loop = LoopSound == kLoopForever;
  slot.loaded = true;
  return index;
}

int clsAudio::PlayWave(std::string_view FileName, int srcX, int srcY, int LoopSound) {
  // 0 means no slot. It is returned when uninitialised, when sound is off, or when loading fails.
  if (!initialised_ || !sound_activated_) return 0;
  const int index = LoadWave(FileName, LoopSound);
  if (index == 0) return 0;
  WaveSlot& slot = slots_[static_cast<std::size_t>(index - 1)];
  const int voice = index - 1;
  mixer_->Play(voice, slot.loop);
  mixer_->SetVolume(voice, effects_volume_);
  // A reused slot may still carry the pan of a sound placed on the map before.
  mixer_->SetPan(voice, 0);
  slot.src_x = srcX;
  slot.src_y = srcY;
  // Read after Play, so the mixer's rate for the sound becomes the base that positioning shifts
  // pitch from.
  slot.base_frequency = mixer_->Frequency(voice);
  // Placed only when both coordinates are non-zero, so PlayWave(name, 0, 5) plays centred at the
  // plain effects volume. The dx and dy of 0 place it against the current listener.
  if (sound_effects_activated_ && srcX != 0 && srcY != 0) PositionSlot(index, 0, 0);
  return index;
}

void clsAudio::StopWave(int bufferIndex) {
  if (!mixer_) return;
  if (bufferIndex == 0) {
    for (int i = 0; i < kWaveSlots; ++i) mixer_->Stop(i);
  } else if (bufferIndex >= 1 && bufferIndex <= kWaveSlots) {
    mixer_->Stop(bufferIndex - 1);
  }
}

// PlaceSound derives frequency, volume and pan from the slot's source, the listener and the
// listener's move (dx, dy) in this step.
void clsAudio::PositionSlot(int index, int dx, int dy) {
  const WaveSlot& slot = slots_[static_cast<std::size_t>(index - 1)];
  const SoundPlacement p = PlaceSound(slot.base_frequency, effects_volume_, slot.src_x, slot.src_y,
                                      listener_x_, listener_y_, dx, dy);
  mixer_->SetFrequency(index - 1, p.frequency);
  mixer_->SetVolume(index - 1, p.volume);
  mixer_->SetPan(index - 1, p.pan);
}

void clsAudio::MoveListener(int x, int y) {
  if (!sound_effects_activated_) return;
  if (mixer_) {
    for (int i = 1; i <= kWaveSlots; ++i) {
      const WaveSlot& slot = slots_[static_cast<std::size_t>(i - 1)];
      // Skips voices that are idle, and slots whose src_x and src_y are both 0.
      if (!mixer_->IsPlaying(i - 1) || (slot.src_x == 0 && slot.src_y == 0)) continue;
      PositionSlot(i, x - listener_x_, y - listener_y_);
    }
  }
  // Updated only after the placing, so dx and dy above are the move from the old position. With
  // effects off the function returns early and the listener is not updated.
  listener_x_ = x;
  listener_y_ = y;
}

void clsAudio::SetSoundEffectsActivated(bool on) {
  sound_effects_activated_ = on;
  // Switching off puts every loaded slot back to base pitch, plain volume and centre pan.
  // Switching on changes nothing until the next play or listener move.
  if (on || !mixer_) return;
  for (int i = 1; i <= kWaveSlots; ++i) {
    const WaveSlot& slot = slots_[static_cast<std::size_t>(i - 1)];
    if (!slot.loaded) continue;
    mixer_->SetFrequency(i - 1, slot.base_frequency);
    mixer_->SetVolume(i - 1, effects_volume_);
    mixer_->SetPan(i - 1, 0);
  }
}

void clsAudio::SetSoundActivated(bool on) {
  if (on == sound_activated_) return;
  sound_activated_ = on;
  if (!on) StopWave(0);
}

// Maps -10000 to 0, -5000 to 50 and 0 to 100.
int clsAudio::SoundVolume() const { return (effects_volume_ + 10000) / 100; }

void clsAudio::SetSoundVolume(int v) {
  // Values out of range are ignored. 40 gives -6000, which goes to every playing voice.
  if (v < 0 || v > 100) return;
  effects_volume_ = v * 100 - 10000;
  if (!mixer_) return;
  for (int i = 0; i < kWaveSlots; ++i) {
    if (mixer_->IsPlaying(i)) mixer_->SetVolume(i, effects_volume_);
  }
}

void clsAudio::SetMusicActivated(bool on) {
  if (on == music_activated_) return;
  music_activated_ = on;
  if (on) {
    // Replays the remembered tune for ever. With no tune remembered, the empty name replays
    // whatever the player has loaded.
    PlayMIDI(current_midi_, -1);
  } else {
    StopMidi();
  }
}

// The music player's own scale is 0..100 of its full volume, so the whole
// slider range is heard and nothing can exceed what the device takes.
void clsAudio::SetMusicVolume(int v) {
  // Without a music player the volume is not stored either.
  if (v < 0 || v > 100 || !music_) return;
  music_volume_ = v;
  music_->SetMidiVolume(v);
}

bool clsAudio::PlayingMusic() const { return music_ && music_->HasMidi() && music_->IsMidiPlaying(); }

bool clsAudio::PlayMIDI(std::string_view file, int Loops) {
  // The name is remembered even when music is off or the load fails, so a later
  // SetMusicActivated(true) tries it again.
  if (!file.empty()) current_midi_ = std::string(file);
  if (!music_activated_ || !music_) return false;

  if (file.empty()) {
    if (!music_->HasMidi()) return false;
  } else {
    // A tune that is missing or does not load leaves the current one playing.
    const std::string path = GamePath(music_path_, file);
    if (!folder_.Exists(path)) {
      LogOnce(std::string(file), "file not found");
      return false;
    }
    if (!music_->LoadMidi(folder_.Resolve(path))) {
      LogOnce(std::string(file), "not a playable MIDI file");
      return false;
    }
  }
  // MIDI and MP3 exclude each other: the MP3 stops here, and MusicMP3Play stops the MIDI.
  music_->StopMp3();
  return music_->PlayMidi(Loops);
}

void clsAudio::StopMidi() {
  if (music_ && music_->IsMidiPlaying()) music_->StopMidi();
}

bool clsAudio::MusicMP3Play(std::string_view FilePath) {
  if (!music_activated_ || !music_) return false;
  if (FilePath.empty()) {
    if (!music_->HasMp3()) return false;
  } else if (!MusicMP3Load(FilePath, 0, 0)) {
    return false;
  }
  StopMidi();
  return music_->PlayMp3();
}

// Loading a tune leaves the sound effects' volume alone: the menu music has
// its own volume.
bool clsAudio::MusicMP3Load(std::string_view FilePath, int Volume, int Balance) {
  if (!music_ || FilePath.empty()) return false;
  if (!folder_.Exists(FilePath)) {
    LogOnce(std::string(FilePath), "file not found");
    return false;
  }
  // The previous MP3 is emptied first, so a failed load leaves no MP3 loaded.
  MusicMP3Empty();
  if (!music_->LoadMp3(folder_.Resolve(FilePath))) {
    LogOnce(std::string(FilePath), "not a playable MP3 file");
    return false;
  }
  // Example: Volume -6000 becomes -4000, and Balance 8000 becomes 5000.
  music_->SetMp3Volume(std::clamp(Volume, kLowestMp3Volume, 0),
                       std::clamp(Balance, -kMp3BalanceLimit, kMp3BalanceLimit));
  return true;
}

void clsAudio::MusicMP3Stop() {
  if (music_) music_->StopMp3();
}

bool clsAudio::MusicMP3Empty() {
  if (music_ && music_->HasMp3()) {
    music_->StopMp3();
    music_->UnloadMp3();
  }
  // Returns true whether or not anything was loaded.
  return true;
}

}  // namespace qv
