// Loading a map file into the grid (what a map change costs), against only
// reading the same file's bytes from disk.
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

void BM_ReadMapFileBytes(benchmark::State& state) {
  BenchMap& m = Map();
  const ClientFolder folder(m.folder);
  for (auto _ : state) benchmark::DoNotOptimize(folder.ReadFile(MapFilePath(m.number)));
}
BENCHMARK(BM_ReadMapFileBytes)->Unit(benchmark::kMicrosecond);

void BM_LoadMapFile(benchmark::State& state) {
  BenchMap& m = Map();
  const ClientFolder folder(m.folder);
  MapGrid grid;
  GridCharacterHooks hooks;
  hooks.remove_character = [](std::int16_t) {};
  for (auto _ : state) {
    if (!LoadMapFile(folder, m.number, grid, m.graphics, hooks)) state.SkipWithError("map did not load");
    benchmark::DoNotOptimize(grid.At(50, 50).layer[0].grh_index);
  }
}
BENCHMARK(BM_LoadMapFile)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qv

BENCHMARK_MAIN();
