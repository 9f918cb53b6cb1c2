// The audio object as the start-up and the message handlers reach it.
#include <gtest/gtest.h>

#include "app/audio_adapters.h"
#include "audio/game_sounds.h"
#include "audio/audio_fixture.h"
#include "base/temp_dir.h"

namespace qv::test {
namespace {

// The sink asks for the wave by number, and slot 1 records its name upper-cased as "12.WAV" along
// with the x position passed in.
TEST_F(AudioTest, SoundSinkPlaysServerSoundsAndTunesByNumber) {
  AddSound("12.wav", LevelWave(2205));
  AddMusic("7.mid");
  audio.SetSoundEffectsActivated(true);
  AudioSoundSink sink(audio);
  sink.PlayWave(12, 60, 1);
  EXPECT_EQ(audio.Slot(1).name, "12.WAV");
  EXPECT_EQ(audio.Slot(1).src_x, 60);
  sink.PlayMidi(7, 4);
  EXPECT_EQ(backend->music.repeats, 4);
  sink.PlayMidi(0, 9);  // tune 0 leaves the music as it is
  EXPECT_EQ(backend->music.repeats, 4);
  EXPECT_TRUE(audio.PlayingMusic());
  sink.StopAllSounds();
  // Stopping everything leaves mixer channel 0 idle.
  EXPECT_FALSE(audio.Mixer()->IsPlaying(0));
}

TEST(AudioStartupHooks, OpensSwitchesAndReleases) {
  TempDir dir;
  dir.Write("MP3/101.mp3", std::string_view("ID3"));
  clsAudio audio;
  OfflineBackend* backend = nullptr;
  // The factory hands ownership of the backend to the hooks and keeps a raw pointer, so the test
  // can inspect a backend it does not own.
  AudioStartupHooks hooks(audio, ClientFolder(dir.path()), [&] {
    auto b = std::make_unique<OfflineBackend>();
    backend = b.get();
    return b;
  });
  // Before Initialize there are no switches to report.
  EXPECT_FALSE(hooks.Activated());
  ASSERT_TRUE(hooks.Initialize("\\WAV\\", "\\MIDI\\"));
  // Music and effects on, sounds off; Activated() reads back each switch as set.
  hooks.SetActivated({.music = true, .sounds = false, .effects = true});
  EXPECT_EQ(hooks.Activated()->sounds, false);
  EXPECT_EQ(hooks.Activated()->effects, true);
  hooks.MusicMP3Play(kMenuMusicPath);
  EXPECT_TRUE(backend->music.mp3_playing);
  // Release leaves the audio object uninitialised again.
  hooks.Release();
  EXPECT_FALSE(audio.Initialized());
}

}  // namespace
}  // namespace qv::test
