// The frame the player sees in the game world: the world view composed by
// the engine, then the whole main window (frmMain with its panels, console,
// inventory and spell list) through the real Dear ImGui layer on the SDL
// software renderer, headless, as one pass of the client's loop draws it.
//
// Two kinds of frame, in the same world after the login messages a server
// sends:
// - idle: nothing came from the server since the frame before; only the
//   clock moved on (16 ms a frame);
// - changed: before the frame (with the clock stopped) the dispatcher takes a
//   new character list (every character replaced by one elsewhere under a
//   new name), new stats for every label and bar, and console lines.
// BM_MainWindowFrameRatio draws both kinds in every iteration, each timed on
// the thread's processor clock, and reports their costs (and the world view's
// share of each) against the 15.667 ms frame budget, and changed_x, the
// changed frame over the idle one, and idle_redrawn, the share of idle frames
// whose picture was drawn anew (a frame that draws what the last one drew
// keeps its picture), and idle_windows_run, the share of idle frames in which
// the windows ran at all (otherwise the last frame's are kept); world_only_ms,
// a frame where only the world view changed (a character nearby turned),
// which redraws the view's area alone; walk_ms, a frame while one character
// walks a tile in view after its step message (no message, the windows at
// rest), and walk_first_ms, the frame that takes the message (the windows
// run for it). Idle frames are timed once the windows have come to rest
// after the last change.
//
// BM_FullWindowPanel times one panel over the whole window drawn by ImGui's
// stock SDL_Renderer back end and by ours, flat and with rounded corners.
//
// QV_BENCH_SHOT=FILE.png keeps the last frame drawn, to see what was timed.
// The client folder is QV_BENCH_DATA when set; otherwise the demo kit is
// written into a temporary folder with the quorvane-demodata of this build.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <imgui.h>
#include <imgui_impl_sdlrenderer.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "base/client_folder.h"
#include "base/clock.h"
#include "base/settings_files.h"
#include "base/support_log.h"
#include "base/timers.h"
#include "engine/world_scene.h"
#include "net/dispatch.h"
#include "net/game_context.h"
#include "net/server_messages.h"
#include "platform/sdl/imgui_draw.h"
#include "platform/sdl/main_window_input.h"
#include "platform/sdl/sdl_host.h"
#include "platform/sdl/sdl_pictures.h"
#include "platform/sdl/sdl_render_engine.h"
#include "ui/console_model.h"
#include "ui/frm_main.h"
#include "ui/game_windows.h"
#include "ui/frm_message_txt.h"
#include "ui/graphical_inventory.h"
#include "ui/key_bindings.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

constexpr double kFrameBudgetMs = 15.667;
constexpr int kOthers = 30;         // characters around the player
constexpr int kConsoleLines = 4;    // console lines of a changed frame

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
    temporary.folder = fs::temp_directory_path() / ("qv-bench-main-window-" + std::to_string(getpid()));
    const std::string command = tool.string() + " " + temporary.folder.string() + " > /dev/null";
    if (std::system(command.c_str()) != 0) return fs::path();
    return temporary.folder;
  }();
  return folder;
}

// Time of the calling thread on the processor, in seconds.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The windows as the client's session shows them: they may have changed
// when a message was dispatched, a window came or went, or a console line
// was added since they last ran.
class WindowsLayer final : public UiLayer {
 public:
  WindowsLayer(ui::WindowManager& windows, const ConsoleModel& console, const std::uint64_t& dispatched)
      : windows_(windows), console_(console), dispatched_(dispatched) {}
  bool Visible() const override { return windows_.AnyVisible(); }
  void Draw() override {
    drawn_ = Activity();
    windows_.Draw();
  }
  bool MayHaveChanged() const override { return Activity() != drawn_; }

 private:
  std::array<std::uint64_t, 3> Activity() const { return {dispatched_, windows_.Revision(), console_.Revision()}; }

  ui::WindowManager& windows_;
  const ConsoleModel& console_;
  const std::uint64_t& dispatched_;
  std::array<std::uint64_t, 3> drawn_{};
};

