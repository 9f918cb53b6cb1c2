// Tunes: short loops written as standard MIDI files from a chord progression
// and a melody walked over its chord tones, and the menu tune rendered to
// PCM for the MP3.
#include <algorithm>
#include <cmath>

#include "engine/midi_writer.h"
#include "kit.h"

namespace qv::demo {
namespace {

constexpr std::uint32_t kQuarter = 480;

struct TuneSpec {
  std::uint64_t seed;
  int tonic;                    // MIDI key of the tonic
  bool minor;
  std::vector<int> progression; // scale degrees (0-based) of each bar's chord
  int tempo_bpm;
  std::uint8_t melody_program, chord_program, bass_program;
};

int ScaleKey(int tonic, bool minor, int degree) {
  static const int major[] = {0, 2, 4, 5, 7, 9, 11};
  static const int natural_minor[] = {0, 2, 3, 5, 7, 8, 10};
  const int octave = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
  const int step = degree - octave * 7;
  return tonic + octave * 12 + (minor ? natural_minor : major)[step];
}

MidiSong Compose(const TuneSpec& spec) {
  MidiSong song;
  song.TicksPerQuarter = kQuarter;
  song.MicrosecondsPerQuarter = static_cast<std::uint32_t>(60'000'000 / spec.tempo_bpm);
  song.Programs = {{0, spec.melody_program}, {1, spec.chord_program}, {2, spec.bass_program}};
  Rng rng(spec.seed);
  int degree = 7;  // melody position on the scale, an octave up
  // Two passes over the progression; the second varies the rhythm.
  for (int pass = 0; pass < 2; ++pass)
    for (std::size_t bar = 0; bar < spec.progression.size(); ++bar) {
      const auto bar_start = static_cast<std::uint32_t>((pass * spec.progression.size() + bar) * 4 * kQuarter);
      const int root = spec.progression[bar];
      for (int k = 0; k < 3; ++k)
        song.Notes.push_back({bar_start, 4 * kQuarter - 20, 1, static_cast<std::uint8_t>(ScaleKey(spec.tonic, spec.minor, root + 2 * k)), 52});
      song.Notes.push_back({bar_start, 2 * kQuarter - 10, 2, static_cast<std::uint8_t>(ScaleKey(spec.tonic - 24, spec.minor, root)), 80});
      song.Notes.push_back({bar_start + 2 * kQuarter, 2 * kQuarter - 10, 2, static_cast<std::uint8_t>(ScaleKey(spec.tonic - 24, spec.minor, root + 4)), 72});
      std::uint32_t at = 0;
      while (at < 4 * kQuarter) {
        const std::uint32_t len = (pass == 1 && rng.Unit() < 0.4f) ? kQuarter / 2 : (rng.Unit() < 0.25f ? 2 * kQuarter : kQuarter);
        const std::uint32_t fit = std::min(len, 4 * kQuarter - at);
        // Strong beats land on chord tones; others step by one.
        if (at % (2 * kQuarter) == 0) {
          const int tones[] = {root + 7, root + 9, root + 11};
          int best = tones[0];
          for (int t : tones)
            if (std::abs(t - degree) < std::abs(best - degree)) best = t;
          degree = best;
        } else {
          degree += rng.Unit() < 0.5f ? 1 : -1;
        }
        degree = std::clamp(degree, 4, 13);
        if (!(bar == spec.progression.size() - 1 && at >= 2 * kQuarter && pass == 1))
          song.Notes.push_back({bar_start + at, fit - 30, 0, static_cast<std::uint8_t>(ScaleKey(spec.tonic, spec.minor, degree)),
                                static_cast<std::uint8_t>(84 + rng.Range(0, 16))});
        at += fit;
      }
    }
  // The last bar closes on the tonic.
  const auto end = static_cast<std::uint32_t>(2 * spec.progression.size() * 4 * kQuarter);
  song.Notes.push_back({end - 2 * kQuarter, 2 * kQuarter - 30, 0, static_cast<std::uint8_t>(ScaleKey(spec.tonic, spec.minor, 7)), 90});
  return song;
}

const TuneSpec kTunes[] = {
    {11, 60, false, {0, 3, 4, 0, 5, 3, 4, 0}, 104, 73, 48, 32},   // 1 village: flute, strings, bass
    {12, 57, true, {0, 5, 3, 4, 0, 5, 6, 0}, 76, 46, 89, 43},     // 2 menu: harp, pad, cello
    {13, 62, true, {0, 6, 5, 4, 0, 3, 4, 0}, 92, 71, 48, 32},     // 3 forest: clarinet
    {14, 65, false, {0, 4, 5, 3, 0, 4, 3, 4}, 112, 24, 48, 33},   // 4 beach: guitar
};

}  // namespace

std::map<std::string, std::vector<std::uint8_t>> MakeMidiTunes() {
  std::map<std::string, std::vector<std::uint8_t>> out;
  for (std::size_t i = 0; i < std::size(kTunes); ++i) out[std::to_string(i + 1) + ".mid"] = EncodeMidi(Compose(kTunes[i]));
  return out;
}

std::vector<std::int16_t> RenderMenuTune() {
  constexpr int kRate = 22050;
  const MidiSong song = Compose(kTunes[1]);
  const double seconds_per_tick = song.MicrosecondsPerQuarter / 1e6 / song.TicksPerQuarter;
  std::uint32_t last = 0;
  for (const auto& n : song.Notes) last = std::max(last, n.Start + n.Duration);
  std::vector<float> mix(static_cast<std::size_t>((last * seconds_per_tick + 1.5) * kRate), 0.0f);
  for (const auto& n : song.Notes) {
    const double freq = 440.0 * std::pow(2.0, (n.Key - 69) / 12.0);
    const auto first = static_cast<std::size_t>(n.Start * seconds_per_tick * kRate);
    const auto length = static_cast<std::size_t>((n.Duration * seconds_per_tick + 0.4) * kRate);
    const float gain = n.Velocity / 127.0f * (n.Channel == 0 ? 0.5f : n.Channel == 1 ? 0.12f : 0.3f);
    for (std::size_t i = 0; i < length && first + i < mix.size(); ++i) {
      const double t = static_cast<double>(i) / kRate;
      // A plucked tone: a few harmonics under a quick attack and long decay.
      const double env = std::min(1.0, t / 0.01) * std::exp(-t * (n.Channel == 1 ? 0.8 : 2.2));
      const double v = std::sin(6.283185307 * freq * t) + 0.3 * std::sin(12.56637061 * freq * t) +
                       0.1 * std::sin(18.84955592 * freq * t);
      mix[first + i] += static_cast<float>(gain * env * v);
    }
  }
  float peak = 0;
  for (float v : mix) peak = std::max(peak, std::abs(v));
  std::vector<std::int16_t> pcm;
  pcm.reserve(mix.size());
  for (float v : mix) pcm.push_back(static_cast<std::int16_t>(std::lround(v / std::max(peak, 1e-6f) * 0.85f * 32767)));
  return pcm;
}

}  // namespace qv::demo
