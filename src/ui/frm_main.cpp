// The main window: its layout, the status panel's controls and what its
// buttons and labels do, and the main window's part of the handlers' calls.
#include "ui/frm_main.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <array>
#include <utility>

#include "base/timers.h"
#include "world/char_list.h"
#include "world/trade.h"
#include "net/chat_parser.h"
#include "net/client_messages.h"
#include "net/console_styles.h"
#include "net/handlers_status.h"
#include "net/world_access.h"
#include "base/text_encoding.h"
#include "ui/console_model.h"
#include "ui/frm_custom_keys.h"
#include "ui/frm_message_txt.h"
#include "ui/graphical_inventory.h"
#include "ui/item_grid_view.h"
#include "ui/key_bindings.h"
#include "ui/market_windows.h"
#include "ui/party_windows.h"

namespace qv::ui {
namespace {

// Text colours for the panel: values, captions, and the dark colour that Outlined gives its offset
// copies. The ImU32 colours below are used when drawing the plain panel, the bar backgrounds and
// the two tabs.
constexpr Colour kValueText{255, 255, 255};
constexpr Colour kCaptionText{236, 220, 170};
constexpr Colour kOutline{20, 16, 10};
constexpr ImU32 kPanelFill = IM_COL32(28, 22, 16, 255);
constexpr ImU32 kPanelEdge = IM_COL32(90, 78, 58, 255);
constexpr ImU32 kBarBack = IM_COL32(10, 8, 6, 255);
constexpr ImU32 kTabChosen = IM_COL32(96, 74, 38, 255);
constexpr ImU32 kTabChosenEdge = IM_COL32(176, 148, 84, 255);
constexpr ImU32 kTabOther = IM_COL32(36, 29, 20, 255);

// Played by ClickSound whenever a tab, indicator or coordinate label reports a click.
constexpr std::string_view kClick = "click.Wav";
// A selected row with this text makes CastSpell return at once, before the combat-stance message
// can appear.
constexpr std::string_view kEmptySpell = "(Vacio)";
// Unlike the empty row, this row is rejected only after the combat-stance check, so the player
// still sees that message.
constexpr std::string_view kNoSpell = "(None)";
// The check is strictly greater, so at level 46 the experience line still shows and from 47 on the
// banner replaces it.
constexpr int kMaxExperienceLevel = 46;  // above it the level line shows the banner
// Sent as the slot byte when no inventory item between kFirstSlot and kLastSlot is selected. It
// fits the uint8_t cast in ShowSpellsTab.
constexpr int kNoSlot = 255;
// Inclusive range of inventory slots that ShowSpellsTab may send as the selected item.
constexpr int kFirstSlot = 1, kLastSlot = 30;
// The level (Label2 lies over it) and the map name.
constexpr UiRect kLevelPlace{566, 44, 120, 18};
// Shared by the map name and the coordinates. DrawBody tests the pointer against it to pick which
// one DrawStats shows.
constexpr UiRect kMapPlace{566, 522, 228, 18};

// One status bar row. `caption` is the text drawn on the left. `bar` names the control and is the
// key passed to labels_.BarWidth. `value` is the label drawn with Outlined on the right.
struct BarRow {
  const char* caption;
  const char* bar;
  const char* value;
  ImU32 colour;
};
// Drawn top to bottom in this order by DrawBars. The rows start at y 374 and step down by 22.
constexpr std::array<BarRow, 5> kBars = {{
    {"Energ\xED" "a", "STAShp", "lblEnergia", IM_COL32(220, 200, 40, 255)},
    {"Man\xE1", "MANShp", "lblMana", IM_COL32(50, 90, 230, 255)},
    {"Vida", "Hpshp", "lblVida", IM_COL32(210, 30, 30, 255)},
    {"Hambre", "COMIDAsp", "Lblham", IM_COL32(200, 120, 40, 255)},
    {"Sed", "AGUAsp", "lblsed", IM_COL32(40, 190, 220, 255)},
}};

// Turns a window-relative rectangle's corner into screen coordinates. Only x and y are converted;
// callers add w and h themselves to get the far corner.
ImVec2 Screen(const UiRect& r) {
  const ImVec2 origin = ImGui::GetWindowPos();
  return ImVec2(origin.x + r.x, origin.y + r.y);
}


// A control that acts on a double click and only says so on a single one: the
// second click of a double click is part of it, not another single click.
enum class DoubleClickPart { None, Single, Double };
// Reads IsItemHovered and IsItemActive of the last submitted item, so it must be called right
// after the control it judges. The flag belongs to the caller so that each control keeps its own
// state across frames. On the frame of a double click it returns Double and sets the flag. While
// that press is held the flag stays set, and the click the control reports when the press ends is
// swallowed as None. A first, plain click returns Single.
DoubleClickPart DoubleClickControl(bool clicked, bool& second_pending) {
  if (ImGui::IsItemHovered() && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) {
    second_pending = true;
    return DoubleClickPart::Double;
  }
  // The old value decides this frame. The new value survives only while the same item is still
  // held, so the flag clears on the frame after release.
  const bool was_pending = std::exchange(second_pending, second_pending && ImGui::IsItemActive());
  if (!clicked || was_pending) return DoubleClickPart::None;
  return DoubleClickPart::Single;
}

// The view and grid handlers take 1 for left, 2 for right and 4 for middle. Any other button
// counts as left.
int MouseButtonOf(ImGuiMouseButton b) { return b == ImGuiMouseButton_Right ? 2 : b == ImGuiMouseButton_Middle ? 4 : 1; }

// Bitmask of the held modifier keys, built from the ImGui IO state of this frame.
int Modifiers() {
  const ImGuiIO& io = ImGui::GetIO();
  return (io.KeyShift ? modifier::kShift : 0) | (io.KeyCtrl ? modifier::kControl : 0) |
         (io.KeyAlt ? modifier::kAlt : 0);
}

}  // namespace

// ---- MainWindow -------------------------------------------------------------

MainWindow::MainWindow(WindowManager& windows, MainWindowServices services)
    : windows_(windows),
      s_(std::move(services)),
      trade_services_{s_.game, s_.input, s_.draw_grh},
      gm_services_{s_.game},
      skills_services_{s_.game},
      clan_services_{s_.game, {}, CommentKind::PeaceOffer, {}, {}, {}},
      console_view_(s_.console, [this](std::string_view link) {
        // Without a browser to hand it to, the address is given in the console.
        if (s_.open_link && s_.open_link(link)) return true;
        // The link is still given to the player, even though the open failed, and the callback
        // reports false.
        s_.game.console->ConsoleAppend("No se pudo abrir el navegador. La direcci\xF3n es: " + std::string(link),
                                       TextStyle{Colour{255, 255, 255}, false, false});
        return false;
      }) {
  // Each Register stores a factory under a window name. Every factory captures this, so a window
  // built later reads the MainWindow's services as they are at that time.
  windows_.Register(std::string(kMainWindow), [this] { return std::make_unique<frmMain>(*this); });
  RegisterTradeWindows(windows_, trade_services_);
  // A copy, so focus_main is added for the options window without changing s_.options_window
  // itself.
  OptionsWindowServices options = s_.options_window;
  options.focus_main = [this] { s_.keyboard.SetFocus(InputFocus::InventoryOrSpells); };
  RegisterOptionsWindow(windows_, std::move(options));
  RegisterGameMasterWindows(windows_, gm_services_);
  RegisterSkillsWindows(windows_, skills_services_);
  RegisterRankingWindows(windows_, s_.game);
  RegisterMarketWindows(windows_, trade_services_);
  RegisterClanWindows(windows_, clan_services_);
  RegisterPartyWindows(windows_, s_.game);
  windows_.Register(std::string(kMessageTxtWindow),
                    [this] { return std::make_unique<frmMessageTxt>(s_.messages); });
  // The binding window gets its beep through the input host and its save through the key table.
  // The save does nothing when no options folder is set.
  windows_.Register(std::string(kCustomKeysWindow), [this] {
    return std::make_unique<frmCustomKeys>(
        *s_.input.keys,
        [this] {
          if (s_.input.host) s_.input.host->Beep();
        },
        [this] {
          if (s_.options_window.folder) s_.input.keys->SaveCustomKeys(*s_.options_window.folder);
        });
  });
}

// Looks for the binding window only while it is visible. A hidden or missing window yields false,
// and the key goes on to the usual handling.
bool MainWindow::KeyForBindingWindow(int vk) {
  // While the player chooses a key for an action, the key is that choice
  // and nothing else.
  auto* keys = windows_.IsVisible(kCustomKeysWindow) ? windows_.Find<frmCustomKeys>(kCustomKeysWindow) : nullptr;
  return keys && keys->KeyPressed(vk);
}

// True only when some ImGui text box other than the three command lines is being edited. That
// keeps typing in another window's box out of the game's keys.
bool MainWindow::AnotherTextBoxHasKeys() const {
  if (!ImGui::GetCurrentContext()) return false;
  const ImGuiID active = ImGui::GetActiveID();
  // The active item counts as a text box only when it is the one InputTextState belongs to. A line
  // left hidden records id 0, and active is never 0 here, so hidden lines never match.
  if (active == 0 || active != GImGui->InputTextState.ID) return false;
  return std::find(line_box_ids_.begin(), line_box_ids_.end(), active) == line_box_ids_.end();
}

// Order matters: the binding window gets first claim, then Esc for the windows, then other text
// boxes. Only after all of them does the keyboard handler see the key.
void MainWindow::KeyDown(int vk, bool physically_down) {
  if (KeyForBindingWindow(vk)) return;
  // Esc closes the topmost window or answers the message box (the windows
  // see it in their next frame); only with nothing of that open is it a key
  // of the game.
  if (vk == vk::kEscape) {
    // Remembered so that KeyUp also swallows the release of the same Esc press.
    escape_for_windows_ = windows_.EscapeHasATarget();
    if (escape_for_windows_) return;
  }
  if (AnotherTextBoxHasKeys()) return;
  s_.keyboard.KeyDown(vk, physically_down);
}

// Mirrors KeyDown's checks so that a press and its release go to the same place.
void MainWindow::KeyUp(int vk, int modifiers) {
  if (KeyForBindingWindow(vk)) return;
  // Cleared here, so each Esc press handed to the windows swallows exactly one release.
  if (vk == vk::kEscape && escape_for_windows_) {
    escape_for_windows_ = false;
    return;
  }
  if (AnotherTextBoxHasKeys()) return;
  KeyboardInput& kb = s_.keyboard;
  // A command line holds the keys only while it has the focus and is shown.
  const bool line_has_keys = (kb.Focus() == InputFocus::ChatLine && kb.SendTxt().visible) ||
                             (kb.Focus() == InputFocus::GlobalLine && kb.SendRmstxt().visible) ||
                             (kb.Focus() == InputFocus::GmLine && kb.SendGms().visible);
  if (line_has_keys) {
    // Letters typed into the line must not walk, meditate or cast.
    const bool send_key = vk == s_.input.keys->BindedKey(BoundAction::Talk) || vk == vk::kEnter;
    if (!send_key) return;
  }
  kb.KeyUp(vk, modifiers);
}

// Runs when the console draw reports a change, and only while the client is active. It gives the
// focus to the first visible line in the order chat, global, GM. With no line open, the focus goes
// to inventory or spells, unless a trade, an exchange or one of the four listed windows is in use.
void MainWindow::ConsoleChanged(bool client_active) {
  if (!client_active) return;
  KeyboardInput& kb = s_.keyboard;
  if (kb.SendTxt().visible) {
    kb.SetFocus(InputFocus::ChatLine);
  } else if (kb.SendRmstxt().visible) {
    kb.SetFocus(InputFocus::GlobalLine);
  } else if (kb.SendGms().visible) {
    kb.SetFocus(InputFocus::GmLine);
  } else {
    const UserState& user = *s_.game.user;
    const InputHost& host = *s_.input.host;
    const bool busy = user.Trading || user.Exchanging || host.WindowVisible(GameWindow::Skills) ||
                      host.WindowVisible(GameWindow::Message) || host.WindowVisible(GameWindow::Statistics) ||
                      host.WindowVisible(GameWindow::Amount);
    if (!busy) kb.SetFocus(InputFocus::InventoryOrSpells);
  }
}

void MainWindow::ShowMainWindow() { windows_.Show(kMainWindow); }
void MainWindow::HideMainWindow() { windows_.Hide(kMainWindow); }

// Pushes to the grid and the spell list only what changed since the last frame, by comparing
// against inventory_seen_ and spell_rows_seen_. Inventory slots are used 1-based, so index 0 of
// both tables is never touched.
void MainWindow::TakeWorldTables() {
  const UserState& user = *s_.game.user;
  if (clsGrapchicalInventory* grid = s_.input.inventory) {
    for (int slot = 1; slot <= kInventorySlotCount; ++slot) {
      const auto i = static_cast<std::size_t>(slot);
      const ItemSlot& item = user.InventorySlots[i];
      if (item == inventory_seen_[i]) continue;
      grid->SetItem(slot, item.ObjectNumber, item.Amount, item.Equipped, item.GraphicIndex, item.ObjectType,
                    item.MaxHit, item.MinHit, item.MaxDefence, item.MinDefence, item.Value, item.Name);
      inventory_seen_[i] = item;
    }
  }
  // Example: seen {"a","b"}, now {"a","c","d"}, and the list holds 2 rows. Row 0 is skipped, row 1
  // becomes SetSpell(2,"c"), and row 2 is appended with AddItem("d").
  const std::vector<std::string>& rows = user.SpellListRows;
  if (rows == spell_rows_seen_) return;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i < spell_rows_seen_.size() && rows[i] == spell_rows_seen_[i]) continue;
    // Whether to append is decided by the list's own size, not by the size of the seen copy. Rows
    // the list lacks are therefore added even when the seen copy already had them.
    if (i >= panel_.hlst.items.size())
      panel_.hlst.AddItem(rows[i]);
    else
      panel_.SetSpell(static_cast<int>(i) + 1, rows[i]);
  }
  // Stored only after the whole list has been updated, so the next frame compares against what is
  // shown now.
  spell_rows_seen_ = rows;
}

