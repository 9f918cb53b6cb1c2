#pragma once
// What the audio object needs from the platform: an output device that lets us
// add our own sound effects to every block it plays, and a music player for
// standard MIDI files and MP3 tunes. The SDL version lives with the platform
// layer; the null version here stands in when there is no device at all.
#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace qv {

// Something that adds stereo frames to a block the device is about to play.
// Called on the device's own thread: it must not allocate or block for long.
class FrameSource {
 public:
  virtual ~FrameSource() = default;
  virtual void MixInto(std::int16_t* stereo, std::size_t frames) = 0;
};

class MusicPlayer {
 public:
  virtual ~MusicPlayer() = default;

  // A standard MIDI file becomes the loaded tune. On failure the tune that was
  // loaded stays loaded (and keeps playing).
  virtual bool LoadMidi(const std::filesystem::path& file) = 0;
  virtual bool HasMidi() const = 0;
  virtual void UnloadMidi() = 0;
  // Plays the loaded tune from its start; `repeats` is how many times it is
  // played again after the first time, -1 (or any negative) for ever.
  virtual bool PlayMidi(int repeats) = 0;
  virtual void StopMidi() = 0;
  virtual bool IsMidiPlaying() const = 0;
  // 0 (silent) .. 100 (the player's full volume).
  virtual void SetMidiVolume(int percent) = 0;

  // The MP3 tune: loaded, played once from its start, stopped back to its start.
  virtual bool LoadMp3(const std::filesystem::path& file) = 0;
  virtual bool HasMp3() const = 0;
  virtual void UnloadMp3() = 0;
  virtual bool PlayMp3() = 0;
  virtual void StopMp3() = 0;
  virtual bool IsMp3Playing() const = 0;
  // Volume in hundredths of a decibel (-10000 .. 0); balance -10000 (left
  // only) .. 10000 (right only), the far side attenuated by |balance|/100 dB.
  virtual void SetMp3Volume(int hundredths_db, int balance) = 0;
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // False when there is no device to play on.
  virtual bool OpenDevice() = 0;
  // Frames per second of the open device (stereo 16-bit frames).
  virtual int DeviceRate() const = 0;
  // Where the sound effects come from; nullptr detaches. Safe while playing:
  // after the call returns the old source is no longer touched.
  virtual void SetPostMix(FrameSource* source) = 0;
  // nullptr when the device cannot play music.
  virtual MusicPlayer* Music() = 0;
  virtual void CloseDevice() = 0;
};

// No device: the audio object stays silent and every call is harmless.
class NullAudioBackend final : public AudioBackend {
 public:
  bool OpenDevice() override { return false; }
  int DeviceRate() const override { return 0; }
  void SetPostMix(FrameSource*) override {}
  MusicPlayer* Music() override { return nullptr; }
  void CloseDevice() override {}
};

}  // namespace qv
