#pragma once
// The main window in the SDL client: the chat console, the predefined
// messages, the key bindings, the inventory and the input code around the
// main window, fed by the window's SDL key events.
#include <SDL.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/timers.h"
#include "net/game_context.h"
#include "base/client_folder.h"
#include "ui/console_model.h"
#include "ui/frm_main.h"
#include "ui/frm_message_txt.h"
#include "ui/graphical_inventory.h"
#include "ui/key_bindings.h"
#include "world/client_options.h"

namespace qv {
class clsAudio;
class clsSurfaceManager;
class GraphicIndex;
}

namespace qv::sdl {

class SdlHost;

// Draws a still graphic of the index (the first frame of an animation) into
// the current UI window: the inventory's item pictures.
std::function<void(int grh, float x, float y, float w, float h)> GrhPictureDrawer(clsSurfaceManager& surfaces,
                                                                                  const GraphicIndex& graphics);

class MainWindowInput {
 public:
  struct Setup {
    SdlHost& host;
    const ClientFolder& folder;
    const Clock& clock;
    GameContext& game;  // the session's: queues, world, sound
    // The main window's console; the context's console sink reaches it.
    ConsoleModel& console;
    ui::WindowManager& windows;
    std::function<clsTimer*()> timers;  // the start-up's action timers, once they exist
    std::function<void()> end_main_loop;
    // Item pictures; without it the cells show plain markers.
    std::function<void(int grh, float x, float y, float w, float h)> draw_grh = {};
    // The engine's view scroll: whether it still runs for the last step (the
    // next step waits for it), and the player's own step, which moves the
    // player at once and scrolls the view after.
    std::function<bool()> view_scrolling = {};
    std::function<void(int heading)> scroll_view = {};
    // Flips the floating clan console; returns whether it is now on.
    std::function<bool()> toggle_clan_console = {};
    // The running options (walking while typing, profiles by right click),
    // read again before every key and every pass; null keeps them off.
    ClientOptions* options = nullptr;
    // The floating clan console, for the options window.
    std::function<bool()> clan_console_on = {};
    std::function<void(bool)> set_clan_console = {};
    clsAudio* audio = nullptr;
  };

  explicit MainWindowInput(Setup setup);
  ~MainWindowInput();

  ui::MainWindow& Main() { return *main_; }
  ConsoleModel& Console() { return s_.console; }

  // The main window was shown: its input starts working.
  void MainWindowShown();
  // Keys of the client's window.
  void OnEvent(const SDL_Event& event);
  // Once per pass of the main loop while the main window shows: the walking
  // keys and the work macro.
  void PollMovementKeys();
  // One step as the walking keys take it (a replay's recorded steps).
  void Step(int heading);

 private:
  class Host;
  void TakeOptions();

  Setup s_;
  // The virtual keys held down, as the window's key events (the player's
  // and the script's alike) left them.
  std::array<bool, 256> held_{};
  // Keys pressed since the movement keys were last read: a tap shorter than
  // one pass of the loop (a slow frame, or a script's press and release in
  // one pass) still makes its step.
  std::array<bool, 256> tapped_{};
  ui::clsCustomMessages messages_;
  clsCustomKeys keys_;
  clsGrapchicalInventory inventory_;
  ItemUseStamps item_uses_;
  InputContext input_;
  std::unique_ptr<KeyboardInput> keyboard_;
  std::unique_ptr<MouseInput> mouse_;
  std::unique_ptr<InventoryPanelInput> inventory_input_;
  std::unique_ptr<ui::MainWindow> main_;
  std::unique_ptr<Host> input_host_;
};

}  // namespace qv::sdl