// The main window in the world, put together as the screenshot tool does it.
class MainWindowScene {
 public:
  MainWindowScene() : folder_(DemoFolder()) {
    if (folder_.Root().empty()) return;
    std::string error;
    if (!host_.Open(sdl::SdlHostOptions{true}, &error)) return;
    if (!scene_.LoadTables(folder_, &error) || !scene_.LoadMap(folder_, 1)) return;
    SceneOptions placement;
    placement.characters = kOthers;
    scene_.Populate(placement);
    // The server's area around the player, so a step keeps the walker.
    scene_.map.area = AreaWindow{1, kMapWidth, 1, kMapHeight};
    scene_.user.CharacterName = scene_.chars.At(WorldScene::kOwnIndex).Name;
    sdl::WorldEngineSetup setup;
    setup.graphics_folder = folder_.Resolve("\\RECURSOS\\");
    setup.cache_mb = 64;
    world_ = std::make_unique<sdl::SdlWorldEngine>(host_.renderer(), scene_.World(), clock_, setup);
    if (!world_->ok()) return;
    world_->engine().options().show_names = true;
    host_.SetMainWindowShown(true);
    host_.SetMainWindowPainter([this](SDL_Renderer*) {
      world_->target().PresentTo(static_cast<int>(ui::kMainViewShp.x), static_cast<int>(ui::kMainViewShp.y));
    });
    BuildWindows();
    EnterGame();
    ok_ = true;
  }

  ~MainWindowScene() {
    if (layer_) host_.RemoveUiLayer(layer_.get());
  }

  bool ok() const { return ok_; }
  bool SaveLastFrame(const fs::path& png) { return host_.SaveLastFrame(png, nullptr); }
  // Frames whose picture was drawn anew rather than kept.
  std::uint64_t FramesComposed() const { return host_.frames_composed(); }
  // Frames in which the windows ran rather than kept the last frame's.
  std::uint64_t WindowsRun() const { return host_.windows_run(); }

  // One pass of the loop: the world composed, then the window drawn. With
  // `world_seconds`, the composing's processor time is added to it.
  void Frame(double* world_seconds = nullptr) {
    clock_.Advance(16);
    world_->engine().SetFrameTime(16.0);
    const double start = world_seconds ? ThreadSeconds() : 0;
    // As the client does: a world view drawn anew redraws its area only.
    if (const auto drawn = world_->Compose(0, 0, 255))
      host_.InvalidateArea(SDL_Rect{static_cast<int>(ui::kMainViewShp.x) + drawn->x,
                                    static_cast<int>(ui::kMainViewShp.y) + drawn->y, drawn->w, drawn->h});
    if (world_seconds) *world_seconds += ThreadSeconds() - start;
    host_.PumpEvents(0);
  }

  // A character near the player turns round: only the world view changes.
  void TurnSomeone() {
    const int index = WorldScene::kOwnIndex + 1;
    const int heading = scene_.chars.At(index).Heading;
    Feed(server::CharHeading(static_cast<std::int16_t>(index), static_cast<std::uint8_t>(heading % 4 + 1)));
  }

  // A character near the player steps to a free tile beside it (back and
  // forth); false when none is free.
  bool WalkSomeone() {
    const int index = WorldScene::kOwnIndex + 1;
    const Char& c = scene_.chars.At(index);
    const int dx = walk_back_ ? -1 : 1;
    walk_back_ = !walk_back_;
    for (int x : {c.PosX + dx, c.PosX - dx}) {
      const MapBlock* t = scene_.map.Find(x, c.PosY);
      if (!t || t->blocked || t->char_index != 0) continue;
      Feed(server::CharStep(static_cast<std::int16_t>(index), static_cast<std::uint8_t>(x),
                            static_cast<std::uint8_t>(c.PosY)));
      return true;
    }
    return false;
  }
  bool SomeoneWalks() const { return scene_.chars.At(WorldScene::kOwnIndex + 1).Moving; }

  // What a busy moment brings between two frames: every character replaced
  // by one on another tile under a new name, every stat new, console lines.
  void ChangeEverything() {
    ++change_;
    for (int i = 0; i < kOthers; ++i) {
      const int index = WorldScene::kOwnIndex + 1 + i;
      const Char& c = scene_.chars.At(index);
      if (!c.Active && c.BodyNumber == 0) continue;
      server::CharacterLooks looks;
      looks.body = c.BodyNumber;
      looks.head = c.HeadNumber;
      looks.heading = static_cast<std::uint8_t>(1 + (change_ + i) % 4);
      const int x = scene_.user.PosX - 7 + (i * 3 + change_) % 15;
      const int y = scene_.user.PosY - 5 + (i * 5 + change_) % 11;
      // The one there leaves and a new one comes, as when the player walks
      // into a crowd.
      Feed(server::CharErase(static_cast<std::int16_t>(index)));
      Feed(server::CharacterCreate(static_cast<std::int16_t>(index), looks, static_cast<std::uint8_t>(x),
                                   static_cast<std::uint8_t>(y),
                                   "Aventurero " + std::to_string(change_ % 1000) + "-" + std::to_string(i), 0, 0));
    }
    server::UserStats stats;
    stats.max_health = 320, stats.health = static_cast<std::int16_t>(100 + change_ % 220);
    stats.max_mana = 900, stats.mana = static_cast<std::int16_t>(300 + change_ % 600);
    stats.max_stamina = 150, stats.stamina = static_cast<std::int16_t>(change_ % 150);
    stats.gold = 48250 + change_, stats.level = static_cast<std::uint8_t>(20 + change_ % 30);
    stats.exp_to_next = 185000, stats.experience = 121400 + change_ * 7;
    stats.combat_stance = change_ % 2 == 0;
    stats.char_index = WorldScene::kOwnIndex;
    Feed(server::UpdateUserStats(stats));
    Feed(server::HungerThirst(100, static_cast<std::uint8_t>(change_ % 100), 100, static_cast<std::uint8_t>(change_ % 90)));
    for (int line = 0; line < kConsoleLines; ++line) {
      Feed(server::ConsoleLine("Has ganado " + std::to_string(change_ * 10 + line) + " puntos de experiencia.~255~0~0~1~0",
                               0));
    }
  }