// ---- MainWindowInputHost ------------------------------------------------------

bool MainWindowInputHost::WindowVisible(GameWindow w) const {
  // Maps each game window to the name it is registered under. A value outside the switch reports
  // not visible.
  WindowManager& windows = main_.Windows();
  switch (w) {
    case GameWindow::Options: return windows.IsVisible(kOptionsWindow);
    case GameWindow::Skills: return windows.IsVisible(kSkillsWindow);
    case GameWindow::Search: return windows.IsVisible("frmBuscar");
    case GameWindow::Amount: return windows.IsVisible("FrmCantidad");
    case GameWindow::Message: return windows.IsVisible("frmMSG");
    case GameWindow::Statistics: return windows.IsVisible("frmEstadisticas");
    case GameWindow::Smith: return windows.IsVisible("frmHerrero");
    case GameWindow::Carpenter: return windows.IsVisible("frmCarp");
  }
  return false;
}

// Only Options, Search and Amount can be opened from here, and Amount opens modal. Every other
// window is ignored.
void MainWindowInputHost::ShowWindow(GameWindow w) {
  WindowManager& windows = main_.Windows();
  switch (w) {
    case GameWindow::Options: windows.Show(kOptionsWindow); return;
    case GameWindow::Search: windows.Show("frmBuscar"); return;
    case GameWindow::Amount: windows.Show("FrmCantidad", ShowMode::Modal); return;
    default: return;
  }
}

