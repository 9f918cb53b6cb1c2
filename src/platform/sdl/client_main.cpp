#include "platform/sdl/client_main.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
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
#include "app/client_session.h"
#include "app/player_files.h"
#include "app/screenshots.h"
#include "app/state_dump.h"
#include "base/support_log.h"
#include "world/char_list.h"
#include "app/game_data.h"
#include "world/map_grid.h"
#include "net/net_trace.h"
#include "net/recorded_sockets.h"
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
#include "platform/xdg_folders.h"
#include "ui/console_model.h"
#include "ui/script_runner.h"

namespace qv::sdl {

std::optional<std::filesystem::path> ChooseClientFolder(const std::optional<std::string>& data_dir,
                                                        std::string* error) {
  namespace fs = std::filesystem;
  fs::path folder;
  std::error_code ec;
  const std::optional<fs::path> installed = InstalledGameFolder();
  const std::optional<fs::path> saved = data_dir ? std::nullopt : LoadClientFolderPath();
  // A folder used before that is gone no longer hides the installed game.
  const bool saved_usable = saved && !saved->empty() && (!installed || fs::is_directory(*saved, ec));
  if (data_dir) {
    folder = *data_dir;
  } else if (saved_usable) {
    folder = *saved;
  } else if (installed) {
    folder = *installed;
  } else {
    folder = "data";
  }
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
    case CommandLineResult::Action::kShowVersion:
      std::printf("%s\n", VersionText().c_str());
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
  const PlayerFiles player_files = DecidePlayerFiles(PlayerFilesInputsFor(*folder_path));
  ClientFolder player_folder(*folder_path);
  player_folder.SetPlayerFileRoutes(player_files.routes);
  const ClientFolder& folder = player_folder;
  if (options.paths) {
    std::fputs(DescribePlayerFiles(folder, player_files).c_str(), stdout);
    return 0;
  }
  SetSupportLogFolder(folder);
  const char* trace_variable = std::getenv(kTraceVariable);
  if ((options.trace && TraceRequestsNet(*options.trace)) || (trace_variable && TraceRequestsNet(trace_variable))) {
    StartNetTrace(folder);
  }
  const AppConfig config = LoadAppConfig(folder, AppConfigOverrides{options.host, options.port});

  // --replay reads the whole recording first: a damaged file ends the run
  // before anything is shown. --record opens its file before anything is
  // sent.
  std::unique_ptr<ReplaySocket> replay_socket;
  if (options.replay) {
    RecordingReadResult recording = ReadRecordingFile(*options.replay);
    if (recording.ok() && recording.events.empty()) recording.error = "the recording holds no connection";
    if (!recording.ok()) {
      std::fprintf(stderr, "%s: %s: %s\n", program, options.replay->c_str(), recording.error.c_str());
      return ui::kExitRecordingUnreadable;
    }
    replay_socket = std::make_unique<ReplaySocket>(std::move(recording.events), SteadyClock());
  }
  std::ofstream record_file;
  std::optional<SessionRecorder> recorder;
  if (options.record) {
    const std::filesystem::path record_path = RecordingPath(player_files, *options.record);
    // The per-user data folder may not exist yet; a folder the player named must.
    std::error_code ec;
    if (player_files.recordings && record_path.parent_path() == *player_files.recordings)
      std::filesystem::create_directories(record_path.parent_path(), ec);
    record_file.open(record_path, std::ios::binary | std::ios::trunc);
    if (record_file) recorder.emplace(record_file, SteadyClock());
    if (!recorder || !recorder->ok()) {
      std::fprintf(stderr, "%s: cannot write %s\n", program, record_path.c_str());
      return 1;
    }
  }

  SdlHost host;
  SdlHostOptions host_options{options.headless, options.full_screen};
  // Nobody answers a question in a scripted or --login run: it plays in a
  // window unless told otherwise.
  if (!host_options.full_screen && (options.login || options.script || options.replay))
    host_options.full_screen = false;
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
  // The session: the game windows, their connection and the context the
  // server's handlers see, built whole here. --login only changes how the
  // account requests are sent.
  ClientApp* running = nullptr;
  ClientState state;
  SdlPictureSource pictures(host.renderer(), folder);
  AudioSoundSink window_sounds(sound);
  // Every console line reaches the main window's console through the
  // recorder, which keeps them for the dump and the script's waits.
  ConsoleModel main_console;
  ConsoleRecorder console(&main_console);
  // The main window's input needs the session's context and windows, so it
  // comes after the session; until then the window events it answers have
  // nothing to act on.
  std::unique_ptr<MainWindowInput> main_input;
  ui::WindowEventHooks window_hooks;
  window_hooks.main_window_shown = [&host, &main_input](bool shown) {
    host.SetMainWindowShown(shown);
    if (shown && main_input) main_input->MainWindowShown();
  };
  window_hooks.second_timer = [&running](bool enabled) {
    if (running) running->SetSecondTimer(enabled);
  };
  window_hooks.stop_work_macro = [&main_input] {
    if (main_input) main_input->Main().StopWorkMacro();
  };
  window_hooks.target_pointer = [&main_input] {
    if (main_input) main_input->Main().ShowTargetPointer();
  };
  std::optional<ui::LoginWithoutWindows> login;
  if (options.login)
    login = ui::LoginWithoutWindows{Utf8ToCp1252(*options.login), Utf8ToCp1252(password),
                                    Utf8ToCp1252(*options.character), options.headless};
  ui::ClientSessionSetup session_setup{user,
                                       chars,
                                       map,
                                       game_data.Graphics(),
                                       game_data.Parts(),
                                       folder,
                                       SteadyClock(),
                                       state,
                                       config.host,
                                       config.port,
                                       console,
                                       window_sounds,
                                       engine.events(),
                                       pictures,
                                       std::move(window_hooks),
                                       [&running] {
                                         if (running) running->RequestExit();
                                       },
                                       [&running] {
                                         if (running) running->CloseClient();
                                       },
                                       [&state](std::string_view text) { state.tip_switch_text = text; },
                                       [&state] { return state.tip_switch_text; },
                                       std::move(login),
                                       [program](std::string_view text) {
                                         std::fprintf(stderr, "%s: %s\n", program, Cp1252ToUtf8(text).c_str());
                                       },
                                       {}};
  // The game socket: the recording played back, the network recorded, or
  // the network alone. A replay's status probe reaches nothing either.
  std::unique_ptr<GameSocket> game_socket, probe_socket;
  if (replay_socket) {
    session_setup.replay = ui::ReplayRun{replay_socket.get(), options.headless, [&main_input](int heading) {
                                           if (main_input) main_input->Step(heading);
                                         }};
    game_socket = std::move(replay_socket);
    probe_socket = MakeOfflineSocket();
  } else {
    game_socket = recorder ? MakeRecordingSocket(MakeAsioSocket(), *recorder) : MakeAsioSocket();
    probe_socket = MakeAsioSocket();
  }
  // The loop sleeps on the game's connection as on input.
  host.SetWakeSocket([socket = game_socket.get()] { return socket->WaitHandle(); });
  ui::ClientSession session(std::move(session_setup), std::move(game_socket), std::move(probe_socket),
                            MakeKeyringSecretStore());
  GameWindowHooks windows(host, session);
  windows.load_mouse_icon = [&host, &folder](std::string_view path) { host.UseHandCursor(LoadPointerIcon(folder, path)); };
  host.AddUiLayer(&session);
  // The main window, its console and the player's keys on it.
  MainWindowInput::Setup main_setup{host,
                                    folder,
                                    SteadyClock(),
                                    session.Context(),
                                    main_console,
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
  main_setup.clan_console_on = [&engine] { return engine.engine() && engine.engine()->guild().Activo; };
  main_setup.set_clan_console = [&engine](bool on) {
    if (TileEngine* e = engine.engine()) e->guild().Activo = on;
  };
  main_setup.options = &state.client_options;
  main_setup.audio = &sound;
  engine.SetClientOptions(&state.client_options);
  main_input = std::make_unique<MainWindowInput>(std::move(main_setup));
  // A screenshot asked for (the key, a kill or a death) is taken from the
  // next frame drawn, the picture the player sees.
  ScreenshotSession screenshots(folder);
  host.SetAfterDraw([&host, &engine, &screenshots, &session] {
    TileEngine* e = engine.engine();
    const int shots = e ? e->screenshots_pending() : 0;
    if (shots == 0) return;
    e->ClearScreenshotRequests();
    std::string why;
    const std::optional<RgbImage> frame = host.ReadFrame(&why);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    for (int shot = 0; shot < shots; ++shot) {
      const std::vector<std::string> lines =
          frame ? screenshots.Take(*frame, local)
                : std::vector<std::string>{std::to_string(kJpegErrorNumber) + "-" + Utf8ToCp1252(why)};
      for (const std::string& line : lines) session.Context().console->ConsoleAppend(line, 200, 200, 200, false, false);
    }
  });
  host.SetEventObserver([&main_input](const SDL_Event& event) { main_input->OnEvent(event); });
  windows.poll_movement_keys = [&main_input] { main_input->PollMovementKeys(); };
  windows.fps_label = [&main_input, &host](std::string_view text) {
    main_input->Main().SetFpsText(text);
    host.InvalidateWindows();
  };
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
            session.Windows(), SteadyClock(),
            // The trade window's console counts too: a scripted trader waits
            // for its partner's confirmation, which is printed only there.
            [&console, &user](std::string_view text) { return console.Has(text) || user.Trade.ConsoleHas(text); },
            [&host, end_main_loop](const ScriptAction& a) { PlayRawScriptAction(host, a, end_main_loop); },
            [&, program, end_main_loop](int status, const std::string& message) {
              std::fprintf(stderr, "%s: %s: %s\n", program, options.script->c_str(), message.c_str());
              script_status = status;
              end_main_loop();
            }});
    host.SetFrameHooks([&script] { script->BeforeFrame(); }, [&script](bool drew) { script->AfterFrame(drew); },
                       [&script] { return script->WantsFrames(); });
  }
  ClientApp app(ClientServices{host, windows, engine, game_data, audio, session, SteadyClock()}, state, user, folder,
                config, ClientRunOptions{options.frames, options.seconds});
  // The windows act only from the main loop, when the app exists.
  running = &app;
  engine.SetCacheBudgetSource([&app] { return static_cast<int>(app.state().options.surface_memory_mb); });
  int status = app.Main();
  host.SetEventObserver({});
  host.SetAfterDraw({});
  host.SetFrameHooks({}, {});
  host.SetWakeSocket({});
  // A --login run the session ended says why first; a script's status
  // comes next.
  if (status == kExitOk && session.ExitStatus() != 0) status = session.ExitStatus();
  if (status == kExitOk && script_status != kExitOk) status = script_status;

  if (options.dump) {
    const std::vector<ConsoleRecord> lines = console.Lines();
    WorldPicture picture{user, chars, lines, DescribeWindows(session.Windows())};
    if (!WriteStateDump(*options.dump, picture, &error)) {
      std::fprintf(stderr, "%s: %s\n", program, error.c_str());
      if (status == kExitOk) status = 1;
    }
  }

  if (recorder && !recorder->ok()) {
    std::fprintf(stderr, "%s: the recording %s could not be written to the end\n", program, options.record->c_str());
    if (status == kExitOk) status = 1;
  }

  if (options.screenshot && !host.SaveLastFrame(*options.screenshot, &error)) {
    std::fprintf(stderr, "%s: cannot write %s: %s\n", program, options.screenshot->c_str(), error.c_str());
    if (status == kExitOk) status = 1;
  }
  return status;
}

}  // namespace qv::sdl