 private:
  void Feed(const server::Packet& p) {
    incoming_.WriteBlock(p, static_cast<std::int32_t>(p.size()));
    HandleIncomingData(game_);
    ++dispatched_;
  }

  void BuildWindows() {
    if (auto bytes = folder_.ReadFile(kObjectNamesFile)) objects_ = DecodeObjectNames(*bytes);
    if (objects_.size() < 8) objects_.resize(8);
    for (std::size_t i = 0; i < objects_.size(); ++i)
      if (objects_[i].name.empty()) objects_[i].name = "Objeto " + std::to_string(i + 1);

    pictures_ = std::make_unique<sdl::SdlPictureSource>(host_.renderer(), folder_);
    windows_ = std::make_unique<ui::WindowManager>(sound_, *pictures_);
    game_.incoming = &incoming_;
    game_.outgoing = &outgoing_;
    game_.user = &scene_.user;
    game_.chars = &scene_.chars;
    game_.map = &scene_.map;
    game_.graphics = &scene_.graphics;
    game_.parts = &scene_.parts;
    game_.folder = &folder_;
    game_.clock = &clock_;
    game_.console = &console_;
    game_.sound = &sound_;
    game_.engine = &world_->engine();
    game_.connection = &connection_;
    game_.objects = &objects_;

    timers_.SetUpActionTimers();
    InventoryLayout layout;
    layout.picture_width = static_cast<int>(ui::kPicInv.w);
    layout.picture_height = static_cast<int>(ui::kPicInv.h);
    layout.format_value = true;
    layout.drag_and_drop = true;
    inventory_.Initialize(layout);
    inventory_.SetGoldSource(&scene_.user);
    messages_ = std::make_unique<ui::clsCustomMessages>(folder_);
    input_.game = &game_;
    input_.timers = &timers_;
    input_.item_uses = &item_uses_;
    input_.keys = &keys_;
    input_.inventory = &inventory_;
    keyboard_ = std::make_unique<KeyboardInput>(input_);
    mouse_ = std::make_unique<MouseInput>(input_, *keyboard_);
    inventory_input_ = std::make_unique<InventoryPanelInput>(input_, *keyboard_);
    main_window_ = std::make_unique<ui::MainWindow>(
        *windows_,
        ui::MainWindowServices{game_, input_, *keyboard_, *mouse_, *inventory_input_, console_, *messages_, nullptr,
                               nullptr, nullptr, sdl::GrhPictureDrawer(world_->surfaces(), scene_.graphics)});
    input_host_ = std::make_unique<ui::MainWindowInputHost>(*main_window_);
    input_.host = input_host_.get();
    window_events_ = std::make_unique<ui::GameWindows>(*windows_, ui::WindowEventHooks{});
    game_.windows = window_events_.get();
    layer_ = std::make_unique<WindowsLayer>(*windows_, console_, dispatched_);
    host_.AddUiLayer(layer_.get());
  }

  // What a server sends when the player enters the game.
  void EnterGame() {
    Feed(server::LoggedIn());
    ChangeEverything();
    for (std::uint8_t slot = 1; slot <= 8; ++slot) {
      server::InventoryItem item;
      item.object_number = slot;
      item.amount = static_cast<std::int16_t>(slot * 10);
      item.graphic = static_cast<std::int16_t>(scene_.map.At(50, 50).layer[0].grh_index);
      item.object_type = 1;
      Feed(server::InventorySlot(slot, item));
    }
    const char* spells[] = {"Dardo M\xE1gico", "Curar Heridas Leves", "Tormenta de Fuego"};
    for (std::uint8_t s = 1; s <= 3; ++s) Feed(server::SpellSlot(s, s, spells[s - 1]));
    if (scene_.user.MapName.empty()) scene_.user.MapName = "Bosque de Ullathorpe";
    main_window_->SetFpsText("60");
  }