// The safety indicator is drawn with the inventory tab only.
bool MainWindowInputHost::SafetyIconVisible() const { return main_.Panel().tab == PanelTab::Inventory; }

// Message n comes from the services' predefined message table.
std::string MainWindowInputHost::PredefinedMessage(int n) const { return main_.Services().messages.Message(n); }

// With no clock, reports are always allowed. Otherwise reports_ decides from the current time in
// milliseconds.
bool MainWindowInputHost::PhotoReportAllowed() {
  const GameContext& game = main_.Services().game;
  return game.clock == nullptr || reports_.Allowed(game.clock->NowMs());
}

// Without a character list or a clock there is nothing to report, so nullopt is returned.
std::optional<std::string> MainWindowInputHost::TakePhotoReport() {
  GameContext& game = main_.Services().game;
  if (!game.chars || !game.clock) return std::nullopt;
  MapCharacterWorld world(game);
  return reports_.Take(*game.chars, world, game.clock->NowMs());
}

void MainWindowInputHost::FocusInventoryOrSpells() { main_.Services().keyboard.SetFocus(InputFocus::InventoryOrSpells); }

// ---- frmMain ------------------------------------------------------------------

frmMain::frmMain(MainWindow& main)
    : Form(std::string(kMainWindow), UiRect{0, 0, kClientWidth, kClientHeight}, "\\RECURSOS\\Principal.jpg"),
      main_(main),
      s_(main.Services()),
      panel_(main.Panel()) {}

// Creates every button at a fixed window position. The two spell-move arrows share one name: up
// takes index 1 and down takes index 0.
void frmMain::Form_Load() {
  InitButton(CmdLanzar, "CmdLanzar", {572, 318, 92, 24}, "Lanzar");
  InitButton(cmdINFO, "cmdINFO", {670, 318, 92, 24}, "Info");
  InitButton(cmdMoverHechiUp, Indexed("cmdMoverHechi", 1), {768, 150, 24, 24}, "^");
  InitButton(cmdMoverHechiDown, Indexed("cmdMoverHechi", 0), {768, 178, 24, 24}, "v");
  // Two rows of framed buttons, each as wide as its caption needs.
  InitButton(imgOpciones, "imgOpciones", {566, 544, 68, 22}, "Opciones");
  InitButton(imgEstadisticas, "imgEstadisticas", {636, 544, 50, 22}, "Skills");
  InitButton(imgClanes, "imgClanes", {688, 544, 56, 22}, "Clanes");
  InitButton(partyButton, "ImagePARTY", {746, 544, 50, 22}, "Party", false, false);
  InitButton(marketButton, "Image1", {566, 570, 68, 22}, "Mercado");
  InitButton(questsButton, "ImageQUest", {636, 570, 78, 22}, "Quests");
  InitButton(rankingButton, "Image2", {716, 570, 80, 22}, "Ranking");
  InitButton(imgAsignarSkill, "imgAsignarSkill", {700, 44, 20, 18}, "+", false, false);
  InitButton(imgPMSG, "imgPMSG", {10, 574, 60, 20}, "Party");
  InitButton(CMSG, "CMSG", {74, 574, 60, 20}, "Clan");
  InitButton(Minimizar, "Minimizar", {752, 4, 20, 18}, "_");
  InitButton(Cerrar, "Cerrar", {776, 4, 20, 18}, "X");
}

// The world tables are taken first, so the grid and spell list drawn below already show this
// frame's state.
void frmMain::DrawBody(FormCanvas& ui) {
  main_.TakeWorldTables();
  main_.PollSkills();
  // The panel's plain look when there is no picture for the window: the
  // world view stays clear so the engine's frame shows through.
  if (!Windows().Pictures().Load(Background())) {
    // The four strips below paint the panel around the world view and leave the view itself
    // unpainted.
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ImVec2 o = ImGui::GetWindowPos();
    const UiRect& v = kMainViewShp;
    const auto fill = [&](float x0, float y0, float x1, float y1) {
      dl->AddRectFilled(ImVec2(o.x + x0, o.y + y0), ImVec2(o.x + x1, o.y + y1), kPanelFill);
    };
    // Above the view, across the whole width.
    fill(0, 0, kClientWidth, v.y);
    // Below the view, down to the client's bottom edge.
    fill(0, v.y + v.h, kClientWidth, kClientHeight);
    // Left of the view, between its top and bottom.
    fill(0, v.y, v.x, v.y + v.h);
    // Right of the view, out to the client's right edge.
    fill(v.x + v.w, v.y, kClientWidth, v.y + v.h);
    dl->AddRect(Screen(v), ImVec2(o.x + v.x + v.w, o.y + v.y + v.h), kPanelEdge);
    // The divider between the world side and the status panel, at x 560.
    dl->AddLine(ImVec2(o.x + 560, o.y + 4), ImVec2(o.x + 560, o.y + kClientHeight - 4), kPanelEdge);
  }
  // Every value the panel shows comes from the world picture as it is now.
  labels_ = StatusLabels(*s_.game.user);
  // A click held on the label keeps its face: the label under the pointer
  // must still be there when the button is let go.
  const auto pointer_on = [](const UiRect& r) {
    // AllowWhenBlockedByActiveItem keeps this true while a click on the label is held, so the
    // swapped label does not flip back under the pointer.
    return ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem) &&
           ImGui::IsMouseHoveringRect(Screen(r), ImVec2(Screen(r).x + r.w, Screen(r).y + r.h));
  };
  // The result decides, for this frame only, whether DrawHeader shows lblporclvl or lvllbl, and
  // whether DrawStats shows Coord or lblmapaname.
  show_percentage_ = pointer_on(kLevelPlace);
  show_coord_ = pointer_on(kMapPlace);
  // The world view's invisible button is submitted before the other controls, which the window
  // draws later.
  DrawWorldView();
  DrawConsoleAndLines(ui);
  DrawHeader(ui);
  DrawTabs(ui);
  if (panel_.tab == PanelTab::Inventory)
    DrawInventory(ui);
  else
    DrawSpells(ui);
  DrawBars(ui);
  DrawStats(ui);
  DrawButtons(ui);
  DrawStaffLabels(ui);
  // The keyboard is the main window's unless another window has taken it.
  s_.input.state.main_window_focused = ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows) ||
                                       !ImGui::IsWindowFocused(ImGuiFocusedFlags_AnyWindow);
}

