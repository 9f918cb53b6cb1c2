#pragma once
// What the server-message handlers act on: the world picture (UserState,
// CharList, MapGrid), the outgoing queue for replies, and small interfaces to
// the console, sounds, windows and the engine. Every interface has a null
// version that does nothing, so the core runs and is tested without a display;
// the windows and the engine fill them in when they exist.
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "base/settings_files.h"
#include "net/byte_queue.h"
#include "world/user_state.h"
#include "world/window_id.h"
#include "world/world_events.h"

namespace qv {

class CharList;
class MapGrid;
class GraphicIndex;
struct PartTables;
class ClientFolder;
class Clock;

// What the handlers ask of the windows beyond the world picture: opening,
// closing and refilling them by id, message boxes and a few one-off actions.
// Labels, bars, lists and grids are not here: each window works them out
// from the world picture as it draws, or on Refill when its rows are kept.
class WindowEvents {
 public:
  virtual ~WindowEvents() = default;
  // A message box with an OK button. `on_closed` runs when the player closes
  // it (at once when there is no display). While a box is open the dispatcher
  // holds back further messages.
  virtual void ShowNotice(std::string_view text, std::function<void()> on_closed) {
    (void)text;
    if (on_closed) on_closed();
  }
  // Shows the window (loading it when needed) and brings it to the front;
  // a window the game opens modally opens modally.
  virtual void Open(WindowId id) { (void)id; }
  virtual void Close(WindowId id) { (void)id; }
  virtual bool IsOpen(WindowId id) const {
    (void)id;
    return false;
  }
  // Closes every window but these.
  virtual void CloseAllExcept(std::initializer_list<WindowId> keep) { (void)keep; }
  // The window's world table changed: a loaded window takes its rows again
  // (the account list, the head window's race, the rolled attributes...).
  virtual void Refill(WindowId id) { (void)id; }

  // Enables or disables the main window's 1050 ms "Second" timer.
  virtual void SetSecondTimer(bool enabled) { (void)enabled; }
  virtual void StopWorkMacro() {}
  // The main window's pointer becomes the crosshair while a skill waits for
  // its target tile.
  virtual void ShowTargetPointer() {}
};

class NullWindowEvents final : public WindowEvents {};

// The game connection as the handlers see it.
class ConnectionControl {
 public:
  virtual ~ConnectionControl() = default;
  // Closes and releases the game socket.
  virtual void Disconnect() {}
  // Sends what the outgoing queue holds now instead of at the next turn of
  // the main loop (a ping measures from the moment it leaves).
  virtual void FlushOutgoing() {}
};

class NullConnectionControl final : public ConnectionControl {};

// Everything a handler reaches. Pointers are never null once the context is
// built; the null implementations above stand in for parts not yet there.
struct GameContext {
  clsByteQueue* incoming = nullptr;
  clsByteQueue* outgoing = nullptr;
  UserState* user = nullptr;
  CharList* chars = nullptr;
  MapGrid* map = nullptr;
  // The graphic index and part tables; null until loaded (graphics then
  // assign nothing and part numbers are not checked against a table).
  const GraphicIndex* graphics = nullptr;
  const PartTables* parts = nullptr;
  const ClientFolder* folder = nullptr;
  const Clock* clock = nullptr;
  ConsoleSink* console = nullptr;
  SoundSink* sound = nullptr;
  WindowEvents* windows = nullptr;
  EngineEvents* engine = nullptr;
  ConnectionControl* connection = nullptr;

  // The client's data tables and options as read at start-up; null when not
  // loaded (a table then holds no records).
  const std::vector<SpellTexts>* spells = nullptr;
  const std::vector<ObjectNames>* objects = nullptr;
  const std::vector<NpcTexts>* npcs = nullptr;
  const OptionsRecord* options = nullptr;

  // The tip window: whether tips are switched on ("1" in the settings) and
  // how many tips there are.
  bool tips_enabled = false;
  int tip_count = 0;

  // Set while a handler's message box is open: dispatch waits until the box
  // is closed, so no handler runs nested inside another.
  bool dispatch_held = false;

  // Numbers of messages read and dropped because their feature is not built
  // yet, already named in the support log this session (one line per number,
  // not per message).
  std::array<bool, 256> unbuilt_logged{};
};

}  // namespace qv
