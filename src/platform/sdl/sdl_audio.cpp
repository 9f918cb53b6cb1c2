/*
 * Plays music through SDL_mixer on one 16-bit stereo device, with at most one MIDI tune and one
 * MP3 loaded at a time and a single music channel shared between them. playing_ records which kind
 * last started, so halting, volume and IsPlaying act only while that kind owns the channel.
 * OpenDevice must succeed before anything loads or plays, and MakePlatformAudioBackend falls back
 * to a null backend when it fails. A post-mix hook lets a FrameSource add its own frames to the
 * mixed output.
 */
#include "platform/sdl/sdl_audio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <system_error>

#include "base/support_log.h"

namespace qv {
namespace {

constexpr int kChunkFrames = 1024;

// len is in bytes; four bytes make one stereo frame, so 4096 bytes hand 1024 frames to the source.
void PostMix(void* udata, Uint8* stream, int len) {
  if (len <= 0) return;
  // The device was opened as 16-bit stereo with no format changes allowed.
  static_cast<FrameSource*>(udata)->MixInto(reinterpret_cast<std::int16_t*>(stream),
                                            static_cast<std::size_t>(len) / (2 * sizeof(std::int16_t)));
}

// Values of -10000 or below are silence, and values above zero play at full volume; -2000 gives a
// gain of 0.1, which is 13 of 128.
int MixerVolumeFromHundredthsDb(int hundredths_db) {
  if (hundredths_db <= -10000) return 0;
  const double gain = std::pow(10.0, std::min(hundredths_db, 0) / 2000.0);
  return static_cast<int>(std::lround(gain * MIX_MAX_VOLUME));
}

// The mixer recognises the kind of file from its first bytes; anything that
// is not the kind asked for (a text file named .mid, say) is refused here
// rather than failing later while it plays.
_Mix_Music* LoadMusic(const std::filesystem::path& file, Mix_MusicType type) {
  SDL_RWops* rw = SDL_RWFromFile(file.string().c_str(), "rb");
  if (!rw) return nullptr;
  _Mix_Music* music = Mix_LoadMUSType_RW(rw, MUS_NONE, 1);  // frees rw on failure too
  if (music && Mix_GetMusicType(music) != type) {
    Mix_FreeMusic(music);
    return nullptr;
  }
  return music;
}

}  // namespace

// repeats counts extra plays: a negative value loops forever, 0 plays once and 2 plays three
// times; the cap stops the +1 from overflowing.
int MixerLoopsForRepeats(int repeats) {
  if (repeats < 0) return -1;
  if (repeats >= INT_MAX - 1) return INT_MAX;
  return repeats + 1;
}

void SdlAudioBackend::MusicDeleter::operator()(_Mix_Music* m) const { Mix_FreeMusic(m); }

SdlAudioBackend::SdlAudioBackend() = default;

SdlAudioBackend::~SdlAudioBackend() { CloseDevice(); }

bool SdlAudioBackend::OpenDevice() {
  if (open_) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    LogError(std::string("Audio: no audio system: ") + SDL_GetError());
    return false;
  }
  Mix_Init(MIX_INIT_MID | MIX_INIT_MP3);  // a missing decoder only costs that kind of music
  // On failure, Mix_Init and the subsystem are undone so a later OpenDevice starts from nothing.
  if (Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, 2, kChunkFrames, nullptr, 0) != 0) {
    LogError(std::string("Audio: the sound device does not open: ") + Mix_GetError());
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  // The device may grant another rate than the one asked for; rate_ keeps the granted one.
  int rate = kRate;
  Uint16 format = 0;
  int channels = 0;
  Mix_QuerySpec(&rate, &format, &channels);
  rate_ = rate;
  std::error_code ec;
  // The error_code overload keeps exists from throwing; without the file, SDL_mixer's own MIDI
  // setup stays.
  if (std::filesystem::exists(kGeneralMidiSoundFont, ec)) Mix_SetSoundFonts(kGeneralMidiSoundFont);
  open_ = true;
  return true;
}

void SdlAudioBackend::SetPostMix(FrameSource* source) {
  if (!open_) return;
  // SDL_mixer swaps the hook with the device locked.
  Mix_SetPostMix(source ? &PostMix : nullptr, source);
}

void SdlAudioBackend::CloseDevice() {
  if (!open_) return;
  // Music is halted before the tunes are freed, and the hook is cleared before the device closes.
  Mix_HaltMusic();
  midi_.reset();
  mp3_.reset();
  playing_ = Playing::kNone;
  Mix_SetPostMix(nullptr, nullptr);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  open_ = false;
}