void frmMain::DrawConsoleAndLines(FormCanvas& ui) {
  // A true result means the console changed, and the keyboard focus is placed again.
  if (main_.Console().Draw(Windows(), *this, "RecTxt", kRecTxt)) main_.ConsoleChanged(s_.input.host->IsClientActive());

  KeyboardInput& kb = s_.keyboard;
  // One entry per command line in a fixed order. Hidden lines leave 0, which never matches an
  // active id.
  std::array<unsigned, 3> ids{};
  std::size_t n = 0;
  const auto line = [&](std::string_view name, UiRect rect, TextLine& text, InputFocus focus, bool chat) {
    // The index is taken before the visibility return, so each line keeps its own entry even when
    // an earlier one is hidden.
    const std::size_t index = n++;
    if (!text.visible) return;
    TextBox box;
    box.text = text.text;
    // The box stops at what the line may hold, so nothing typed past it is
    // lost on Enter without a word.
    box.max_length = KeyboardInput::kChatLineMax;
    // Focus is only moved into the box while nothing is active, so a box being typed in or a held
    // control is not interrupted.
    if (kb.Focus() == focus && !ImGui::IsAnyItemActive()) ImGui::SetKeyboardFocusHere();
    const TextBoxEvents ev = ui.TextBox(name, rect, box);
    // The id of the text box just submitted, which AnotherTextBoxHasKeys compares against.
    ids[index] = ImGui::GetItemID();
    // Chat edits go through ChatLineChanged, and the box takes back what SendTxt kept. Global and
    // GM edits both go to GmLineChanged and keep the box's own text.
    if (ev.changed) {
      if (chat)
        kb.ChatLineChanged(box.text);
      else
        kb.GmLineChanged(box.text);
      // The box shows what the line kept (characters it refuses vanish).
      if (chat) text.text = kb.SendTxt().text;
      else text.text = box.text;
    }
  };
  // The chat line uses kSendTxt. The global and GM lines lie over the top of the world view at +4
  // and +28, each 22 high.
  line("SendTxt", kSendTxt, kb.SendTxt(), InputFocus::ChatLine, true);
  line("SendRmstxt", {kMainViewShp.x, kMainViewShp.y + 4, kMainViewShp.w, 22}, kb.SendRmstxt(), InputFocus::GlobalLine, false);
  line("SendGms", {kMainViewShp.x, kMainViewShp.y + 28, kMainViewShp.w, 22}, kb.SendGms(), InputFocus::GmLine, false);
  // Stored every frame, so AnotherTextBoxHasKeys sees the ids of the boxes as drawn this frame.
  main_.SetLineBoxIds(ids);
  // While the clan mode is on the chat line speaks to the clan: it is then
  // the clan's line too.
  TextLine& clan = kb.SendCMSTXT();
  // The clan line has no box of its own. It is visible and holds the chat text only while the chat
  // line is shown and clan mode is on.
  clan.visible = kb.SendTxt().visible && s_.input.state.ClanChatMode;
  clan.text = clan.visible ? kb.SendTxt().text : std::string();
  // The clan line's control record is a copy of SendTxt's, under the name SendCMSTXT.
  if (clan.visible) Alias("SendTxt", "SendCMSTXT");
}

// The view is an invisible button taking left and right clicks, recorded as an Area control.
// Pointer coordinates are passed on relative to the view and only while hovered. Example: a
// pointer at screen (300,200) over a view whose corner is at (110,60) gives px 190, py 140.
void frmMain::DrawWorldView() {
  const UiRect& v = kMainViewShp;
  ImGui::SetCursorPos(ImVec2(v.x, v.y));
  ImGui::InvisibleButton("MainViewShp", ImVec2(v.w, v.h),
                         ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight);
  Windows().Controls().Add(ControlInfo{Name(), "MainViewShp", UiRect{Screen(v).x, Screen(v).y, v.w, v.h}, {}, true}).kind =
      ControlKind::Area;
  if (!ImGui::IsItemHovered()) return;
  const ImVec2 mouse = ImGui::GetIO().MousePos;
  const int px = static_cast<int>(mouse.x - Screen(v).x);
  const int py = static_cast<int>(mouse.y - Screen(v).y);
  s_.mouse.ViewMouseMove(px, py);
  // A press of either button reaches ViewMouseDown with its number, the modifiers and the
  // position.
  for (ImGuiMouseButton b : {ImGuiMouseButton_Left, ImGuiMouseButton_Right}) {
    if (ImGui::IsMouseClicked(b)) s_.mouse.ViewMouseDown(MouseButtonOf(b), Modifiers(), px, py);
  }
  // A double click takes the place of the plain click that a release in the same frame would
  // otherwise give. A release of either button counts as a plain click.
  if (ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left))
    s_.mouse.ViewDoubleClick();
  else if (ImGui::IsMouseReleased(ImGuiMouseButton_Left) || ImGui::IsMouseReleased(ImGuiMouseButton_Right))
    s_.mouse.ViewClick();
}

// Draws copies 1 to copies-1 first in the outline colour, then copy 0 on top in the label's
// colour. For 5 copies, copies 4 to 1 sit one pixel down, up, right and left. For 3 copies they
// sit right and left. With 1 copy only the top label is drawn.
void frmMain::Outlined(FormCanvas& ui, std::string_view name, int copies, UiRect rect, Align align) {
  const StatusLabel& label = labels_.Label(name);
  // A hidden label draws nothing, its outline included.
  if (!label.visible) return;
  // Copies 1.. in the dark colour, each a pixel off, outline the top copy.
  static constexpr std::array<std::array<float, 2>, 4> kOffsets = {{{-1, 0}, {1, 0}, {0, -1}, {0, 1}}};
  for (int i = copies - 1; i >= 1; --i) {
    const auto& d = kOffsets[static_cast<std::size_t>((i - 1) % 4)];
    ui.Label(Indexed(name, i), UiRect{rect.x + d[0], rect.y + d[1], rect.w, rect.h}, label.text, kOutline, align);
  }
  ui.Label(Indexed(name, 0), rect, label.text, label.colour, align);
  // ImGui expects UTF-8, so the Cp1252 tooltip is converted before it is shown.
  if (!label.tooltip.empty() && ImGui::IsMouseHoveringRect(Screen(rect), ImVec2(Screen(rect).x + rect.w,
                                                                              Screen(rect).y + rect.h)))
    ImGui::SetTooltip("%s", Cp1252ToUtf8(label.tooltip).c_str());
}

