/*
 * Registers the party, quest book, quest offer, trainer and duel windows by form name and draws
 * each one every frame through DrawBody, placing controls by party_layout's boxes. The windows
 * read the player's tables through User() as they draw, write requests through Out(), and close
 * themselves through Windows().Unload(Name()); a draw step that unloads is the last one it takes.
 * Boxes that answer later (InputBox, AskYesNo) capture Alive(), so their callbacks do nothing once
 * the window is gone.
 */
#include "ui/party_windows.h"

#include <imgui.h>

#include <algorithm>
#include <variant>

#include "net/client_messages.h"
#include "ui/event_windows.h"
#include "ui/party_layout.h"
#include "ui/party_rules.h"
#include "ui/window_manager.h"

namespace qv::ui {
namespace {

namespace L = party_layout;

// Layout boxes are whole pixels; the canvas takes floats.
constexpr UiRect R(L::Box b) {
  return {static_cast<float>(b.x), static_cast<float>(b.y), static_cast<float>(b.w), static_cast<float>(b.h)};
}
// Row i of a column that starts at b, its rows step pixels apart, as the layout's "the others
// follow" boxes expect.
constexpr UiRect Row(L::Box b, int i, int step) { return R(b.Down(i * step)); }

constexpr float kCellInset = 6.0f;
// Narrows a cell by kCellInset on each side and keeps its height, so the label covers the inner
// part and LookEditable can frame the full cell around it.
constexpr UiRect Inset(UiRect r) { return UiRect{r.x + kCellInset, r.y, r.w - 2 * kCellInset, r.h}; }

// A share is changed by a click on it: its cell is framed like a box and
// the pointer turns to a hand over it. Called right after the cell's label.
void LookEditable() {
  const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
  // The frame reaches back out by the inset, less one pixel on each edge, so it sits just inside
  // the cell before it was narrowed.
  ImGui::GetWindowDrawList()->AddRect(ImVec2(a.x - kCellInset + 1, a.y + 1), ImVec2(b.x + kCellInset - 1, b.y - 1),
                                      IM_COL32(150, 128, 84, 255), 3.0f);
  if (ImGui::IsItemHovered()) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
}
// Like Row but across: bonus 2 with a bonus_step of 56 starts at x = 20 + 112 = 132.
constexpr UiRect Right(L::Box b, int i, int step) { return R({b.x + i * step, b.y, b.w, b.h}); }

constexpr Colour kCaption{236, 220, 170};
constexpr Colour kValue{255, 255, 255};

constexpr const char* kMembersPicture = "\\Recursos\\Grupos\\GrupoMiembros.jpg";
constexpr const char* kRequestsPicture = "\\Recursos\\Grupos\\GrupoSolicitudes.jpg";
constexpr const char* kEarningsPicture = "\\Recursos\\Grupos\\GrupoObtenido.jpg";
constexpr const char* kBonusOn = "\\Recursos\\Grupos\\SI.JPG";
constexpr const char* kBonusOff = "\\Recursos\\Grupos\\NO.JPG";
constexpr const char* kEmptyMember = "<Vacio>";

// Control names in the form's array style: Indexed("lblExp", 3) is "lblExp(3)".
std::string Indexed(const char* name, int i) { return std::string(name) + "(" + std::to_string(i) + ")"; }

}  // namespace

void RegisterPartyWindows(WindowManager& windows, GameContext& game) {
  // Each factory captures game by reference, so the GameContext must outlive every window these
  // create.
  windows.Register("frmParty", [&game] { return std::make_unique<PartyWindow>(game); });
  windows.Register("frmQuests", [&game] { return std::make_unique<QuestBookWindow>(game); });
  windows.Register("frmQuestInfo", [&game] { return std::make_unique<QuestOfferWindow>(game); });
  windows.Register("frmEntrenador", [&game] { return std::make_unique<TrainerWindow>(game); });
  windows.Register("FrmDuelos", [&game] { return std::make_unique<DuelWindow>(game); });
  RegisterEventWindows(windows, game);
}

// ---- frmParty ----------------------------------------------------------------

PartyWindow::PartyWindow(GameContext& game)
    : SocialForm(game, "frmParty", R(L::kParty.window), "Grupo", kMembersPicture) {
  EnableDragging();
}

void PartyWindow::Form_Load() {
  const L::PartyLayout& l = L::kParty;
  InitButton(imgSolicitudes, "imgSolicitudes", R(l.requests), "Solicitudes");
  InitButton(imgReward, "imgReward", R(l.reward), "Obtenido");
  InitButton(imgAbandonate, "imgAbandonate", R(l.leave), "Abandonar");
  InitButton(imgAceptar, "imgAceptar", R(l.accept), "Aceptar");
  InitButton(imgRechazar, "imgRechazar", R(l.reject), "Rechazar");
  InitButton(imgVolver, "imgVolver", R(l.back), "Volver");
  // imgVolver and imgVolverObtenido share the back box. Each is drawn only on its own page, so
  // they never show together.
  InitButton(imgVolverObtenido, "imgVolverObtenido", R(l.back), "Volver");
  Refill();
}

// Overwrites the labels of each member in the world's table, with shares turned to text. It
// rebuilds the request list from empty, so a second call does not duplicate names.
void PartyWindow::Refill() {
  const PartyTable& p = User();
  for (std::size_t i = 0; i < p.PartyMembers.size(); ++i) {
    lblUser[i] = p.PartyMembers[i].Name;
    lblExp[i] = std::to_string(p.PartyMembers[i].ExperienceShare);
    lblOro[i] = std::to_string(p.PartyMembers[i].GoldShare);
  }
  lstRequest.Clear();
  for (const std::string& name : p.PartyRequestNames) lstRequest.AddItem(name);
}

void PartyWindow::EditShare(int member, bool gold) {
  if (member < 0 || member >= kPartyMemberRows) return;
  const char* prompt = gold ? "Elige el porcentaje  de oro que deseas para este personaje"
                            : "Elige el porcentaje de experiencia que deseas para este personaje";
  Windows().InputBox(prompt, "Grupos Quorvane: Edici\xF3n de porcentaje", "",
                     [this, alive = Alive(), member, gold](std::optional<std::string> answer) {
                       // A cancelled box leaves the share as it was.
                       if (!*alive || !answer) return;
                       auto& labels = gold ? lblOro : lblExp;
                       // Only the label changes, normalised through LeadingNumber: " 40%" becomes
                       // "40" and "abc" becomes "0". Nothing reaches the server until "Guardar
                       // porcentajes" is clicked.
                       labels[static_cast<std::size_t>(member)] = std::to_string(LeadingNumber(*answer));
                     });
}

void PartyWindow::SaveShares() {
  // The labels hold the shares as last typed or filled in, so what is sent is what the rows show.
  const auto bytes = PartySharesToSend(lblExp, lblOro);
  std::array<msg::Byte, 5> experience{}, gold{};
  for (std::size_t i = 0; i < 5; ++i) {
    // Undoes PartySharesToSend's interleaving into the two columns PartyShare takes.
    experience[i] = bytes[2 * i];
    gold[i] = bytes[2 * i + 1];
  }
  msg::PartyShare(Out(), experience, gold);
}

void PartyWindow::ShowRequests() {
  msg::PartyCommand(Out(), 2);
  // The page switches at once, without waiting for any answer to the command.
  SetBackground(kRequestsPicture);
  page = Page::Requests;
}

void PartyWindow::AnswerRequest(int reply) {
  const std::string* name = lstRequest.Selected();
  // With no name selected, nothing is sent and the window stays open.
  if (!name) return;
  // reply is 1 from Aceptar and 2 from Rechazar in DrawBody.
  msg::PartyReply(Out(), static_cast<msg::Byte>(reply), *name);
  Windows().Unload(Name());
}

void PartyWindow::ShowEarnings() {
  msg::PartyCommand(Out(), 3);
  SetBackground(kEarningsPicture);
  page = Page::Earnings;
}

void PartyWindow::ShowMembers() {
  SetBackground(kMembersPicture);
  page = Page::Members;
}

// Leaving sends the command and closes the window; the rows are not reset, unlike with the X.
void PartyWindow::Leave() {
  msg::PartyCommand(Out(), 4);
  Windows().Unload(Name());
}

void PartyWindow::CloseResetting() {
  // The rows the window forgets are the world's copy too: the next opening
  // shows what the server sends then.
  for (PartyMemberRow& row : User().PartyMembers) row = PartyMemberRow{kEmptyMember, 0, 0};
  Windows().Unload(Name());
}

void PartyWindow::DrawBody(FormCanvas& ui) {
  const L::PartyLayout& l = L::kParty;
  // Only the X resets the rows; every other way out unloads without touching the table.
  if (ui.ClickLabel("Label1", R(l.close), "X", kValue)) return CloseResetting();
  // Each page draws only its own controls and returns, so a click on one page never reaches
  // another page's buttons.
  if (page == Page::Requests) {
    ui.ListBox("lstRequest", R(l.request_list), lstRequest);
    if (ui.Button(imgAceptar)) return AnswerRequest(1);
    if (ui.Button(imgRechazar)) return AnswerRequest(2);
    if (ui.Button(imgVolver)) ShowMembers();
    return;
  }
  if (page == Page::Earnings) {
    // The earnings are read on every frame, so they change as soon as the world's table does.
    const PartyTable& p = User();
    ui.Label("lblExpObtenidaCaption", R(l.earned_experience_caption), "Experiencia obtenida:", kCaption);
    ui.Label("lblExpObtenida", R(l.earned_experience), std::to_string(p.PartyExperienceEarned), kValue);
    ui.Label("lblOroObtenidoCaption", R(l.earned_gold_caption), "Oro obtenido:", kCaption);
    ui.Label("lblOroObtenido", R(l.earned_gold), std::to_string(p.PartyGoldEarned), kValue);
    if (ui.Button(imgVolverObtenido)) ShowMembers();
    return;
  }
  ui.Label("lblNombres", R(l.name_header), "Miembro", kCaption);
  ui.Label("lblExperiencia", R(l.experience_header), "Exp. %", kCaption);
  ui.Label("lblOroCaption", R(l.gold_header), "Oro %", kCaption);
  for (int i = 0; i < kPartyMemberRows; ++i) {
    const auto n = static_cast<std::size_t>(i);
    ui.Label(Indexed("lblUser", i), Row(l.name, i, l.row_step), lblUser[n], kValue);
    const bool exp_clicked = ui.ClickLabel(Indexed("lblExp", i), Inset(Row(l.experience, i, l.row_step)), lblExp[n], kValue);
    LookEditable();
    const bool gold_clicked = ui.ClickLabel(Indexed("lblOro", i), Inset(Row(l.gold, i, l.row_step)), lblOro[n], kValue);
    LookEditable();
    // The clicks are acted on only after both frames are drawn, so each LookEditable follows its
    // own label directly, whatever EditShare then does.
    if (exp_clicked) EditShare(i, false);
    if (gold_clicked) EditShare(i, true);
  }
  ui.Label("lblBonificaciones", R(l.bonus_caption), "Bonificaciones", kCaption);
  // Each bonus picture follows the table's flag on every frame.
  for (int i = 0; i < kPartyBonuses; ++i)
    ui.PictureBox(Indexed("imgBons", i), Right(l.bonus, i, l.bonus_step),
                  User().PartyBonuses[static_cast<std::size_t>(i)] ? kBonusOn : kBonusOff);
  // The words sit in the middle of their plate, not on its edge.
  const UiRect plate = R(l.save);
  const float words = ImGui::CalcTextSize("Guardar porcentajes").x;
  // The margin is half the spare width, but never less than the inset. A 188-pixel plate with 120
  // pixels of words gives a margin of 34 and a 120-pixel label; words wider than the plate fall
  // back to 6.
  const float margin = std::max(kCellInset, (plate.w - words) / 2);
  if (ui.ClickLabel("lblSavePorcentaje", UiRect{plate.x + margin, plate.y, plate.w - 2 * margin, plate.h},
                    "Guardar porcentajes", kCaption))
    SaveShares();
  // These return because Leave unloads the window and the other two switch pages in the middle of
  // the frame.
  if (ui.Button(imgSolicitudes)) return ShowRequests();
  if (ui.Button(imgReward)) return ShowEarnings();
  if (ui.Button(imgAbandonate)) return Leave();
}

// ---- frmQuests -----------------------------------------------------------------

QuestBookWindow::QuestBookWindow(GameContext& game)
    : SocialForm(game, "frmQuests", R(L::kQuestBook.window), "Misiones") {
  EnableDragging();
}

void QuestBookWindow::Form_Load() {
  const L::QuestBookLayout& l = L::kQuestBook;
  InitButton(abandonButton, "CmdOptions(0)", R(l.abandon), "Abandonar");
  InitButton(closeButton, "CmdOptions(1)", R(l.close), "Cerrar");
  Refill();
}

void QuestBookWindow::Refill() {
  // Cleared first, so the list always matches QuestNames.
  lstQuests.Clear();
  for (const std::string& name : User().QuestNames) lstQuests.AddItem(name);
}

void QuestBookWindow::Abandon() {
  // An empty book and a missing selection get different messages, and both stop before the
  // confirmation.
  if (lstQuests.items.empty()) {
    Windows().MsgBox("\xA1No tienes ninguna misi\xF3n!", Caption(), {}, MessageIcon::Error);
    return;
  }
  if (lstQuests.ListIndex < 0) {
    Windows().MsgBox("\xA1Primero debes seleccionar una misi\xF3n!", Caption(), {}, MessageIcon::Error);
    return;
  }
  // Quests go out numbered from 1: list row 0 is quest 1.
  const auto quest = static_cast<msg::Byte>(lstQuests.ListIndex + 1);
  Windows().AskYesNo("\xBF" "Est\xE1s seguro que deseas abandonar la misi\xF3n?", Caption(),
                     [this, alive = Alive(), quest](bool yes) {
                       // The answer may come after the window has closed; the alive flag keeps the
                       // callback from touching it then.
                       if (*alive && yes) msg::QuestAbandon(Out(), quest);
                     });
}

void QuestBookWindow::DrawBody(FormCanvas& ui) {
  const L::QuestBookLayout& l = L::kQuestBook;
  const int chosen = ui.ListBox("lstQuests", R(l.list), lstQuests);
  // Whenever the list reports a choice, the details are requested; the text below stays empty
  // until ChosenQuest holds a sheet.
  if (chosen >= 0) msg::QuestDetails(Out(), static_cast<msg::Byte>(chosen + 1));
  const auto& sheet = User().ChosenQuest;
  ui.ReadOnlyText("txtInfo", R(l.text), sheet ? QuestText(*sheet) : std::string());
  if (ui.Button(abandonButton)) Abandon();
  if (ui.Button(closeButton)) Windows().Unload(Name());
}

// ---- frmQuestInfo --------------------------------------------------------------

QuestOfferWindow::QuestOfferWindow(GameContext& game)
    : SocialForm(game, "frmQuestInfo", R(L::kQuestOffer.window), "Informaci\xF3n de la misi\xF3n") {
  EnableDragging();
}

void QuestOfferWindow::Form_Load() {
  const L::QuestOfferLayout& l = L::kQuestOffer;
  InitButton(CmdAceptar, "CmdAceptar", R(l.accept), "Aceptar");
  InitButton(CmdRechazar, "CmdRechazar", R(l.refuse), "Rechazar");
}

void QuestOfferWindow::DrawBody(FormCanvas& ui) {
  const L::QuestOfferLayout& l = L::kQuestOffer;
  ui.ReadOnlyText("txtInfo", R(l.text), QuestText(User().OfferedQuest));
  if (ui.Button(CmdAceptar)) {
    msg::QuestAccept(Out());
    return Windows().Unload(Name());
  }
  // Refusing closes the window without sending anything.
  if (ui.Button(CmdRechazar)) Windows().Unload(Name());
}

// ---- frmEntrenador -------------------------------------------------------------

TrainerWindow::TrainerWindow(GameContext& game)
    : SocialForm(game, "frmEntrenador", R(L::kTrainer.window), "Seleccione la criatura") {
  EnableDragging();
}

void TrainerWindow::Form_Load() {
  const L::TrainerLayout& l = L::kTrainer;
  InitButton(Command1, "Command1", R(l.summon), "Invocar");
  InitButton(Command2, "Command2", R(l.close), "Salir");
  Refill();
}

void TrainerWindow::Refill() {
  // Names are moved out of the pending list and that list is cleared, so each name is added once.
  // The creature list itself is not cleared, so later Refills append to it.
  for (std::string& name : User().TrainerPending) lstCriaturas.AddItem(std::move(name));
  User().TrainerPending.clear();
}

void TrainerWindow::DrawBody(FormCanvas& ui) {
  const L::TrainerLayout& l = L::kTrainer;
  ui.ListBox("lstCriaturas", R(l.list), lstCriaturas);
  if (ui.Button(Command1)) {
    // The creature goes by its 1-based place in the list, and the window closes.
    msg::TrainerPick(Out(), static_cast<msg::Byte>(lstCriaturas.ListIndex + 1));
    return Windows().Unload(Name());
  }
  if (ui.Button(Command2)) Windows().Unload(Name());
}

// ---- FrmDuelos -----------------------------------------------------------------

DuelWindow::DuelWindow(GameContext& game) : SocialForm(game, "FrmDuelos", R(L::kDuel.window), "Duelos") {
  for (TextBox* box : {&txtMqp, &txtOro, &txtRojas}) {
    box->text = "0";
    // The stake boxes start at 0 and take digits only. The lengths 6, 9 and 4 cap what can be
    // typed, while CheckDuelChallenge holds the real limits.
    box->digits_only = true;
  }
  txtMqp.max_length = 6;
  txtOro.max_length = 9;
  txtRojas.max_length = 4;
  EnableDragging();
}

void DuelWindow::Form_Load() {
  const L::DuelLayout& l = L::kDuel;
  InitButton(imgSendSolicitud, "imgSendSolicitud", R(l.send), "Enviar solicitud");
  InitButton(Image1, "Image1", R(l.clan_send), "Retar al clan");
  InitButton(Image2, "Image2", R(l.close), "Cerrar");
}

void DuelWindow::SendChallenge() {
  // DuelForm's order is mqp, gold, red potions, the check box, companions, then opponents, so
  // txtTeam is the companions and txtEnemy the opponents.
  const auto checked = CheckDuelChallenge({txtMqp.text, txtOro.text, txtRojas.text, chkCompa, txtTeam.text, txtEnemy.text});
  if (const auto* refusal = std::get_if<std::string>(&checked)) {
    // A refusal leaves the window open with what was typed, so it can be corrected.
    Windows().MsgBox(*refusal, Caption());
    return;
  }
  const DuelRequest& r = std::get<DuelRequest>(checked);
  msg::DuelChallenge(Out(), r.gold, r.mqp, r.red_potions, r.names);
  Windows().Unload(Name());
}

void DuelWindow::ChallengeClan() {
  if (txtLider.text.empty()) {
    Windows().MsgBox("Elije el nombre del lider del clan al que quieras enfrentar.", Caption());
    return;
  }
  // The clan challenge is sent without closing the window, unlike the duel challenge.
  msg::ClanDuelByLeader(Out(), txtLider.text);
}

void DuelWindow::DrawBody(FormCanvas& ui) {
  const L::DuelLayout& l = L::kDuel;
  const auto& placings = User().DuelPlacings;
  ui.Label("lblRetos", R(l.placings_caption), "Mejores retadores", kCaption);
  // Only the first three placings are shown.
  ui.Label("lblPrimer", R(l.first), placings[0], kValue);
  ui.Label("lblSegundo", R(l.second), placings[1], kValue);
  ui.Label("lblTercer", R(l.third), placings[2], kValue);
  struct Line {
    const char* caption_name;
    const char* caption;
    const char* box_name;
    TextBox* box;
  };
  const Line lines[] = {{"lblMqp", "Mqp:", "txtMqp", &txtMqp},
                        {"lblOro", "Oro:", "txtOro", &txtOro},
                        {"lblRojas", "L\xEDmite de rojas:", "txtRojas", &txtRojas},
                        {"lblEnemy", "Enemigo/s:", "txtEnemy", &txtEnemy}};
  int row = 0;
  for (const Line& line : lines) {
    ui.Label(line.caption_name, Row(l.caption_column, row, l.row_step), line.caption, kCaption);
    ui.TextBox(line.box_name, Row(l.box_column, row, l.row_step), *line.box);
    ++row;
  }
  // The four text lines take rows 0 to 3; the companion box and its text take row 4, the value row
  // holds after the loop.
  ui.CheckBox("chkCompa", Row(l.caption_column, row, l.row_step), "Compa\xF1" "ero/s:", chkCompa);
  ui.TextBox("txtTeam", Row(l.box_column, row, l.row_step), txtTeam);
  // Returns because a sent challenge unloads the window.
  if (ui.Button(imgSendSolicitud)) return SendChallenge();
  ui.Label("lblClan", R(l.clan), "L\xED" "der del clan:", kCaption);
  ui.TextBox("txtLider", R(l.leader), txtLider);
  if (ui.Button(Image1)) ChallengeClan();
  if (ui.Button(Image2)) Windows().Unload(Name());
}

}  // namespace qv::ui
