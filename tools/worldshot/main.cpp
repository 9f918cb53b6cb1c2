// quorvane-worldshot: a window onto the world engine without a server.
// Loads a client folder and a map, puts the player on a tile, places
// characters (optionally walking), speech bubbles and damage numbers, runs a
// number of frames with a fixed time step and no pacing, and writes the view
// as a PNG file. With --bench it prints how long composing a frame took.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "app/mod_general.h"
#include "engine/world_scene.h"
#include "platform/sdl/sdl_handles.h"
#include "platform/sdl/sdl_render_engine.h"

namespace {

// Command-line settings; the defaults are the ones the usage text lists.
struct Args {
  std::string data;
  std::string out = "worldshot.png";
  qv::SceneOptions scene;
  int frames = 1;
  double step_ms = 16.0;
  bool night = false;
  bool alpha = true;
  bool names = true;
  bool bench = false;
  int cache_mb = 64;
  // True loads the whole pack at start instead of using the cache_mb budget.
  bool static_cache = false;
  int roof_start = 0;  // the roof fade the first frame starts from
  int enter = 0;       // heading of one step the player takes at the start
};

void Usage() {
  std::fputs(
      "usage: quorvane-worldshot --data DIR [options]\n"
      "  --map N            map number (1)\n"
      "  --pos X,Y          the player's tile (50,52)\n"
      "  --chars K          characters placed around the player (0)\n"
      "  --walk             they walk about\n"
      "  --bubbles B        that many of them say something (0)\n"
      "  --damage D         damage numbers next to the player (0)\n"
      "  --frames F         frames drawn (1)\n"
      "  --step MS          milliseconds each frame covers (16)\n"
      "  --night            the night effect\n"
      "  --no-names         no names under characters\n"
      "  --no-alpha         roofs hidden under them instead of fading, no blending\n"
      "  --static-cache     load the whole pack at start\n"
      "  --cache-mb N       dynamic cache budget (64)\n"
      "  --seed S           placement seed (1)\n"
      "  --roof-start V     roof opacity before the first frame, 0..255 (0)\n"
      "  --enter H          the player steps once at the start (1 north, 2 east, 3 south, 4 west)\n"
      "  --out FILE.png     where the view is written (worldshot.png)\n"
      "  --bench            print compose times per frame (median, 95th percentile)\n",
      stderr);
}

// Walks argv once and stops at the first unknown or bad argument. The value lambda takes the next
// argument and moves i past it. So the error message shows the value when one was taken, and the
// flag itself when it was last.
bool ParseArgs(int argc, char** argv, Args& a) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    // strtod must consume the whole text, then the double is cast to the field's type. So
    // "--frames 2.7" gives 2, and "--map 3x" fails.
    auto number = [&](auto& out) {
      const char* v = value();
      if (!v) return false;
      char* end = nullptr;
      const double d = std::strtod(v, &end);
      if (end == v || *end != '\0') return false;
      out = static_cast<std::remove_reference_t<decltype(out)>>(d);
      return true;
    };
    bool ok = true;
    if (arg == "--data") {
      const char* v = value();
      ok = v != nullptr;
      if (ok) a.data = v;
    } else if (arg == "--out") {
      const char* v = value();
      ok = v != nullptr;
      if (ok) a.out = v;
    } else if (arg == "--pos") {
      const char* v = value();
      // Both numbers of X,Y must parse or the flag fails.
      ok = v && std::sscanf(v, "%d,%d", &a.scene.x, &a.scene.y) == 2;
    } else if (arg == "--map") {
      ok = number(a.scene.map);
    } else if (arg == "--chars") {
      ok = number(a.scene.characters);
    } else if (arg == "--bubbles") {
      ok = number(a.scene.bubbles);
    } else if (arg == "--damage") {
      ok = number(a.scene.damage);
    } else if (arg == "--frames") {
      ok = number(a.frames);
    } else if (arg == "--step") {
      ok = number(a.step_ms);
    } else if (arg == "--seed") {
      ok = number(a.scene.seed);
    } else if (arg == "--cache-mb") {
      ok = number(a.cache_mb);
    } else if (arg == "--roof-start") {
      ok = number(a.roof_start) && a.roof_start >= 0 && a.roof_start <= 255;
    } else if (arg == "--enter") {
      ok = number(a.enter) && a.enter >= 1 && a.enter <= 4;
    } else if (arg == "--walk") {
      a.scene.walking = true;
    } else if (arg == "--night") {
      a.night = true;
    } else if (arg == "--no-names") {
      a.names = false;
    } else if (arg == "--no-alpha") {
      a.alpha = false;
    } else if (arg == "--static-cache") {
      a.static_cache = true;
    } else if (arg == "--bench") {
      a.bench = true;
    } else {
      ok = false;
    }
    if (!ok) {
      std::fprintf(stderr, "quorvane-worldshot: bad argument %s\n", argv[i]);
      return false;
    }
  }
  // Cross-checks run after every flag is read, so flag order does not matter.
  if (a.data.empty() || a.frames < 1 || a.scene.characters < 0 || a.scene.characters > qv::kMaxCharIndex - 1 ||
      !qv::MapGrid::InMap(a.scene.x, a.scene.y) || a.step_ms < 0) {
    std::fputs("quorvane-worldshot: --data is needed; frames at least 1; the tile on the map\n", stderr);
    return false;
  }
  return true;
}

}  // namespace