// The name, clan and level lines, with the level area over them that answers clicks.
void frmMain::DrawHeader(FormCanvas& ui) {
  Outlined(ui, "Label8", 5, {566, 6, 184, 18}, Align::Centre);
  Outlined(ui, "lblclan", 5, {566, 24, 228, 16}, Align::Centre);
  ui.Label("lblNivel", {566, 44, 40, 18}, "Nivel:", kCaptionText);
  if (show_percentage_)
    Outlined(ui, "lblporclvl", 5, {606, 44, 80, 18});
  else
    Outlined(ui, "lvllbl", 5, {606, 44, 80, 18});
  // Label2 lies over the level: clicking tells the experience, hovering
  // shows the percentage.
  const UiRect& l = kLevelPlace;
  ImGui::SetCursorPos(ImVec2(l.x, l.y));
  // Submitted after the level labels, so the invisible button lies on top and takes the click.
  const bool level_clicked = ImGui::InvisibleButton("Label2", ImVec2(l.w, l.h));
  Windows().Controls().Add(ControlInfo{Name(), "Label2", UiRect{Screen(l).x, Screen(l).y, l.w, l.h}, {}, true}).kind =
      ControlKind::Area;
  // A click prints the experience line to the console.
  if (level_clicked) LevelLine();
  // The "+" button is drawn only while its label says it is visible, and it opens the skills
  // window.
  if (labels_.Visible("imgAsignarSkill") && ui.Button(imgAsignarSkill)) main_.OpenSkills();
}

// Draws the panel picture, the two tabs and their captions. A tab caption click switches the tab
// and tells the server.
void frmMain::DrawTabs(FormCanvas& ui) {
  const bool inv = panel_.tab == PanelTab::Inventory;
  // The chosen tab is lit and open towards the panel below; the other lies
  // dark behind it.
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const auto tab = [&](const UiRect& r, bool chosen) {
    const ImVec2 p = Screen(r), q(p.x + r.w, p.y + r.h);
    // Corner radius 4, with only the top corners rounded.
    dl->AddRectFilled(p, q, chosen ? kTabChosen : kTabOther, 4.0f, ImDrawFlags_RoundCornersTop);
    dl->AddRect(p, q, chosen ? kTabChosenEdge : kPanelEdge, 4.0f, ImDrawFlags_RoundCornersTop);
    // Worked numbers: a tab at y 124 that is 22 high has q.y at 146, so this line is at 145. That
    // is the same row as the base line drawn across the panel, so the chosen tab covers the base
    // line under it and opens into the panel.
    if (chosen) dl->AddLine(ImVec2(p.x + 1, q.y - 1), ImVec2(q.x - 1, q.y - 1), kTabChosen, 2.0f);
  };
  // InvEqu: the panel's picture behind the tabs, the grid and the spell list.
  const UiRect back{566, 120, 230, 250};
  // The picture follows the open tab.
  const std::string picture = inv ? "\\Recursos\\Centroinventario.JPG" : "\\Recursos\\Centrohechizos.JPG";
  if (const Picture p = Windows().Pictures().Load(picture))
    dl->AddImage(p.texture, Screen(back), ImVec2(Screen(back).x + back.w, Screen(back).y + back.h));
  // Recorded as a control even when its picture fails to load.
  Windows().Controls().Add(ControlInfo{Name(), "InvEqu", UiRect{Screen(back).x, Screen(back).y, back.w, back.h},
                                       picture, true}).kind = ControlKind::Picture;
  // Over the panel but off the grid, with no button held, an item dragged
  // out of the grid no longer drops: only a release over the view does.
  const auto over = [](const UiRect& r) {
    return ImGui::IsMouseHoveringRect(Screen(r), ImVec2(Screen(r).x + r.w, Screen(r).y + r.h));
  };
  // Reported only while this window is hovered, the pointer is over the panel but not the grid,
  // and no mouse button is held.
  if (ImGui::IsWindowHovered() && over(back) && !over(kPicInv) && !ImGui::IsAnyMouseDown())
    s_.inventory_input.HoverOutsideGrid();
  // The two tabs, side by side above the grid.
  const UiRect inv_tab{572, 124, 108, 22}, spell_tab{684, 124, 108, 22};
  // The base line the tabs stand on, across the panel at y 145.
  dl->AddLine(Screen({566, 145, 0, 0}), Screen({796, 145, 0, 0}), kTabChosenEdge);
  tab(inv_tab, inv);
  tab(spell_tab, !inv);
  const Colour chosen_text{255, 230, 150}, other_text{150, 136, 110};
  // The caption's click area inside a tab: 14 in from the left and 2 from the right. Example: the
  // inventory tab {572,124,108,22} gives {586,125,92,20}.
  const auto inside = [](const UiRect& r) { return UiRect{r.x + 14, r.y + 1, r.w - 16, r.h - 2}; };
  if (ClickSound(ui.ClickLabel("Label4", inside(inv_tab), "Inventario", inv ? chosen_text : other_text)))
    ShowInventoryTab();
  if (ClickSound(ui.ClickLabel("Label7", inside(spell_tab), "Hechizos", inv ? other_text : chosen_text)))
    ShowSpellsTab();
}

