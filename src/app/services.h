#pragma once
// What the start-up, the main loop and the shutdown reach outside the core:
// the window system, the game's windows, the world engine, the game-data
// readers, audio and the connection. Each is a small interface whose default
// members do nothing, so the plain base class is the null version and a part
// that is not there yet costs nothing; the composition root hands in the real
// ones. Texts are Windows-1252.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/mod_general.h"

namespace qv {

class LoadingWindow;

// ---- The window system --------------------------------------------------

struct HostEvents {
  bool close_requested = false;  // the main window was asked to close
};

struct ViewPoint {
  int x = 0;
  int y = 0;
};

class Host {
 public:
  virtual ~Host() = default;
  // Delivers every pending event (input, window timers, the socket). When none
  // is pending it waits up to wait_ms for one; 0 returns at once.
  virtual HostEvents PumpEvents(int wait_ms) {
    (void)wait_ms;
    return {};
  }
  // The main window is shown and not minimised.
  virtual bool MainWindowShown() const { return false; }
  // The client's window has the keyboard: the player is using the client.
  virtual bool IsClientActive() const { return true; }
  // The last mouse position over the main view, in view pixels.
  virtual ViewPoint MainViewMouse() const { return {}; }
  // The display mode for the designed 800x600 screen and a colour depth.
  virtual void SetDisplayMode(int colour_depth) { (void)colour_depth; }
  // Waits without handling events (the loading window's last stage).
  virtual void Wait(int ms) { (void)ms; }
  // A message with an OK button; returns once it has been answered.
  virtual void ShowMessageBox(std::string_view caption, std::string_view text) { (void)caption, (void)text; }
};

class NullHost final : public Host {};

// A window drawn with the immediate-mode UI. The display calls Draw once per
// frame while Visible, between the UI's frame start and end.
class UiLayer {
 public:
  virtual ~UiLayer() = default;
  virtual bool Visible() const = 0;
  virtual void Draw() = 0;
  // False when Draw could show nothing other than it showed last time:
  // nothing came or went on the network, no window opened or closed, no
  // console line was added. The display then keeps the last frame's windows
  // instead of running them; input runs them whatever this says.
  virtual bool MayHaveChanged() const { return true; }
};

// ---- The game's windows -------------------------------------------------

// The main window's inventory box.
struct InventorySetup {
  int slots = 30;
  int text_size = 8;
  int cell_width = kTilePixels;
  int cell_height = kTilePixels;
  int start_x = 0;
  int start_y = 0;
  bool show_amounts = true;
  bool format_amounts = true;
  bool drag_and_drop = true;
};

class WindowHooks {
 public:
  virtual ~WindowHooks() = default;
  // The loading window: shown and painted at once, repainted after each change.
  virtual void ShowLoadingWindow(const LoadingWindow& window) { (void)window; }
  virtual void PaintLoadingWindow(const LoadingWindow& window) { (void)window; }
  virtual void UnloadLoadingWindow() {}

  virtual void SetVersionLabel(std::string_view text) { (void)text; }  // connect window
  virtual void SetFpsLabel(std::string_view text) { (void)text; }      // main window

  virtual void FillHeadLists() {}           // character creation's head lists
  virtual void InitConstants() {}           // race, class and skill lists; console styles
  virtual void SetUpReportWordLists() {}    // abuse reports
  virtual void LoadMouseIcon(std::string_view game_path) { (void)game_path; }
  virtual void InitInventory(const InventorySetup& setup) { (void)setup; }
  virtual void ShowConnectWindow() {}
  virtual void SetWorkMacroTimer(int interval_ms, bool enabled) { (void)interval_ms, (void)enabled; }
  virtual void LoadScreenshotWindow() {}
  virtual void PollMovementKeys() {}

