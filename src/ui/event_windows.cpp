/*
 * Implements three event windows: the tournament panel, the player's bet window and the game
 * master's bet window. Each one draws its controls every frame from the party layout boxes. They
 * turn button presses into outgoing messages through the checks in event_rules, and a refusal is
 * shown as a message box with the window's caption instead of a message. Refill copies what the
 * server has put in the user's events table into the window's lists. The panel has two pages, the
 * event form and the invasion form, and the invasions_shown flag switches between them.
 */
#include "ui/event_windows.h"

#include <variant>

#include "net/client_messages.h"
#include "ui/game_lists.h"
#include "ui/party_layout.h"
#include "ui/party_rules.h"
#include "ui/window_manager.h"

namespace qv::ui {
namespace {

namespace L = party_layout;

// Converts an integer layout box into a float rectangle.
constexpr UiRect R(L::Box b) {
  return {static_cast<float>(b.x), static_cast<float>(b.y), static_cast<float>(b.w), static_cast<float>(b.h)};
}
// Gives the i-th box of a column: the box moved by i*step through Box::Down.
constexpr UiRect Row(L::Box b, int i, int step) { return R(b.Down(i * step)); }

constexpr Colour kCaption{236, 220, 170};
constexpr Colour kValue{255, 255, 255};
// Shown for a running-event slot whose kind is 0. The code also checks for this text to refuse
// acting on such a slot.
constexpr const char* kEmptyEvent = "Vacio";

// Builds indexed control names such as "chkClass(3)".
std::string Indexed(const char* name, int i) { return std::string(name) + "(" + std::to_string(i) + ")"; }

void Fill(ComboBox& combo, const std::vector<std::string>& entries, int chosen) {
  combo.Clear();
  for (const std::string& e : entries) combo.AddItem(e);
  // Fill replaces all entries. A chosen index of -1 leaves nothing selected.
  combo.ListIndex = chosen;
}

}  // namespace

void RegisterEventWindows(WindowManager& windows, GameContext& game) {
  // Each factory captures game by reference, so game has to outlive every window made from it.
  windows.Register("frmPanelTorneo", [&game] { return std::make_unique<EventPanelWindow>(game); });
  windows.Register("FrmApuestas", [&game] { return std::make_unique<BetWindow>(game); });
  windows.Register("FrmApuestasGM", [&game] { return std::make_unique<BetMasterWindow>(game); });
}

// ---- frmPanelTorneo ------------------------------------------------------------

EventPanelWindow::EventPanelWindow(GameContext& game)
    : SocialForm(game, "frmPanelTorneo", R(L::kEventPanel.window), "TORNEOS") {
  txtRojas.text = "0";
  txtRojas.digits_only = true;
  txtRojas.max_length = 5;
  // The prize box is left open to any text because it holds the "object-amount" form with a dash.
  txtObjPremio.text = "0";
  txtInvasion.digits_only = true;
  txtInvasion.max_length = 3;
  txtMap.digits_only = true;
  txtMap.max_length = 4;
  EnableDragging();
}

void EventPanelWindow::Form_Load() {
  const L::EventPanelLayout& l = L::kEventPanel;
  // Fills the nine combos in EventCombo order with their initial picks.
  for (int c = 0; c < kEventComboCount; ++c)
    Fill(combos[static_cast<std::size_t>(c)], EventComboEntries(static_cast<EventCombo>(c)),
         EventComboInitial(static_cast<EventCombo>(c)));
  InitButton(cmbCrear, "cmbCrear", R(l.create), "OK!");
  InitButton(cmdInvasiones, "cmdInvasiones", R(l.invasions), "PANEL DE INVASIONES");
  InitButton(Command1, "Command1", R(l.running), "Solicitar eventos en curso");
  InitButton(Command2, "Command2", R(l.open_invasion), "ABRIR");
  InitButton(cmdAtras, "cmdAtras", R(l.back), "IR ATRAS");
}

void EventPanelWindow::Refill() {
  const EventsTable& e = User();
  // The running list is filled again only when it changed: an event's
  // details arriving keep the entry chosen.
  std::vector<std::string> running;
  // Every slot, empty ones included, gets an entry, so the list position plus one stays the
  // server's slot number.
  for (int kind : e.RunningEvents) running.push_back(kind == 0 ? kEmptyEvent : std::string(EventKindName(kind)));
  // The list is rebuilt only when its text differs, so an update that only brings an event's
  // details keeps the player's selection.
  if (running != cmbModalityCurso.items) {
    cmbModalityCurso.Clear();
    for (std::string& entry : running) cmbModalityCurso.AddItem(std::move(entry));
  }
  lstUsers.Clear();
  // The entrant list is always rebuilt from the current running event.
  for (const std::string& n : e.RunningEvent.EntrantNames) lstUsers.AddItem(n);
}

void EventPanelWindow::Create() {
  EventForm f;
  // Takes only the indexes; CheckEventForm reads the values from the shared entry lists, so both
  // have to come from EventComboEntries.
  for (int c = 0; c < kEventComboCount; ++c) f.chosen[c] = combos[static_cast<std::size_t>(c)].ListIndex;
  f.mqp_prize = cmbMqpPremio.ListIndex;
  f.gold_prize = cmbOroPremio.ListIndex;
  f.give_pot = chkAcum;
  f.items_allowed = chkItem;
  f.winner_stays = chkGanadorSigue;
  f.red_potions = txtRojas.text;
  f.prize_object = txtObjPremio.text;
  std::copy(std::begin(chkClass), std::end(chkClass), f.classes);
  std::copy(std::begin(chkFaccion), std::end(chkFaccion), f.factions);
  const auto checked = CheckEventForm(f);
  // On refusal the message box is shown and nothing is sent.
  if (const auto* refusal = std::get_if<std::string>(&checked)) return Windows().MsgBox(*refusal, Caption());
  msg::TournamentCreate(Out(), std::get<msg::TournamentSettings>(checked));
}

void EventPanelWindow::RunningChosen() {
  const std::string* entry = cmbModalityCurso.Selected();
  // Nothing is requested for an unselected or empty slot.
  if (!entry || *entry == kEmptyEvent) {
    Windows().MsgBox("No se puede ver la informaci\xF3n del evento que seleccionaste.", Caption());
    return;
  }
  // Slots are sent 1-based.
  msg::TournamentModeInfo(Out(), static_cast<msg::Byte>(cmbModalityCurso.ListIndex + 1));
}

void EventPanelWindow::OpenInvasion() {
  const std::int64_t invasion = LeadingNumber(txtInvasion.text), map = LeadingNumber(txtMap.text);
  // Any empty field or zero number returns without a message box or a message.
  if (txtName.text.empty() || txtDesc.text.empty() || invasion == 0 || map == 0) return;
  // Caps the invasion number to a byte and the map number to 16 bits before sending.
  msg::TournamentGMAction(Out(), txtName.text, txtDesc.text, static_cast<msg::Byte>(std::min<std::int64_t>(invasion, 255)),
                          static_cast<msg::Integer>(std::min<std::int64_t>(map, 32767)));
}

void EventPanelWindow::DrawBody(FormCanvas& ui) {
  const L::EventPanelLayout& l = L::kEventPanel;
  // Closing unloads the window and stops drawing it for this frame.
  if (ui.ClickLabel("lblCerrar", R(l.close), "X", kValue)) return Windows().Unload(Name());
  // The invasion page replaces the whole event form while it is shown, and returns before any of
  // the form is drawn.
  if (invasions_shown) {
    struct Line {
      const char* caption_name;
      const char* caption;
      const char* box_name;
      TextBox* box;
    };
    const Line lines[] = {{"lblName", "Nombre:", "txtName", &txtName},
                          {"lblDesc", "Descripci\xF3n:", "txtDesc", &txtDesc},
                          {"lblInvasion", "Invasi\xF3n:", "txtInvasion", &txtInvasion},
                          {"lblMap", "Mapa:", "txtMap", &txtMap}};
    int row = 0;
    for (const Line& line : lines) {
      ui.Label(line.caption_name, Row(l.invasion_caption, row, l.invasion_step), line.caption, kCaption);
      ui.TextBox(line.box_name, Row(l.invasion_box, row, l.invasion_step), *line.box);
      ++row;
    }
    // ABRIR tries to open the invasion; IR ATRAS goes back to the event form without sending
    // anything.
    if (ui.Button(Command2)) OpenInvasion();
    if (ui.Button(cmdAtras)) invasions_shown = false;
    return;
  }
  // Both arrays are indexed by EventCombo, so control names and captions line up with combos.
  static constexpr const char* kComboNames[kEventComboCount] = {"cmbModality", "cmbQuotas", "cmbLvlMin",
                                                                "cmbLvlMax",   "cmbTeam",   "cmbOro",
                                                                "cmbMqp",      "cmbInit",   "cmbCancel"};
  static constexpr const char* kComboCaptions[kEventComboCount] = {
      "Modalidad:", "Cupos:", "Nivel m\xEDnimo:", "Nivel m\xE1ximo:", "Cantidad por TEAM:", "Oro inscripci\xF3n:",
      "Mqp inscripci\xF3n:", "Tiempo para comenzar:", "Tiempo para cancelar:"};
  for (int c = 0; c < kEventComboCount; ++c) {
    ui.Label(Indexed("lblCombo", c), Row(l.combo_caption, c, l.row_step), kComboCaptions[c], kCaption);
    ui.ComboBox(kComboNames[c], Row(l.combo, c, l.row_step), combos[static_cast<std::size_t>(c)]);
  }
  ui.Label("lblClases", R(l.classes_caption), "Clases permitidas", kCaption);
  for (int i = 0; i < 11; ++i) {
    // Two columns, filled row by row: class index 5 lands in column 1 of row 2. Class names are
    // numbered from 1 and faction names from 0.
    const L::Box b{l.class_box.x + (i % 2) * l.class_column, l.class_box.y + (i / 2) * l.class_step, l.class_box.w,
                   l.class_box.h};
    ui.CheckBox(Indexed("chkClass", i + 1), R(b), ClassNames[static_cast<std::size_t>(i)], chkClass[i]);
  }
  ui.Label("lblFacciones", R(l.factions_caption), "Facciones permitidas", kCaption);
  static constexpr const char* kFactions[4] = {"Criminal", "Ciudadano", "Legi\xF3n Oscura", "Armada Real"};
  for (int i = 0; i < 4; ++i) {
    const L::Box b{l.faction_box.x + (i % 2) * l.class_column, l.faction_box.y + (i / 2) * l.class_step,
                   l.faction_box.w, l.faction_box.h};
    ui.CheckBox(Indexed("chkFaccion", i), R(b), kFactions[i], chkFaccion[i]);
  }
  // The extras column uses row 0 for the checkbox and rows 1 to 4 for the fields below it.
  ui.CheckBox("chkAcum", R(l.extras_caption), "Dar poso acumulado", chkAcum);
  ui.Label("lblRojas", Row(l.extras_caption, 1, l.row_step), "Limite de rojas:", kCaption);
  ui.TextBox("txtRojas", Row(l.extras_box, 1, l.row_step), txtRojas);
  ui.Label("lblMqpPremio", Row(l.extras_caption, 2, l.row_step), "Mqp premio:", kCaption);
  ui.ComboBox("cmbMqpPremio", Row(l.extras_box, 2, l.row_step), cmbMqpPremio);
  ui.Label("lblOroPremio", Row(l.extras_caption, 3, l.row_step), "Oro premio:", kCaption);
  ui.ComboBox("cmbOroPremio", Row(l.extras_box, 3, l.row_step), cmbOroPremio);
  ui.Label("lblObjPremio", Row(l.extras_caption, 4, l.row_step), "Objeto Premio:", kCaption);
  ui.TextBox("txtObjPremio", Row(l.extras_box, 4, l.row_step), txtObjPremio);
  ui.CheckBox("chkItem", R(l.items_box), "Valen items [ORO]", chkItem);
  if (ui.Button(Command1)) msg::TournamentRunningList(Out());
  ui.Label("lblModalityCurso", R(l.running_caption), "Eventos disponibles:", kCaption);
  // When the selection changes, the details of the chosen running event are requested.
  if (ui.ComboBox("cmbModalityCurso", R(l.running_combo), cmbModalityCurso)) RunningChosen();
  const std::string* running = cmbModalityCurso.Selected();
  // The close X only appears, and only sends, for a chosen slot that is not empty.
  if (running && *running != kEmptyEvent && ui.ClickLabel("lblClose", R(l.running_close), "X", kValue))
    msg::TournamentClose(Out(), static_cast<msg::Byte>(cmbModalityCurso.ListIndex + 1));
  // The details shown are the last ones the server sent, whichever slot they came from.
  const RunningEventInfo& info = User().RunningEvent;
  ui.Label("lblQuotasCurso", Row(l.running_line, 0, l.running_step),
           "Inscriptos/Cupos: " + std::to_string(info.Entrants) + "/" + std::to_string(info.Places), kValue);
  ui.Label("lblNivelCurso", Row(l.running_line, 1, l.running_step),
           "Nivel m\xEDnimo/m\xE1ximo: " + std::to_string(info.MinLevel) + "/" + std::to_string(info.MaxLevel), kValue);
  ui.Label("lblOroCurso", Row(l.running_line, 2, l.running_step), "Oro acumulado: " + std::to_string(info.GoldPool),
           kValue);
  ui.Label("lblMqpCurso", Row(l.running_line, 3, l.running_step), "Mqp acumulado: " + std::to_string(info.CoinPool),
           kValue);
  ui.ListBox("lstUsers", R(l.entrants), lstUsers);
  // Create runs last, so the rest of the body has already been drawn this frame.
  if (ui.Button(cmbCrear)) return Create();
  if (ui.Button(cmdInvasiones)) invasions_shown = true;
}

// ---- FrmApuestas ---------------------------------------------------------------

BetWindow::BetWindow(GameContext& game)
    : SocialForm(game, "FrmApuestas", R(L::kBet.window), "\xA1" "Apuesta por tus favoritos!") {
  // Both stake boxes are limited to nine digits, so a typed amount stays below one billion.
  txtMqp.digits_only = txtGld.digits_only = true;
  txtMqp.max_length = txtGld.max_length = 9;
  EnableDragging();
}

void BetWindow::Form_Load() { InitButton(Command1, "Command1", R(L::kBet.bet), "\xA1" "APOSTAR!"); Refill(); }

void BetWindow::Refill() {
  // Pending bets are moved into the list and then cleared, so each one is added once. The list is
  // never cleared, so bets keep adding up.
  for (std::string& bet : User().BetsPending) lstApuestas.AddItem(std::move(bet));
  User().BetsPending.clear();
}

void BetWindow::Bet() {
  const auto checked = CheckBet(lstApuestas.ListIndex, txtMqp.text, txtGld.text);
  if (const auto* refusal = std::get_if<std::string>(&checked)) return Windows().MsgBox(*refusal, Caption());
  const BetChoice& c = std::get<BetChoice>(checked);
  // On a refusal nothing is sent; otherwise the checked option and stakes go out in gold-then-MqP
  // order.
  msg::BetPlace(Out(), c.option, c.gold, c.mqp);
}

void BetWindow::DrawBody(FormCanvas& ui) {
  const L::BetLayout& l = L::kBet;
  if (ui.ClickLabel("lblCerrar", R(l.close), "X", kValue)) return Windows().Unload(Name());
  ui.ListBox("lstApuestas", R(l.list), lstApuestas);
  ui.Label("lblMqp", R(l.mqp_caption), "Mqp:", kCaption);
  ui.TextBox("txtMqp", R(l.mqp), txtMqp);
  ui.Label("lblGld", R(l.gold_caption), "Oro:", kCaption);
  ui.TextBox("txtGld", R(l.gold), txtGld);
  if (ui.Button(Command1)) Bet();
}

// ---- FrmApuestasGM -------------------------------------------------------------

BetMasterWindow::BetMasterWindow(GameContext& game)
    : SocialForm(game, "FrmApuestasGM", R(L::kBetMaster.window), "Realizaci\xF3n de apuestas") {
  EnableDragging();
}

void BetMasterWindow::Form_Load() {
  const L::BetMasterLayout& l = L::kBetMaster;
  // Both combos start with nothing chosen, so Send refuses until the game master picks a time and
  // an amount.
  Fill(cmbAmount, BetAmountEntries(), -1);
  Fill(cmbTime, BetTimeEntries(), -1);
  InitButton(Command2, "Command2", R(l.send), "ENVIAR");
  InitButton(Command1, "Command1", R(l.refresh), "ACTUALIZAR INFORMACI\xD3N");
  InitButton(Command3, "Command3", R(l.cancel), "CANCELAR APUESTAS");
  InitButton(Command4, "Command4", R(l.award), "OTORGAR PREMIO");
  Refill();
}

void BetMasterWindow::Refill() {
  // Unlike the player's list, the bettor list is rebuilt from scratch on each refresh.
  lstUsers.Clear();
  for (const std::string& n : User().Bettors) lstUsers.AddItem(n);
}

void BetMasterWindow::Send() {
  const auto checked = CheckBetCreation(txtDesc.text, cmbTime.ListIndex, cmbAmount.ListIndex, txtApuestas.text);
  if (const auto* refusal = std::get_if<std::string>(&checked)) return Windows().MsgBox(*refusal, Caption());
  const BetCreation& c = std::get<BetCreation>(checked);
  // The options box text is sent as it stands, commas included.
  msg::BetCreate(Out(), c.options, c.description, c.minutes, c.maximum);
}

void BetMasterWindow::Award() {
  // An empty winner name is refused; the name is not checked against the options.
  if (txtApuesta.text.empty()) return Windows().MsgBox("Elije el nombre de la apuesta ganadora", Caption());
  msg::BetResolve(Out(), txtApuesta.text);
}

void BetMasterWindow::DrawBody(FormCanvas& ui) {
  const L::BetMasterLayout& l = L::kBetMaster;
  if (ui.ClickLabel("lblCerrar", R(l.close), "X", kValue)) return Windows().Unload(Name());
  ui.Label("lblDesc", R(l.description_caption), "Descripci\xF3n:", kCaption);
  ui.TextBox("txtDesc", R(l.description), txtDesc);
  ui.Label("lblApuestas", R(l.options_caption), "\xBF" "A quien se le va a apostar? (separados por ',')", kCaption);
  ui.TextBox("txtApuestas", R(l.options), txtApuestas);
  ui.Label("lblAmount", R(l.amount_caption), "\xBF" "Cuantas personas podr\xE1n apostar m\xE1ximo?", kCaption);
  ui.ComboBox("cmbAmount", R(l.amount), cmbAmount);
  ui.Label("lblTime", R(l.time_caption), "Tiempo que tienen los usuarios en apostar (en minutos) :", kCaption);
  ui.ComboBox("cmbTime", R(l.time), cmbTime);
  // After a send the rest of the body is skipped for this frame.
  if (ui.Button(Command2)) return Send();
  ui.ListBox("lstUsers", R(l.users), lstUsers);
  const EventsTable& e = User();
  ui.Label("lblMqp", R(l.mqp), "Mqp: " + std::to_string(e.BetCoins), kValue);
  ui.Label("lblGld", R(l.gold), "Oro: " + std::to_string(e.BetGold), kValue);
  ui.Label("lblApuesta", R(l.winner_caption), "Apuesta ganadora:", kCaption);
  ui.TextBox("txtApuesta", R(l.winner), txtApuesta);
  // The award, refresh and cancel buttons each send one message, and only the award goes through a
  // check.
  if (ui.Button(Command4)) return Award();
  if (ui.Button(Command1)) msg::BetRefresh(Out());
  if (ui.Button(Command3)) msg::BetCancelAll(Out());
}

}  // namespace qv::ui