// Exit codes: 2 for bad arguments, 1 for SDL, load or save failures, 0 otherwise.
int main(int argc, char** argv) {
  Args args;
  if (!ParseArgs(argc, argv, args)) {
    Usage();
    return 2;
  }
  // The last argument 0 keeps any SDL_VIDEODRIVER the caller already set; otherwise the dummy
  // driver lets this run with no display.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) {
    std::fprintf(stderr, "quorvane-worldshot: SDL: %s\n", SDL_GetError());
    return 1;
  }
  int status = 0;
  {
    qv::sdl::WindowPtr window(SDL_CreateWindow("worldshot", 0, 0, 800, 600, SDL_WINDOW_HIDDEN));
    // A software renderer, created only when the window was created.
    qv::sdl::RendererPtr renderer(window ? SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_SOFTWARE) : nullptr);
    if (!renderer) {
      std::fprintf(stderr, "quorvane-worldshot: renderer: %s\n", SDL_GetError());
      return 1;
    }
    const qv::ClientFolder folder(args.data);
    qv::WorldScene scene;
    std::string error;
    if (!scene.LoadTables(folder, &error)) {
      std::fprintf(stderr, "quorvane-worldshot: %s\n", error.c_str());
      return 1;
    }
    if (!scene.LoadMap(folder, args.scene.map)) {
      std::fprintf(stderr, "quorvane-worldshot: cannot load map %d\n", args.scene.map);
      return 1;
    }
    // The clock moves only by step_ms per frame, so animation depends on the frame count and not
    // on real time.
    qv::FakeClock clock(1'000'000);
    qv::sdl::WorldEngineSetup setup;
    setup.graphics_folder = folder.Resolve("\\RECURSOS\\");
    setup.cache_kind = args.static_cache ? qv::SurfaceCacheKind::kStatic : qv::SurfaceCacheKind::kDynamic;
    setup.cache_mb = args.cache_mb;
    qv::sdl::SdlWorldEngine world(renderer.get(), scene.World(), clock, setup);
    qv::TileEngine& engine = world.engine();
    engine.options().night = args.night;
    engine.options().alpha_blending = args.alpha;
    engine.options().show_names = args.names;
    // Texts are added after the characters are placed and need the engine.
    scene.Populate(args.scene);
    scene.AddTexts(engine, args.scene);

    qv::RoofFade roof;
    // The player was outside long enough for the roofs to show this much.
    while (roof.value() < args.roof_start) roof.Step(false);
    // Scrolls the view and steps the player's character once in the given heading before the first
    // frame.
    if (args.enter != 0) {
      engine.ScrollView(args.enter);
      scene.chars.StepCharacter(scene, qv::WorldScene::kOwnIndex, args.enter, false);
    }
    std::vector<double> times;
    for (int f = 0; f < args.frames; ++f) {
      // Walkers are stepped outside the timed span, so the bench times cover only Compose and the
      // flush.
      scene.StepWalkers();
      const auto start = std::chrono::steady_clock::now();
      world.Compose(0, 0, roof.value());
      // The flush makes queued drawing count inside the measured time.
      SDL_RenderFlush(renderer.get());
      times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      // The roof fade steps toward the state of the tile the player is on after each frame.
      roof.Step(scene.user.UnderRoof);
      // The clock gets whole milliseconds (a step of 16.5 advances 16), while the frame time keeps
      // the fraction.
      clock.Advance(static_cast<std::int64_t>(args.step_ms));
      engine.SetFrameTime(args.step_ms);
      engine.CheckFireSound();
    }
    if (args.bench) {
      std::vector<double> sorted = times;
      std::sort(sorted.begin(), sorted.end());
      // Index size/2 takes the upper middle for an even count; with 10 frames it is sorted[5].
      const double median = sorted[sorted.size() / 2];
      // With 10 frames the index is min(9, 9) = 9, and with 1 frame it is 0, so it always stays in
      // range.
      const double p95 = sorted[std::min(sorted.size() - 1, sorted.size() * 95 / 100)];
      std::printf("frames %zu first %.3f ms median %.3f ms p95 %.3f ms characters %d\n", times.size(), times.front(),
                  median, p95, scene.chars.HighestIndex());
    }
    // Saves what the last composed frame left in the target.
    if (!qv::sdl::SaveViewPng(world.target(), args.out, &error)) {
      std::fprintf(stderr, "quorvane-worldshot: %s\n", error.c_str());
      status = 1;
    }
  }
  TTF_Quit();
  SDL_Quit();
  return status;
}
