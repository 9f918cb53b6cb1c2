/*
 * Runs ClientApp's start-up, main loop and shutdown against recording fakes for the host, windows,
 * engine, game data, audio and network. A fake clock moves forward only when the loop pumps
 * events. Each test builds an app over a fresh temporary client folder, then reads what the fakes
 * recorded and the settings files shutdown left in that folder. The fixture points XDG_CONFIG_HOME
 * at its own temporary folder. Loop tests fix the frame count, and hooking FlushOutgoing lets a
 * test act from inside the loop.
 */
#include "app/client_app.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/log_watch.h"
#include "base/temp_dir.h"
#include "app/windows_version.h"
#include "world/user_state.h"
#include "platform/user_settings.h"

namespace qv {
namespace {

// The window system as the loop sees it: a main window that may be shown,
// events that may ask to close, and a clock that moves with every pump.
class ScriptedHost : public Host {
 public:
  // Shares the fixture's clock, so time moves only when the loop pumps.
  explicit ScriptedHost(FakeClock& clock) : clock_(clock) {}

  HostEvents PumpEvents(int wait_ms) override {
    waits.push_back(wait_ms);
    clock_.Advance(advance_per_pump);
    HostEvents events;
    // With close_on_pump at 3, the third pump and every later one report a close request; 0 never
    // does.
    events.close_requested = close_on_pump != 0 && static_cast<int>(waits.size()) >= close_on_pump;
    return events;
  }
  bool MainWindowShown() const override { return main_window_shown; }
  // Caption and text are joined into one string so a test can count and read the boxes shown.
  void ShowMessageBox(std::string_view caption, std::string_view text) override {
    message_boxes.push_back(std::string(caption) + ": " + std::string(text));
  }

  bool main_window_shown = false;
  int close_on_pump = 0;  // 0: never
  int advance_per_pump = 16;
  std::vector<int> waits;
  std::vector<std::string> message_boxes;

 private:
  FakeClock& clock_;
};

class RecordingWindows : public WindowHooks {
 public:
  void ShowLoadingWindow(const LoadingWindow& w) override { Paint(w); }
  void PaintLoadingWindow(const LoadingWindow& w) override { Paint(w); }
  void SetVersionLabel(std::string_view text) override { version = text; }
  void SetFpsLabel(std::string_view text) override { fps_labels.emplace_back(text); }
  void FillHeadLists() override {
    // Throws so a test can check that start-up logs a failing step and goes on.
    if (fail_head_lists) throw std::runtime_error("head lists broke");
  }
  void ShowConnectWindow() override { ++connect_shown; }
  void PollMovementKeys() override { ++movement_polls; }
  void UnloadAllForms() override { ++forms_unloaded; }

  // The first show and every repaint are both recorded, so bar_widths lists the bar at each stage
  // and last_lines holds the final text.
  void Paint(const LoadingWindow& w) {
    bar_widths.push_back(w.bar_width());
    last_lines = w.lines();
  }

  bool fail_head_lists = false;
  std::vector<int> bar_widths;
  std::vector<StatusLine> last_lines;
  std::string version;
  std::vector<std::string> fps_labels;
  int connect_shown = 0;
  int movement_polls = 0;
  int forms_unloaded = 0;
};

class RecordingEngine : public EngineHooks {
 public:
  void CreateSurfaceCache(SurfaceCacheKind kind) override { cache_kind = kind; }
  // Keeps the set-up so the view size in tiles can be checked; start_ok false makes the engine
  // fail to start.
  bool StartEngine(const EngineSetup& s) override {
    setup = s;
    return start_ok;
  }
  // Only the roof fade is kept, one entry per drawn frame.
  void PresentFrame(int, int, int roof_fade) override { fades_seen.push_back(roof_fade); }
  // A fixed frame rate, so every FPS label reads "64".
  int FramesPerSecond() const override { return 64; }
  void StopEngine() override { ++stops; }
  void ApplyClanMessages(const ClanMessageSettings& s) override { clan = s; }
  void PassClanTimer() override { ++clan_ticks; }

