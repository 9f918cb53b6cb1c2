// Loading every bitmap of the graphics pack the way the surface cache does
// (look the name up, read the entry from the open pack, undo the pass phrase,
// inflate, split into header and rows) against plain zlib `uncompress` of the
// same entries already in memory. The ratio of the two items-per-second
// figures is what to watch; it should stay at 0.8 or more.
//
// The pack is QV_BENCH_PACK_DIR/Graficos.KV when that variable names a
// folder (for example the demo data's "RECURSOS"); otherwise a pack of
// representative bitmaps is written to a temporary folder first.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "build_config.h"
#include "engine/bmp_writer.h"
#include "packs/resource_pack.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Tiles, characters and larger pieces: 24-bit pictures with flat areas and
// noise, so they deflate about as well as painted game art does.
std::vector<PackSource> RepresentativeBitmaps() {
  std::mt19937 rng(7);
  std::vector<PackSource> files;
  const int sizes[][2] = {{32, 32}, {64, 64}, {128, 96}, {256, 128}, {32, 64}, {512, 256}};
  for (int n = 1; n <= 300; ++n) {
    const auto& size = sizes[n % 6];
    RgbImage image(size[0], size[1]);
    std::uint8_t base = static_cast<std::uint8_t>(rng());
    for (std::size_t i = 0; i < image.Rgb.size(); i += 3) {
      if (rng() % 16 == 0) base = static_cast<std::uint8_t>(rng());
      for (int c = 0; c < 3; ++c) image.Rgb[i + c] = static_cast<std::uint8_t>(base + c * 40 + rng() % 4);
    }
    files.push_back({std::to_string(n) + ".bmp", EncodeBmp24(image)});
  }
  return files;
}

struct BenchPack {
  fs::path folder;
  std::vector<std::string> names;
  std::vector<std::vector<std::uint8_t>> deflated;  // unscrambled, for the baseline
  std::vector<std::size_t> unpacked;
  std::size_t bytes = 0;
  bool from_env = false;
};

const BenchPack& Pack() {
  static const BenchPack pack = [] {
    BenchPack p;
    SetPackPassPhrase(build::kPackPassPhrase, PackKind::kGraphics);
    if (const char* dir = std::getenv("QV_BENCH_PACK_DIR"); dir && fs::exists(fs::path(dir) / "Graficos.KV")) {
      p.folder = dir;
      p.from_env = true;
    } else {
      p.folder = fs::temp_directory_path() / ("qv_bench_packs_" + std::to_string(::getpid()));
      fs::create_directories(p.folder);
      static const struct Cleanup {
        fs::path folder;
        ~Cleanup() {
          std::error_code ec;
          fs::remove_all(folder, ec);
        }
      } cleanup{p.folder};
      std::string error;
      WritePack(RepresentativeBitmaps(), p.folder / "Graficos.KV", PackKind::kGraphics, error);
    }
    PackError error;
    const auto reader = ResourcePack::Open(p.folder / "Graficos.KV", error);
    if (!reader) return p;
    // The baseline gets the same entries, compressed, without the phrase.
    for (const auto& entry : reader->Entries()) {
      if (entry.stored_size >= entry.unpacked_size) continue;
      std::vector<std::uint8_t> data;
      if (reader->Read(entry, build::kPackPassPhrase, data) != PackError::kNone) continue;
      std::vector<std::uint8_t> z(compressBound(static_cast<uLong>(data.size())));
      uLongf n = static_cast<uLongf>(z.size());
      compress(z.data(), &n, data.data(), static_cast<uLong>(data.size()));
      z.resize(n);
      p.names.push_back(entry.TrimmedName());
      p.deflated.push_back(std::move(z));
      p.unpacked.push_back(data.size());
      p.bytes += data.size();
    }
    return p;
  }();
  return pack;
}

void BM_ZlibUncompress(benchmark::State& state) {
  const BenchPack& p = Pack();
  for (auto _ : state) {
    for (std::size_t i = 0; i < p.deflated.size(); ++i) {
      std::vector<std::uint8_t> out(p.unpacked[i]);
      uLongf n = static_cast<uLongf>(out.size());
      uncompress(out.data(), &n, p.deflated[i].data(), static_cast<uLong>(p.deflated[i].size()));
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * p.deflated.size()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * p.bytes));
  state.SetLabel(p.from_env ? "QV_BENCH_PACK_DIR pack" : "generated pack");
}
BENCHMARK(BM_ZlibUncompress)->Unit(benchmark::kMillisecond);

void BM_ReadPackBitmapEveryEntry(benchmark::State& state) {
  const BenchPack& p = Pack();
  PackBitmap bitmap;
  for (auto _ : state) {
    for (const auto& name : p.names) {
      if (!ReadPackBitmap(p.folder, name, bitmap)) state.SkipWithError("bitmap did not load");
      benchmark::DoNotOptimize(bitmap.pixels.data());
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * p.names.size()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * p.bytes));
}
BENCHMARK(BM_ReadPackBitmapEveryEntry)->Unit(benchmark::kMillisecond);

// The lookup alone: bisection over the table held in memory.
void BM_FindPackEntry(benchmark::State& state) {
  const BenchPack& p = Pack();
  PackEntry entry;
  for (auto _ : state) {
    for (const auto& name : p.names) benchmark::DoNotOptimize(FindPackEntry(p.folder, name, PackKind::kGraphics, entry));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * p.names.size()));
}
BENCHMARK(BM_FindPackEntry);

}  // namespace
}  // namespace qv

BENCHMARK_MAIN();