// Paints the grid, records a text summary of it as a control, and passes the pointer to the
// inventory input while it is over the grid. It then draws the two safety indicators and their
// switches.
void frmMain::DrawInventory(FormCanvas& ui) {
  clsGrapchicalInventory* inv = s_.input.inventory;
  const UiRect& r = kPicInv;
  // A frame 2 pixels wider than the grid on each side.
  ui.Panel({r.x - 2, r.y - 2, r.w + 4, r.h + 4});
  ImGui::SetCursorPos(ImVec2(r.x, r.y));
  // The invisible button covers the grid, so its clicks are not taken as clicks on the window.
  ImGui::InvisibleButton("picInv", ImVec2(r.w, r.h), ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight);
  std::string summary;
  if (inv) {
    const ImVec2 origin = Screen(r);
    ImGuiInventoryPainter painter(origin.x, origin.y, s_.draw_grh, /*clear_background=*/true);
    inv->DrawInventory(painter);
    // What the grid holds, for whoever reads the controls: "name xamount" per
    // filled cell.
    for (int slot = 1; slot <= inv->MaxObjs(); ++slot) {
      // Cells with an object index of 0 or less are empty and left out.
      if (inv->ObjIndex(slot) <= 0) continue;
      if (!summary.empty()) summary += "; ";
      summary += inv->ItemName(slot) + " x" + std::to_string(inv->Amount(slot));
    }
    // Input only while the grid is hovered. Positions are relative to the grid, and MouseMove is
    // told whether the right button is held.
    if (ImGui::IsItemHovered()) {
      const ImVec2 m = ImGui::GetIO().MousePos;
      const int px = static_cast<int>(m.x - Screen(r).x), py = static_cast<int>(m.y - Screen(r).y);
      for (ImGuiMouseButton b : {ImGuiMouseButton_Left, ImGuiMouseButton_Right}) {
        if (ImGui::IsMouseClicked(b)) s_.inventory_input.MouseDown(MouseButtonOf(b), px, py);
        if (ImGui::IsMouseReleased(b)) s_.inventory_input.MouseUp(MouseButtonOf(b), px, py);
      }
      s_.inventory_input.MouseMove(ImGui::IsMouseDown(ImGuiMouseButton_Right), px, py);
      if (ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) s_.inventory_input.DoubleClick();
      if (!inv->Tooltip().empty()) ImGui::SetTooltip("%s", Cp1252ToUtf8(inv->Tooltip()).c_str());
    }
  }
  ControlInfo& grid =
      Windows().Controls().Add(ControlInfo{Name(), "picInv", UiRect{Screen(r).x, Screen(r).y, r.w, r.h}, summary, true});
  grid.kind = ControlKind::ItemGrid;
  // Slot rectangles can be worked out only when there is an inventory to ask.
  if (inv) grid.slots = GridSlots(*inv, Screen(r).x, Screen(r).y);

  // The two indicator boxes: empty while the safety is on and dragging
  // allowed, "X" otherwise.
  // The first box is the safety's status icon picSM(1), which says in its
  // tooltip how the safety stands.
  const UiRect safety_box{572, 348, 18, 18};
  // Both indicator boxes get an outline. The text inside them comes from the labels.
  for (const UiRect& box : {safety_box, UiRect{594, 348, 18, 18}}) {
    const ImVec2 p = Screen(box);
    ImGui::GetWindowDrawList()->AddRect(p, ImVec2(p.x + box.w, p.y + box.h), kPanelEdge);
  }
  // The safety icon is recorded as a picture control carrying its tooltip text, whether or not the
  // tooltip is empty.
  const StatusLabel& safety_icon = labels_.Label("picSM(1)");
  Windows().Controls().Add(ControlInfo{Name(), "picSM(1)",
                                       UiRect{Screen(safety_box).x, Screen(safety_box).y, safety_box.w, safety_box.h},
                                       safety_icon.tooltip, true}).kind = ControlKind::Picture;
  // A click on the first box's text asks the server to toggle the safety.
  if (ClickSound(ui.ClickLabel("IconoSeg", {576, 348, 14, 18}, labels_.Text("IconoSeg"), Colour{255, 60, 60})))
    msg::SafetySwitch(*s_.game.outgoing);
  // IsItemHovered refers to the last item, the IconoSeg label just drawn. The safety tooltip
  // therefore shows over that label.
  if (!safety_icon.tooltip.empty() && ImGui::IsItemHovered())
    ImGui::SetTooltip("%s", Cp1252ToUtf8(safety_icon.tooltip).c_str());
  if (ClickSound(ui.ClickLabel("IconosegD", {598, 348, 14, 18}, labels_.Text("IconosegD"), Colour{255, 60, 60})))
    msg::DragSafetySwitch(*s_.game.outgoing);
  // This caption sends "/ONLINE" through the chat parser, and no click sound plays.
  if (ui.ClickLabel("Label6", {618, 348, 140, 18}, "Seguro / Drag", kCaptionText))
    ParseChatLine(s_.game, "/ONLINE");
}

// The spell list and the buttons that act on its selected row.
void frmMain::DrawSpells(FormCanvas& ui) {
  ui.ListBox("hlst", {572, 150, 192, 162}, panel_.hlst);
  if (ui.Button(CmdLanzar)) CastSpell();
  if (ui.Button(cmdINFO)) SpellInfo();
  if (ui.Button(cmdMoverHechiUp)) MoveSpell(true);
  if (ui.Button(cmdMoverHechiDown)) MoveSpell(false);
}

// Five rows, at y 374, 396, 418, 440 and 462. Each has a caption, a 12-high bar framed at y+3, and
// an outlined value at x 716.
void frmMain::DrawBars(FormCanvas& ui) {
  ImDrawList* dl = ImGui::GetWindowDrawList();
  float y = 374;
  int n = 0;
  for (const BarRow& row : kBars) {
    ui.Label(Indexed("lblBarra", n++), {566, y, 50, 18}, row.caption, kCaptionText);
    const UiRect frame{618, y + 3, StatusPanel::kBarWidth, 12};
    const ImVec2 p = Screen(frame);
    dl->AddRectFilled(p, ImVec2(p.x + frame.w, p.y + frame.h), kBarBack);
    const float w = labels_.BarWidth(row.bar);
    // A width of 0 or less draws only the background and the frame.
    if (w > 0) dl->AddRectFilled(p, ImVec2(p.x + w, p.y + frame.h), row.colour);
    dl->AddRect(p, ImVec2(p.x + frame.w, p.y + frame.h), kPanelEdge);
    // The recorded bar covers only the filled part. Its text is that width rounded: 37.6 gives
    // "38".
    Windows().Controls().Add(
        ControlInfo{Name(), row.bar, UiRect{p.x, p.y, w, frame.h}, std::to_string(static_cast<int>(w + 0.5f)), true})
        .kind = ControlKind::Bar;
    Outlined(ui, row.value, 5, {716, y, 80, 18}, Align::Centre);
    y += 22;
  }
}

