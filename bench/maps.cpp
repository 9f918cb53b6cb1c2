// Loading a map file into the grid (what a map change costs), against the
// least any loader pays for the same file: its game path resolved, then one
// read(2) of the whole file into a buffer of its size. BM_MapLoadRatio times
// both in every iteration (thread processor time, which counts the kernel's
// copy too) and reports load_x, the loader's time over the one read. The
// client folder's own file reader is timed beside them.
//
// The map is QV_BENCH_MAP (a .map file) when set, otherwise a representative
// map written with the map writer: floor everywhere, details, objects and
// roofs on a share of the tiles, some blocked tiles and triggers.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "world/graphic_index.h"
#include "world/map_grid.h"
#include "engine/map_writer.h"
#include "base/client_folder.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

struct BenchMap {
  fs::path folder;
  int number = 1;
  GraphicIndex graphics;
};

// Removes the temporary folder when the program ends.
struct RemoveAtExit {
  fs::path folder;
  ~RemoveAtExit() {
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
};

BenchMap& Map() {
  static BenchMap m = [] {
    BenchMap b;
    b.graphics.Reset(20000);
    std::mt19937 rng(11);
    for (int i = 1; i <= 2000; ++i) {
      GrhData still;
      still.frame_count = 1;
      still.file_number = i;
      still.pixel_width = still.pixel_height = 32;
      still.tile_width = still.tile_height = 1.0f;
      still.frames = {i};
      b.graphics.Set(i, still);
    }
    for (int i = 2001; i <= 2050; ++i) {
      GrhData anim;
      anim.frame_count = 4;
      anim.frames = {1, 2, 3, 4};
      anim.speed = 400.0f;
      b.graphics.Set(i, anim);
    }
    if (const char* path = std::getenv("QV_BENCH_MAP"); path && fs::exists(path)) {
      b.folder = fs::temp_directory_path() / ("qv_bench_maps_" + std::to_string(::getpid()));
      fs::create_directories(b.folder / "RECURSOS" / "MAPAS");
      fs::copy_file(path, b.folder / "RECURSOS" / "MAPAS" / "Mapa1.map");
    } else {
      MapFileData map;
      for (auto& tile : map.Tiles) {
        tile.Layers[0] = static_cast<std::int16_t>(1 + rng() % 40);
        if (rng() % 4 == 0) tile.Layers[1] = static_cast<std::int16_t>(100 + rng() % 100);
        if (rng() % 8 == 0) tile.Layers[2] = static_cast<std::int16_t>(rng() % 20 == 0 ? 2001 + rng() % 50 : 300 + rng() % 500);
        if (rng() % 10 == 0) tile.Layers[3] = static_cast<std::int16_t>(900 + rng() % 100);
        tile.Blocked = rng() % 6 == 0;
        if (rng() % 12 == 0) tile.Trigger = static_cast<std::int16_t>(1 + rng() % 4);
      }
      b.folder = fs::temp_directory_path() / ("qv_bench_maps_" + std::to_string(::getpid()));
      ClientFolder(b.folder).WriteFile(MapFilePath(1), EncodeMapFile(map));
    }
    static const RemoveAtExit cleanup{b.folder};
    return b;
  }();
  return m;
}

// The game path resolved, then one read of the whole file; the byte count,
// or -1 when the file cannot be read.
long ReadOnce(const ClientFolder& folder, int number) {
  const fs::path path = folder.Resolve(MapFilePath(number));
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return -1;
  struct stat st {};
  long got = -1;
  if (::fstat(fd, &st) == 0) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.st_size));
    got = static_cast<long>(::read(fd, bytes.data(), bytes.size()));
    benchmark::DoNotOptimize(bytes.data());
  }
  ::close(fd);
  return got;
}

void BM_ReadMapFileOnce(benchmark::State& state) {
  BenchMap& m = Map();
  const ClientFolder folder(m.folder);
  for (auto _ : state) {
    if (ReadOnce(folder, m.number) <= 0) state.SkipWithError("map not read");
  }
}
BENCHMARK(BM_ReadMapFileOnce)->Unit(benchmark::kMicrosecond);

void BM_ClientFolderReadFile(benchmark::State& state) {
  BenchMap& m = Map();
  const ClientFolder folder(m.folder);
  for (auto _ : state) benchmark::DoNotOptimize(folder.ReadFile(MapFilePath(m.number)));
}
BENCHMARK(BM_ClientFolderReadFile)->Unit(benchmark::kMicrosecond);

GridCharacterHooks NoCharacters() {
  GridCharacterHooks hooks;
  hooks.remove_character = [](std::int16_t) {};
  return hooks;
}

void BM_LoadMapFile(benchmark::State& state) {
  BenchMap& m = Map();
  const ClientFolder folder(m.folder);
  MapGrid grid;
  const GridCharacterHooks hooks = NoCharacters();
  for (auto _ : state) {
    if (!LoadMapFile(folder, m.number, grid, m.graphics, hooks)) state.SkipWithError("map did not load");
    benchmark::DoNotOptimize(grid.At(50, 50).layer[0].grh_index);
  }
}
BENCHMARK(BM_LoadMapFile)->Unit(benchmark::kMicrosecond);

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

void BM_MapLoadRatio(benchmark::State& state) {
  BenchMap& m = Map();
  const ClientFolder folder(m.folder);
  MapGrid grid;
  const GridCharacterHooks hooks = NoCharacters();
  double load = 0, read = 0;
  for (auto _ : state) {
    double start = ThreadSeconds();
    if (ReadOnce(folder, m.number) <= 0) state.SkipWithError("map not read");
    read += ThreadSeconds() - start;
    start = ThreadSeconds();
    if (!LoadMapFile(folder, m.number, grid, m.graphics, hooks)) state.SkipWithError("map did not load");
    load += ThreadSeconds() - start;
    benchmark::DoNotOptimize(grid.At(50, 50).layer[0].grh_index);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["read_us"] = read / n * 1e6;
  state.counters["load_us"] = load / n * 1e6;
  state.counters["load_x"] = load / read;
}
BENCHMARK(BM_MapLoadRatio)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qv

BENCHMARK_MAIN();