  bool start_ok = true;
  std::optional<ClanMessageSettings> clan;
  int clan_ticks = 0;
  std::optional<SurfaceCacheKind> cache_kind;
  EngineSetup setup;
  std::vector<int> fades_seen;
  int stops = 0;
};

class RecordingGameData : public GameDataHooks {
 public:
  void ReadGraphicIndex() override {
    calls.push_back("graphics");
    // Recorded before throwing, so the call list still shows that the read was tried.
    if (fail_graphics) throw std::runtime_error("index broke");
  }
  void ReadBodyTable() override { calls.push_back("bodies"); }
  void ReadHeadTable() override { calls.push_back("heads"); }
  void ReadHelmetTable() override { calls.push_back("helmets"); }
  void ReadNameColours() override { calls.push_back("colours"); }

  bool fail_graphics = false;
  std::vector<std::string> calls;
};

class RecordingAudio : public AudioHooks {
 public:
  bool Initialize(std::string_view sound, std::string_view music) override {
    // Joins both folder strings with "|" so one comparison checks both.
    folders = std::string(sound) + "|" + std::string(music);
    return true;
  }
  void SetActivated(const AudioSwitches& s) override { set = s; }
  // current is what the player last switched on or off; shutdown writes it back into kv.dat.
  std::optional<AudioSwitches> Activated() const override { return current; }
  void SetVolumes(std::optional<int> music, std::optional<int> sounds) override {
    set_music_volume = music;
    set_sound_volume = sounds;
  }
  std::optional<AudioVolumes> Volumes() const override { return volumes; }
  void MusicMP3Play(std::string_view path) override { music = path; }

