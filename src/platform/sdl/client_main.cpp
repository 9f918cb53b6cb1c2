#include "platform/sdl/client_main.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "app/console_recorder.h"
#include "app/audio_adapters.h"
#include "audio/cls_audio.h"
#include "app/app_config.h"
#include "app/client_app.h"
#include "app/command_line.h"
#include "app/headless_login.h"
#include "app/state_dump.h"
#include "base/support_log.h"
#include "world/char_list.h"
#include "app/game_data.h"
#include "world/map_grid.h"
#include "net/net_trace.h"
#include "world/user_state.h"
#include "base/client_folder.h"
#include "platform/game_socket.h"
#include "platform/secret_store.h"
#include "base/text_encoding.h"
#include "platform/sdl/game_window_hooks.h"
#include "platform/sdl/main_window_input.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_host.h"
#include "platform/sdl/sdl_pictures.h"
#include "platform/sdl/sdl_render_engine.h"
#include "platform/sdl/script_events.h"
#include "app/window_records.h"
#include "platform/user_settings.h"
#include "ui/script_runner.h"

namespace qv::sdl {

std::optional<std::filesystem::path> ChooseClientFolder(const std::optional<std::string>& data_dir,
                                                        std::string* error) {
  namespace fs = std::filesystem;
  fs::path folder;
  if (data_dir) {
    folder = *data_dir;
  } else if (auto saved = LoadClientFolderPath(); saved && !saved->empty()) {
    folder = *saved;
  } else {
    folder = "data";
  }
  std::error_code ec;
  folder = fs::absolute(folder, ec).lexically_normal();
  if (ec) {
    if (error) *error = "cannot use the client folder " + folder.string() + ": " + ec.message();
    return std::nullopt;
  }
  // A saved path ends in a separator; drop it so the folder has a plain name.
  if (!folder.has_filename() && folder.has_parent_path() && folder != folder.root_path()) folder = folder.parent_path();
  fs::create_directories(folder, ec);
  if (ec || !fs::is_directory(folder)) {
    if (error) *error = "cannot create the client folder " + folder.string() + (ec ? ": " + ec.message() : "");
    return std::nullopt;
  }
  return folder;
}

int RunClient(int argc, char** argv) {
  const char* program = argc > 0 ? argv[0] : "quorvane";
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);

  const CommandLineResult parsed = ParseCommandLine(args);
  switch (parsed.action) {
    case CommandLineResult::Action::kShowHelp:
      std::fputs(CommandLineUsage(program).c_str(), stdout);
      return 0;
    case CommandLineResult::Action::kError:
      std::fprintf(stderr, "%s: %s\nTry '%s --help' for the list of options.\n", program, parsed.error.c_str(),
                   program);
      return kCommandLineErrorStatus;
    case CommandLineResult::Action::kRun:
      break;
  }
  const CommandLineOptions& options = parsed.options;

  std::string error;
  const auto folder_path = ChooseClientFolder(options.data_dir, &error);
  if (!folder_path) {
    std::fprintf(stderr, "%s: %s\n", program, error.c_str());
    return 1;
  }
  const ClientFolder folder(*folder_path);
  SetSupportLogFolder(folder);
  const char* trace_variable = std::getenv(kTraceVariable);
  if ((options.trace && TraceRequestsNet(*options.trace)) || (trace_variable && TraceRequestsNet(trace_variable))) {
    StartNetTrace(folder);
  }
  const AppConfig config = LoadAppConfig(folder, AppConfigOverrides{options.host, options.port});

  SdlHost host;
  SdlHostOptions host_options{options.headless, options.full_screen};
  // Nobody answers a question in a scripted or --login run: it plays in a
  // window unless told otherwise.
  if (!host_options.full_screen && (options.login || options.script)) host_options.full_screen = false;
  if (!host.Open(host_options, &error)) {
    LogError("No se pudo abrir la ventana: " + error);
    std::fprintf(stderr, "%s: cannot open the window: %s\n", program, error.c_str());
    return 1;
  }