bool SdlAudioBackend::IsPlaying(Playing which) const {
  return open_ && playing_ == which && Mix_PlayingMusic() != 0;
}

void SdlAudioBackend::Halt(Playing which) {
  if (open_ && playing_ == which) {
    Mix_HaltMusic();
    playing_ = Playing::kNone;
  }
}

void SdlAudioBackend::ApplyVolume() {
  if (playing_ == Playing::kMidi) {
    // Percent scaled to the mixer's range with rounding: 50 gives (6400 + 50) / 100 = 64.
    Mix_VolumeMusic((midi_volume_ * MIX_MAX_VOLUME + 50) / 100);
  } else if (playing_ == Playing::kMp3) {
    Mix_VolumeMusic(MixerVolumeFromHundredthsDb(mp3_volume_));
  }
}

// The new file is loaded before anything is halted, so a failed load leaves the old tune loaded
// and playing.
bool SdlAudioBackend::Replace(MusicPtr& held, Playing kind, const std::filesystem::path& file) {
  if (!open_) return false;
  _Mix_Music* music = LoadMusic(file, kind == Playing::kMidi ? MUS_MID : MUS_MP3);
  if (!music) return false;
  Halt(kind);
  held.reset(music);
  return true;
}

void SdlAudioBackend::Unload(MusicPtr& held, Playing kind) {
  Halt(kind);
  held.reset();
}

bool SdlAudioBackend::LoadMidi(const std::filesystem::path& file) { return Replace(midi_, Playing::kMidi, file); }

void SdlAudioBackend::UnloadMidi() { Unload(midi_, Playing::kMidi); }

bool SdlAudioBackend::PlayMidi(int repeats) {
  if (!open_ || !midi_) return false;
  // Full volume on both sides, undoing any balance the MP3 set.
  Mix_SetPanning(MIX_CHANNEL_POST, 255, 255);  // the MP3's balance is not the tune's
  if (Mix_PlayMusic(midi_.get(), MixerLoopsForRepeats(repeats)) != 0) {
    playing_ = Playing::kNone;
    return false;
  }
  playing_ = Playing::kMidi;
  ApplyVolume();
  return true;
}

void SdlAudioBackend::StopMidi() { Halt(Playing::kMidi); }

bool SdlAudioBackend::IsMidiPlaying() const { return IsPlaying(Playing::kMidi); }

void SdlAudioBackend::SetMidiVolume(int percent) {
  midi_volume_ = std::clamp(percent, 0, 100);
  ApplyVolume();
}

bool SdlAudioBackend::LoadMp3(const std::filesystem::path& file) { return Replace(mp3_, Playing::kMp3, file); }

void SdlAudioBackend::UnloadMp3() { Unload(mp3_, Playing::kMp3); }

bool SdlAudioBackend::PlayMp3() {
  if (!open_ || !mp3_) return false;
  // A call while the MP3 already plays does not restart it.
  if (IsPlaying(Playing::kMp3)) return true;
  if (Mix_PlayMusic(mp3_.get(), 1) != 0) {
    playing_ = Playing::kNone;
    return false;
  }
  playing_ = Playing::kMp3;
  ApplyVolume();
  // Balance: the far side loses |balance| hundredths of a decibel.
  const int far = MixerVolumeFromHundredthsDb(-std::abs(mp3_balance_)) * 255 / MIX_MAX_VOLUME;
  Mix_SetPanning(MIX_CHANNEL_POST, static_cast<Uint8>(mp3_balance_ > 0 ? far : 255),
                 static_cast<Uint8>(mp3_balance_ < 0 ? far : 255));
  return true;
}

void SdlAudioBackend::StopMp3() { Halt(Playing::kMp3); }

bool SdlAudioBackend::IsMp3Playing() const { return IsPlaying(Playing::kMp3); }

// Panning is set only in PlayMp3, so a new balance is heard from the next start.
void SdlAudioBackend::SetMp3Volume(int hundredths_db, int balance) {
  mp3_volume_ = std::clamp(hundredths_db, -10000, 0);
  mp3_balance_ = std::clamp(balance, -10000, 10000);
  ApplyVolume();
}

std::unique_ptr<AudioBackend> MakePlatformAudioBackend() {
  auto sdl = std::make_unique<SdlAudioBackend>();
  // A device that will not open still yields a working backend, the null one.
  if (sdl->OpenDevice()) return sdl;
  return std::make_unique<NullAudioBackend>();
}

}  // namespace qv
