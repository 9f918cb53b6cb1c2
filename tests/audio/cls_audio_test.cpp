/*
 * Exercises clsAudio on the offline back end: slot choice, volume in hundredths of a decibel,
 * placement of sounds around the listener, looping, failures, and MIDI and MP3 music. Each TEST_F
 * gets a fresh AudioTest with its own temporary client folder, writes sound files into it and
 * plays them by name. Results are read from the mixer through audio.Mixer() or from frames pulled
 * with backend->Render, measured by peak level or by upward zero crossings. PlayWave numbers slots
 * from 1 while the mixer counts from 0, hence the many slot - 1. Music calls are checked on the
 * RecordingMusic player that the back end exposes.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "audio/positional_sound.h"
#include "audio_fixture.h"
#include "base/log_watch.h"

namespace qv::test {
namespace {

// 2205 frames at 22050 Hz.
constexpr std::size_t kShort = 2205;  // 0.1 s at the device rate

TEST_F(AudioTest, SoundVolumeMapsOntoHundredthsOfADecibel) {
  AddSound("1.wav", LevelWave(20000));
  struct Case {
    int set;
    int effects;
    int read;
  } cases[] = {{50, -5000, 50}, {101, -5000, 50}, {-1, -5000, 50}, {100, 0, 100}, {0, -10000, 0}, {73, -2700, 73}};
  for (const auto& c : cases) {
    audio.SetSoundVolume(c.set);
    EXPECT_EQ(audio.EffectsVolume(), c.effects) << c.set;
    EXPECT_EQ(audio.SoundVolume(), c.read) << c.set;
  }
  // 50 heard: -50 dB on both sides, applied to sounds already playing too.
  audio.SetSoundVolume(100);
  ASSERT_EQ(audio.PlayWave("1.wav"), 1);
  audio.SetSoundVolume(50);
  const auto out = backend->Render(100);
  // -5000 hundredths is -50 dB, an amplitude factor of 10^(-5000/2000), about 0.00316, so a level
  // of 10000 peaks near 31.6.
  const double expected = 10000 * std::pow(10.0, -5000 / 2000.0);
  EXPECT_NEAR(Peak(out, 0), expected, 1.0);
  EXPECT_NEAR(Peak(out, 1), expected, 1.0);
}

TEST_F(AudioTest, SoundOnTheMapIsPlacedFromTheListener) {
  AddSound("5.wav", LevelWave(20000));
  audio.SetSoundEffectsActivated(true);
  audio.MoveListener(50, 50);
  const int slot = audio.PlayWave("5.wav", 60, 50);
  ASSERT_EQ(slot, 1);
  // -667 is ten tiles at 10000 / 150 hundredths each, rounded, and a pan of 10000 is fully right.
  EXPECT_EQ(audio.Mixer()->Volume(0), -667);
  EXPECT_EQ(audio.Mixer()->Pan(0), 10000);
  EXPECT_EQ(audio.Mixer()->Frequency(0), 22050);  // no movement yet, no pitch shift
  const auto out = backend->Render(100);
  // A fully right pan leaves the left channel silent, while the right one peaks near 10000 *
  // 10^(-667/2000), about 4638.
  EXPECT_EQ(Peak(out, 0), 0);
  EXPECT_NEAR(Peak(out, 1), 10000 * std::pow(10.0, -667 / 2000.0), 1.0);
}

TEST(PlaceSound, DistanceSidesAndMovement) {
  struct Case {
    const char* name;
    int sx, sy, lx, ly, dx, dy, effects;
    SoundPlacement want;
  } cases[] = {
      {"east", 60, 50, 50, 50, 0, 0, 0, {22050, -667, 10000}},
      {"west", 40, 50, 50, 50, 0, 0, 0, {22050, -667, -10000}},
      {"north", 50, 40, 50, 50, 0, 0, 0, {22050, -667, 0}},
      {"same tile", 50, 50, 50, 50, 0, 0, -2000, {22050, -2000, 0}},
      {"effects volume scales the fall", 60, 50, 50, 50, 0, 0, -3000, {22050, -3467, 10000}},
      {"one step away", 60, 50, 50, 50, -1, 0, 0, {21756, -733, 10000}},
      {"one step closer", 60, 50, 50, 50, 1, 0, 0, {22344, -600, 10000}},
      {"beyond 150 tiles", 200, 1, 1, 1, 0, 0, 0, {22050, -10000, 10000}},
      {"far jump keeps the pitch above 100 Hz", 100, 100, 99, 99, -98, -98, 0, {100, -9334, 7071}},
  };
  // The expected values fit a fall of 10000 / 150 per tile: 10 tiles give -667, 11 give -733, 9
  // give -600, and 150 or more tiles bottom out at -10000. Moving by dx, dy shifts the pitch by
  // 1/75 per tile, so 22050 * (1 - 1/75) = 21756 when moving away and 22344 when moving closer,
  // with a floor of 100. With effects at -3000 the fall is scaled by 0.7, giving -3000 - 467 =
  // -3467. Pan is 10000 times the east-west share of the direction, so due north gives 0 and a
  // diagonal gives 7071.
  for (const auto& c : cases) {
    const auto p = PlaceSound(22050, c.effects, c.sx, c.sy, c.lx, c.ly, c.dx, c.dy);
    EXPECT_EQ(p.frequency, c.want.frequency) << c.name;
    EXPECT_EQ(p.volume, c.want.volume) << c.name;
    EXPECT_EQ(p.pan, c.want.pan) << c.name;
  }
}

TEST_F(AudioTest, PitchFallsWhenTheListenerMovesAway) {
  AddSound("9.wav", SineWave(22050, 1000.0));
  audio.SetSoundEffectsActivated(true);
  audio.MoveListener(50, 50);
  const int slot = audio.PlayWave("9.wav", 55, 50, kLoopForever);
  ASSERT_NE(slot, 0);
  // A one-second render of a 1000 Hz sine gives about 1000 upward crossings on the right channel,
  // the side the sound is on.
  const int before = Crossings(backend->Render(22050), 1);
  audio.MoveListener(45, 50);  // five tiles further: about 6.7 % lower
  EXPECT_LT(audio.Mixer()->Frequency(slot - 1), 22050);
  const int after = Crossings(backend->Render(22050), 1);
  EXPECT_NEAR(before, 1000, 2);
  // Five tiles of movement lower the rate by 5/75, giving about 933 crossings, with a slightly
  // wider tolerance.
  EXPECT_NEAR(after, 1000 * (1.0 - 5.0 / 75.0), 3);
  EXPECT_EQ(audio.ListenerX(), 45);
}

TEST_F(AudioTest, ListenerStaysWhereItWasWhileEffectsAreOff) {
  AddSound("9.wav", LevelWave(20000));
  audio.SetSoundEffectsActivated(true);
  audio.MoveListener(50, 50);
  const int slot = audio.PlayWave("9.wav", 60, 50);
  // Switching effects off resets every placed sound to its own rate, the effects volume of 0 and
  // the centre.
  audio.SetSoundEffectsActivated(false);
  // Switched off: the sound goes back to its own rate, the effects volume and the centre.
  EXPECT_EQ(audio.Mixer()->Frequency(slot - 1), 22050);
  EXPECT_EQ(audio.Mixer()->Volume(slot - 1), 0);
  EXPECT_EQ(audio.Mixer()->Pan(slot - 1), 0);
  // While effects are off the listener is not moved, so the pan stays 0 and ListenerX still reads
  // 50.
  audio.MoveListener(10, 10);
  EXPECT_EQ(audio.ListenerX(), 50);
  EXPECT_EQ(audio.Mixer()->Pan(slot - 1), 0);
}

TEST_F(AudioTest, LoopingSlotPlaysUntilStopped) {
  AddSound("fuego.wav", LevelWave(kShort));
  AddSound("click.Wav", LevelWave(kShort));
  const int fire = audio.PlayWave("fuego.wav", 0, 0, kLoopForever);
  const int click = audio.PlayWave("click.Wav");
  ASSERT_EQ(fire, 1);
  ASSERT_EQ(click, 2);
  // Ten times the sound's length is enough for the one-shot click to end, but the loop keeps
  // going.
  backend->Render(10 * kShort);
  EXPECT_FALSE(audio.Mixer()->IsPlaying(click - 1));
  EXPECT_TRUE(audio.Mixer()->IsPlaying(fire - 1));
  // Centred at volume 0, the loop reaches the left channel at its full level of 10000.
  EXPECT_EQ(Peak(backend->Render(100), 0), 10000);
  audio.StopWave(fire);
  EXPECT_EQ(Peak(backend->Render(100), 0), 0);
}

TEST_F(AudioTest, SlotsAreReusedInOrder) {
  AddSound("a.wav", LevelWave(kShort));
  AddSound("b.wav", LevelWave(kShort));
  // The same file while it still plays goes to a second slot.
  EXPECT_EQ(audio.PlayWave("a.wav"), 1);
  // Names match regardless of case, but slot 1 is still playing, so the same file takes slot 2.
  EXPECT_EQ(audio.PlayWave("A.WAV"), 2);
  EXPECT_EQ(audio.PlayWave("b.wav"), 3);
  backend->Render(kShort + 10);
  // Idle and holding the same name: restarted without reading the file again.
  AddSound("b.wav", std::vector<std::uint8_t>{'j', 'u', 'n', 'k'});
  // The file on disk is now junk, so the full peak checked next shows that the data already in
  // slot 3 were reused.
  EXPECT_EQ(audio.PlayWave("b.wav"), 3);
  EXPECT_EQ(Peak(backend->Render(10), 0), 10000);
  // A new name takes the first slot never used, not an idle one.
  AddSound("c.wav", LevelWave(kShort));
  // Slot 4 was never used, so it wins over the idle slots 1 to 3. Names are stored in upper case.
  EXPECT_EQ(audio.PlayWave("c.wav"), 4);
  EXPECT_EQ(audio.Slot(4).name, "C.WAV");
}

TEST_F(AudioTest, NewSoundTakesTheFirstIdleSlotOnceAllAreLoaded) {
  for (int i = 1; i <= clsAudio::kWaveSlots; ++i) {
    AddSound(std::to_string(i) + ".wav", LevelWave(kShort));
    ASSERT_EQ(audio.PlayWave(std::to_string(i) + ".wav", 0, 0, kLoopForever), i);
  }
  audio.StopWave(7);
  audio.StopWave(12);
  AddSound("new.wav", LevelWave(kShort));
  // With every slot loaded, the lowest idle slot, 7, is taken over 12, and the one-shot default
  // clears the loop flag.
  EXPECT_EQ(audio.PlayWave("new.wav"), 7);
  EXPECT_EQ(audio.Slot(7).name, "NEW.WAV");
  EXPECT_FALSE(audio.Slot(7).loop);
}

TEST_F(AudioTest, ThirtyOneSoundsAtOnceCutSlotOne) {
  for (int i = 1; i <= clsAudio::kWaveSlots; ++i) {
    AddSound(std::to_string(i) + ".wav", LevelWave(kShort, 100));
    ASSERT_EQ(audio.PlayWave(std::to_string(i) + ".wav", 0, 0, kLoopForever), i);
  }
  AddSound("31.wav", LevelWave(kShort, 1));
  // No slot is idle, so slot 1 is taken over.
  EXPECT_EQ(audio.PlayWave("31.wav"), 1);
  EXPECT_EQ(audio.Slot(1).name, "31.WAV");
  // 29 loops of 100 and the new sound of 1: the first loop is gone.
  EXPECT_EQ(Peak(backend->Render(10), 0), 29 * 100 + 1);
}

TEST_F(AudioTest, LoopSettingIsKeptOrChangedOnReuse) {
  AddSound("x.wav", LevelWave(kShort));
  ASSERT_EQ(audio.PlayWave("x.wav", 0, 0, kLoopForever), 1);
  audio.StopWave(1);
  // kLoopKeep leaves the loop flag as the slot had it. kLoopOnce clears it, so after two lengths
  // the sound has stopped.
  ASSERT_EQ(audio.PlayWave("x.wav", 0, 0, kLoopKeep), 1);
  EXPECT_TRUE(audio.Slot(1).loop);
  audio.StopWave(1);
  ASSERT_EQ(audio.PlayWave("x.wav", 0, 0, kLoopOnce), 1);
  EXPECT_FALSE(audio.Slot(1).loop);
  backend->Render(2 * kShort);
  EXPECT_FALSE(audio.Mixer()->IsPlaying(0));
}

TEST_F(AudioTest, ReusedSlotWithoutPositionIsCentred) {
  AddSound("7.wav", LevelWave(kShort));
  audio.SetSoundEffectsActivated(true);
  ASSERT_EQ(audio.PlayWave("7.wav", 90, 1), 1);
  EXPECT_NE(audio.Mixer()->Pan(0), 0);
  audio.StopWave(1);
  // Reusing the slot without a position puts it back in the centre at volume 0 rather than keeping
  // the placement from 90, 1.
  ASSERT_EQ(audio.PlayWave("7.wav"), 1);
  EXPECT_EQ(audio.Mixer()->Pan(0), 0);
  EXPECT_EQ(audio.Mixer()->Volume(0), 0);
}

TEST_F(AudioTest, StopWaveZeroStopsAllAndOtherNumbersNothing) {
  AddSound("a.wav", LevelWave(kShort));
  audio.PlayWave("a.wav", 0, 0, kLoopForever);
  audio.PlayWave("a.wav", 0, 0, kLoopForever);
  // -1, 31 and 1000 lie outside slots 1 to 30 and stop nothing, while 0 stops every slot.
  for (int bad : {-1, 31, 1000}) audio.StopWave(bad);
  EXPECT_TRUE(audio.Mixer()->IsPlaying(0));
  EXPECT_TRUE(audio.Mixer()->IsPlaying(1));
  audio.StopWave(0);
  EXPECT_FALSE(audio.Mixer()->IsPlaying(0));
  EXPECT_FALSE(audio.Mixer()->IsPlaying(1));
}

TEST_F(AudioTest, SoundsOffStopsEverythingAndPlaysNothing) {
  AddSound("a.wav", LevelWave(kShort));
  audio.PlayWave("a.wav", 0, 0, kLoopForever);
  // Switching sounds off stops whatever is playing, and PlayWave then returns 0 until sounds are
  // on again.
  audio.SetSoundActivated(false);
  EXPECT_FALSE(audio.Mixer()->IsPlaying(0));
  EXPECT_EQ(audio.PlayWave("a.wav"), 0);
  audio.SetSoundActivated(true);
  EXPECT_EQ(audio.PlayWave("a.wav"), 1);
}

TEST_F(AudioTest, MissingOrBrokenFilePlaysNothingAndIsLoggedOnce) {
  LogWatch log;
  AddSound("a.wav", LevelWave(kShort));
  AddSound("broken.wav", std::vector<std::uint8_t>{'R', 'I', 'F', 'F', 0, 0});
  ASSERT_EQ(audio.PlayWave("a.wav", 0, 0, kLoopForever), 1);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(audio.PlayWave("missing.wav"), 0);
    EXPECT_EQ(audio.PlayWave("broken.wav"), 0);
  }
  // Three tries at each bad file log only one line per file.
  EXPECT_EQ(log.lines.size(), 2u);
  EXPECT_TRUE(audio.Mixer()->IsPlaying(0));
  // Failed loads leave slot 2 unnamed, so they took no slot.
  EXPECT_EQ(audio.Slot(2).name, "");
}

// ---- music ----

TEST_F(AudioTest, MidiPlaysFromTheMusicFolderWithItsRepeatCount) {
  AddMusic("12.mid");
  EXPECT_TRUE(audio.PlayMIDI("12.mid", 3));
  EXPECT_EQ(backend->music.midi, "12.mid");
  // The repeat count reaches the player unchanged.
  EXPECT_EQ(backend->music.repeats, 3);
  EXPECT_TRUE(audio.PlayingMusic());
  audio.StopMidi();
  EXPECT_FALSE(audio.PlayingMusic());
  // An empty name replays the loaded tune.
  EXPECT_TRUE(audio.PlayMIDI("", 1));
  EXPECT_EQ(backend->music.repeats, 1);
}

TEST_F(AudioTest, MissingOrBadMidiKeepsTheCurrentTune) {
  AddMusic("3.mid");
  AddMusic("4.bad");
  ASSERT_TRUE(audio.PlayMIDI("3.mid", -1));
  // 99.mid does not exist and the recording player refuses any .bad file, so both calls fail while
  // 3.mid keeps playing.
  EXPECT_FALSE(audio.PlayMIDI("99.mid", 0));
  EXPECT_FALSE(audio.PlayMIDI("4.bad", 0));
  EXPECT_TRUE(audio.PlayingMusic());
  EXPECT_EQ(backend->music.midi, "3.mid");
}

TEST_F(AudioTest, MusicSwitchedBackOnReplaysTheLastTuneForEver) {
  AddMusic("5.mid");
  ASSERT_TRUE(audio.PlayMIDI("5.mid", 2));
  audio.SetMusicActivated(false);
  EXPECT_FALSE(audio.PlayingMusic());
  EXPECT_FALSE(audio.PlayMIDI("5.mid", 0));  // off: nothing plays
  audio.SetMusicActivated(true);
  EXPECT_TRUE(audio.PlayingMusic());
  // Turned back on, the last tune restarts with -1 repeats, whatever count it was first given.
  EXPECT_EQ(backend->music.repeats, -1);
  EXPECT_EQ(audio.CurrentMidi(), "5.mid");
}

TEST_F(AudioTest, MusicVolumeUsesThePlayersWholeRange) {
  // Initialize has already sent the full volume of 100 to the player.
  EXPECT_EQ(audio.MusicVolume(), 100);
  EXPECT_EQ(backend->music.midi_volume, 100);
  audio.SetMusicVolume(40);
  EXPECT_EQ(backend->music.midi_volume, 40);
  // Values outside 0 to 100 are ignored, both by clsAudio and on the player.
  for (int bad : {101, -1, 255}) audio.SetMusicVolume(bad);
  EXPECT_EQ(audio.MusicVolume(), 40);
  EXPECT_EQ(backend->music.midi_volume, 40);
}

TEST_F(AudioTest, Mp3AndMidiTakeTurns) {
  dir.Write("Mp3/101.mp3", std::string_view("ID3"));
  AddMusic("2.mid");
  // The requested path differs from the folder that was written, Mp3/, in case and in separators.
  ASSERT_TRUE(audio.MusicMP3Play("\\MP3\\101.mp3"));
  EXPECT_TRUE(backend->music.mp3_playing);
  // The recording player starts both fields at 1, so reading 0 shows that MusicMP3Play set them.
  EXPECT_EQ(backend->music.mp3_volume, 0);
  EXPECT_EQ(backend->music.mp3_balance, 0);
  ASSERT_TRUE(audio.PlayMIDI("2.mid", -1));
  // The recording player's PlayMidi clears mp3_playing, so this shows that PlayMIDI reached the
  // player.
  EXPECT_FALSE(backend->music.mp3_playing);
  ASSERT_TRUE(audio.MusicMP3Play(""));  // replays the loaded tune
  // Replaying the MP3 stops the MIDI tune, and PlayingMusic reports the MIDI side only.
  EXPECT_FALSE(audio.PlayingMusic());
  audio.MusicMP3Stop();
  EXPECT_FALSE(backend->music.mp3_playing);
  // Stopping also empties the MP3, so replaying with an empty name then fails.
  EXPECT_TRUE(audio.MusicMP3Empty());
  EXPECT_FALSE(audio.MusicMP3Play(""));
  EXPECT_FALSE(audio.MusicMP3Play("\\MP3\\102.mp3"));
}

TEST_F(AudioTest, LoadingTheMp3LeavesTheEffectsVolumeAlone) {
  dir.Write("Mp3/101.mp3", std::string_view("ID3"));
  audio.SetSoundVolume(80);
  // -9000 and 8000 reach the player as -4000 and 5000, and the sound volume set before stays at
  // 80.
  ASSERT_TRUE(audio.MusicMP3Load("\\MP3\\101.mp3", -9000, 8000));
  EXPECT_EQ(audio.SoundVolume(), 80);
  EXPECT_EQ(backend->music.mp3_volume, -4000);
  EXPECT_EQ(backend->music.mp3_balance, 5000);
}

TEST_F(AudioTest, MusicOffPlaysNoMp3) {
  dir.Write("Mp3/101.mp3", std::string_view("ID3"));
  audio.SetMusicActivated(false);
  EXPECT_FALSE(audio.MusicMP3Play("\\MP3\\101.mp3"));
  EXPECT_FALSE(backend->music.mp3_playing);
}

TEST(ClsAudio, WithoutADeviceEverythingIsSilentAndHarmless) {
  TempDir dir;
  dir.Write("wav/1.wav", LevelWave(100));
  clsAudio audio;
  // A null back end and NullAudioBackend are both refused. Every later call then does nothing and
  // reports failure or slot 0.
  EXPECT_FALSE(audio.Initialize(nullptr, ClientFolder(dir.path()), "\\wav\\", "\\midi\\"));
  EXPECT_FALSE(audio.Initialize(std::make_unique<NullAudioBackend>(), ClientFolder(dir.path()), "\\wav\\", "\\midi\\"));
  EXPECT_EQ(audio.PlayWave("1.wav"), 0);
  audio.StopWave(0);
  audio.MoveListener(3, 3);
  audio.SetSoundVolume(20);
  audio.SetMusicVolume(20);
  audio.SetMusicActivated(true);
  EXPECT_FALSE(audio.PlayMIDI("1.mid", -1));
  EXPECT_FALSE(audio.MusicMP3Play("\\MP3\\101.mp3"));
  EXPECT_FALSE(audio.PlayingMusic());
}

TEST_F(AudioTest, SecondInitializeIsRefusedAndShutdownClosesTheDevice) {
  // The fixture has already initialised audio, so this second back end is refused and the
  // fixture's one stays in place.
  EXPECT_FALSE(audio.Initialize(std::make_unique<OfflineBackend>(), ClientFolder(dir.path()), "\\WAV\\", "\\MIDI\\"));
  AddSound("a.wav", LevelWave(kShort));
  audio.PlayWave("a.wav", 0, 0, kLoopForever);
  // The source was registered through SetPostMix while audio was running.
  FrameSource* source = backend->source;
  ASSERT_NE(source, nullptr);
  audio.Shutdown();
  // After Shutdown the object reports itself uninitialised and plays nothing.
  EXPECT_FALSE(audio.Initialized());
  EXPECT_EQ(audio.PlayWave("a.wav"), 0);
}

}  // namespace
}  // namespace qv::test
