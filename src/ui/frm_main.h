#pragma once
// The main window "frmMain": 800x600 at the top left corner, the world view
// left clear at MainViewShp for the engine to draw under it, the chat console
// and chat lines above the view, and the status panel on the right. MainWindow
// owns what outlives the window (the panel's values, the console's view) and
// answers the server handlers' calls about the main window.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "world/abuse_report.h"
#include "world/view_geometry.h"
#include "net/game_context.h"
#include "ui/clan_windows.h"
#include "ui/console_view.h"
#include "ui/form.h"
#include "ui/gm_windows.h"
#include "ui/input_context.h"
#include "ui/keyboard_input.h"
#include "ui/mouse_input.h"
#include "ui/options_window.h"
#include "ui/skills_windows.h"
#include "ui/status_panel.h"
#include "ui/trade_windows.h"
#include "ui/window_manager.h"

namespace qv {
class ConsoleModel;
class clsGrapchicalInventory;
}

namespace qv::ui {

class clsCustomMessages;

inline constexpr std::string_view kMainWindow = "frmMain";
// Windows the main window's buttons open; those not registered open nothing.
inline constexpr std::string_view kSkillsWindow = "frmSkills3";
inline constexpr std::string_view kWorldMapWindow = "frmMapa";
inline constexpr std::string_view kRankingWindow = "FrmRanking";
inline constexpr std::string_view kDuelWindow = "FrmDuelos";
inline constexpr std::string_view kGmPanelWindow = "frmPanelGm";
inline constexpr std::string_view kGmPanel2Window = "frmPanelGMS";
inline constexpr std::string_view kClanLeaderWindow = "frmGuildLeader";

// Where the main window's parts lie, in window pixels.
// The world view is where the engine was started to draw.
inline constexpr UiRect kMainViewShp{static_cast<float>(kMainViewFrame.left), static_cast<float>(kMainViewFrame.top),
                                     static_cast<float>(kMainViewFrame.width),
                                     static_cast<float>(kMainViewFrame.height)};
inline constexpr UiRect kRecTxt{10, 8, 544, 110};
inline constexpr UiRect kSendTxt{10, 122, 544, 22};
inline constexpr UiRect kPicInv{602, 150, 160, 192};

struct MainWindowServices {
  GameContext& game;  // user, outgoing queue, characters, sound
  InputContext& input;  // timers, bindings, inventory, chat modes
  KeyboardInput& keyboard;
  MouseInput& mouse;
  InventoryPanelInput& inventory_input;
  ConsoleModel& console;
  clsCustomMessages& messages;
  // Opens a clicked console address; only plain http and https ones open.
  std::function<bool(std::string_view)> open_link;
  // Ends the main loop; the client then closes in order.
  std::function<void()> end_main_loop;
  std::function<void()> minimise;
  // Draws a graphic of the index into a cell of the inventory (screen
  // pixels); without one the cell shows a plain marker.
  std::function<void(int grh, float x, float y, float w, float h)> draw_grh;
  // What the options window reaches beyond the input: the running options,
  // the audio, the clan console. Its focus_main is filled in here.
  OptionsWindowServices options_window = {};
};

class frmMain;

class MainWindow final {
 public:
  MainWindow(WindowManager& windows, MainWindowServices services);

  WindowManager& Windows() { return windows_; }
  StatusPanel& Panel() { return panel_; }
  ConsoleView& Console() { return console_view_; }
  MainWindowServices& Services() { return s_; }

  // A key from the keyboard, as a virtual-key code, one call per press and
  // per release as the window's events come. While another window's text
  // box has the keyboard the keys are the player's typing there and never
  // act on the game. While one of the main window's own lines is open the
  // game's state says so (the UI's box may have let the keyboard go on the
  // very press of Enter), and of all keys only its send key reaches it.
  void KeyDown(int vk, bool physically_down);
  void KeyUp(int vk, int modifiers);
  // Set by the window each frame: the UI's ids of the main window's lines.
  void SetLineBoxIds(std::array<unsigned, 3> ids) { line_box_ids_ = ids; }
  // A text box other than the main window's lines has the keyboard.
  bool AnotherTextBoxHasKeys() const;

  // The console changed: the keyboard goes where the player will want it.
  void ConsoleChanged(bool client_active);

