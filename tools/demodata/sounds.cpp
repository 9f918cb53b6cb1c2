// Sound effects made from noise and tones: footsteps on each kind of floor,
// the interface click, the camp-fire loop, the dice, and numbered effects
// the server can ask for.
#include <algorithm>
#include <cmath>

#include "engine/wav_writer.h"
#include "kit.h"

namespace qv::demo {
namespace {

// Every buffer runs at this rate, and the same value goes into the WAV header, so seconds become
// sample counts through it.
constexpr int kRate = 22050;
constexpr float kTau = 6.28318530718f;

using Samples = std::vector<float>;

// The sample count is truncated, e.g. Silence(0.22f) gives 0.22 * 22050 = 4851 samples of zero.
Samples Silence(float seconds) { return Samples(static_cast<std::size_t>(seconds * kRate), 0.0f); }

// One-pole low-pass over the whole buffer.
void LowPass(Samples& s, float cutoff_hz) {
  // Each output moves a fraction a of the way toward its input; for 2600 Hz, a = 1 - e^(-0.741) ≈
  // 0.52, and a lower cutoff gives a smaller, smoother step.
  const float a = 1 - std::exp(-kTau * cutoff_hz / kRate);
  float y = 0;
  // The filter state y starts at zero and carries from sample to sample; the chained assignment
  // writes the new y back into the buffer.
  for (auto& v : s) v = y += a * (v - y);
}

void HighPass(Samples& s, float cutoff_hz) {
  // The high part is the input minus its low-passed copy, and the copy is needed because LowPass
  // works in place.
  Samples low = s;
  LowPass(low, cutoff_hz);
  for (std::size_t i = 0; i < s.size(); ++i) s[i] -= low[i];
}

// Noise burst with an attack and an exponential decay, added at `start`.
void Burst(Samples& s, Rng& rng, float start, float attack, float decay, float gain) {
  // A start past the buffer end adds nothing, because the loop never runs.
  const auto first = static_cast<std::size_t>(start * kRate);
  for (std::size_t i = first; i < s.size(); ++i) {
    const float t = static_cast<float>(i - first) / kRate;
    const float env = (t < attack ? t / attack : std::exp(-(t - attack) / decay));
    // The loop stops once the decay has run eight time constants, where the envelope is e^-8 ≈
    // 0.0003, so a burst costs little even in a long buffer.
    if (t > attack + decay * 8) break;
    // Bursts are added rather than assigned, so grains, pops and clicks overlap on one buffer.
    s[i] += gain * env * (rng.Unit() * 2 - 1);
  }
}

// Frequency sweeps linearly from f0 to f1 over the length; a decay of 0 means no decay envelope,
// and writing stops at the buffer end even when the tone would run past it.
void Tone(Samples& s, float start, float length, float f0, float f1, float gain, float decay = 0.0f) {
  const auto first = static_cast<std::size_t>(start * kRate);
  const auto count = static_cast<std::size_t>(length * kRate);
  float phase = 0;
  for (std::size_t i = 0; i < count && first + i < s.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float f = f0 + (f1 - f0) * (t / length);
    // Phase is accumulated instead of computed as f*t, so a sweep stays continuous without jumps
    // in the waveform.
    phase += kTau * f / kRate;
    // A 5 ms fade-in and a 10 ms fade-out keep the ends from clicking; at t = 2 ms the fade is
    // 0.4.
    const float fade = std::min({1.0f, t / 0.005f, (length - t) / 0.01f});
    const float env = decay > 0 ? std::exp(-t / decay) : 1.0f;
    s[first + i] += gain * fade * env * std::sin(phase);
  }
}

std::vector<std::uint8_t> Wav(Samples s) {
  float peak = 0;
  for (float v : s) peak = std::max(peak, std::abs(v));
  // Peaks are normalised to 0.8 of full scale; an all-silent buffer gets scale 0 and encodes as
  // zeros instead of dividing by zero.
  const float scale = peak > 0 ? 0.8f / peak : 0.0f;
  std::vector<std::int16_t> pcm;
  pcm.reserve(s.size());
  for (float v : s) pcm.push_back(static_cast<std::int16_t>(std::lround(std::clamp(v * scale, -1.0f, 1.0f) * 32767)));
  // Mono 16-bit PCM at kRate.
  return EncodeWav16(pcm, 1, kRate);
}

// A fixed seed makes each footstep come out the same on every run; grains is truncated to an int,
// and thump_hz 0 skips the low tone, which otherwise falls to 70% of its start pitch.
Samples Step(std::uint64_t seed, float cutoff, float decay, float grains, float thump_hz) {
  Rng rng(seed);
  Samples s = Silence(0.22f);
  Burst(s, rng, 0.0f, 0.004f, decay, 1.0f);
  // Each grain starts 10 ms in plus Unit() times 90 ms, so grains scatter after the main burst's
  // attack.
  for (int g = 0; g < static_cast<int>(grains); ++g) Burst(s, rng, 0.01f + rng.Unit() * 0.09f, 0.001f, 0.004f, 0.5f);
  LowPass(s, cutoff);
  if (thump_hz > 0) Tone(s, 0.0f, 0.12f, thump_hz, thump_hz * 0.7f, 0.5f, 0.03f);
  return s;
}

Samples Crackle(float seconds, std::uint64_t seed) {
  Rng rng(seed);
  Samples s = Silence(seconds);
  float brown = 0;
  for (auto& v : s) {
    // The floor noise is a random walk clamped to ±1 with steps of at most 0.02, so it changes
    // slowly instead of hissing.
    brown = std::clamp(brown + (rng.Unit() * 2 - 1) * 0.02f, -1.0f, 1.0f);
    v = brown * 0.35f;
  }
  // There are 18 pops per second, so 54 for a 3 s loop, each starting early enough that its 50 ms
  // tail fits before the end.
  for (int pop = 0; pop < static_cast<int>(seconds * 18); ++pop)
    Burst(s, rng, rng.Unit() * (seconds - 0.05f), 0.0005f, 0.003f + rng.Unit() * 0.006f, 0.4f + rng.Unit() * 0.8f);
  LowPass(s, 5000);
  // Loops without a click: both ends fade to the same level.
  const std::size_t fade = kRate / 50;
  // The fade spans kRate / 50 = 441 samples (20 ms), so the buffer must hold at least that many;
  // both ends fall to zero and the loop meets at silence.
  for (std::size_t i = 0; i < fade; ++i) {
    const float k = static_cast<float>(i) / fade;
    s[i] *= k;
    s[s.size() - 1 - i] *= k;
  }
  return s;
}

}  // namespace

// File name maps to WAV bytes, and every effect uses fixed seeds, so the output is identical on
// each run.
std::map<std::string, std::vector<std::uint8_t>> MakeSounds() {
  std::map<std::string, std::vector<std::uint8_t>> out;
  // Footsteps, two per floor so that feet alternate.
  out["23.Wav"] = Wav(Step(23, 2600, 0.02f, 2, 140));   // stone and anything else
  out["24.Wav"] = Wav(Step(24, 2400, 0.02f, 2, 130));
  out["501.Wav"] = Wav(Step(501, 900, 0.03f, 0, 95));   // wooden floor
  out["502.Wav"] = Wav(Step(502, 850, 0.03f, 0, 90));
  out["503.Wav"] = Wav(Step(503, 5000, 0.05f, 14, 0));  // sand
  out["504.Wav"] = Wav(Step(504, 4800, 0.05f, 14, 0));
  out["505.Wav"] = Wav(Step(505, 1800, 0.06f, 6, 0));   // grass and earth
  out["506.Wav"] = Wav(Step(506, 1700, 0.06f, 6, 0));

  Samples click = Silence(0.05f);
  Tone(click, 0, 0.04f, 1800, 1200, 1.0f, 0.01f);
  out["click.Wav"] = Wav(click);
  out["fuego.wav"] = Wav(Crackle(3.0f, 900));

  Rng dice_rng(901);
  Samples dice = Silence(0.5f);
  // Nine clicks come about 45 ms apart with up to 20 ms of jitter and gains falling from 1.0 to
  // 0.36; the high-pass then removes the low body of the noise.
  for (int i = 0; i < 9; ++i) Burst(dice, dice_rng, i * 0.045f + dice_rng.Unit() * 0.02f, 0.0005f, 0.006f, 1.0f - i * 0.08f);
  HighPass(dice, 800);
  out["cupdice.Wav"] = Wav(dice);

  // Numbered effects.
  Rng rng(1000);
  // One rng is shared by effects 1, 2, 8 and 11, so their noise depends on the order of these
  // calls, and reordering them changes the bursts.
  Samples swing = Silence(0.3f);
  Burst(swing, rng, 0, 0.08f, 0.05f, 1.0f);
  LowPass(swing, 2000);
  out["1.wav"] = Wav(swing);
  Samples hit = Silence(0.3f);
  Tone(hit, 0, 0.2f, 110, 60, 1.0f, 0.05f);
  Burst(hit, rng, 0, 0.002f, 0.03f, 0.6f);
  LowPass(hit, 1500);
  out["2.wav"] = Wav(hit);
  Samples spell = Silence(0.8f);
  // Three sweeps, staggered 50 ms apart, each double their start pitch: 330→660, 495→990 and
  // 660→1320 Hz.
  for (int k = 0; k < 3; ++k) Tone(spell, k * 0.05f, 0.7f, 330.0f * (k + 2) / 2, 660.0f * (k + 2) / 2, 0.4f, 0.3f);
  out["3.wav"] = Wav(spell);
  Samples heal = Silence(0.9f);
  const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
  // Each tone lasts 0.45 s but they start 0.12 s apart, so they overlap into a chord.
  for (int k = 0; k < 4; ++k) Tone(heal, k * 0.12f, 0.45f, notes[k], notes[k], 0.5f, 0.15f);
  out["4.wav"] = Wav(heal);
  Samples coin = Silence(0.45f);
  Tone(coin, 0, 0.1f, 1975.5f, 1975.5f, 0.6f, 0.05f);
  Tone(coin, 0.08f, 0.35f, 2637.0f, 2637.0f, 0.6f, 0.1f);
  out["5.wav"] = Wav(coin);
  Samples fanfare = Silence(1.2f);
  const float up[] = {392.0f, 523.25f, 659.25f, 783.99f};
  // Only the last note is held, for 0.7 s, against 0.14 s for the others.
  for (int k = 0; k < 4; ++k) Tone(fanfare, k * 0.13f, k == 3 ? 0.7f : 0.14f, up[k], up[k], 0.5f, 0.4f);
  out["6.wav"] = Wav(fanfare);
  Samples death = Silence(1.0f);
  Tone(death, 0, 0.9f, 440, 110, 0.7f, 0.4f);
  out["7.wav"] = Wav(death);
  Samples door = Silence(0.6f);
  Tone(door, 0, 0.5f, 260, 180, 0.3f);
  Burst(door, rng, 0.45f, 0.002f, 0.04f, 0.8f);
  LowPass(door, 1200);
  out["8.wav"] = Wav(door);
  Samples drink = Silence(0.7f);
  // Four short rising chirps, 150 ms apart.
  for (int k = 0; k < 4; ++k) Tone(drink, k * 0.15f, 0.1f, 300, 520, 0.6f, 0.05f);
  out["9.wav"] = Wav(drink);
  Samples squeak = Silence(0.3f);
  Tone(squeak, 0, 0.08f, 3000, 4200, 0.6f);
  Tone(squeak, 0.12f, 0.08f, 3200, 4400, 0.5f);
  out["10.wav"] = Wav(squeak);
  Samples squish = Silence(0.4f);
  Burst(squish, rng, 0, 0.05f, 0.06f, 1.0f);
  // The low-pass runs before the tone is added, so only the noise is muffled.
  LowPass(squish, 400);
  Tone(squish, 0, 0.3f, 180, 90, 0.4f, 0.1f);
  out["11.wav"] = Wav(squish);
  Samples twang = Silence(0.6f);
  Tone(twang, 0, 0.5f, 196, 190, 0.8f, 0.12f);
  Tone(twang, 0, 0.5f, 392, 380, 0.3f, 0.08f);
  out["12.wav"] = Wav(twang);
  return out;
}

}  // namespace qv::demo
