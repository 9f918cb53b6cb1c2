// Music through SDL_mixer on the dummy audio driver (real time, no sound
// card): MIDI tunes played with repeat counts, the MP3 tune, and our wave
// mixer running on the device's post-mix hook.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

#include "audio/cls_audio.h"
#include "base/temp_dir.h"
#include "engine/midi_writer.h"
#include "engine/wav_writer.h"
#include "platform/sdl/sdl_audio.h"

namespace qv {
namespace {

using namespace std::chrono_literals;

// Keeps the loudness of every block the device plays after the music.
class BlockMeter final : public FrameSource {
 public:
  BlockMeter() { peaks_.reserve(1 << 16); }
  void MixInto(std::int16_t* stereo, std::size_t frames) override {
    int peak = 0;
    for (std::size_t i = 0; i < 2 * frames; ++i) peak = std::max(peak, std::abs(static_cast<int>(stereo[i])));
    std::lock_guard lock(mutex_);
    if (peaks_.size() < peaks_.capacity()) peaks_.push_back(peak);
  }
  // Times the music rose from quiet to loud.
  int Onsets(int loud, int quiet) const {
    std::lock_guard lock(mutex_);
    int onsets = 0;
    bool sounding = false;
    for (int p : peaks_) {
      if (!sounding && p >= loud) ++onsets, sounding = true;
      if (sounding && p < quiet) sounding = false;
    }
    return onsets;
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    peaks_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<int> peaks_;
};

// One short loud note, then silence up to a very soft note that marks the
// end of the tune, so every repeat starts with a clear attack.
std::vector<std::uint8_t> TestTune() {
  MidiSong song;
  song.TicksPerQuarter = 480;
  song.MicrosecondsPerQuarter = 500000;  // 960 ticks a second
  song.Programs = {{0, 0}};
  song.Notes = {{0, 150, 0, 72, 127}, {860, 40, 0, 72, 1}};
  return EncodeMidi(song);
}

template <typename Pred>
bool WaitFor(Pred done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

constexpr int kLoud = 1500;
constexpr int kQuiet = 300;

class SdlMusicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(backend.OpenDevice()) << "the dummy audio driver should always open";
    backend.SetPostMix(&meter);
    dir.Write("tune.mid", TestTune());
  }
  void TearDown() override { backend.CloseDevice(); }

  test::TempDir dir;
  BlockMeter meter;
  SdlAudioBackend backend;
};

TEST(MixerLoops, RepeatCountsBecomePlayCounts) {
  struct Case {
    int repeats, loops;
  } cases[] = {{-1, -1}, {-7, -1}, {0, 1}, {1, 2}, {5, 6}, {INT_MAX, INT_MAX}};
  for (const auto& c : cases) EXPECT_EQ(MixerLoopsForRepeats(c.repeats), c.loops) << c.repeats;
}

TEST_F(SdlMusicTest, MidiPlaysOnceMoreForEachRepeat) {
  ASSERT_TRUE(backend.LoadMidi(dir.path() / "tune.mid"));
  for (int repeats : {0, 2}) {
    meter.Clear();
    ASSERT_TRUE(backend.PlayMidi(repeats));
    EXPECT_TRUE(backend.IsMidiPlaying());
    ASSERT_TRUE(WaitFor([&] { return !backend.IsMidiPlaying(); }, 20s)) << repeats;
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(meter.Onsets(kLoud, kQuiet), repeats + 1) << repeats;
  }
}

TEST_F(SdlMusicTest, MidiForEverKeepsPlayingUntilStopped) {
  ASSERT_TRUE(backend.LoadMidi(dir.path() / "tune.mid"));
  ASSERT_TRUE(backend.PlayMidi(-1));
  ASSERT_TRUE(WaitFor([&] { return meter.Onsets(kLoud, kQuiet) >= 4; }, 20s));
  EXPECT_TRUE(backend.IsMidiPlaying());
  backend.StopMidi();
  EXPECT_FALSE(backend.IsMidiPlaying());
}

TEST_F(SdlMusicTest, BadMidiKeepsTheTuneThatPlays) {
  dir.Write("junk.mid", std::string_view("not a midi file"));
  ASSERT_TRUE(backend.LoadMidi(dir.path() / "tune.mid"));
  ASSERT_TRUE(backend.PlayMidi(-1));
  EXPECT_FALSE(backend.LoadMidi(dir.path() / "junk.mid"));
  EXPECT_FALSE(backend.LoadMidi(dir.path() / "missing.mid"));
  EXPECT_TRUE(backend.IsMidiPlaying());
}

TEST_F(SdlMusicTest, Mp3PlaysToItsEndAndGivesWayToMidi) {
  if (std::system("command -v lame >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "no MP3 encoder (the lame program) on this machine to make the test tune";
  }
  std::vector<std::int16_t> tone(22050 / 2);
  for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = (i / 25) % 2 ? 8000 : -8000;
  dir.Write("tone.wav", EncodeWav16(tone, 1, 22050));
  const std::string cmd = "lame --quiet -b 64 '" + (dir.path() / "tone.wav").string() + "' '" +
                          (dir.path() / "tone.mp3").string() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);

  ASSERT_TRUE(backend.LoadMp3(dir.path() / "tone.mp3"));
  backend.SetMp3Volume(0, 0);
  ASSERT_TRUE(backend.PlayMp3());
  EXPECT_TRUE(backend.IsMp3Playing());
  EXPECT_FALSE(backend.IsMidiPlaying());
  ASSERT_TRUE(WaitFor([&] { return !backend.IsMp3Playing(); }, 10s));
  EXPECT_GE(meter.Onsets(kLoud, kQuiet), 1);

  ASSERT_TRUE(backend.PlayMp3());  // plays again from its start
  ASSERT_TRUE(backend.LoadMidi(dir.path() / "tune.mid"));
  ASSERT_TRUE(backend.PlayMidi(0));
  EXPECT_FALSE(backend.IsMp3Playing());
  EXPECT_TRUE(backend.IsMidiPlaying());
  backend.StopMp3();  // not playing: leaves the tune alone
  EXPECT_TRUE(backend.IsMidiPlaying());
}

TEST(SdlAudio, WavesPlayOnTheDeviceThroughTheAudioObject) {
  test::TempDir dir;
  dir.Write("Wav/click.Wav", EncodeWav16(std::vector<std::int16_t>(2205, 5000), 1, 22050));
  dir.Write("Midi/3.mid", TestTune());
  clsAudio audio;
  ASSERT_TRUE(audio.Initialize(MakePlatformAudioBackend(), ClientFolder(dir.path()), "\\WAV\\", "\\MIDI\\"));
  const int slot = audio.PlayWave("click.Wav");
  ASSERT_EQ(slot, 1);
  // A tenth of a second of sound ends on its own once the device has played it.
  EXPECT_TRUE(WaitFor([&] { return !audio.Mixer()->IsPlaying(slot - 1); }, 5s));
  EXPECT_TRUE(audio.PlayMIDI("3.mid", 0));
  EXPECT_TRUE(audio.PlayingMusic());
  EXPECT_FALSE(audio.PlayMIDI("4.mid", 0));
  EXPECT_TRUE(audio.PlayingMusic());
  audio.SetMusicActivated(false);
  EXPECT_FALSE(audio.PlayingMusic());
  audio.Shutdown();
}

}  // namespace
}  // namespace qv