  std::string folders;
  std::optional<AudioSwitches> set;
  std::optional<AudioSwitches> current;
  std::string music;
  std::optional<int> set_music_volume, set_sound_volume;
  std::optional<AudioVolumes> volumes;
};

class RecordingNetwork : public NetworkHooks {
 public:
  void FlushOutgoing() override {
    ++flushes;
    if (on_flush) on_flush();  // a stand-in for handlers that run inside the loop
  }
  int flushes = 0;
  std::function<void()> on_flush;
};

class ClientAppTest : public ::testing::Test {
 protected:
  ClientAppTest() {
    // The per-user store must not touch the real home folder.
    const char* old = std::getenv("XDG_CONFIG_HOME");
    if (old) saved_xdg_ = old;
    setenv("XDG_CONFIG_HOME", config_home_.path().c_str(), 1);
    config_ = DefaultAppConfig();
  }
  // Restores the variable or removes it, so later tests see the environment as it was.
  ~ClientAppTest() override {
    if (saved_xdg_) setenv("XDG_CONFIG_HOME", saved_xdg_->c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
  }

  // std::nullopt gives no frame count, so only a close request ends the loop.
  ClientApp MakeApp(std::optional<long> frames = 20) {
    ClientServices services{host_, windows_, engine_, data_, audio_, network_, clock_};
    // state_ is reset for every app, so anything start-up reads comes only from the folder.
    state_ = ClientState{};
    return ClientApp(services, state_, user_, ClientFolder(dir_.path()), config_,
                     ClientRunOptions{frames, std::nullopt});
  }

  // Substring search over every captured log line.
  bool Logged(std::string_view part) const {
    for (const auto& line : log_)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }

  test::TempDir dir_;
  test::TempDir config_home_;
  std::optional<std::string> saved_xdg_;
  // Declared before host_, which takes a reference to it during construction.
  FakeClock clock_{5000};
  ScriptedHost host_{clock_};
  RecordingWindows windows_;
  RecordingEngine engine_;
  RecordingGameData data_;
  RecordingAudio audio_;
  RecordingNetwork network_;
  UserState user_;
  ClientState state_;
  AppConfig config_;
  test::LogWatch log_watch_;
  // Declared after log_watch_, so the reference binds to a vector that already exists.
  std::vector<std::string>& log_ = log_watch_.lines;
};

TEST_F(ClientAppTest, EmptyFolderStartsRunsAndLeavesTheSettingsFiles) {
  // Both start opposite to what start-up must leave, so the checks below show that start-up reset
  // them.
  user_.FirstLoginSinceStart = false;
  user_.MovementPaused = true;
  auto app = MakeApp(20);
  EXPECT_EQ(app.Main(), kExitOk);
  EXPECT_EQ(app.frames_run(), 20);
  EXPECT_TRUE(app.closed());

  // The loading window: six stages, the bar from 1 to 341 pixels, each line
  // ending in a red "Hecho".
  ASSERT_FALSE(windows_.bar_widths.empty());
  EXPECT_EQ(windows_.bar_widths.front(), 1);
  EXPECT_EQ(windows_.bar_widths.back(), 341);
  ASSERT_EQ(windows_.last_lines.size(), kLoadingStages.size());
  for (std::size_t i = 0; i < kLoadingStages.size(); ++i) {
    const StatusLine& line = windows_.last_lines[i];
    ASSERT_EQ(line.size(), 2u) << i;
    EXPECT_EQ(line[0].text, kLoadingStages[i].status);
    EXPECT_TRUE(line[0].bold);
    EXPECT_EQ(line[0].colour, (Colour{255, 255, 255}));
    EXPECT_EQ(line[1].text, "Hecho");
    EXPECT_EQ(line[1].colour, (Colour{255, 0, 0}));
  }
  EXPECT_EQ(windows_.version, "v0.5 Build: 1");
  EXPECT_EQ(windows_.connect_shown, 1);

  // No kv.dat: the dynamic cache, everything audible, the menu music.
  EXPECT_EQ(engine_.cache_kind, SurfaceCacheKind::kDynamic);
  ASSERT_TRUE(audio_.set);
  EXPECT_TRUE(audio_.set->music && audio_.set->sounds && audio_.set->effects);
  // Without stored settings both folder names are empty, so each folder string is a backslash,
  // nothing and a backslash; the escaped literal reads \\|\\.
  EXPECT_EQ(audio_.folders, "\\\\|\\\\");
  EXPECT_EQ(audio_.music, "\\MP3\\101.mp3");

  // The engine gets the main view in whole tiles.
  EXPECT_EQ(engine_.setup.view_tiles_wide, 17);
  // kMainViewFrame is 544 by 416 pixels with 32-pixel tiles: 544 / 32 = 17 wide and 416 / 32 = 13
  // high; the margin is kViewMarginTiles.
  EXPECT_EQ(engine_.setup.view_tiles_high, 13);
  EXPECT_EQ(engine_.setup.margin_tiles, 9);

  EXPECT_TRUE(user_.FirstLoginSinceStart);
  EXPECT_FALSE(user_.MovementPaused);
  // The map number keeps its default of 1.
  EXPECT_EQ(user_.MapNumber, 1);
  EXPECT_EQ(engine_.stops, 1);
  EXPECT_TRUE(Logged("Clases.ind"));  // nothing to verify, but said so

  // What shutdown leaves behind.
  EXPECT_EQ(dir_.Read("init/kv.dat").size(), OptionsRecord::kSize);
  // Nothing changed the options, so the kv.dat written at shutdown has the record's fixed size and
  // holds the default record.
  EXPECT_EQ(ReadOptionsRecord(ClientFolder(dir_.path())), OptionsRecord{});
  const GameSettings settings = ReadGameSettings(ClientFolder(dir_.path()));
  EXPECT_TRUE(std::filesystem::exists(dir_.path() / "init/Inicio.con"));
  EXPECT_EQ(settings.tip_switch, 0);
  EXPECT_EQ(settings.sound_folder, "");
  // Shutdown also stores the client folder in the redirected per-user store. Both sides are
  // normalised so a trailing separator does not matter.
  EXPECT_EQ(LoadClientFolderPath().value_or("").lexically_normal(), (dir_.path() / "").lexically_normal());
}

TEST_F(ClientAppTest, TimersAreSetUpAndReleasedAtShutdown) {
  auto app = MakeApp(1);
  std::vector<std::int64_t> intervals;
  bool all_running = true;
  // The timers exist only while the loop runs, so they are read from inside it through the flush
  // hook. Timers 1 to 8 must all run with the intervals of kActionTimerIntervals, in order.
  network_.on_flush = [&] {
    if (clsTimer* timers = app.timers()) {
      for (int t = 1; t <= 8; ++t) {
        intervals.push_back(timers->GetInterval(t));
        all_running = all_running && timers->IsRunning(t);
      }
    }
  };
  EXPECT_EQ(app.Main(), kExitOk);
  EXPECT_EQ(intervals, std::vector<std::int64_t>(kActionTimerIntervals.begin(), kActionTimerIntervals.end()));
  EXPECT_TRUE(all_running);
  // Once Main returns, the timers are released.
  EXPECT_EQ(app.timers(), nullptr);
}

TEST_F(ClientAppTest, RoofFadeStepsByThreeAndStopsAtBothEnds) {
  RoofFade fade;
  int steps = 0;
  // From 0, each step out from under a roof adds 3: 255 / 3 = 85 steps, and a further step holds
  // at 255.
  while (fade.value() < 255) {
    fade.Step(false);
    ASSERT_EQ(fade.value() % 3, 0);
    ++steps;
  }
  EXPECT_EQ(steps, 85);
  fade.Step(false);
  EXPECT_EQ(fade.value(), 255);

  // Forty steps under a roof take off 3 each: 255 - 120 = 135.
  for (int i = 0; i < 40; ++i) fade.Step(true);
  EXPECT_EQ(fade.value(), 255 - 120);
  fade.Step(false);  // stepping out half-way turns it back up from there
  EXPECT_EQ(fade.value(), 255 - 117);
  // From 138, a hundred steps down would pass 0; the value holds at 0.
  for (int i = 0; i < 100; ++i) fade.Step(true);
  EXPECT_EQ(fade.value(), 0);
}

TEST_F(ClientAppTest, LoopStepsRoofFadeOnlyWhileDrawing) {
  host_.main_window_shown = true;
  user_.UnderRoof = false;
  auto app = MakeApp(90);
  ASSERT_EQ(app.Main(), kExitOk);
  ASSERT_EQ(engine_.fades_seen.size(), 90u);
  EXPECT_EQ(engine_.fades_seen[0], 0);  // drawn with the value before the step
  EXPECT_EQ(engine_.fades_seen[1], 3);
  // Frame i is drawn with min(3 * i, 255): frame 85 is the first at 255, so frame 89 shows it too.
  EXPECT_EQ(engine_.fades_seen[89], 255);
  EXPECT_EQ(app.roof_fade().value(), 255);
}

TEST_F(ClientAppTest, MinimisedWindowDrawsNothingButStillFlushesAndWaits) {
  host_.main_window_shown = false;
  auto app = MakeApp(5);
  ASSERT_EQ(app.Main(), kExitOk);
  // A hidden main window skips drawing and the movement keys, yet every pass still flushes and
  // pumps events with the idle wait.
  EXPECT_TRUE(engine_.fades_seen.empty());
  EXPECT_EQ(windows_.movement_polls, 0);
  EXPECT_EQ(network_.flushes, 5);
  EXPECT_EQ(host_.waits, std::vector<int>(5, kIdleWaitMs));
}

TEST_F(ClientAppTest, DrawingPassesDoNotWaitForEvents) {
  host_.main_window_shown = true;
  auto app = MakeApp(3);
  ASSERT_EQ(app.Main(), kExitOk);
  EXPECT_EQ(windows_.movement_polls, 3);
  EXPECT_EQ(network_.flushes, 3);
  // Drawing passes pump with a wait of 0, so they never block on events.
  EXPECT_EQ(host_.waits, std::vector<int>(3, 0));
}

TEST_F(ClientAppTest, FpsLabelAtMostOnceASecondAndOnlyWhenShown) {
  host_.advance_per_pump = 250;
  user_.ShowFps = true;
  auto app = MakeApp(9);  // 2 seconds of passes: the label at 1000 and 2000 ms
  ASSERT_EQ(app.Main(), kExitOk);
  EXPECT_EQ(windows_.fps_labels, (std::vector<std::string>{"64", "64"}));

  RecordingWindows quiet;
  // A fresh recorder clears the labels of the first run before the second.
  windows_ = quiet;
  user_.ShowFps = false;
  auto hidden = MakeApp(9);
  ASSERT_EQ(hidden.Main(), kExitOk);
  EXPECT_TRUE(windows_.fps_labels.empty());
}

// The connection switches the timer on and off from inside the loop (here:
// at chosen flushes); with 350 ms a pass it fires on every third pass.
TEST_F(ClientAppTest, SecondTimerAgesTheClanLinesOnlyWhileOn) {
  host_.advance_per_pump = 350;
  auto app = MakeApp(12);
  std::vector<int> ticks_at;
  network_.on_flush = [&] {
    // A tick is credited to the flush at which the higher count is first seen, so ticks_at holds
    // flush numbers.
    if (engine_.clan_ticks > static_cast<int>(ticks_at.size())) ticks_at.push_back(network_.flushes);
    if (network_.flushes == 1 || network_.flushes == 5) app.SetSecondTimer(true);  // again: no restart
    if (network_.flushes == 8) app.SetSecondTimer(false);
  };
  ASSERT_EQ(app.Main(), kExitOk);
  // Switched on at flush 1 and firing every third pass, the timer ticks at flushes 4 and 7.
  // Restarting it at flush 5 would have moved the second tick to 8, and switching it off at flush
  // 8 drops the tick due at 10.
  EXPECT_EQ(ticks_at, (std::vector<int>{4, 7}));
}

TEST_F(ClientAppTest, StoredClanMessageSwitchAndCountReachTheEngine) {
  OptionsRecord stored;
  stored.clan_messages_off = true;
  stored.clan_message_count = 3;
  // Stored before the app starts, so start-up reads these values from kv.dat and passes them to
  // the engine; clan_messages_off makes the clan console inactive.
  ASSERT_TRUE(WriteOptionsRecord(ClientFolder(dir_.path()), stored));
  auto app = MakeApp(1);
  ASSERT_EQ(app.Main(), kExitOk);
  ASSERT_TRUE(engine_.clan);
  EXPECT_FALSE(engine_.clan->active);
  EXPECT_EQ(engine_.clan->count, 3);
}

TEST(FpsLabelClock, DueAfterASecondThenRestarts) {
  FakeClock clock(100);
  FpsLabelClock fps(clock);
  fps.Reset();
  clock.Advance(999);
  EXPECT_FALSE(fps.Due());
  clock.Advance(1);
  // Due exactly 1000 ms after Reset, at tick 1100. It then takes that tick as its new start, so a
  // second call straight away is not due.
  EXPECT_TRUE(fps.Due());
  EXPECT_EQ(fps.last_tick(), 1100);
  EXPECT_FALSE(fps.Due());
}

TEST_F(ClientAppTest, CloseRequestEndsTheLoopAndClosesOnce) {
  host_.close_on_pump = 3;
  auto app = MakeApp(std::nullopt);
  ASSERT_EQ(app.Main(), kExitOk);
  // The third pump asks to close, so exactly three frames run.
  EXPECT_EQ(app.frames_run(), 3);
  EXPECT_EQ(engine_.stops, 1);
  EXPECT_EQ(windows_.forms_unloaded, 1);
  app.CloseClient();  // e.g. the connect window's close image afterwards
  // A second CloseClient does not stop the engine again.
  EXPECT_EQ(engine_.stops, 1);
}

TEST_F(ClientAppTest, FailingStepsAreLoggedAndStartUpGoesOn) {
  windows_.fail_head_lists = true;
  data_.fail_graphics = true;
  auto app = MakeApp(2);
  EXPECT_EQ(app.Main(), kExitOk);
  // The graphic index read throws, yet the table reads after it still run in order.
  EXPECT_EQ(data_.calls, (std::vector<std::string>{"graphics", "bodies", "heads", "helmets", "colours"}));
  EXPECT_TRUE(Logged("head lists broke"));
  EXPECT_TRUE(Logged("index broke"));
  EXPECT_EQ(windows_.connect_shown, 1);
  EXPECT_EQ(app.frames_run(), 2);
  // Shutdown still saves kv.dat after the failed steps.
  EXPECT_EQ(dir_.Read("init/kv.dat").size(), OptionsRecord::kSize);
}

TEST_F(ClientAppTest, EngineFailureClosesTheClientWithoutTheLoop) {
  engine_.start_ok = false;
  auto app = MakeApp(20);
  // Start-up ends at the engine: no loop, no connect window and no game data read, yet the client
  // still closes and saves kv.dat.
  EXPECT_EQ(app.Main(), kExitEngineFailed);
  EXPECT_TRUE(app.closed());
  EXPECT_EQ(app.frames_run(), 0);
  EXPECT_EQ(windows_.connect_shown, 0);
  EXPECT_TRUE(data_.calls.empty());
  // The bar reached its starting width plus three stages' increments; the full bar would be 341.
  EXPECT_EQ(windows_.bar_widths.back(), 1 + 25 + 35 + 45);
  EXPECT_EQ(dir_.Read("init/kv.dat").size(), OptionsRecord::kSize);
}

TEST_F(ClientAppTest, HeadFileDigestDecidesWhetherTheClientStarts) {
  dir_.Write("RECURSOS/CLASES/clases.IND", std::string("abc"));  // found without regard to case
  config_.classes_digest = "900150983cd24fb0d6963f7d28e17f72";   // MD5 of "abc"
  {
    auto app = MakeApp(1);
    EXPECT_EQ(app.Main(), kExitOk);
    EXPECT_TRUE(host_.message_boxes.empty());
    EXPECT_FALSE(Logged("Clases.ind"));
  }
  // The first run's kv.dat is removed, so its absence below shows that the failing run saved
  // nothing.
  std::filesystem::remove(dir_.path() / "init/kv.dat");
  // One byte differs, so the digest no longer matches.
  dir_.Write("RECURSOS/CLASES/clases.IND", std::string("abd"));
  data_.calls.clear();
  // Counters from the first run are cleared, so the checks see only the second run.
  engine_.stops = 0;
  auto app = MakeApp(1);
  // A mismatch ends start-up with kExitDamagedData, one message box and a log line naming
  // Clases.ind. The reads stop after the head table, so the check comes between heads and helmets.
  EXPECT_EQ(app.Main(), kExitDamagedData);
  EXPECT_EQ(app.frames_run(), 0);
  ASSERT_EQ(host_.message_boxes.size(), 1u);
  EXPECT_TRUE(Logged("Clases.ind"));
  // Nothing after the check is loaded, and nothing is saved.
  EXPECT_EQ(data_.calls, (std::vector<std::string>{"graphics", "bodies", "heads"}));
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "init/kv.dat"));
  EXPECT_EQ(engine_.stops, 0);
}

TEST_F(ClientAppTest, StoredOptionsChooseCacheAndSoundAndAreRefreshedAtExit) {
  struct Case {
    bool dynamic;
    SurfaceCacheKind expected;
  };
  // Runs once with each cache kind, so the stored switch decides the cache, not a default.
  for (const Case c : {Case{true, SurfaceCacheKind::kDynamic}, Case{false, SurfaceCacheKind::kStatic}}) {
    OptionsRecord stored;
    stored.dynamic_surface_cache = c.dynamic;
    stored.music_off = true;
    stored.clan_message_count = 4;
    ASSERT_TRUE(WriteOptionsRecord(ClientFolder(dir_.path()), stored));
    audio_.current = AudioSwitches{true, false, true};  // the player turned music on, sounds off

    auto app = MakeApp(1);
    ASSERT_EQ(app.Main(), kExitOk);
    EXPECT_EQ(engine_.cache_kind, c.expected);
    ASSERT_TRUE(audio_.set);
    // Start-up applies the stored switches (music off, sounds on), not what the audio object
    // reports.
    EXPECT_FALSE(audio_.set->music);
    EXPECT_TRUE(audio_.set->sounds);

    const OptionsRecord written = ReadOptionsRecord(ClientFolder(dir_.path()));
    // At exit the audio object's current switches replace the stored ones: music on, sounds off.
    EXPECT_FALSE(written.music_off);
    EXPECT_TRUE(written.sounds_off);
    EXPECT_EQ(written.dynamic_surface_cache, c.dynamic);
    EXPECT_EQ(written.clan_message_count, 4);  // no clan-message object: kept
  }
}

// Each option the options window changes, changed alone, comes back the same
// at the next start, whatever the others are.
TEST_F(ClientAppTest, OptionsAndVolumesRoundTripThroughTheSettingsFiles) {
  struct Case {
    const char* name;
    // A pointer to a bool member of ClientOptions, so one loop flips each option in turn.
    bool ClientOptions::*field;
  };
  const Case cases[] = {{"alpha", &ClientOptions::alpha_blending},
                        {"combat", &ClientOptions::combat_effect},
                        {"frame limit", &ClientOptions::frame_limit},
                        {"news", &ClientOptions::show_news},
                        {"walk", &ClientOptions::walk_while_typing_off},
                        {"profiles", &ClientOptions::right_click_profiles}};
  int volume = 10;
  for (const Case& c : cases) {
    ClientOptions before;
    {
      auto app = MakeApp(1);
      ASSERT_EQ(app.Main(), kExitOk) << c.name;
      // The options as this start-up read them, including changes saved by earlier cases.
      before = state_.client_options;
    }
    ClientOptions changed = before;
    changed.*c.field = !(before.*c.field);
    // Volumes differ per case (10/11, 20/21, ...), so a value left from an earlier case cannot
    // pass.
    audio_.volumes = AudioVolumes{volume, volume + 1};
    {
      // This app never runs its loop; CloseClient alone saves the changed options and the volumes.
      auto app = MakeApp(0);
      app.state().client_options = changed;  // as the options window leaves them
      app.CloseClient();
    }
    auto app = MakeApp(1);
    ASSERT_EQ(app.Main(), kExitOk) << c.name;
    EXPECT_EQ(state_.client_options, changed) << c.name;
    // The next start-up hands the saved volumes to the audio object.
    EXPECT_EQ(audio_.set_music_volume, volume) << c.name;
    EXPECT_EQ(audio_.set_sound_volume, volume + 1) << c.name;
    volume += 10;
  }
}

TEST_F(ClientAppTest, MissingOptionFilesGiveTheDefaultsAndLeaveTheVolumesAlone) {
  auto app = MakeApp(1);
  ASSERT_EQ(app.Main(), kExitOk);
  EXPECT_EQ(state_.client_options, ClientOptions{});
  // Without a stored volume, neither volume reaches the audio object.
  EXPECT_FALSE(audio_.set_music_volume);
  EXPECT_FALSE(audio_.set_sound_volume);
  // Damaged volumes are left out too.
  test::TempDir other;
  // A music volume of 101 and a sound volume of "x" are both rejected and stay unset, while
  // ALPHA=0 reads as false.
  other.Write("INIT/ConfigMQ.DAT", std::string("[CONFIG]\r\nVOLMUSICA=101\r\nVOLEFECTOS=x\r\nALPHA=0\r\n"));
  const ConfigMQ config = ReadConfigMQ(ClientFolder(other.path()));
  EXPECT_FALSE(config.music_volume);
  EXPECT_FALSE(config.sound_volume);
  EXPECT_FALSE(config.alpha_blending);
}

TEST_F(ClientAppTest, GameSettingsAreWrittenBackWithTheTipSwitch) {
  GameSettings stored;
  stored.tip_switch = 1;
  stored.sound_folder = "WAV";
  stored.music_folder = "MIDI";
  stored.kept_text10 = "kept";
  // kept_text10 and the folders must survive the write-back unchanged, along with the tip switch.
  ASSERT_TRUE(WriteGameSettings(ClientFolder(dir_.path()), stored));

  auto app = MakeApp(1);
  ASSERT_EQ(app.Main(), kExitOk);
  EXPECT_EQ(audio_.folders, "\\WAV\\|\\MIDI\\");
  // While the client runs, the tip switch byte is held as text.
  EXPECT_EQ(app.state().tip_switch_text, "1");
  EXPECT_EQ(ReadGameSettings(ClientFolder(dir_.path())), stored);


  // The tip window's check box changes the text while the client runs; the
  // byte goes back to the file, everything else as read.
  auto again = MakeApp(1);
  // Changed from inside the loop, as the tip window's check box would change it.
  network_.on_flush = [&] { again.state().tip_switch_text = "0"; };
  ASSERT_EQ(again.Main(), kExitOk);
  GameSettings expected = stored;
  expected.tip_switch = 0;
  EXPECT_EQ(ReadGameSettings(ClientFolder(dir_.path())), expected);
}

TEST(TipSwitch, TextRoundTripKeepsTheByteOnBadText) {
  EXPECT_EQ(TipSwitchFromText("0", 1), 0);
  EXPECT_EQ(TipSwitchFromText("255", 1), 255);
  // 256 does not fit a byte, and "x" and "" are not numbers; each falls back to the byte given.
  EXPECT_EQ(TipSwitchFromText("256", 1), 1);
  EXPECT_EQ(TipSwitchFromText("x", 7), 7);
  EXPECT_EQ(TipSwitchFromText("", 7), 7);
  EXPECT_EQ(TipSwitchFromText(TipSwitchText(9), 0), 9);
}

TEST(WindowsVersion, NamesAndColourDepth) {
  struct Case {
    std::optional<OsVersionInfo> info;
    const char* name;
    int depth;
  };
  using P = OsPlatform;
  // Only "W XP" and "W 7" map to 16-bit colour; unknown NT minor versions and major version 10
  // give "W NT".
  const Case cases[] = {
      {OsVersionInfo{P::kWin32s, 3, 1}, "Win32s on W 3.1", 32},
      {OsVersionInfo{P::kWindows9x, 4, 0}, "W95", 32},
      {OsVersionInfo{P::kWindows9x, 4, 90}, "w90", 32},
      {OsVersionInfo{P::kWindows9x, 4, 10}, "w98", 32},
      {OsVersionInfo{P::kWindowsNt, 3, 51}, "W NT 3.5", 32},
      {OsVersionInfo{P::kWindowsNt, 4, 0}, "W NT 4.0", 32},
      {OsVersionInfo{P::kWindowsNt, 5, 0}, "W 2000", 32},
      {OsVersionInfo{P::kWindowsNt, 5, 1}, "W XP", 16},
      {OsVersionInfo{P::kWindowsNt, 5, 2}, "W Server 2003", 32},
      {OsVersionInfo{P::kWindowsNt, 5, 7}, "W NT", 32},
      {OsVersionInfo{P::kWindowsNt, 6, 0}, "W Vista", 32},
      {OsVersionInfo{P::kWindowsNt, 6, 1}, "W 7", 16},
      {OsVersionInfo{P::kWindowsNt, 6, 2}, "W 8", 32},
      {OsVersionInfo{P::kWindowsNt, 6, 3}, "W 8.1", 32},
      {OsVersionInfo{P::kWindowsNt, 6, 4}, "W NT", 32},
      {OsVersionInfo{P::kWindowsNt, 10, 0}, "W NT", 32},
      {std::nullopt, "Windows desconocido.", 32},
  };
  for (const auto& c : cases) {
    // The colour depth is chosen from the name, not from the version numbers.
    const std::string name = DetectWindowsVersion(c.info);
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(DisplayColourDepthFor(name), c.depth) << name;
  }
}

}  // namespace
}  // namespace qv
