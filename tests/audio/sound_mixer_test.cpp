/*
 * Checks a mixer of numbered voices that sums loaded wave sounds into interleaved stereo output,
 * covering decibel gain, pan, looping, resampling by frequency and saturation. Each test builds a
 * SoundMixer with a voice count, loads a sound into a voice, optionally sets volume, pan or
 * frequency, calls Play, and then pulls frames through MixInto. The mixer adds into the caller's
 * buffer, so a zeroed buffer gives the mix alone, and each voice keeps its read position from one
 * MixInto call to the next.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "audio/sound_mixer.h"

namespace qv {
namespace {

// Sounds are built at the mixer's own rate, so one sound frame is one output frame until
// SetFrequency changes it.
constexpr int kRate = 22050;

// The sound is constant at `level`, with frames × channels interleaved samples, so any output
// frame inside its length shows the gain applied.
std::shared_ptr<const WaveSound> Level(std::size_t frames, std::int16_t level = 10000, int channels = 1) {
  auto s = std::make_shared<WaveSound>();
  s->sample_rate = kRate;
  s->channels = channels;
  s->samples.assign(frames * static_cast<std::size_t>(channels), level);
  return s;
}

// Two slots per frame: the left sample is at an even index and the right sample at the next odd
// index.
std::vector<std::int16_t> Render(SoundMixer& m, std::size_t frames) {
  std::vector<std::int16_t> out(2 * frames, 0);
  m.MixInto(out.data(), frames);
  return out;
}

// The expected gains follow 10^(h/2000): -600 gives 10^-0.3 ≈ 0.501 and -2000 gives 0.1. The cases
// at -10000 and -12000 expect silence, and +300 expects 1.0, so the gain never goes above unity.
TEST(SoundMixer, GainFollowsHundredthsOfADecibel) {
  struct Case {
    int hundredths;
    double gain;
  } cases[] = {{0, 1.0}, {-600, 0.501187}, {-2000, 0.1}, {-5000, 0.0031623}, {-10000, 0.0}, {-12000, 0.0}, {300, 1.0}};
  for (const auto& c : cases) EXPECT_NEAR(GainFromHundredthsDb(c.hundredths), c.gain, 1e-5) << c.hundredths;
}

// Pan attenuates only the side away from the pan direction, and it adds to the volume in decibels.
// For example, pan 2000 puts -2000 (0.1) on the left and leaves the right at 1.0. Volume -2000
// with pan -4000 gives the left 0.1 and the right -6000, which is 10^-3 = 0.001.
TEST(SoundMixer, VolumeAndPanScaleEachSide) {
  struct Case {
    int volume, pan;
    double left, right;  // expected gains
  } cases[] = {
      {0, 0, 1.0, 1.0},
      {-2000, 0, 0.1, 0.1},
      {0, 10000, 0.0, 1.0},           // full right: the left side is silent
      {0, -10000, 1.0, 0.0},
      {0, 2000, 0.1, 1.0},            // 20 dB off the far side only
      {-2000, -4000, 0.1, 0.001},
  };
  for (const auto& c : cases) {
    SoundMixer m(kRate, 1);
    m.Load(0, Level(4000));
    m.SetVolume(0, c.volume);
    m.SetPan(0, c.pan);
    m.Play(0, false);
    // Frame 100 (index 200 and 201) lies well inside the 4000-frame sound; the tolerance of 1
    // allows for rounding to int16.
    const auto out = Render(m, 1000);
    EXPECT_NEAR(out[200], 10000 * c.left, 1.0) << c.volume << " " << c.pan;
    EXPECT_NEAR(out[201], 10000 * c.right, 1.0) << c.volume << " " << c.pan;
  }
}

// A two-channel sound's samples go straight to the left and right slots, with no mixing down.
TEST(SoundMixer, StereoSoundsKeepTheirSides) {
  auto s = std::make_shared<WaveSound>();
  s->channels = 2;
  s->sample_rate = kRate;
  for (int i = 0; i < 100; ++i) s->samples.insert(s->samples.end(), {1000, -3000});
  SoundMixer m(kRate, 1);
  m.Load(0, s);
  m.Play(0, false);
  const auto out = Render(m, 50);
  EXPECT_EQ(out[20], 1000);
  EXPECT_EQ(out[21], -3000);
}

// Voice 0 is a one-shot at level 10000 and voice 1 is a loop at level 1, both 1000 frames long, so
// the sum shows which voices are sounding.
TEST(SoundMixer, OneShotEndsAfterItsLengthAndLoopPlaysUntilStopped) {
  SoundMixer m(kRate, 2);
  m.Load(0, Level(1000));
  m.Load(1, Level(1000, 1));
  m.Play(0, false);
  m.Play(1, true);
  // After 999 frames one frame of the one-shot is still left, so voice 0 must still count as
  // playing.
  auto out = Render(m, 999);
  EXPECT_TRUE(m.IsPlaying(0));
  out = Render(m, 5000);
  // This render starts at frame 999, the one-shot's last frame, so that frame holds both voices:
  // 10000 + 1.
  EXPECT_EQ(out[2 * 0], 10001);  // the last frame of the one-shot, plus the loop
  EXPECT_EQ(out[2 * 10], 1);     // only the loop
  EXPECT_FALSE(m.IsPlaying(0));
  EXPECT_TRUE(m.IsPlaying(1));
  // 100000 frames is a hundred passes of the 1000-frame loop, and the loop is still sounding at
  // the end.
  out = Render(m, 100000);
  EXPECT_EQ(out.back(), 1);
  m.Stop(1);
  // After Stop, nothing is left sounding, so both renders are silent.
  out = Render(m, 10);
  EXPECT_EQ(Render(m, 10), std::vector<std::int16_t>(20, 0));
}

TEST(SoundMixer, FrequencyResamplesWhilePlaying) {
  // A ramp 0, 3, 6, ... shows how fast the voice steps through the sound.
  auto ramp = std::make_shared<WaveSound>();
  ramp->sample_rate = kRate;
  for (int i = 0; i < 10000; ++i) ramp->samples.push_back(static_cast<std::int16_t>(3 * i));
  SoundMixer m(kRate, 1);
  m.Load(0, ramp);
  EXPECT_EQ(m.Frequency(0), kRate);
  m.Play(0, false);
  // At equal rates, output frame 99 reads ramp sample 99, so it holds 3 × 99.
  auto out = Render(m, 100);
  EXPECT_EQ(out[2 * 99], 3 * 99);
  m.SetFrequency(0, kRate * 2);  // an octave up: two frames of the sound per output frame
  // The voice continues from source position 100. At double frequency each output frame steps two
  // source frames, so frame k reads sample 100 + 2k.
  out = Render(m, 100);
  EXPECT_EQ(out[0], 3 * 100);
  EXPECT_EQ(out[2 * 99], 3 * (100 + 2 * 99));
  // The last render ended at source position 300. At 5/4 speed, output frame 1 reads position
  // 301.25, which lies between 903 and 906. Interpolating gives 903.75, and the test expects the
  // rounded value 904.
  m.SetFrequency(0, kRate * 5 / 4);  // between frames: interpolated, 3 x 301.25
  out = Render(m, 2);
  EXPECT_EQ(out[2], 904);
  // Frequencies are clamped to the range kMinSoundFrequency to kMaxSoundFrequency, and Frequency
  // reports the clamped value.
  m.SetFrequency(0, 5);
  EXPECT_EQ(m.Frequency(0), kMinSoundFrequency);
  m.SetFrequency(0, 10'000'000);
  EXPECT_EQ(m.Frequency(0), kMaxSoundFrequency);
}

TEST(SoundMixer, LoopWrapsSeamlesslyAtAnyRate) {
  // A 7-frame loop at an awkward rate keeps playing its values in order.
  auto s = std::make_shared<WaveSound>();
  s->sample_rate = kRate;
  s->samples = {0, 100, 200, 300, 400, 500, 600};
  SoundMixer m(kRate, 1);
  m.Load(0, s);
  m.SetFrequency(0, kRate * 3);
  m.Play(0, true);
  const auto out = Render(m, 20);
  // At three times the rate, output frame k reads source frame 3k mod 7. For example, k = 3 reads
  // frame 2 and gives 200. The position stays on whole frames, so the wrap adds no interpolated
  // values.
  for (int k = 0; k < 20; ++k) EXPECT_EQ(out[2 * static_cast<std::size_t>(k)], (3 * k % 7) * 100) << k;
}

// Odd voices hold -30000 and even voices hold +30000. Two voices of the same sign sum to ±60000,
// which must clamp to the int16 limits.
TEST(SoundMixer, SumsSaturateInsteadOfWrapping) {
  SoundMixer m(kRate, 4);
  for (int v = 0; v < 4; ++v) {
    m.Load(v, Level(100, v % 2 ? -30000 : 30000));
  }
  m.Play(0, false);
  m.Play(2, false);
  auto out = Render(m, 10);
  EXPECT_EQ(out[0], 32767);
  m.Stop(0), m.Stop(2);
  m.Play(1, false);
  m.Play(3, false);
  out = Render(m, 10);
  EXPECT_EQ(out[0], -32768);
}

// A 16384 sample becomes 0.5 in float output, and MixInto adds it to the 0.25 already in the
// buffer; index 4 is frame 2, left side.
TEST(SoundMixer, FloatOutputIsScaledToUnity) {
  SoundMixer m(kRate, 1);
  m.Load(0, Level(100, 16384));
  m.Play(0, false);
  std::vector<float> out(20, 0.25f);
  m.MixInto(out.data(), 10);
  EXPECT_FLOAT_EQ(out[4], 0.75f);
}

// Valid voice numbers run from 0 to count − 1; -1, 2, 5 and 99 fall outside that range, so nothing
// is loaded or played.
TEST(SoundMixer, VoiceNumbersOutsideTheTableAreIgnored) {
  SoundMixer m(kRate, 2);
  m.Load(-1, Level(10));
  m.Load(2, Level(10));
  m.Play(5, true);
  m.SetVolume(99, -100);
  EXPECT_FALSE(m.HasSound(2));
  EXPECT_FALSE(m.IsPlaying(-1));
  EXPECT_EQ(Render(m, 4), std::vector<std::int16_t>(8, 0));
}

}  // namespace
}  // namespace qv
