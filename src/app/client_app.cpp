/*
 * Runs the client from start to exit: Main calls StartUp, then the loop, then CloseClient. StartUp
 * reads the settings files into the shared ClientState, then walks kLoadingStages, painting the
 * loading window around each stage. Only the engine stage and the classes digest check can abort
 * it. Most steps run through RunStep, which logs a throw and carries on. CloseClient puts the
 * options back into kv.dat, ConfigMQ, Config.con and Inicio.con and releases the services.
 */
#include "app/client_app.h"

#include <exception>
#include <utility>

#include "base/support_log.h"
#include "app/options_settings.h"
#include "app/windows_version.h"
#include "net/game_context.h"
#include "world/user_state.h"
#include "base/text_encoding.h"
#include "platform/user_settings.h"

namespace qv {
namespace {

constexpr std::string_view kMouseIconFile = "\\EXTRAS\\Hand.ico";
constexpr std::string_view kMessageCaption = "Quorvane KV";
constexpr std::string_view kDamagedDataMessage =
    "El archivo \\Recursos\\Clases\\Clases.ind no es el del cliente o est\xE1 da\xF1" "ado. "
    "Vuelva a instalar el cliente.";

EngineSetup MainViewSetup() {
  EngineSetup setup;
  setup.view_top = kMainViewFrame.top;
  setup.view_left = kMainViewFrame.left;
  // Whole tiles: the frame is drawn to fit them, so rounding only absorbs a
  // frame a pixel or two off.
  setup.view_tiles_high = (kMainViewFrame.height + kTilePixels / 2) / kTilePixels;
  // If kTilePixels were 32, a frame 527 pixels wide would give (527 + 16) / 32 = 16 tiles and one
  // 528 wide would give 17, so only the pixels past half a tile round up.
  setup.view_tiles_wide = (kMainViewFrame.width + kTilePixels / 2) / kTilePixels;
  return setup;
}

std::string FolderGamePath(std::string_view folder) {
  std::string path = "\\";
  path.append(folder).append("\\");
  return path;
}

// Step "Audio" with message "x" logs "Error en Main (Audio): x".
void LogStepError(std::string_view step, std::string_view what) {
  std::string line = "Error en Main (";
  line.append(step).append("): ").append(what);
  LogError(line);
}

}  // namespace

ClientApp::ClientApp(ClientServices services, ClientState& state, UserState& user, ClientFolder folder,
                     AppConfig config, ClientRunOptions run_options)
    : s_(services),
      user_(user),
      folder_(std::move(folder)),
      config_(std::move(config)),
      run_options_(run_options),
      state_(state),
      fps_clock_(services.clock) {}

int ClientApp::Main() {
  switch (StartUp()) {
    case StartUpResult::kEngineFailed:
      return kExitEngineFailed;  // CloseClient has run
    case StartUpResult::kDamagedData:
      return kExitDamagedData;  // nothing saved
    case StartUpResult::kReady:
      break;
  }
  // RunMainLoop returns only once ClientRunning is false, whether through a close request,
  // RequestExit or a run limit, and the shutdown then runs here.
  RunMainLoop();
  CloseClient();
  return kExitOk;
}

// Catching every thrown value means a step cannot end its caller; a caller that must react to a
// failure reads a flag the step sets, as StartEngineStage does.
void ClientApp::RunStep(std::string_view name, const std::function<void()>& step) {
  try {
    step();
  } catch (const std::exception& e) {
    LogStepError(name, e.what());
  } catch (...) {
    LogStepError(name, "error desconocido");
  }
}

ClientApp::StartUpResult ClientApp::StartUp() {
  // Settings come first because the surface-cache step reads state_.options, which ReadSettings
  // fills from kv.dat.
  ReadSettings();

  RunStep("Clave del paquete", [&] { s_.game_data.SetPackPassPhrase(config_.pack_pass_phrase); });
  RunStep("Cache de superficies", [&] {
    state_.surface_cache_kind = SurfaceCacheKindFor(state_.options);
    s_.engine.CreateSurfaceCache(state_.surface_cache_kind);
  });
  RunStep("Carpeta del cliente", [&] {
    if (!SaveClientFolderPath(folder_.Root()))
      LogError("Main: no se pudo guardar la carpeta del cliente en la configuracion del usuario");
  });
  // The client folder is not made the working directory: every game path is
  // resolved below it, so nothing depends on where the process was started.
  RunStep("Consejos", [&] { state_.tip_switch_text = TipSwitchText(state_.game_settings.tip_switch); });
  RunStep("Icono del mouse", [&] {
    if (folder_.Exists(kMouseIconFile)) s_.windows.LoadMouseIcon(kMouseIconFile);
  });
  RunStep("Ventana de carga", [&] {
    loading_.Load();
    loading_.Show();
    s_.windows.ShowLoadingWindow(loading_);
  });
  RunStep("Version", [&] {
    state_.version_label = VersionLabel();
    s_.windows.SetVersionLabel(state_.version_label);
  });

  StartUpResult result = StartUpResult::kReady;
  RunLoadingStages(result);
  if (result != StartUpResult::kReady) return result;

  FinishStartUp();
  return StartUpResult::kReady;
}

void ClientApp::ReadSettings() {
  RunStep("ConfigMQ", [&] { state_.config_mq = ReadConfigMQ(folder_); });
  RunStep("Tablas de datos", [&] {
    state_.spells = LoadSpellTexts(folder_);
    state_.objects = LoadObjectNames(folder_);
    state_.npcs = LoadNpcTexts(folder_);
  });
  RunStep("Version de Windows", [&] {
    state_.windows_name = DetectWindowsVersion(QueryOsVersion());
    state_.DisplayColourDepth = DisplayColourDepthFor(state_.windows_name);
  });
  // Uses the depth the previous step derived; if that step threw, the depth keeps its earlier
  // value, 0 on a fresh state.
  RunStep("Modo de video", [&] { s_.host.SetDisplayMode(state_.DisplayColourDepth); });
  RunStep("Cabezas", [&] { s_.windows.FillHeadLists(); });
  RunStep("Fuente de danos", [&] { s_.engine.SetUpDamageFont(); });
  RunStep("Denuncias", [&] { s_.windows.SetUpReportWordLists(); });
  RunStep("Inicio.con", [&] {
    // Without Inicio.con the game settings keep what they held, and the sound and music folders
    // used by the audio stage come from there.
    if (folder_.Exists(kGameSettingsFile)) state_.game_settings = ReadGameSettings(folder_);
  });
  RunStep("Config.con", [&] {
    state_.display_switches_read = folder_.Exists(kDisplaySwitchesFile);
    if (state_.display_switches_read) state_.display_switches = ReadDisplaySwitches(folder_);
  });
  RunStep("kv.dat", [&] { state_.options = ReadOptionsRecord(folder_); });
  // Built after the three records it combines; when Config.con was absent, no display switches are
  // passed rather than default ones.
  RunStep("Opciones", [&] {
    state_.client_options = ClientOptionsFromSettings(
        state_.config_mq,
        state_.display_switches_read ? std::optional<DisplaySwitches>(state_.display_switches) : std::nullopt,
        state_.options);
  });
}

// Each stage paints its status and a wider bar before its work and a done mark after. A failing
// engine or data stage returns at once, so no later stage runs.
void ClientApp::RunLoadingStages(StartUpResult& result) {
  for (const LoadingStage& stage : kLoadingStages) {
    RunStep("Ventana de carga", [&] {
      loading_.AppendStatus(stage.status);
      loading_.WidenBar(stage.bar_step);
      s_.windows.PaintLoadingWindow(loading_);
    });
    switch (stage.work) {
      case LoadingStageWork::kNone:
        break;
      case LoadingStageWork::kConstants:
        RunStep("Constantes", [&] { s_.windows.InitConstants(); });
        break;
      case LoadingStageWork::kEngine:
        if (!StartEngineStage()) {
          result = StartUpResult::kEngineFailed;
          return;
        }
        break;
      case LoadingStageWork::kGameData:
        if (!GameDataStage()) {
          result = StartUpResult::kDamagedData;
          return;
        }
        break;
      case LoadingStageWork::kAudio:
        AudioStage();
        break;
      case LoadingStageWork::kWelcomePause:
        RunStep("Bienvenida", [&] { s_.host.Wait(kWelcomePauseMs); });
        break;
    }
    RunStep("Ventana de carga", [&] {
      loading_.AppendDone();
      s_.windows.PaintLoadingWindow(loading_);
    });
  }
}

bool ClientApp::StartEngineStage() {
  bool started = false;
  // If StartEngine throws, RunStep swallows it and started stays false, so a throw counts as a
  // failed start.
  RunStep("Motor grafico", [&] { started = s_.engine.StartEngine(MainViewSetup()); });
  if (!started) {
    // Shutting down here saves the settings files before Main returns kExitEngineFailed.
    CloseClient();
    return false;
  }
  // The options record is read by now; the stored switch is "off".
  RunStep("Mensajes de clan", [&] {
    s_.engine.ApplyClanMessages(
        ClanMessageSettings{!state_.options.clan_messages_off, state_.options.clan_message_count});
  });
  return true;
}

bool ClientApp::GameDataStage() {
  RunStep("Consejos", [&] { s_.game_data.ReadTips(); });
  user_.MapNumber = 1;
  RunStep("Graficos", [&] { s_.game_data.ReadGraphicIndex(); });
  RunStep("Cuerpos", [&] { s_.game_data.ReadBodyTable(); });
  RunStep("Cabezas", [&] { s_.game_data.ReadHeadTable(); });
  // A mismatch returns before the helmet and later tables are read.
  if (!CheckClassesDigest()) return false;
  RunStep("Cascos", [&] { s_.game_data.ReadHelmetTable(); });
  RunStep("Efectos", [&] { s_.game_data.ReadEffectTable(); });
  RunStep("Armas", [&] { s_.game_data.ReadWeaponTable(); });
  RunStep("Escudos", [&] { s_.game_data.ReadShieldTable(); });
  RunStep("Colores", [&] { s_.game_data.ReadNameColours(); });
  return true;
}

// The head file must be the one the client was built for; a changed one would
// let a player see what the game hides. A missing file has nothing to check.
bool ClientApp::CheckClassesDigest() {
  if (!folder_.Exists(kClassesFile)) {
    LogError("Main: no existe " + std::string(kClassesFile) + "; no se comprueba su MD5");
    return true;
  }
  const std::optional<std::string> digest = FileMd5Hex(folder_.Resolve(kClassesFile));
  // Case is ignored, so the configured digest may be in either case; an unreadable file gives no
  // digest, fails the check and is logged as ilegible.
  if (digest && Cp1252EqualsNoCase(*digest, config_.classes_digest)) return true;

  LogError("Error en Main: el MD5 de " + std::string(kClassesFile) + " (" + digest.value_or("ilegible") +
           ") no es el esperado; el cliente se cierra");
  s_.host.ShowMessageBox(kMessageCaption, kDamagedDataMessage);
  return false;
}

void ClientApp::AudioStage() {
  // The result of Initialize is not checked; the switch, volume, inventory and music steps run
  // either way.
  RunStep("Audio", [&] {
    s_.audio.Initialize(FolderGamePath(state_.game_settings.sound_folder),
                        FolderGamePath(state_.game_settings.music_folder));
  });
  RunStep("Audio", [&] {
    // kv.dat stores off flags while the hooks take on switches, so each is negated here and
    // negated back in CloseClient.
    s_.audio.SetActivated(AudioSwitches{!state_.options.music_off, !state_.options.sounds_off,
                                        !state_.options.sound_effects_off});
  });
  RunStep("Volumen", [&] { s_.audio.SetVolumes(state_.config_mq.music_volume, state_.config_mq.sound_volume); });
  RunStep("Inventario", [&] { s_.windows.InitInventory(InventorySetup{}); });
  RunStep("Musica", [&] {
    s_.audio.MusicMP3Play("\\MP3\\" + std::to_string(kMenuMusicNumber) + ".mp3");
  });
}

void ClientApp::FinishStartUp() {
  RunStep("Ventana de carga", [&] {
    loading_.Unload();
    s_.windows.UnloadLoadingWindow();
  });
  RunStep("Socket", [&] { s_.network.PrepareSocket(); });
  RunStep("Conectar", [&] { s_.windows.ShowConnectWindow(); });
  user_.FirstLoginSinceStart = true;
  // Set only at the end of a start-up that got this far, so the loop's condition holds on its
  // first check.
  state_.ClientRunning = true;
  user_.MovementPaused = false;
  RunStep("Intervalos", [&] {
    // The action timers exist only from here until CloseClient resets them; timers() returns null
    // outside that span.
    timers_.emplace(s_.clock);
    timers_->SetUpActionTimers();
    s_.windows.SetWorkMacroTimer(kWorkMacroIntervalMs, false);
  });
  RunStep("Dialogos", [&] { s_.engine.SetDialogFonts(); });
  // Reset after the slow start-up steps, so its first interval starts as the loop is about to
  // begin rather than at construction.
  fps_clock_.Reset();
  RunStep("Capturas", [&] { s_.windows.LoadScreenshotWindow(); });
}

void ClientApp::RunMainLoop() {
  const std::int64_t loop_started = s_.clock.NowMs();
  while (state_.ClientRunning) {
    // Limits are checked before each pass: max_frames 0 runs no pass, and max_seconds 2 ends the
    // loop at the first check 2000 ms or more after loop_started.
    if (run_options_.max_frames && frames_run_ >= *run_options_.max_frames) {
      state_.ClientRunning = false;
      break;
    }
    if (run_options_.max_seconds && s_.clock.NowMs() - loop_started >= *run_options_.max_seconds * 1000) {
      state_.ClientRunning = false;
      break;
    }
    try {
      LoopPass();
    } catch (const std::exception& e) {
      LogError(std::string("Error en el bucle principal: ") + e.what());
    } catch (...) {
      LogError("Error en el bucle principal: error desconocido");
    }
    ++frames_run_;
  }
}

void ClientApp::LoopPass() {
  bool drew = false;
  // Drawing, the roof fade, the fire sound and key polling happen only while the main window is
  // shown; the timers, network flush and event pump run on every pass.
  if (s_.host.MainWindowShown()) {
    const ViewPoint mouse = s_.host.MainViewMouse();
    s_.engine.PresentFrame(mouse.x, mouse.y, roof_fade_.value());
    // The frame used the fade value from before this step, so a change of UnderRoof shows from the
    // next frame on.
    roof_fade_.Step(user_.UnderRoof);
    s_.engine.CheckFireSound();
    s_.windows.PollMovementKeys();
    drew = true;
  }
  if (fps_clock_.Due() && user_.ShowFps) s_.windows.SetFpsLabel(std::to_string(s_.engine.FramesPerSecond()));
  RunSecondTimer();
  s_.network.FlushOutgoing();
  // A drawn frame has been paced by the engine; with nothing drawn the wait
  // for the next event keeps the loop from spinning.
  const HostEvents events = s_.host.PumpEvents(drew ? 0 : kIdleWaitMs);
  if (events.close_requested && state_.ClientRunning) state_.ClientRunning = false;
}

void ClientApp::SetSecondTimer(bool enabled) {
  // second_tick_ is also the on switch: a repeated enable keeps the old stamp, so the next tick is
  // not pushed back.
  if (!enabled) {
    second_tick_.reset();
  } else if (!second_tick_) {
    second_tick_ = s_.clock.NowMs();
  }
}

void ClientApp::RunSecondTimer() {
  if (!second_tick_) return;
  // Like a window timer, a late pass fires once, not once per interval missed.
  const std::int64_t now = s_.clock.NowMs();
  // Switched on at 0 ms, passes at 1000 and 1049 do nothing; one at 1050 fires and stamps 1050; if
  // the next comes at 3300, it fires once and stamps 3300.
  if (now - *second_tick_ < kSecondTimerMs) return;
  second_tick_ = now;
  s_.engine.PassClanTimer();
}

void ClientApp::CloseClient() {
  if (closed_) return;
  closed_ = true;
  state_.ClientRunning = false;

  user_.InGame = false;
  RunStep("Cierre", [&] {
    // Shutdown may come after FinishStartUp unloaded the window, so it is loaded again to hold the
    // closing status.
    if (!loading_.loaded()) loading_.Load();
    loading_.AppendStatus(kClosingStatus);
  });
  RunStep("Cierre: motor", [&] { s_.engine.StopEngine(); });
  // The options go back into their records first: kv.dat keeps the news.
  RunStep("Cierre: opciones", [&] {
    // When the hooks report nothing, the volumes read at start-up are kept and written back
    // unchanged.
    if (const auto volumes = s_.audio.Volumes()) {
      state_.config_mq.music_volume = volumes->music;
      state_.config_mq.sound_volume = volumes->sounds;
    }
    // The kv.dat step runs after this one, so the live audio and clan values it takes win over
    // anything written here into the same fields.
    StoreClientOptions(state_.client_options, state_.config_mq, state_.display_switches, state_.options);
  });
  RunStep("Cierre: kv.dat", [&] {
    if (const auto audio = s_.audio.Activated()) {
      state_.options.music_off = !audio->music;
      state_.options.sounds_off = !audio->sounds;
      state_.options.sound_effects_off = !audio->effects;
    }
    if (const auto clan = s_.engine.ClanMessages()) {
      state_.options.clan_messages_off = !clan->active;
      state_.options.clan_message_count = clan->count;
    }
    if (!WriteOptionsRecord(folder_, state_.options))
      LogError("CloseClient: no se pudo escribir " + std::string(kOptionsFile));
  });
  RunStep("Cierre: ConfigMQ y Config.con", [&] {
    WriteConfigMQ(folder_, state_.config_mq);
    if (!WriteDisplaySwitches(folder_, state_.display_switches))
      LogError("CloseClient: no se pudo escribir " + std::string(kDisplaySwitchesFile));
  });
  RunStep("Cierre: mensajes", [&] { s_.windows.ReleaseCustomMessages(); });
  RunStep("Cierre: teclas", [&] { s_.windows.ReleaseKeyBindings(); });
  RunStep("Cierre: superficies", [&] { s_.engine.ReleaseSurfaceCache(); });
  RunStep("Cierre: dialogos", [&] { s_.engine.ReleaseDialogs(); });
  RunStep("Cierre: clanes", [&] { s_.engine.ReleaseGuildDialogs(); });
  RunStep("Cierre: audio", [&] { s_.audio.Release(); });
  RunStep("Cierre: inventario", [&] { s_.windows.ReleaseInventory(); });
  timers_.reset();
  RunStep("Cierre: colas", [&] { s_.network.ReleaseQueues(); });
  RunStep("Cierre: ventanas", [&] {
    s_.windows.UnloadAllForms();
    loading_.Unload();
  });
  RunStep("Cierre: Inicio.con", [&] {
    // Inicio.con is written last, with the tip switch rebuilt from tip_switch_text, which the
    // start-up filled from it.
    state_.game_settings.tip_switch = TipSwitchFromText(state_.tip_switch_text, state_.game_settings.tip_switch);
    if (!WriteGameSettings(folder_, state_.game_settings))
      LogError("CloseClient: no se pudo escribir " + std::string(kGameSettingsFile));
  });
}

}  // namespace qv