  void ShowMainWindow();
  void HideMainWindow();
  // lblFPS, as the main loop reports the frame rate.
  void SetFpsText(std::string_view text) { panel_.fps_text = text; }
  void StopWorkMacro() { s_.keyboard.StopWorkMacroIfRunning(); }
  void ShowTargetPointer() { s_.input.host->SetMainPointer(MousePointer::Crosshair); }
  // The inventory grid and the spell list take what changed in the world
  // picture since they last looked; rows the player moved stay moved until
  // the server sends them again.
  void TakeWorldTables();
  // The statistics button and the "+" label ask for the skills window's
  // figures; each frame looks whether they are in.
  void OpenSkills() { OpenSkillsWindow(skills_services_); }
  void PollSkills() { PollSkillsWindow(windows_, skills_services_); }

 private:
  bool KeyForBindingWindow(int vk);

  WindowManager& windows_;
  MainWindowServices s_;
  // What the trade, bank, crafting, amount and exchange windows reach.
  TradeWindowServices trade_services_;
  // What the game master's windows reach.
  GmWindowServices gm_services_;
  SkillsWindowServices skills_services_;
  ClanWindowServices clan_services_;
  StatusPanel panel_;
  ConsoleView console_view_;
  std::array<unsigned, 3> line_box_ids_{};
  // The Esc being held went to a window or a message box, not to the keys.
  bool escape_for_windows_ = false;
  std::array<ItemSlot, kInventorySlotCount + 1> inventory_seen_{};
  std::vector<std::string> spell_rows_seen_;
};

// What the input code asks of the windows, answered by the main window.
class MainWindowInputHost : public InputHost {
 public:
  explicit MainWindowInputHost(MainWindow& main) : main_(main) {}
  bool WindowVisible(GameWindow w) const override;
  void ShowWindow(GameWindow w) override;
  bool SafetyIconVisible() const override;
  std::string PredefinedMessage(int n) const override;
  void FocusInventoryOrSpells() override;
  bool PhotoReportAllowed() override;
  std::optional<std::string> TakePhotoReport() override;

 private:
  MainWindow& main_;
  AbuseReports reports_;
};

class frmMain final : public Form {
 public:
  explicit frmMain(MainWindow& main);
  void Form_Load() override;
  void DrawBody(FormCanvas& ui) override;
  bool PaintsOwnPlainLook() const override { return true; }

 private:
  void DrawConsoleAndLines(FormCanvas& ui);
  void DrawWorldView();
  void DrawHeader(FormCanvas& ui);
  void DrawTabs(FormCanvas& ui);
  void DrawInventory(FormCanvas& ui);
  void DrawSpells(FormCanvas& ui);
  void DrawBars(FormCanvas& ui);
  void DrawStats(FormCanvas& ui);
  void DrawGold(FormCanvas& ui);
  void DrawButtons(FormCanvas& ui);
  void DrawStaffLabels(FormCanvas& ui);

  // One outlined value: `copies` stacked labels with one text.
  void Outlined(FormCanvas& ui, std::string_view name, int copies, UiRect rect, Align align = Align::Left);
  bool ClickSound(bool clicked);
  // The control drawn this frame as `drawn` answers to `alias` as well
  // (with its own text when given): one place, two of the game's names.
  void Alias(const std::string& drawn, std::string_view alias, std::optional<std::string> text = std::nullopt);
  void Print(std::string_view text, std::uint8_t r, std::uint8_t g, std::uint8_t b, bool bold = false);

  void ShowInventoryTab();
  void ShowSpellsTab();
  void CastSpell();
  void SpellInfo();
  void MoveSpell(bool up);
  void LevelLine();
  void SwitchPartyChat();
  void SwitchClanChat();
  void AskClose();

  MainWindow& main_;
  MainWindowServices& s_;
  StatusPanel& panel_;
  StatusLabels labels_;  // worked out at the start of each draw
  // The level and the map name show their other face while the pointer is
  // over them, worked out at the start of each draw.
  bool show_percentage_ = false;  // over the level: the percentage instead
  bool show_coord_ = false;       // over the map name: the coordinates instead
  // A double click on these is under way: its second click is no single one.
  bool coord_second_click_ = false, quests_second_click_ = false, ranking_second_click_ = false;
  std::string pmsg_picture_, cmsg_picture_;
  clsGraphicalButton CmdLanzar, cmdINFO, cmdMoverHechiUp, cmdMoverHechiDown;
  clsGraphicalButton imgOpciones, imgEstadisticas, imgAsignarSkill, imgClanes, partyButton, marketButton;
  clsGraphicalButton questsButton, rankingButton;
  clsGraphicalButton imgPMSG, CMSG, Minimizar, Cerrar;
};

}  // namespace qv::ui