  virtual void ReleaseCustomMessages() {}
  virtual void ReleaseKeyBindings() {}
  virtual void ReleaseInventory() {}
  virtual void UnloadAllForms() {}
};

class NullWindowHooks final : public WindowHooks {};

// ---- The world engine ---------------------------------------------------

struct EngineSetup {
  int view_top = 0;
  int view_left = 0;
  int tile_height = kTilePixels;
  int tile_width = kTilePixels;
  int view_tiles_high = 0;
  int view_tiles_wide = 0;
  int margin_tiles = kViewMarginTiles;
  int scroll_step_x = kScrollStepPixels;
  int scroll_step_y = kScrollStepPixels;
  double base_speed = kEngineBaseSpeed;
};

// The floating clan messages' settings, as the options file keeps them.
struct ClanMessageSettings {
  bool active = true;
  std::uint8_t count = 0;
};

class EngineHooks {
 public:
  virtual ~EngineHooks() = default;
  virtual void SetUpDamageFont() {}
  virtual void CreateSurfaceCache(SurfaceCacheKind kind) { (void)kind; }
  // False when the display cannot be used; the engine has told the player why.
  virtual bool StartEngine(const EngineSetup& setup) {
    (void)setup;
    return true;
  }
  virtual void SetDialogFonts() {}
  // One frame of the world view; roof_fade is the roof layer's opacity.
  virtual void PresentFrame(int mouse_x, int mouse_y, int roof_fade) { (void)mouse_x, (void)mouse_y, (void)roof_fade; }
  virtual int FramesPerSecond() const { return 0; }
  virtual void CheckFireSound() {}
  // Empty while there is no clan-message object; the stored values stay.
  virtual std::optional<ClanMessageSettings> ClanMessages() const { return std::nullopt; }
  // The stored switch and line count, once the engine runs.
  virtual void ApplyClanMessages(const ClanMessageSettings& settings) { (void)settings; }
  // One tick of the main window's "Second" timer: the clan lines age.
  virtual void PassClanTimer() {}
  virtual void StopEngine() {}
  virtual void ReleaseSurfaceCache() {}
  virtual void ReleaseDialogs() {}
  virtual void ReleaseGuildDialogs() {}
};

class NullEngineHooks final : public EngineHooks {};

// ---- The game-data readers ----------------------------------------------

class GameDataHooks {
 public:
  virtual ~GameDataHooks() = default;
  virtual void SetPackPassPhrase(std::string_view phrase) { (void)phrase; }
  virtual void ReadTips() {}
  virtual void ReadGraphicIndex() {}
  virtual void ReadBodyTable() {}
  virtual void ReadHeadTable() {}
  virtual void ReadHelmetTable() {}
  virtual void ReadEffectTable() {}
  virtual void ReadWeaponTable() {}
  virtual void ReadShieldTable() {}
  virtual void ReadNameColours() {}
};

class NullGameDataHooks final : public GameDataHooks {};

// ---- Audio ----------------------------------------------------------------

struct AudioSwitches {
  bool music = true;
  bool sounds = true;
  bool effects = true;
};

struct AudioVolumes {
  int music = 0;   // 0..100
  int sounds = 0;  // 0..100
};

class AudioHooks {
 public:
  virtual ~AudioHooks() = default;
  // Folders are game paths ending in a backslash ("\WAV\").
  virtual bool Initialize(std::string_view sound_folder, std::string_view music_folder) {
    (void)sound_folder, (void)music_folder;
    return false;
  }
  virtual void SetActivated(const AudioSwitches& switches) { (void)switches; }
  // Empty while there is no audio object; the stored switches then stay.
  virtual std::optional<AudioSwitches> Activated() const { return std::nullopt; }
  // An empty volume leaves the audio's own.
  virtual void SetVolumes(std::optional<int> music, std::optional<int> sounds) { (void)music, (void)sounds; }
  // Empty while there is no audio object.
  virtual std::optional<AudioVolumes> Volumes() const { return std::nullopt; }
  virtual void MusicMP3Play(std::string_view game_path) { (void)game_path; }
  virtual void Release() {}
};

class NullAudioHooks final : public AudioHooks {};

// ---- The connection -----------------------------------------------------

class NetworkHooks {
 public:
  virtual ~NetworkHooks() = default;
  virtual void PrepareSocket() {}
  // Sends everything queued for the server in one write.
  virtual void FlushOutgoing() {}
  virtual void ReleaseQueues() {}
};

class NullNetworkHooks final : public NetworkHooks {};

}  // namespace qv