// Gold, strength, agility, the four equipment lines, and the place shared by the map name and the
// coordinates.
void frmMain::DrawStats(FormCanvas& ui) {
  DrawGold(ui);
  ui.Label("lblFuerza", {566, 84, 60, 18}, "Fuerza:", kCaptionText);
  Outlined(ui, "lblStrg", 1, {626, 84, 30, 18});
  ui.Label("lblAgilidad", {664, 84, 60, 18}, "Agilidad:", kCaptionText);
  Outlined(ui, "lblDext", 1, {724, 84, 30, 18});
  // Single values: their one label answers to the plain name too.
  for (const char* single : {"GldLbl", "lblStrg", "lblDext"}) Alias(Indexed(single, 0), single);

  ui.Label("lblArm", {566, 486, 40, 16}, "Arm:", kCaptionText);
  Outlined(ui, "lblarmor", 3, {610, 486, 66, 16});
  ui.Label("lblCas", {680, 486, 40, 16}, "Cas:", kCaptionText);
  Outlined(ui, "lblhelm", 3, {724, 486, 66, 16});
  ui.Label("lblArma", {566, 502, 44, 16}, "Arma:", kCaptionText);
  Outlined(ui, "lblWeapon", 3, {610, 502, 66, 16});
  ui.Label("lblEsc", {680, 502, 40, 16}, "Esc:", kCaptionText);
  Outlined(ui, "lblShielder", 3, {724, 502, 66, 16});

  // The map name and the coordinates share a place: the coordinates while
  // the pointer is on it.
  // The hidden one stays addressable at the shared place: a script's or a
  // test's pointer going there brings it up.
  const StatusLabel& coord = labels_.Label("Coord");
  // Both labels are read each frame, so whichever one is hidden can still be recorded with its
  // current text.
  const StatusLabel& map_name = labels_.Label("lblmapaname");
  if (show_coord_) {
    // A single click prints a hint, and a double click opens the world map.
    const bool clicked = ClickSound(ui.ClickLabel("Coord", kMapPlace, coord.text, coord.colour));
    switch (DoubleClickControl(clicked, coord_second_click_)) {
      case DoubleClickPart::Single: Print("Presiona doble click para abrir el mapa del mundo.", 0, 200, 200); break;
      case DoubleClickPart::Double: Windows().Show(kWorldMapWindow); break;
      case DoubleClickPart::None: break;
    }
    // The map name is recorded at the same place and with its own text, though only the
    // coordinates are drawn.
    Alias("Coord", "lblmapaname", map_name.text);
  } else {
    // A click on the map name does nothing itself. It only makes the label a clickable control.
    ui.ClickLabel("lblmapaname", kMapPlace, map_name.text, map_name.colour);
    Alias("lblmapaname", "Coord", coord.text);
  }
  ui.Label("lblFPSCaption", {500, 574, 30, 20}, "FPS:", kCaptionText, Align::Right);
  // A click on the FPS value opens the duel window.
  if (ui.ClickLabel("lblFPS", {532, 574, 26, 20}, panel_.fps_text, kValueText)) Windows().Show(kDuelWindow);
}

// The coins and the word beside them both pick the gold to drop.
void frmMain::DrawGold(FormCanvas& ui) {
  // The coin picture is an invisible button with the gold graphic drawn over it. Drawing is
  // skipped when no draw function is set.
  const UiRect coins{566, 62, 22, 22};
  ImGui::SetCursorPos(ImVec2(coins.x, coins.y));
  const bool coins_clicked = ImGui::InvisibleButton("DropGold", ImVec2(coins.w, coins.h));
  if (s_.draw_grh) s_.draw_grh(kGoldGraphic, Screen(coins).x, Screen(coins).y, coins.w, coins.h);
  Windows().Controls().Add(ControlInfo{Name(), "DropGold", UiRect{Screen(coins).x, Screen(coins).y, coins.w, coins.h},
                                       "Oro", true}).kind = ControlKind::Area;
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", "Tirar oro");
  const bool label_clicked = ui.ClickLabel("lblDropGold", {590, 64, 30, 18}, "Oro:", kCaptionText);
  // One call even when the picture and the word are both reported clicked in the same frame.
  if (coins_clicked || label_clicked) s_.inventory_input.DropGoldClicked();
  Outlined(ui, "GldLbl", 1, {622, 64, 94, 18});
}

// Records a copy of a control already drawn this frame under another name, with different text if
// given. Nothing is recorded when `drawn` is not found.
void frmMain::Alias(const std::string& drawn, std::string_view alias, std::optional<std::string> text) {
  const ControlInfo* info = Windows().Controls().Find(Name(), drawn);
  if (!info) return;
  ControlInfo copy = *info;
  copy.name = std::string(alias);
  if (text) copy.text = std::move(*text);
  Windows().Controls().Add(std::move(copy));
}

void frmMain::DrawButtons(FormCanvas& ui) {
  GameContext& g = s_.game;
  if (ui.Button(imgOpciones)) Windows().Show(kOptionsWindow);
  if (ui.Button(imgEstadisticas)) main_.OpenSkills();
  if (ui.Button(imgClanes)) {
    // Any open clan leader window is dropped before the clan panel request goes out.
    Windows().Unload(kClanLeaderWindow);
    msg::AskClanPanel(*g.outgoing);
  }
  // Party and market buttons only send a request. What opens comes from the server's answer.
  if (ui.Button(partyButton)) msg::PartyCommand(*g.outgoing, 1);
  if (ui.Button(marketButton)) msg::MarketListRequest(*g.outgoing);
  // Quests and Ranking act on a double click; a single one says so.
  switch (DoubleClickControl(ui.Button(questsButton), quests_second_click_)) {
    // The hint prints on the first click; the quest request goes out on the double click.
    case DoubleClickPart::Single: Print("Presiona doble click para ver la informaci\xF3n de tus quests.", 0, 200, 200); break;
    case DoubleClickPart::Double: msg::QuestList(*g.outgoing); break;
    case DoubleClickPart::None: break;
  }
  // The ranking button's DoubleClickControl gets its own pending flag.
  switch (DoubleClickControl(ui.Button(rankingButton), ranking_second_click_)) {
    case DoubleClickPart::Single: Print("Presiona doble click para abrir el Ranking de Personajes.", 0, 200, 200); break;
    case DoubleClickPart::Double: Windows().Show(kRankingWindow); break;
    case DoubleClickPart::None: break;
  }
  // These switch the chat modes, and the buttons' captions change with them.
  if (ui.Button(imgPMSG)) SwitchPartyChat();
  if (ui.Button(CMSG)) SwitchClanChat();
  // lblMinimizar is the label over the minimise picture: the same place.
  if (ui.Button(Minimizar) && s_.minimise) s_.minimise();
  // The minimise button is recorded a second time as lblMinimizar, with the text "_".
  Alias("Minimizar", "lblMinimizar", std::string("_"));
  if (ui.Button(Cerrar)) AskClose();
}

// Lays the staff labels out left to right from x 140. Each is its text width plus 4, followed by a
// 10-pixel gap. The gap is kept even for hidden labels: a hidden 50-wide label still moves the
// next one from 140 to 200.
void frmMain::DrawStaffLabels(FormCanvas& ui) {
  const Colour gm{255, 200, 60};
  // Each label as wide as its text, with a gap before the next.
  float x = 140;
  const auto label = [&](const char* name, std::string_view text) {
    // The width is measured on the UTF-8 form, which is how ImGui draws it.
    const float w = ImGui::CalcTextSize(Cp1252ToUtf8(text).c_str()).x + 4;
    const bool shown = labels_.Visible(name);
    // A hidden label is never drawn, so it can never be clicked.
    const bool clicked = shown && ui.ClickLabel(name, {x, 574, w, 20}, text, gm);
    x += w + 10;
    return clicked;
  };
  if (label("Labelgm4", "Panel 1")) Windows().Show(kGmPanelWindow);
  if (label("Labelgm44", "Panel 2")) Windows().Show(kGmPanel2Window);
  // These two act as typed chat commands do.
  if (label("Label1", "Invisible")) ParseChatLine(s_.game, "/invisible");
  if (label("Labelgm3", "Cr de 5 Seg")) ParseChatLine(s_.game, "/cr 5");
  if (label("Label5", "Trabajo")) msg::WorkingList(*s_.game.outgoing);
}

// Returns its input unchanged, so it can wrap any click test.
bool frmMain::ClickSound(bool clicked) {
  if (clicked) Windows().Sound().PlayWaveFile(kClick);
  return clicked;
}