  ClientFolder folder_;
  std::unique_ptr<ui::GameWindows> window_events_;
  FakeClock clock_{1'000'000};
  sdl::SdlHost host_{clock_};
  WorldScene scene_;
  std::unique_ptr<sdl::SdlWorldEngine> world_;
  std::vector<ObjectNames> objects_;
  clsByteQueue incoming_, outgoing_;
  ConsoleModel console_;
  NullSoundSink sound_;
  NullConnectionControl connection_;
  std::unique_ptr<sdl::SdlPictureSource> pictures_;
  std::unique_ptr<ui::WindowManager> windows_;
  GameContext game_;
  clsTimer timers_{clock_};
  ItemUseStamps item_uses_{clock_};
  clsCustomKeys keys_;
  clsGrapchicalInventory inventory_;
  std::unique_ptr<ui::clsCustomMessages> messages_;
  InputContext input_;
  std::unique_ptr<KeyboardInput> keyboard_;
  std::unique_ptr<MouseInput> mouse_;
  std::unique_ptr<InventoryPanelInput> inventory_input_;
  std::unique_ptr<ui::MainWindow> main_window_;
  std::unique_ptr<ui::MainWindowInputHost> input_host_;
  std::unique_ptr<WindowsLayer> layer_;
  int change_ = 0;
  bool walk_back_ = false;
  std::uint64_t dispatched_ = 0;
  bool ok_ = false;
};

MainWindowScene& Scene() {
  static MainWindowScene scene;
  static const bool warmed = [] {
    if (scene.ok())
      for (int i = 0; i < 10; ++i) scene.Frame();  // bitmaps, glyphs and the UI's first frames
    return true;
  }();
  (void)warmed;
  return scene;
}


void BM_MainWindowIdleFrame(benchmark::State& state) {
  MainWindowScene& scene = Scene();
  if (!scene.ok()) {
    state.SkipWithError("no demo data or no window");
    return;
  }
  const std::uint64_t ran = scene.WindowsRun();
  for (auto _ : state) scene.Frame();
  // Frames in a row with nothing new: the windows run only to stay alive.
  state.counters["windows_run"] =
      static_cast<double>(scene.WindowsRun() - ran) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MainWindowIdleFrame)->Unit(benchmark::kMillisecond);

void BM_MainWindowChangedFrame(benchmark::State& state) {
  MainWindowScene& scene = Scene();
  if (!scene.ok()) {
    state.SkipWithError("no demo data or no window");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    scene.ChangeEverything();
    state.ResumeTiming();
    scene.Frame();
  }
}
BENCHMARK(BM_MainWindowChangedFrame)->Unit(benchmark::kMillisecond);

