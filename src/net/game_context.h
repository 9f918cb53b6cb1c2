#pragma once
// What the server-message handlers act on: the world picture (UserState,
// CharList, MapGrid), the outgoing queue for replies, and small interfaces to
// the console, sounds, windows and the engine. Every interface has a null
// version that does nothing, so the core runs and is tested without a display;
// the windows and the engine fill them in when they exist.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/settings_files.h"
#include "net/byte_queue.h"
#include "world/user_state.h"
#include "world/world_events.h"

namespace qv {

class CharList;
class MapGrid;
class GraphicIndex;
struct PartTables;
class ClientFolder;
class Clock;

// What the handlers ask of the windows beyond the world picture: opening and
// closing them, message boxes and a few one-off actions. Labels, bars and
// lists are not here: each window works them out from the world picture as
// it draws.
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
  virtual void ShowMainWindow() {}
  virtual void HideMainWindow() {}
  virtual void ShowConnectWindow() {}
  virtual bool ConnectWindowVisible() const { return false; }
  virtual bool CreationWindowVisible() const { return false; }
  // Unloads the creation, connect and account windows (entering the game).
  virtual void UnloadLoginWindows() {}
  // Unloads every window except the main and connect windows (and the
  // creation window when `keep_creation` is set).
  virtual void UnloadGameWindows(bool keep_creation) { (void)keep_creation; }
  // The account window's character list (rows as shown) and the window itself.
  virtual void ShowAccountCharacters(const std::vector<std::string>& rows) { (void)rows; }
  virtual void ShowTip(int tip_number) { (void)tip_number; }
  // The head window for a gender and race; for races 1..5 it shows the first
  // head of that race's list, for any other race no picture.
  virtual void ShowHeadWindow(int gender, int race) { (void)gender, (void)race; }
  virtual void ShowDiceRoll(const std::array<std::uint8_t, kAttributeCount + 1>& attributes) { (void)attributes; }
  virtual void ShowCaptions(std::string_view user_name, const std::vector<std::string>& titles) {
    (void)user_name, (void)titles;
  }
  virtual void ShowSearchWindow() {}
  // number 0 adds only the text line.
  virtual void AddSearchResult(int number, bool is_object, std::string_view text) {
    (void)number, (void)is_object, (void)text;
  }
  // Enables or disables the main window's 1050 ms "Second" timer.
  virtual void SetSecondTimer(bool enabled) { (void)enabled; }
  virtual void StopWorkMacro() {}
  virtual void ClearInventory() {}
  // The main window's pointer becomes the crosshair while a skill waits for
  // its target tile.
  virtual void ShowTargetPointer() {}
  // One cell of the main inventory (slots 1..kInventorySlotCount).
  virtual void SetInventorySlot(int slot, const ItemSlot& item) { (void)slot, (void)item; }
  // One cell of the open bank window's grid.
  virtual void SetBankWindowSlot(int slot, const ItemSlot& item) { (void)slot, (void)item; }
  // The spell list of the main window: rows numbered from 1.
  virtual int SpellListCount() const { return 0; }
  virtual void AddSpellListEntry(std::string_view name) { (void)name; }
  virtual void SetSpellListEntry(int row, std::string_view name) { (void)row, (void)name; }
  // The game master's follow panel, shown without blocking, or unloaded.
  virtual void SetFollowPanelVisible(bool visible) { (void)visible; }
  // Windows the chat commands open: the password window (modal, owned by
  // the main window), and for game masters the bet window and the
  // tournament panel (both without blocking).
  virtual void OpenPasswordWindow() {}
  virtual void ShowGameMasterBetWindow() {}
  virtual void ShowTournamentPanel() {}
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