void frmMain::Print(std::string_view text, std::uint8_t r, std::uint8_t g, std::uint8_t b, bool bold) {
  // The bold flag is passed through; the last flag is always false from here.
  s_.game.console->ConsoleAppend(text, r, g, b, bold, false);
}

// Tells the server about the switch with code 2, no slot, and the pointer's position.
void frmMain::ShowInventoryTab() {
  panel_.tab = PanelTab::Inventory;
  const ImVec2 m = ImGui::GetIO().MousePos;
  msg::PanelTabSwitch(*s_.game.outgoing, 2, kNoSlot, static_cast<std::int32_t>(m.x), static_cast<std::int32_t>(m.y));
}

void frmMain::ShowSpellsTab() {
  panel_.tab = PanelTab::Spells;
  // A selected item outside 1..30, including 0 and the case with no grid, is sent as 255. Example:
  // 31 gives 255, and 12 gives 12.
  const int selected = s_.input.inventory ? s_.input.inventory->SelectedItem() : 0;
  const int slot = selected >= kFirstSlot && selected <= kLastSlot ? selected : kNoSlot;
  const ImVec2 m = ImGui::GetIO().MousePos;
  msg::PanelTabSwitch(*s_.game.outgoing, 1, static_cast<std::uint8_t>(slot), static_cast<std::int32_t>(m.x),
                      static_cast<std::int32_t>(m.y));
}

// The checks run in order. An empty row returns silently. Outside combat stance a message is
// printed. A missing row, "(None)", no timers, or the cast timer not ready all return silently. A
// dead character gets a message. Only then do the cast and the skill use go out.
void frmMain::CastSpell() {
  const std::string* row = panel_.hlst.Selected();
  if (row && *row == kEmptySpell) return;
  const UserState& user = *s_.game.user;
  const TextStyle& info = ConsoleStyles[static_cast<std::size_t>(ConsoleStyleId::Info)];
  if (!user.CombatStance) {
    s_.game.console->ConsoleAppend("\xA1\xA1No puedes lanzar hechizos si no estas en modo combate!!", info);
    return;
  }
  if (!row || *row == kNoSpell || !s_.input.timers || !s_.input.timers->Check(ActionTimer::kCast, false)) return;
  if (user.Dead != 0) {
    s_.game.console->ConsoleAppend("\xA1\xA1" "Est\xE1s muerto!!", info);
    return;
  }
  // The server numbers spells from 1, so list row 0 is sent as 1.
  msg::CastSpell(*s_.game.outgoing, static_cast<std::uint8_t>(panel_.hlst.ListIndex + 1));
  msg::UseSkill(*s_.game.outgoing, 1);
}

// Needs a selected row. The row is sent 1-based, as for casting.
void frmMain::SpellInfo() {
  if (panel_.hlst.Selected())
    msg::SpellDescription(*s_.game.outgoing, static_cast<std::uint8_t>(panel_.hlst.ListIndex + 1));
}

// Works only on the spells tab with a row selected. Example: row 0 moved up gives other -1, and
// nothing happens.
void frmMain::MoveSpell(bool up) {
  ListBox& list = panel_.hlst;
  if (panel_.tab != PanelTab::Spells || !list.Selected()) return;
  const int row = list.ListIndex;
  const int other = up ? row - 1 : row + 1;
  if (other < 0 || other >= static_cast<int>(list.items.size())) return;
  // The request is sent first. The rows are then swapped locally and the selection follows the
  // moved row, so it stays on the same spell.
  msg::SpellMove(*s_.game.outgoing, up, static_cast<std::uint8_t>(row + 1));
  std::swap(list.items[static_cast<std::size_t>(row)], list.items[static_cast<std::size_t>(other)]);
  list.ListIndex = other;
}

// Prints the level and experience line. Above kMaxExperienceLevel it prints only the banner.
void frmMain::LevelLine() {
  const UserState& u = *s_.game.user;
  const std::string level = std::to_string(u.Level);
  if (u.Level > kMaxExperienceLevel) {
    Print("Nivel: " + level + " ^\\\\\\\\\\\\M\xE1ximo///////^", 0, 200, 200);
    return;
  }
  // A level without a next step (0 from the server) shows 0 % rather than
  // dividing by it.
  const std::string percent =
      u.ExpToNext > 0 ? RoundedRatioText(std::int64_t{u.Experience} * 100, u.ExpToNext, 2) : std::string("0");
  Print("Nivel: " + level + " Experiencia: " + FormatThousands(u.Experience) + "/" + FormatThousands(u.ExpToNext) +
            " (" + percent + "%)",
        0, 240, 240);
}

// Toggles party chat mode and the picture path kept for it, prints the new state, and marks the
// caption with "*" while the mode is on.
void frmMain::SwitchPartyChat() {
  MainInputState& st = s_.input.state;
  if (st.PartyChatMode) {
    st.PartyChatMode = false;
    pmsg_picture_.clear();
    Print("Dejas de ser escuchado por tu party. ", 255, 200, 200);
  } else {
    st.PartyChatMode = true;
    pmsg_picture_ = "\\Recursos\\Pmsg.jpg";
    Print("Todo lo que digas sera escuchado por tu party. ", 255, 200, 200);
  }
  imgPMSG.SetCaption(st.PartyChatMode ? "Party *" : "Party");
}

// Membership is read from the character's name: the player is in a clan only when the name holds
// '<'.
void frmMain::SwitchClanChat() {
  MainInputState& st = s_.input.state;
  const UserState& user = *s_.game.user;
  // The index is checked before At is called on it.
  const bool in_clan = s_.game.chars && IsValidCharIndex(user.CharIndex) &&
                       s_.game.chars->At(user.CharIndex).Name.find('<') != std::string::npos;
  if (!in_clan) {
    Print("\xA1No perteneces a ning\xFAn clan!", 0, 200, 200);
    // ClanChatOnce is reset only while clan mode is off.
    if (!st.ClanChatMode) st.ClanChatOnce = false;
    return;
  }
  // The mode flips only for a clan member. Turning it on also clears ClanChatOnce.
  st.ClanChatMode = !st.ClanChatMode;
  if (st.ClanChatMode) {
    st.ClanChatOnce = false;
    cmsg_picture_ = "\\Recursos\\CMSG.jpg";
    Print("Todo lo que digas sera escuchado por tu clan.", 0, 200, 200);
  } else {
    Print("Dejas de ser escuchado por tu clan. ", 0, 200, 200);
    cmsg_picture_.clear();
  }
  CMSG.SetCaption(st.ClanChatMode ? "Clan *" : "Clan");
}

void frmMain::AskClose() {
  // The window may be gone when the answer comes; the loop's end is not.
  std::function<void()> end = s_.end_main_loop;
  // The lambda captures a copy of the end function and not this. Answering yes runs it only when
  // it is set.
  Windows().AskYesNo("\xBF" "Desea cerrar Quorvane KV?", "Quorvane KV", [end](bool yes) {
    if (yes && end) end();
  });
}

}  // namespace qv::ui
