#pragma once
// An audio back end without a device: the test pulls mixed frames itself and
// sees every call made to the music player.
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/audio_backend.h"
#include "audio/cls_audio.h"
#include "base/temp_dir.h"
#include "engine/wav_writer.h"

namespace qv::test {

class RecordingMusic final : public MusicPlayer {
 public:
  bool LoadMidi(const std::filesystem::path& file) override {
    calls.push_back("LoadMidi " + file.filename().string());
    if (file.extension() == ".bad") return false;
    if (midi_playing) midi_playing = false;  // a new tune replaces the one playing
    midi = file.filename().string();
    return true;
  }
  bool HasMidi() const override { return !midi.empty(); }
  void UnloadMidi() override { midi.clear(), midi_playing = false; }
  bool PlayMidi(int r) override {
    calls.push_back("PlayMidi " + std::to_string(r));
    repeats = r;
    midi_playing = HasMidi();
    mp3_playing = false;
    return midi_playing;
  }
  void StopMidi() override { calls.push_back("StopMidi"), midi_playing = false; }
  bool IsMidiPlaying() const override { return midi_playing; }
  void SetMidiVolume(int percent) override { midi_volume = percent; }
  bool LoadMp3(const std::filesystem::path& file) override {
    calls.push_back("LoadMp3 " + file.filename().string());
    mp3 = file.filename().string();
    return true;
  }
  bool HasMp3() const override { return !mp3.empty(); }
  void UnloadMp3() override { mp3.clear(), mp3_playing = false; }
  bool PlayMp3() override {
    calls.push_back("PlayMp3");
    mp3_playing = HasMp3();
    midi_playing = false;
    return mp3_playing;
  }
  void StopMp3() override { mp3_playing = false; }
  bool IsMp3Playing() const override { return mp3_playing; }
  void SetMp3Volume(int v, int b) override { mp3_volume = v, mp3_balance = b; }

  std::vector<std::string> calls;
  std::string midi, mp3;
  bool midi_playing = false, mp3_playing = false;
  int repeats = 0, midi_volume = -1, mp3_volume = 1, mp3_balance = 1;
};

class OfflineBackend final : public AudioBackend {
 public:
  static constexpr int kRate = 22050;
  bool OpenDevice() override { return true; }
  int DeviceRate() const override { return kRate; }
  void SetPostMix(FrameSource* s) override { source = s; }
  MusicPlayer* Music() override { return &music; }
  void CloseDevice() override { closed = true; }

  // Interleaved stereo frames as the device would play them.
  std::vector<std::int16_t> Render(std::size_t frames) {
    std::vector<std::int16_t> out(frames * 2, 0);
    if (source) source->MixInto(out.data(), frames);
    return out;
  }

  FrameSource* source = nullptr;
  RecordingMusic music;
  bool closed = false;
};

// A steady level: whatever volume and pan do to it shows directly in the output.
inline std::vector<std::uint8_t> LevelWave(std::size_t frames, std::int16_t level = 10000, int rate = 22050) {
  return EncodeWav16(std::vector<std::int16_t>(frames, level), 1, rate);
}

inline std::vector<std::uint8_t> SineWave(std::size_t frames, double hz, int rate = 22050) {
  std::vector<std::int16_t> s(frames);
  for (std::size_t i = 0; i < frames; ++i) {
    s[i] = static_cast<std::int16_t>(std::lrint(12000.0 * std::sin(2.0 * M_PI * hz * static_cast<double>(i) / rate)));
  }
  return EncodeWav16(s, 1, rate);
}

// Peak of one channel (0 left, 1 right) of stereo frames.
inline int Peak(const std::vector<std::int16_t>& stereo, int channel) {
  int peak = 0;
  for (std::size_t i = static_cast<std::size_t>(channel); i < stereo.size(); i += 2) {
    peak = std::max(peak, std::abs(static_cast<int>(stereo[i])));
  }
  return peak;
}

// Upward zero crossings of one channel: twice as many for twice the pitch.
inline int Crossings(const std::vector<std::int16_t>& stereo, int channel) {
  int n = 0;
  for (std::size_t i = static_cast<std::size_t>(channel) + 2; i < stereo.size(); i += 2) {
    if (stereo[i - 2] < 0 && stereo[i] >= 0) ++n;
  }
  return n;
}

// A client folder with a sound folder "\WAV\" and a music folder "\MIDI\",
// and a clsAudio opened on an offline back end.
class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto owned = std::make_unique<OfflineBackend>();
    backend = owned.get();
    ASSERT_TRUE(audio.Initialize(std::move(owned), ClientFolder(dir.path()), "\\WAV\\", "\\MIDI\\"));
  }
  void AddSound(const std::string& name, const std::vector<std::uint8_t>& bytes) { dir.Write("Wav/" + name, bytes); }
  void AddMusic(const std::string& name) { dir.Write("Midi/" + name, std::string_view("MThd")); }

  TempDir dir;
  clsAudio audio;
  OfflineBackend* backend = nullptr;
};

}  // namespace qv::test
