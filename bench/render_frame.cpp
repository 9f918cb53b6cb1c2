// Composing one frame of the demo village on the software renderer: with 0,
// 100 and 1000 named characters around the player, with the night effect
// off and on, and the first frame after a map change (every bitmap still to
// load) against the next one. Compare each against the 15.667 ms frame
// budget and cold against warm, all measured in this one run.
//
// The client folder is QV_BENCH_DATA when set; otherwise the demo kit is
// written into a temporary folder with the quorvane-demodata of this build.
#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include <unistd.h>

#include "base/clock.h"
#include "engine/world_scene.h"
#include "platform/sdl/sdl_handles.h"
#include "platform/sdl/sdl_render_engine.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

struct RemoveAtExit {
  fs::path folder;
  ~RemoveAtExit() {
    std::error_code ec;
    if (!folder.empty()) fs::remove_all(folder, ec);
  }
};

fs::path DemoFolder() {
  static RemoveAtExit temporary;
  static const fs::path folder = [] {
    if (const char* data = std::getenv("QV_BENCH_DATA")) return fs::path(data);
    std::error_code ec;
    const fs::path build = fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path();
    const fs::path tool = build / "tools" / "demodata" / "quorvane-demodata";
    temporary.folder = fs::temp_directory_path() / ("qv-bench-render-" + std::to_string(getpid()));
    const std::string command = tool.string() + " " + temporary.folder.string() + " > /dev/null";
    if (std::system(command.c_str()) != 0) return fs::path();
    return temporary.folder;
  }();
  return folder;
}

// SDL with the dummy video driver and a software renderer, for the whole run.
struct Display {
  sdl::WindowPtr window;
  sdl::RendererPtr renderer;
  Display() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    SDL_Init(SDL_INIT_VIDEO);
    TTF_Init();
    window.reset(SDL_CreateWindow("bench", 0, 0, 800, 600, SDL_WINDOW_HIDDEN));
    if (window) renderer.reset(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_SOFTWARE));
  }
};

Display& TheDisplay() {
  static Display display;
  return display;
}

struct Scene {
  FakeClock clock{1'000'000};
  WorldScene world;
  std::unique_ptr<sdl::SdlWorldEngine> engine;
  bool ok = false;

  Scene(int characters, bool night) {
    const fs::path data = DemoFolder();
    if (data.empty() || !TheDisplay().renderer) return;
    const ClientFolder folder(data);
    std::string error;
    if (!world.LoadTables(folder, &error) || !world.LoadMap(folder, 1)) return;
    sdl::WorldEngineSetup setup;
    setup.graphics_folder = folder.Resolve("\\RECURSOS\\");
    setup.cache_mb = 64;
    engine = std::make_unique<sdl::SdlWorldEngine>(TheDisplay().renderer.get(), world.World(), clock, setup);
    engine->engine().options().night = night;
    SceneOptions options;
    options.characters = characters;
    options.bubbles = characters > 0 ? 10 : 0;
    world.Populate(options);
    world.AddTexts(engine->engine(), options);
    ok = engine->ok();
  }

  void Frame() {
    clock.Advance(16);
    engine->engine().SetFrameTime(16);
    engine->Compose(0, 0, 255);
    SDL_RenderFlush(TheDisplay().renderer.get());
  }
};

void BM_ComposeFrame(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)), state.range(1) != 0);
  if (!scene.ok) {
    state.SkipWithError("no demo data or no renderer");
    return;
  }
  for (int i = 0; i < 5; ++i) scene.Frame();  // warm the caches
  for (auto _ : state) scene.Frame();
  state.counters["characters"] = static_cast<double>(scene.world.chars.HighestIndex() - 1);
}
BENCHMARK(BM_ComposeFrame)
    ->ArgNames({"chars", "night"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({100, 0})
    ->Args({100, 1})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Unit(benchmark::kMillisecond);

// The first frame on a new map loads every bitmap it shows from the pack.
void BM_FirstFrameAfterMapChange(benchmark::State& state) {
  Scene scene(100, false);
  if (!scene.ok) {
    state.SkipWithError("no demo data or no renderer");
    return;
  }
  for (auto _ : state) {
    scene.engine->surfaces().Release();
    scene.Frame();
  }
}
BENCHMARK(BM_FirstFrameAfterMapChange)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qv

BENCHMARK_MAIN();
