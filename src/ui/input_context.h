#pragma once
// What the keyboard and mouse code reaches: the world picture and outgoing
// queue (through the handlers' GameContext), the action timers, the key
// bindings, the main inventory, the audio switches, and one small host
// interface for what belongs to the windows and the engine. The host's base
// class is its null version: no window is open, no key is held, the view is
// never scrolling.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/random.h"

namespace qv {

struct GameContext;
class clsTimer;
class ItemUseStamps;
class clsCustomKeys;
class clsGrapchicalInventory;
class clsAudio;

// Windows whose visibility the input rules read or which they open.
enum class GameWindow {
  Options,         // frmOpciones
  Search,          // frmBuscar
  Amount,          // FrmCantidad
  Message,         // frmMSG
  Statistics,      // frmEstadisticas
  Smith,           // frmHerrero
  Carpenter,       // frmCarp
  Skills,          // the skills window
};

enum class MousePointer { Default, Crosshair, ItemIcon };

// Modifier mask of a key or mouse event.
namespace modifier {
inline constexpr int kShift = 1, kControl = 2, kAlt = 4;
}

class InputHost {
 public:
  virtual ~InputHost() = default;

  // Whether the client's window is the active one.
  virtual bool IsClientActive() const { return true; }
  // The operating system's held state of a virtual key.
  virtual bool IsKeyDown(int vk) const { (void)vk; return false; }

  virtual bool WindowVisible(GameWindow w) const { (void)w; return false; }
  // Options and search open without blocking; Amount opens modally to drop
  // the selected inventory slot (or gold) and sends the drop itself.
  virtual void ShowWindow(GameWindow w) { (void)w; }

  // The engine's view scroll after a step of the player.
  virtual bool ViewScrolling() const { return false; }
  virtual void ScrollView(int heading) { (void)heading; }
  // The floating clan console; returns its new state.
  virtual bool ToggleClanConsole() { return false; }
  virtual void TakeScreenshot() {}
  // The photo report: whether the once-a-minute limit allows one now, and
  // the text it yields (nothing when no one insulted the player).
  virtual bool PhotoReportAllowed() { return true; }
  virtual std::optional<std::string> TakePhotoReport() { return std::nullopt; }
  // The safety indicator beside the inventory tab.
  virtual bool SafetyIconVisible() const { return false; }
  // The predefined message n (0..9) of the digit row.
  virtual std::string PredefinedMessage(int n) const { (void)n; return {}; }
  virtual void Beep() {}
  virtual void MoveAudioListener(int x, int y) { (void)x, (void)y; }
  // After a chat line closes: the inventory picture if it is shown, else the
  // spell list.
  virtual void FocusInventoryOrSpells() {}
  // The crafting window's chosen recipe, forgotten when work stops.
  virtual void ClearCraftingRecipe() {}

  // The main window's pointer. Kept here so target mode can see whether some
  // other window changed it.
  virtual MousePointer MainPointer() const { return pointer_; }
  virtual void SetMainPointer(MousePointer p) { pointer_ = p; }

 private:
  MousePointer pointer_ = MousePointer::Default;
};

// Switches of the options the input reads.
struct InputOptions {
  bool walk_while_typing_off = false;  // "No moverse al hablar"
  bool show_profiles = false;          // "Ver perfiles"
};

// State of the main window shared by the keyboard and the mouse code.
struct MainInputState {
  bool Pulsacion_Fisica = false;
  std::uint8_t tX = 0, tY = 0;
  std::int32_t MouseX = 0, MouseY = 0;
  std::int16_t MouseBoton = 0;
  std::int16_t MouseShift = 0;
  bool PartyChatMode = false;
  bool ClanChatMode = false;
  bool ClanChatOnce = false;
  // The main window (not another window's text box) has the keyboard.
  bool main_window_focused = true;
};

struct InputContext {
  GameContext* game = nullptr;  // queue, user, characters, map, console, windows, engine, clock
  clsTimer* timers = nullptr;
  ItemUseStamps* item_uses = nullptr;
  clsCustomKeys* keys = nullptr;
  clsGrapchicalInventory* inventory = nullptr;
  clsAudio* audio = nullptr;  // null: the sound switches stay as they are
  InputHost* host = nullptr;
  RandomSource random;  // empty: the process's own source
  InputOptions options;
  MainInputState state;
};

}  // namespace qv