void BM_MainWindowFrameRatio(benchmark::State& state) {
  MainWindowScene& scene = Scene();
  if (!scene.ok()) {
    state.SkipWithError("no demo data or no window");
    return;
  }
  SetSupportLogObserver([](std::string_view) {});
  double idle = 0, changed = 0, idle_world = 0, changed_world = 0, turned = 0, turned_world = 0;
  std::uint64_t idle_composed = 0, turned_composed = 0, idle_windows = 0;
  double walk = 0, walk_first = 0, walk_world = 0;
  std::uint64_t walk_frames = 0, walks = 0;
  for (auto _ : state) {
    // The windows come to rest after the last change, as they do in a
    // second or so of a quiet game.
    for (int i = 0; i < 8; ++i) {
      const std::uint64_t ran = scene.WindowsRun();
      scene.Frame();
      if (scene.WindowsRun() == ran) break;
    }
    const std::uint64_t composed = scene.FramesComposed();
    const std::uint64_t windows = scene.WindowsRun();
    double start = ThreadSeconds();
    scene.Frame(&idle_world);
    idle += ThreadSeconds() - start;
    idle_composed += scene.FramesComposed() - composed;
    idle_windows += scene.WindowsRun() - windows;
    scene.TurnSomeone();
    const std::uint64_t before_turn = scene.FramesComposed();
    start = ThreadSeconds();
    scene.Frame(&turned_world);
    turned += ThreadSeconds() - start;
    turned_composed += scene.FramesComposed() - before_turn;
    // One character walks a tile: the frame with its message, then the
    // frames of the walk alone.
    if (scene.WalkSomeone()) {
      ++walks;
      for (int frame = 0; frame < 60; ++frame) {
        const bool walking = scene.SomeoneWalks();
        start = ThreadSeconds();
        scene.Frame(frame == 0 ? nullptr : &walk_world);
        const double spent = ThreadSeconds() - start;
        if (frame == 0) {
          walk_first += spent;
        } else {
          walk += spent;
          ++walk_frames;
        }
        if (!walking) break;
      }
    }
    scene.ChangeEverything();
    start = ThreadSeconds();
    scene.Frame(&changed_world);
    changed += ThreadSeconds() - start;
  }
  SetSupportLogObserver({});
  if (const char* shot = std::getenv("QV_BENCH_SHOT")) scene.SaveLastFrame(shot);
  const double n = static_cast<double>(state.iterations());
  state.counters["idle_ms"] = idle / n * 1e3;
  state.counters["changed_ms"] = changed / n * 1e3;
  state.counters["idle_world_ms"] = idle_world / n * 1e3;
  state.counters["changed_world_ms"] = changed_world / n * 1e3;
  state.counters["idle_of_budget"] = idle / n * 1e3 / kFrameBudgetMs;
  state.counters["changed_x"] = changed / idle;
  state.counters["world_only_ms"] = turned / n * 1e3;
  state.counters["world_only_of_budget"] = turned / n * 1e3 / kFrameBudgetMs;
  state.counters["world_only_redrawn"] = static_cast<double>(turned_composed) / n;
  // A walk's frames after its message, and the frame that takes the message
  // (the windows run for it).
  if (walk_frames > 0) {
    state.counters["walk_ms"] = walk / static_cast<double>(walk_frames) * 1e3;
    state.counters["walk_world_ms"] = walk_world / static_cast<double>(walk_frames) * 1e3;
  }
  if (walks > 0) state.counters["walk_first_ms"] = walk_first / static_cast<double>(walks) * 1e3;
  state.counters["changed_of_budget"] = changed / n * 1e3 / kFrameBudgetMs;
  // Idle frames that were drawn anew instead of keeping their picture.
  state.counters["idle_redrawn"] = static_cast<double>(idle_composed) / n;
  // Idle frames in which the windows ran (the keep-alive) instead of being
  // kept from the frame before.
  state.counters["idle_windows_run"] = static_cast<double>(idle_windows) / n;
}
BENCHMARK(BM_MainWindowFrameRatio)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// One panel over the whole window, as ImGui's stock back end draws it and as
// ours does, on a software renderer of the window's size: a flat one (one
// rectangle) and one with the game style's rounded corners (triangles).
void BM_FullWindowPanel(benchmark::State& state) {
  constexpr int kWidth = 800, kHeight = 600;
  const sdl::SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888));
  SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface.get()) : nullptr;
  if (!renderer) {
    state.SkipWithError("no software renderer");
    return;
  }
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGuiContext* context = ImGui::CreateContext();
  ImGui::SetCurrentContext(context);
  ImGui::GetIO().IniFilename = nullptr;
  ImGui::GetIO().DisplaySize = ImVec2(kWidth, kHeight);
  ImGui_ImplSDLRenderer_Init(renderer);
  ImGui_ImplSDLRenderer_NewFrame();
  const float rounding = state.range(0) != 0 ? 4.0f : 0.0f;
  ImGui::NewFrame();
  ImGui::GetForegroundDrawList()->AddRectFilled(ImVec2(0, 0), ImVec2(kWidth, kHeight), IM_COL32(28, 30, 40, 255),
                                                rounding);
  ImGui::Render();
  ImDrawData* data = ImGui::GetDrawData();
  double stock = 0, ours = 0;
  for (auto _ : state) {
    double start = ThreadSeconds();
    ImGui_ImplSDLRenderer_RenderDrawData(data);
    stock += ThreadSeconds() - start;
    start = ThreadSeconds();
    sdl::DrawImGuiData(renderer, data);
    ours += ThreadSeconds() - start;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["stock_ms"] = stock / n * 1e3;
  state.counters["ours_ms"] = ours / n * 1e3;
  state.counters["stock_over_ours"] = stock / ours;
  ImGui_ImplSDLRenderer_Shutdown();
  ImGui::DestroyContext(context);
  ImGui::SetCurrentContext(previous);
  SDL_DestroyRenderer(renderer);
}
BENCHMARK(BM_FullWindowPanel)->ArgName("rounded")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qv

BENCHMARK_MAIN();