  UserState user;
  CharList chars;
  MapGrid map;
  // Start-up fills the graphic index and part tables; the engine reads them.
  GameData game_data(folder);
  SdlEngineHooks engine(host, folder, EngineWorld{&user, &chars, &map, &game_data.Graphics(), &game_data.Parts()},
                        SteadyClock());
  clsAudio sound;
  AudioStartupHooks audio(sound, folder, [] { return MakePlatformAudioBackend(); });
  AudioEngineSounds engine_sounds(sound);
  engine.SetAudio(&engine_sounds);
  // --login: the password comes from the environment, never the command line.
  const char* password = options.login ? std::getenv(kPasswordVariable) : nullptr;
  if (options.login && (!password || !*password)) {
    std::fprintf(stderr, "%s: --login needs the password in the environment variable %s\n", program,
                 kPasswordVariable);
    return kCommandLineErrorStatus;
  }
  // The game windows and their connection; --login does without the login
  // windows but shares the session's game context and main window.
  ClientApp* running = nullptr;
  SdlPictureSource pictures(host.renderer(), folder);
  AudioSoundSink window_sounds(sound);
  MainWindowEvents main_window(host);
  main_window.second_timer = [&running](bool enabled) {
    if (running) running->SetSecondTimer(enabled);
  };
  ui::ClientSessionSetup session_setup{user, chars, map, folder, SteadyClock(), config.host, config.port,
                                       window_sounds, pictures, main_window, {}, {}, {}, {}};
  session_setup.end_main_loop = [&running] { running->RequestExit(); };
  session_setup.close_client = [&running] { running->CloseClient(); };
  session_setup.set_tip_switch = [&running](std::string_view text) { running->state().tip_switch_text = text; };
  ui::ClientSession session(std::move(session_setup), MakeAsioSocket(), MakeAsioSocket(), MakeKeyringSecretStore());
  session.UseTipSwitch([&running] { return running ? running->state().tip_switch_text : std::string(); });
  GameWindowHooks windows(host, options.login ? nullptr : &session);
  windows.load_mouse_icon = [&host, &folder](std::string_view path) { host.UseHandCursor(LoadPointerIcon(folder, path)); };
  // With --login too: the session's windows draw the main window once it shows.
  host.AddUiLayer(&session);
  // The main window, its console and the player's keys on it.
  MainWindowInput::Setup main_setup{host,
                                    folder,
                                    SteadyClock(),
                                    session.Context(),
                                    session.Windows(),
                                    [&running] { return running ? running->timers() : nullptr; },
                                    [&running] { running->RequestExit(); }};
  // Item pictures come from the engine's graphics cache once the engine runs;
  // a new engine means a new cache.
  clsSurfaceManager* picture_cache = nullptr;
  std::function<void(int, float, float, float, float)> item_pictures;
  main_setup.draw_grh = [&engine, &game_data, &picture_cache, &item_pictures](int grh, float x, float y, float w,
                                                                              float h) {
    clsSurfaceManager* surfaces = engine.surfaces();
    if (!surfaces) return;
    if (surfaces != picture_cache || !item_pictures) {
      picture_cache = surfaces;
      item_pictures = GrhPictureDrawer(*surfaces, game_data.Graphics());
    }
    item_pictures(grh, x, y, w, h);
  };
  main_setup.view_scrolling = [&engine] { return engine.engine() && engine.engine()->scrolling(); };
  main_setup.scroll_view = [&engine](int heading) {
    if (TileEngine* e = engine.engine()) e->ScrollView(heading);
  };
  main_setup.toggle_clan_console = [&engine] {
    TileEngine* e = engine.engine();
    if (!e) return false;
    e->guild().Activo = !e->guild().Activo;
    return e->guild().Activo;
  };
  MainWindowInput main_input(std::move(main_setup));
  main_window.SetMainWindow(&main_input.Main(), [&main_input] { main_input.MainWindowShown(); });
  host.SetEventObserver([&main_input](const SDL_Event& event) { main_input.OnEvent(event); });
  windows.poll_movement_keys = [&main_input] { main_input.PollMovementKeys(); };
  windows.fps_label = [&main_input](std::string_view text) { main_input.Main().SetFpsText(text); };
  // Every console line, for the dump and the script's waits.
  ConsoleRecorder console(session.Context().console);
  session.Context().console = &console;
  // The script plays from the first game window on; when it cannot go on,
  // the client ends with its status.
  std::unique_ptr<ui::ScriptRunner> script;
  int script_status = kExitOk;
  if (options.script) {
    InputScript parsed = LoadInputScript(*options.script);
    if (!parsed.ok()) {
      std::fprintf(stderr, "%s: %s: %s\n", program, options.script->c_str(), parsed.error.c_str());
      return kCommandLineErrorStatus;
    }
    const auto end_main_loop = [&running] {
      if (running) running->RequestExit();
    };
    script = std::make_unique<ui::ScriptRunner>(
        std::move(parsed.actions),
        ui::ScriptRunner::Services{
            session.Windows(), SteadyClock(), [&console](std::string_view text) { return console.Has(text); },
            [&host, end_main_loop](const ScriptAction& a) { PlayRawScriptAction(host, a, end_main_loop); },
            [&, program, end_main_loop](int status, const std::string& message) {
              std::fprintf(stderr, "%s: %s: %s\n", program, options.script->c_str(), message.c_str());
              script_status = status;
              end_main_loop();
            }});
    host.SetFrameHooks([&script] { script->BeforeFrame(); }, [&script](bool drew) { script->AfterFrame(drew); });
  }
  // --login: the account requests without the login windows, on the same
  // context, so the main window shows and takes input once the server lets
  // the character in.
  std::unique_ptr<HeadlessLogin> login;
  if (options.login)
    login = std::make_unique<HeadlessLogin>(
        HeadlessLoginRequest{config.host, config.port, Utf8ToCp1252(*options.login), Utf8ToCp1252(password),
                             Utf8ToCp1252(*options.character)},
        session.Context(), main_window, MakeAsioSocket());
  NetworkHooks& network = login ? static_cast<NetworkHooks&>(*login) : session;
  ClientApp app(ClientServices{host, windows, engine, game_data, audio, network, SteadyClock()}, user, folder, config,
                ClientRunOptions{options.frames, options.seconds});
  // The windows act only from the main loop, when the app exists.
  running = &app;
  UseClientTables(session.Context(), app.state());
  session.UseGameData(game_data.Graphics(), game_data.Parts());
  session.Context().engine = &engine.events();
  engine.SetCacheBudgetSource([&app] { return static_cast<int>(app.state().options.surface_memory_mb); });
  int status = app.Main();
  host.SetEventObserver({});
  host.SetFrameHooks({}, {});
  if (status == kExitOk && script_status != kExitOk) status = script_status;

  if (options.dump) {
    const std::vector<ConsoleRecord> lines = console.Lines();
    WorldPicture picture{user, chars, lines, DescribeWindows(session.Windows())};
    // Windows the headless login stood in for have no controls to show.
    if (login)
      for (WindowRecord& w : login->Picture().windows)
        if (std::none_of(picture.windows.begin(), picture.windows.end(),
                         [&](const WindowRecord& seen) { return seen.name == w.name; }))
          picture.windows.push_back(std::move(w));
    if (!WriteStateDump(*options.dump, picture, &error)) {
      std::fprintf(stderr, "%s: %s\n", program, error.c_str());
      if (status == kExitOk) status = 1;
    }
  }

  if (options.screenshot && !host.SaveLastFrame(*options.screenshot, &error)) {
    std::fprintf(stderr, "%s: cannot write %s: %s\n", program, options.screenshot->c_str(), error.c_str());
    if (status == kExitOk) status = 1;
  }
  return status;
}

}  // namespace qv::sdl
