// Cost of the wave mixer: 30 looping voices, each resampled to its own pitch
// and panned, mixed into 16-bit stereo at the device rate for ten seconds of
// sound per iteration. "core_percent" is the share of one core the mixing
// would take while playing in real time, from the thread's CPU time (the wall
// clock also counts time other programs on the machine took from us).
#include <benchmark/benchmark.h>

#include <time.h>

#include <cmath>
#include <memory>
#include <vector>

#include "audio/sound_mixer.h"

namespace {

constexpr int kDeviceRate = 44100;
constexpr int kSeconds = 10;
constexpr std::size_t kBlock = 1024;  // frames per device callback

std::shared_ptr<const qv::WaveSound> Tone(int index) {
  auto s = std::make_shared<qv::WaveSound>();
  s->sample_rate = 22050;
  s->channels = index % 3 == 0 ? 2 : 1;
  const std::size_t frames = 11025 + 997 * static_cast<std::size_t>(index);
  for (std::size_t i = 0; i < frames; ++i) {
    const auto v = static_cast<std::int16_t>(3000.0 * std::sin(0.01 * (index + 1) * static_cast<double>(i)));
    for (int c = 0; c < s->channels; ++c) s->samples.push_back(v);
  }
  return s;
}

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void MixVoices(benchmark::State& state) {
  const int voices = static_cast<int>(state.range(0));
  qv::SoundMixer mixer(kDeviceRate, 30);
  for (int v = 0; v < voices; ++v) {
    mixer.Load(v, Tone(v));
    mixer.SetFrequency(v, 22050 * (85 + v) / 100);  // every voice at its own pitch
    mixer.SetPan(v, (v % 7 - 3) * 2500);
    mixer.SetVolume(v, -600 - 50 * v);
    mixer.Play(v, true);
  }
  std::vector<std::int16_t> block(2 * kBlock);
  const std::size_t blocks = kDeviceRate * kSeconds / kBlock;
  double busy = 0.0;
  for (auto _ : state) {
    const double start = ThreadCpuSeconds();
    for (std::size_t b = 0; b < blocks; ++b) {
      std::fill(block.begin(), block.end(), 0);
      mixer.MixInto(block.data(), kBlock);
      benchmark::DoNotOptimize(block.data());
    }
    busy += ThreadCpuSeconds() - start;
  }
  const double played = static_cast<double>(state.iterations()) * static_cast<double>(blocks * kBlock) / kDeviceRate;
  state.counters["core_percent"] = 100.0 * busy / played;
}
BENCHMARK(MixVoices)->Arg(1)->Arg(30)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
