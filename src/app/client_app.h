#pragma once
// The client's life: Main runs the start-up, then the main loop until the
// player quits, then CloseClient. Everything outside the core is reached
// through the hooks of core/services.h.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_config.h"
#include "app/loading_window.h"
#include "app/mod_general.h"
#include "platform/remembered_account.h"
#include "app/services.h"
#include "base/settings_files.h"
#include "base/timers.h"
#include "base/client_folder.h"
#include "world/client_options.h"

namespace qv {

struct UserState;
struct GameContext;

struct ClientServices {
  Host& host;
  WindowHooks& windows;
  EngineHooks& engine;
  GameDataHooks& game_data;
  AudioHooks& audio;
  NetworkHooks& network;
  const Clock& clock;
};

struct ClientRunOptions {
  std::optional<long> max_frames;  // end after this many loop passes
  std::optional<long> max_seconds;  // end once this much time has passed in the loop
};

// Exit statuses of Main.
inline constexpr int kExitOk = 0;
inline constexpr int kExitEngineFailed = 1;
inline constexpr int kExitDamagedData = 3;

// What the start-up reads and the loop keeps, for the rest of the client.
struct ClientState {
  bool ClientRunning = false;
  int DisplayColourDepth = 0;
  std::string windows_name;
  std::string tip_switch_text;
  std::string version_label;
  ConfigMQ config_mq;
  GameSettings game_settings;
  DisplaySwitches display_switches;
  OptionsRecord options;
  bool display_switches_read = false;  // "\Init\Config.con" was there
  // What the options window changes and the engine and input read, made from
  // the three records above at start-up and put back into them at shutdown.
  ClientOptions client_options;
  std::vector<SpellTexts> spells;
  std::vector<ObjectNames> objects;
  std::vector<NpcTexts> npcs;
  SurfaceCacheKind surface_cache_kind = SurfaceCacheKind::kDynamic;
};

class ClientApp {
 public:
  // `state` is filled by the start-up; the composition root keeps it so the
  // session's handlers can read its tables from the start.
  ClientApp(ClientServices services, ClientState& state, UserState& user, ClientFolder folder, AppConfig config,
            ClientRunOptions run_options = {});

  // Start-up, loop, shutdown. Returns the process exit status.
  int Main();

  // The main window's "Second" timer, on while connected: every
  // kSecondTimerMs the clan lines age. Switching it on again while it runs
  // does not restart it.
  static constexpr std::int64_t kSecondTimerMs = 1050;
  void SetSecondTimer(bool enabled);

  // Ends the loop; CloseClient follows when the pass is over.
  void RequestExit() { state_.ClientRunning = false; }
  // The orderly shutdown: stops the engine, saves the options and settings and
  // releases everything. Runs once however often it is called.
  void CloseClient();

  const ClientState& state() const { return state_; }
  ClientState& state() { return state_; }
  const RoofFade& roof_fade() const { return roof_fade_; }
  const LoadingWindow& loading_window() const { return loading_; }
  clsTimer* timers() { return timers_ ? &*timers_ : nullptr; }
  long frames_run() const { return frames_run_; }
  bool closed() const { return closed_; }

 private:
  enum class StartUpResult { kReady, kEngineFailed, kDamagedData };

  StartUpResult StartUp();
  void ReadSettings();
  void RunLoadingStages(StartUpResult& result);
  bool StartEngineStage();
  bool GameDataStage();
  void AudioStage();
  bool CheckClassesDigest();
  void FinishStartUp();
  void RunMainLoop();
  void LoopPass();
  void RunSecondTimer();

  // Runs one step; a step that throws is logged and skipped.
  void RunStep(std::string_view name, const std::function<void()>& step);

  ClientServices s_;
  UserState& user_;
  ClientFolder folder_;
  AppConfig config_;
  ClientRunOptions run_options_;

  ClientState& state_;
  RoofFade roof_fade_;
  FpsLabelClock fps_clock_;
  LoadingWindow loading_;
  std::optional<clsTimer> timers_;
  std::optional<std::int64_t> second_tick_;  // set while the timer is on
  long frames_run_ = 0;
  bool closed_ = false;
};

}  // namespace qv
