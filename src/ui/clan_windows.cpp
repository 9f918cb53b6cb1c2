/*
 * Builds the thirteen clan windows as forms whose DrawBody call both draws the labels, lists and
 * boxes and handles the buttons clicked in that pass, mostly by writing a request to the outgoing
 * queue. All of them read the same clan table and share one ClanWindowServices object. A window
 * hands data to the one it opens by writing the services fields and then calling OpenFresh, so the
 * target's constructor copies the current values. Lists are filled in Form_Load through Refill and
 * refilled only when a filter box changes. Any handler that closes its own window returns at once,
 * so nothing of the unloaded form is touched afterwards.
 */
#include "ui/clan_windows.h"

#include <algorithm>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "net/client_messages.h"
#include "ui/clan_layout.h"
#include "ui/form.h"
#include "ui/game_lists.h"
#include "ui/window_manager.h"

namespace qv::ui {
namespace {

// Every place and size below comes from clan_layout.h, which the window
// backgrounds are drawn from too.
namespace L = clan_layout;

// Converts a layout box of integer coordinates into the float rectangle the form calls take, field
// for field: {10, 20, 300, 40} becomes {10.f, 20.f, 300.f, 40.f}.
constexpr UiRect R(L::Box b) {
  return {static_cast<float>(b.x), static_cast<float>(b.y), static_cast<float>(b.w), static_cast<float>(b.h)};
}

// Captions use kCaption and data values kValue throughout; the character sheet overrides the value
// colour only for its status row.
constexpr Colour kCaption{236, 220, 170};
constexpr Colour kValue{255, 255, 255};

// The same constants are passed to Register and to every Show, Unload and Find below, so each name
// must stay in step across those calls.
constexpr std::string_view kLeader = "frmGuildLeader";
constexpr std::string_view kSheet = "frmGuildBrief";
constexpr std::string_view kCodex = "frmGuildDetails";
constexpr std::string_view kWeb = "frmGuildURL";
constexpr std::string_view kApplication = "frmGuildSol";
constexpr std::string_view kCharSheet = "frmCharInfo";
constexpr std::string_view kComment = "frmCommet";

// Text limits of the boxes, in characters.
constexpr std::size_t kDescriptionMax = 520;
// This limit applies to each of the kClanCodexLines codex boxes separately, not to the codex as a
// whole.
constexpr std::size_t kCodexLineMax = 100;
constexpr std::size_t kNewsMax = 512;
constexpr std::size_t kCommentMax = 520;
constexpr std::size_t kApplicationMax = 400;

// Replaces the list's items with the vector's items in order; an empty vector leaves the list
// empty.
void Fill(ListBox& list, const std::vector<std::string>& items) {
  list.Clear();
  for (const std::string& item : items) list.AddItem(item);
}

// Puts a newline after every entry, including the last: {"A", "B"} gives "A\nB\n", and an empty
// vector gives an empty string.
std::string Lines(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += item + "\n";
  return text;
}

// Base of every clan window. It holds the services by reference, so all windows write and read the
// same hand-over fields and reach the same clan table and outgoing queue. It also makes every
// window draggable.
class ClanForm : public Form {
 public:
  ClanForm(ClanWindowServices& s, std::string name, L::Box box, std::string caption, std::string background = {})
      : Form(std::move(name), R(box), std::move(background), std::move(caption)), s_(s) {
    EnableDragging();
  }

 protected:
  // Clan() and Out() dereference the game context's pointers without a check, so both pointers
  // must be set before any clan window is built or drawn.
  ClanTable& Clan() { return *s_.game.user; }
  clsByteQueue& Out() { return *s_.game.outgoing; }
  // Unloads this window by its own name; every caller returns right after, since the form should
  // not be used once it is unloaded.
  void Close() { Windows().Unload(Name()); }
  // A window this one opens afresh, so it takes what it was handed now.
  void OpenFresh(std::string_view name, ShowMode mode) {
    // Unloading first drops any open instance, so the one Show brings up is constructed from the
    // current services fields.
    Windows().Unload(name);
    Windows().Show(name, mode);
  }
  // Wraps InitButton with the layout box and a fixed false as its fourth argument; click_sound is
  // turned on only by the character sheet, offers and request windows.
  void Button(clsGraphicalButton& b, std::string name, L::Box box, std::string caption, bool click_sound = false) {
    InitButton(b, std::move(name), R(box), std::move(caption), false, click_sound);
  }
  ClanWindowServices& s_;
};

// ---- frmGuildLeader ----------------------------------------------------------

class GuildLeaderWindow final : public ClanForm {
 public:
  // The news box is multiline and capped at kNewsMax characters.
  explicit GuildLeaderWindow(ClanWindowServices& s)
      : ClanForm(s, std::string(kLeader), L::kLeader.window, "Administraci\xF3n del Clan") {
    txtguildnews.multiline = true;
    txtguildnews.max_length = kNewsMax;
  }
  // Buttons are set up first; Refill then fills the three lists and the news text from the clan
  // table.
  void Form_Load() override {
    const L::LeaderLayout& l = L::kLeader;
    Button(imgDetallesClan, "imgDetallesClan", l.clan_details, "Detalles");
    Button(imgDetallesMiembros, "imgDetallesMiembros", l.member_details, "Detalles");
    Button(imgDetallesSolicitudes, "imgDetallesSolicitudes", l.applicant_details, "Detalles");
    Button(imgActualizar, "imgActualizar", l.update, "Actualizar");
    Button(imgEditarCodex, "imgEditarCodex", l.codex, "Editar codex");
    Button(imgEditarURL, "imgEditarURL", l.web, "Editar web");
    Button(imgPropuestasPaz, "imgPropuestasPaz", l.peace, "Propuestas");
    Button(ImgElecciones, "ImgElecciones", l.elections, "Elecciones");
    Button(imgCerrar, "imgCerrar", l.close, "Cerrar");
    Refill();
  }
  // Refill copies the full clan table into the lists, discarding any filtering, while the filter
  // boxes keep their text.
  void Refill() override {
    const ClanTable& c = Clan();
    Fill(guildslist, c.ClanNames);
    Fill(members, c.ClanMemberNames);
    Fill(solicitudes, c.ClanApplicants);
    txtguildnews.text = c.ClanPanelNews;
  }
  // The rejected applicant leaves the list (the first entry of that name).
  void RemoveApplicant(const std::string& name) {
    const auto it = std::find(solicitudes.items.begin(), solicitudes.items.end(), name);
    if (it == solicitudes.items.end()) return;
    const auto at = it - solicitudes.items.begin();
    solicitudes.items.erase(it);
    // item_data runs parallel to items, so the entry at the same index is removed to keep the two
    // aligned.
    solicitudes.item_data.erase(solicitudes.item_data.begin() + at);
    // Indices after the removed entry shift down by one, so the selection is cleared rather than
    // left pointing at a different applicant.
    solicitudes.ListIndex = -1;
  }
  void DrawBody(FormCanvas& ui) override {
    const L::LeaderLayout& l = L::kLeader;
    ClanTable& c = Clan();
    ui.Label("lblClanes", R(l.clans_caption), "Clanes", kCaption);
    // The count comes from the clan table, not from the list on screen, so it does not drop when a
    // filter narrows the members list.
    ui.Label("Miembros", R(l.members_caption), "Miembros: " + std::to_string(c.ClanMemberNames.size()), kCaption);
    ui.Label("lblSolicitudes", R(l.applicants_caption), "Solicitudes", kCaption);
    ui.Label("lblNoticias", R(l.news_caption), "Noticias del clan", kCaption);
    ui.ListBox("guildslist", R(l.clans), guildslist);
    ui.ListBox("members", R(l.members), members);
    ui.ListBox("solicitudes", R(l.applicants), solicitudes);
    // Filtering runs only on the frame the box text changes and always starts from the full table,
    // so emptying the box brings back the whole list.
    if (ui.TextBox("txtFiltrarClanes", R(l.clans_filter), txtFiltrarClanes).changed)
      Fill(guildslist, FilterClanList(c.ClanNames, txtFiltrarClanes.text));
    if (ui.TextBox("txtFiltrarMiembros", R(l.members_filter), txtFiltrarMiembros).changed)
      Fill(members, FilterClanList(c.ClanMemberNames, txtFiltrarMiembros.text));
    ui.TextBox("txtguildnews", R(l.news), txtguildnews);

    // ClanSheetAsLeader is set before the request, so the sheet window shows its peace, alliance
    // and war buttons when it draws the reply.
    if (ui.Button(imgDetallesClan)) {
      // Sent as it stands, chosen or not: the server answers an unknown name.
      c.ClanSheetAsLeader = true;
      msg::ClanDetails(Out(), guildslist.Selected() ? *guildslist.Selected() : std::string());
    }
    // ui.Button is tested first so the button is drawn every frame; a click with nothing selected
    // sends nothing. CharSheetKind tells the character sheet which buttons to offer.
    if (ui.Button(imgDetallesMiembros) && members.Selected()) {
      c.CharSheetKind = CharSheetView::Member;
      msg::ClanMemberInfo(Out(), *members.Selected());
    }
    if (ui.Button(imgDetallesSolicitudes) && solicitudes.Selected()) {
      c.CharSheetKind = CharSheetView::Applicant;
      msg::ClanMemberInfo(Out(), *solicitudes.Selected());
    }
    // The news is sent flattened to one line by ClanTextOnOneLine; the box keeps its multiline
    // text.
    if (ui.Button(imgActualizar)) msg::ClanNews(Out(), msg::ClanTextOnOneLine(txtguildnews.text));
    // Codex editing opens modal and the web page modeless; both are rebuilt fresh, so no text
    // typed in an earlier opening remains.
    if (ui.Button(imgEditarCodex)) OpenFresh(kCodex, ShowMode::Modal);
    if (ui.Button(imgEditarURL)) OpenFresh(kWeb, ShowMode::Modeless);
    if (ui.Button(imgPropuestasPaz)) msg::ClanPeaceList(Out());
    // The confirmation callback captures the queue and the manager rather than this window, and it
    // closes the leader panel on either answer, so it uses nothing of this form when it runs.
    if (ui.Button(ImgElecciones)) {
      clsByteQueue* out = &Out();
      WindowManager* windows = &Windows();
      windows->AskYesNo("\xBF" "Est\xE1s seguro de abrir elecciones?", "Opciones del clan", [out, windows](bool yes) {
        if (yes) msg::ClanElections(*out);
        windows->Unload(kLeader);
      });
    }
    // Close unloads the form, so DrawBody stops here; every window below follows the same
    // Close-then-return pattern.
    if (ui.Button(imgCerrar)) {
      Close();
      return;
    }
  }

  ListBox guildslist, members, solicitudes;
  TextBox txtguildnews, txtFiltrarClanes, txtFiltrarMiembros;
  clsGraphicalButton imgDetallesClan, imgDetallesMiembros, imgDetallesSolicitudes, imgActualizar, imgEditarCodex,
      imgEditarURL, imgPropuestasPaz, ImgElecciones, imgCerrar;
};

// ---- frmGuildMember ----------------------------------------------------------

class GuildMemberWindow final : public ClanForm {
 public:
  // Member panel: no caption, and nothing is editable except the clan search box.
  explicit GuildMemberWindow(ClanWindowServices& s) : ClanForm(s, "frmGuildMember", L::kMember.window, "") {}
  void Form_Load() override {
    Button(imgDetalles, "imgDetalles", L::kMember.details, "Ver detalles");
    Button(imgNoticias, "imgNoticias", L::kMember.news, "Ver noticias");
    Button(ImgCerrar, "ImgCerrar", L::kMember.close, "Cerrar ventana");
    Refill();
  }
  void Refill() override {
    // Both lists are filled straight from the clan table, unfiltered.
    Fill(lstClanes, Clan().ClanNames);
    Fill(lstMiembros, Clan().ClanMemberNames);
  }
  void DrawBody(FormCanvas& ui) override {
    const L::MemberLayout& l = L::kMember;
    ClanTable& c = Clan();
    ui.Label("lblClanes", R(l.clans_caption), "Clanes", kCaption);
    ui.Label("lblCantMiembros", R(l.count), "Miembros: " + std::to_string(c.ClanMemberNames.size()), kCaption);
    ui.ListBox("lstClanes", R(l.clans), lstClanes);
    ui.ListBox("lstMiembros", R(l.members), lstMiembros);
    // With one clan or none the filter leaves the list as it is.
    if (ui.TextBox("txtSearch", R(l.search), txtSearch).changed && c.ClanNames.size() > 1)
      Fill(lstClanes, FilterClanList(c.ClanNames, txtSearch.text));
    // ClanSheetAsLeader is cleared, so a sheet opened from here hides the leader-only buttons.
    if (ui.Button(imgDetalles) && lstClanes.Selected()) {
      c.ClanSheetAsLeader = false;
      msg::ClanDetails(Out(), *lstClanes.Selected());
    }
    // Asks the server for the news board; nothing local changes here.
    if (ui.Button(imgNoticias)) msg::ClanNewsShow(Out());
    if (ui.Button(ImgCerrar)) {
      Close();
      return;
    }
  }

  ListBox lstClanes, lstMiembros;
  TextBox txtSearch;
  clsGraphicalButton imgDetalles, imgNoticias, ImgCerrar;
};

// ---- frmGuildAdm -------------------------------------------------------------

class GuildDirectory final : public ClanForm {
 public:
  // Directory of registered clans with a search box and a details button.
  explicit GuildDirectory(ClanWindowServices& s)
      : ClanForm(s, "frmGuildAdm", L::kDirectory.window, "Lista de Clanes Registrados") {}
  void Form_Load() override {
    Button(imgDetalles, "imgDetalles", L::kDirectory.details, "Detalles");
    Button(imgCerrar, "imgCerrar", L::kDirectory.close, "Cerrar");
    Refill();
  }
  void Refill() override { Fill(GuildsList, Clan().ClanNames); }
  void DrawBody(FormCanvas& ui) override {
    const L::DirectoryLayout& l = L::kDirectory;
    ClanTable& c = Clan();
    ui.ListBox("GuildsList", R(l.clans), GuildsList);
    // Same filter rule as the member panel: with one clan or none, typing in the search box leaves
    // the list as it is.
    if (ui.TextBox("txtBuscar", R(l.search), txtBuscar).changed && c.ClanNames.size() > 1)
      Fill(GuildsList, FilterClanList(c.ClanNames, txtBuscar.text));
    if (ui.Button(imgDetalles)) {
      // A missing selection and an empty entry both get a message instead of a request, unlike the
      // leader panel, which sends whatever is chosen.
      if (GuildsList.Selected() && !GuildsList.Selected()->empty()) {
        c.ClanSheetAsLeader = false;
        msg::ClanDetails(Out(), *GuildsList.Selected());
      } else {
        Windows().MsgBox("Debes seleccionar un clan para ver sus detalles.");
      }
    }
    if (ui.Button(imgCerrar)) {
      Close();
      return;
    }
  }

  ListBox GuildsList;
  TextBox txtBuscar;
  clsGraphicalButton imgDetalles, imgCerrar;
};

// ---- frmGuildBrief -----------------------------------------------------------

class GuildSheetWindow final : public ClanForm {
 public:
  // Sheet window: a read-only display of ClanSheetShown plus the action buttons.
  explicit GuildSheetWindow(ClanWindowServices& s) : ClanForm(s, std::string(kSheet), L::kSheet.window, "") {}
  // Only buttons are set up; DrawBody reads ClanSheetShown afresh every frame, so the sheet needs
  // no Refill to show new data.
  void Form_Load() override {
    const L::SheetLayout& l = L::kSheet;
    Button(ImgOfrecerPaz, "ImgOfrecerPaz", l.peace, "Ofrecer paz");
    Button(ImgOfrecerAlianza, "ImgOfrecerAlianza", l.alliance, "Ofrecer alianza");
    Button(ImgDeclararGuerra, "ImgDeclararGuerra", l.war, "Declarar guerra");
    Button(imgSolicitarIngreso, "imgSolicitarIngreso", l.apply, "Solicitar ingreso");
    Button(imgCerrar, "imgCerrar", l.close, "Cerrar");
  }
  void DrawBody(FormCanvas& ui) override {
    const L::SheetLayout& l = L::kSheet;
    const ClanSheet& s = Clan().ClanSheetShown;
    // Each row pairs a control name with its caption and value; the caption label is named with
    // "lbl" in front of the control name, so "nombre" gives "lblnombre".
    const struct {
      const char* control;
      const char* caption;
      std::string value;
    } rows[] = {
        {"nombre", "Nombre:", s.Name},
        {"fundador", "Fundador:", s.Founder},
        {"creacion", "Creaci\xF3n:", s.Created},
        {"lider", "L\xED" "der:", s.Leader},
        {"web", "Web:", s.Web},
        {"Miembros", "Miembros:", std::to_string(s.Members)},
        {"eleccion", "Elecciones:", s.ElectionsOpen ? "ABIERTA" : "CERRADA"},
        {"lblAlineacion", "Alineaci\xF3n:", s.Alignment},
        {"Enemigos", "Enemigos:", std::to_string(s.Enemies)},
        {"Aliados", "Aliados:", std::to_string(s.Allies)},
    };
    // The table must have exactly as many rows as the layout declares, so adding a row means
    // changing clan_layout.h as well.
    static_assert(std::size(rows) == static_cast<std::size_t>(L::kSheet.rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
      // Rows are stacked by moving the first caption and value boxes down row_step per row: with a
      // row_step of 20, the fourth row (i = 3) sits 60 units lower.
      const int dy = static_cast<int>(i) * l.row_step;
      ui.Label(std::string("lbl") + rows[i].control, R(l.row_caption.Down(dy)), rows[i].caption, kCaption);
      ui.Label(rows[i].control, R(l.row_value.Down(dy)), rows[i].value, kValue);
    }
    ui.Label("lblCodex", R(l.codex_caption), "Codex", kCaption);
    // One label per codex line, each codex_step further down than the one before.
    for (int i = 0; i < kClanCodexLines; ++i)
      ui.Label(Indexed("Codex", i), R(l.codex.Down(i * l.codex_step)), s.Codex[static_cast<std::size_t>(i)], kValue);
    ui.Label("lblDesc", R(l.description_caption), "Descripci\xF3n", kCaption);
    ui.ReadOnlyText("Desc", R(l.description), s.Description);

    // Peace, alliance and war are drawn and handled only when the sheet was requested from the
    // leader panel.
    if (Clan().ClanSheetAsLeader) {
      if (ui.Button(ImgOfrecerPaz)) Offer(CommentKind::PeaceOffer);
      if (ui.Button(ImgOfrecerAlianza)) Offer(CommentKind::AllianceOffer);
      // War is declared at once, with no text window, and the sheet closes.
      if (ui.Button(ImgDeclararGuerra)) {
        msg::ClanDeclareWar(Out(), s.Name);
        Close();
        return;
      }
    }
    // The clan name goes into services before the application window is rebuilt, because its
    // constructor copies it.
    if (ui.Button(imgSolicitarIngreso)) {
      s_.application_clan = s.Name;
      OpenFresh(kApplication, ShowMode::Modal);
    }
    if (ui.Button(imgCerrar)) {
      Close();
      return;
    }
  }

 private:
  // Stores the clan and the offer kind, then opens the comment window modal; that window's
  // constructor reads both and picks its background from the kind.
  void Offer(CommentKind kind) {
    s_.comment_about = Clan().ClanSheetShown.Name;
    s_.comment_kind = kind;
    OpenFresh(kComment, ShowMode::Modal);
  }
  clsGraphicalButton ImgOfrecerPaz, ImgOfrecerAlianza, ImgDeclararGuerra, imgSolicitarIngreso, imgCerrar;
};

// ---- frmGuildNews ------------------------------------------------------------

class GuildNewsWindow final : public ClanForm {
 public:
  // News board: three read-only texts from the clan table and an accept button.
  explicit GuildNewsWindow(ClanWindowServices& s) : ClanForm(s, "frmGuildNews", L::kNews.window, "GuildNews") {}
  void Form_Load() override { Button(imgAceptar, "imgAceptar", L::kNews.accept, "Aceptar"); }
  void DrawBody(FormCanvas& ui) override {
    const L::NewsLayout& l = L::kNews;
    const ClanTable& c = Clan();
    ui.ReadOnlyText("news", R(l.news), c.ClanNewsText);
    ui.Label("lblGuerra", R(l.wars_caption), "Clanes en guerra", kCaption);
    // Wars and allies are shown one clan per line through Lines.
    ui.ReadOnlyText("txtClanesGuerra", R(l.wars), Lines(c.ClanWars));
    ui.Label("lblAliados", R(l.allies_caption), "Clanes aliados", kCaption);
    ui.ReadOnlyText("txtClanesAliados", R(l.allies), Lines(c.ClanAllies));
    if (ui.Button(imgAceptar)) {
      Close();
      return;
    }
  }
  clsGraphicalButton imgAceptar;
};

// ---- frmGuildFoundation ------------------------------------------------------

// Alignment codes the founding options send.
constexpr int kRoyalArmy = 0, kDarkLegion = 1, kNeutral = 2;

// First founding step: it collects name and web, sends the alignment, then hands over to the codex
// window.
class FoundationWindow final : public ClanForm {
 public:
  explicit FoundationWindow(ClanWindowServices& s)
      : ClanForm(s, "frmGuildFoundation", L::kFoundation.window, "Creaci\xF3n de un Clan") {
    // It stays in front until the player closes it.
    SetKeepsFocus(true);
  }
  void Form_Load() override {
    Button(imgSiguiente, "imgSiguiente", L::kFoundation.next, "Siguiente");
    Button(imgCancelar, "imgCancelar", L::kFoundation.cancel, "Cancelar");
  }
  void DrawBody(FormCanvas& ui) override {
    const L::FoundationLayout& l = L::kFoundation;
    ui.Label("lblNombre", R(l.name_caption), "Nombre del clan", kCaption);
    ui.TextBox("txtClanName", R(l.name), txtClanName);
    ui.Label("lblWeb", R(l.web_caption), "P\xE1gina web", kCaption);
    ui.TextBox("txtWeb", R(l.web), txtWeb);
    ui.Label("lblAlineacion", R(l.alignment_caption), "Alineaci\xF3n", kCaption);
    // Each choice is sent at once.
    if (ui.OptionButton("Option1", R(l.option1), "ArmadaReal", alignment, kRoyalArmy))
      msg::ClanFoundAlignment(Out(), kRoyalArmy);
    // The screen order differs from the code values: the second option sends kNeutral (2) and the
    // third sends kDarkLegion (1).
    if (ui.OptionButton("Option2", R(l.option2), "Neutral", alignment, kNeutral))
      msg::ClanFoundAlignment(Out(), kNeutral);
    if (ui.OptionButton("Option3", R(l.option3), "Legi\xF3n Oscura", alignment, kDarkLegion))
      msg::ClanFoundAlignment(Out(), kDarkLegion);
    // The first message appears only when both boxes are empty. After that an alignment must have
    // been picked, since alignment stays -1 until an option is clicked.
    if (ui.Button(imgSiguiente)) {
      if (txtClanName.text.empty() && txtWeb.text.empty()) {
        Windows().MsgBox("Debe rellenar todos los datos");
      } else if (alignment < 0) {
        Windows().MsgBox("Debes elegir alguna alineaci\xF3n");
      } else {
        // Name and web are kept in services because this window is about to unload, and the codex
        // window sends them with the founding details.
        s_.founding_name = txtClanName.text;
        s_.founding_web = txtWeb.text;
        // The manager is held in a local, so nothing of this window is used after Close unloads
        // it. The codex window is then reopened fresh with Show's default mode.
        WindowManager& windows = Windows();
        Close();
        windows.Unload(kCodex);
        windows.Show(kCodex);
        return;
      }
    }
    if (ui.Button(imgCancelar)) {
      Close();
      return;
    }
  }

  TextBox txtClanName, txtWeb;
  int alignment = -1;  // none chosen
  clsGraphicalButton imgSiguiente, imgCancelar;
};

// ---- frmGuildDetails ---------------------------------------------------------

class CodexWindow final : public ClanForm {
 public:
  // The description box is multiline with kDescriptionMax, and each codex line is capped at
  // kCodexLineMax.
  explicit CodexWindow(ClanWindowServices& s) : ClanForm(s, std::string(kCodex), L::kDetails.window, "") {
    txtDesc.multiline = true;
    txtDesc.max_length = kDescriptionMax;
    for (TextBox& line : txtCodex1) line.max_length = kCodexLineMax;
  }
  void Form_Load() override {
    Button(imgConfirmar, "imgConfirmar", L::kDetails.confirm, "Confirmar");
    Button(imgSalir, "imgSalir", L::kDetails.exit, "Salir");
  }
  void DrawBody(FormCanvas& ui) override {
    const L::DetailsLayout& l = L::kDetails;
    ui.Label("lblDesc", R(l.description_caption), "Descripci\xF3n del clan", kCaption);
    ui.TextBox("txtDesc", R(l.description), txtDesc);
    ui.Label("lblCodex", R(l.codex_caption), "Mandamientos del clan", kCaption);
    for (int i = 0; i < kClanCodexLines; ++i)
      ui.TextBox(Indexed("txtCodex1", i), R(l.codex.Down(i * l.codex_step)), txtCodex1[static_cast<std::size_t>(i)]);
    if (ui.Button(imgConfirmar)) {
      Confirm();
      return;
    }
    if (ui.Button(imgSalir)) {
      Close();
      return;
    }
  }

  TextBox txtDesc;
  std::array<TextBox, kClanCodexLines> txtCodex1;
  clsGraphicalButton imgConfirmar, imgSalir;

 private:
  // At least four non-empty codex lines are required: with four filled it sends, and with three it
  // shows a message and keeps the window open.
  void Confirm() {
    const auto filled =
        std::count_if(txtCodex1.begin(), txtCodex1.end(), [](const TextBox& b) { return !b.text.empty(); });
    if (filled <= 3) {
      Windows().MsgBox("Debes definir al menos cuatro mandamientos.");
      return;
    }
    // All lines go to JoinClanCodex in order, empty ones included, so each line keeps its
    // position.
    std::vector<std::string> lines;
    for (const TextBox& b : txtCodex1) lines.push_back(b.text);
    const std::string codex = msg::JoinClanCodex(lines);
    const std::string description = msg::ClanTextOnOneLine(txtDesc.text);
    ClanTable& c = Clan();
    // While ClanFounding is set, the codex completes a foundation and carries the name and web
    // stored by the founding window; otherwise it only updates the description and codex.
    if (c.ClanFounding)
      msg::ClanFoundDetails(Out(), description, s_.founding_name, s_.founding_web, codex);
    else
      msg::ClanCodex(Out(), description, codex);
    // The founding flag is cleared after either message, so a later codex edit is not sent as a
    // foundation.
    c.ClanFounding = false;
    Close();
  }
};

// ---- frmGuildURL -------------------------------------------------------------

class WebPageWindow final : public ClanForm {
 public:
  // Web page editor with a single address box.
  explicit WebPageWindow(ClanWindowServices& s) : ClanForm(s, std::string(kWeb), L::kWeb.window, "Oficial Web Site") {}
  void Form_Load() override { Button(imgAceptar, "imgAceptar", L::kWeb.accept, "Aceptar"); }
  void DrawBody(FormCanvas& ui) override {
    ui.Label("lblUrl", R(L::kWeb.caption), "Direcci\xF3n de la web del clan", kCaption);
    ui.TextBox("txtUrl", R(L::kWeb.url), txtUrl);
    if (ui.Button(imgAceptar)) {
      // An empty address sends nothing, but Accept still closes the window.
      if (!txtUrl.text.empty()) msg::ClanWebsite(Out(), txtUrl.text);
      Close();
      return;
    }
  }
  TextBox txtUrl;
  clsGraphicalButton imgAceptar;
};

// ---- frmGuildSol -------------------------------------------------------------

class ApplicationWindow final : public ClanForm {
 public:
  explicit ApplicationWindow(ClanWindowServices& s)
      : ClanForm(s, std::string(kApplication), L::kText.window, "Ingreso"), clan_(s.application_clan) {
    Text1.multiline = true;
    Text1.max_length = kApplicationMax;
  }
  void Form_Load() override {
    Button(imgEnviar, "imgEnviar", L::kText.send, "Enviar");
    Button(imgCerrar, "imgCerrar", L::kText.close, "Cerrar");
  }
  void DrawBody(FormCanvas& ui) override {
    ui.Label("lblClan", R(L::kText.about), "Solicitud de ingreso a " + clan_, kCaption);
    ui.TextBox("Text1", R(L::kText.text), Text1);
    if (ui.Button(imgEnviar)) {
      // The text goes through ClanApplicationText before being sent together with the clan name.
      msg::ClanApply(Out(), clan_, msg::ClanApplicationText(Text1.text));
      Close();
      return;
    }
    if (ui.Button(imgCerrar)) {
      Close();
      return;
    }
  }
  TextBox Text1;
  clsGraphicalButton imgEnviar, imgCerrar;

 private:
  std::string clan_;
};

// ---- frmCharInfo -------------------------------------------------------------

class CharSheetWindow final : public ClanForm {
 public:
  // Character sheet for either a clan member or an applicant, chosen by CharSheetKind.
  explicit CharSheetWindow(ClanWindowServices& s)
      : ClanForm(s, std::string(kCharSheet), L::kCharSheet.window, "Informaci\xF3n del personaje") {}
  void Form_Load() override {
    const L::CharSheetLayout& l = L::kCharSheet;
    Button(imgAceptar, "imgAceptar", l.accept, "Aceptar", true);
    Button(imgRechazar, "imgRechazar", l.reject, "Rechazar", true);
    Button(imgPeticion, "imgPeticion", l.request, "Petici\xF3n", true);
    Button(imgEchar, "imgEchar", l.expel, "Echar", true);
    Button(imgCerrar, "imgCerrar", l.close, "Cerrar", true);
  }
  void DrawBody(FormCanvas& ui) override {
    const L::CharSheetLayout& l = L::kCharSheet;
    const ClanCharacterSheet& p = Clan().CharSheet;
    // A reputation below 1 counts as criminal: 0 or -5 shows Criminal in red, and 1 shows
    // Ciudadano in blue.
    const bool criminal = p.Reputation < 1;
    // The royal army wins if both flags are set; with neither flag set the row is empty.
    const std::string army = p.RoyalArmy ? "Armada Real" : p.DarkLegion ? "Legi\xF3n Oscura" : "";
    const struct {
      const char* control;
      const char* caption;
      std::string value;
      Colour colour;
    } rows[] = {
        {"Nombre", "Nombre:", p.Name, kValue},
        {"Raza", "Raza:", std::string(RaceName(p.Race)), kValue},
        {"Clase", "Clase:", std::string(ClassName(p.Class)), kValue},
        {"Genero", "G\xE9nero:", p.Gender == 1 ? "Hombre" : "Mujer", kValue},
        {"Nivel", "Nivel:", std::to_string(p.Level), kValue},
        {"Oro", "Oro:", std::to_string(p.Gold), kValue},
        {"Banco", "Banco:", std::to_string(p.BankGold), kValue},
        {"reputacion", "Reputaci\xF3n:", std::to_string(p.Reputation), kValue},
        {"status", "Estado:", criminal ? " Criminal" : " Ciudadano",
         criminal ? Colour{255, 0, 0} : Colour{80, 120, 255}},
        {"guildactual", "Clan:", p.Clan, kValue},
        {"ejercito", "Ej\xE9rcito:", army, kValue},
        {"Ciudadanos", "Ciudadanos:", std::to_string(p.CitizensKilled), kValue},
        {"criminales", "Criminales:", std::to_string(p.CriminalsKilled), kValue},
    };
    // As in the clan sheet, the row table must match the layout's row count.
    static_assert(std::size(rows) == static_cast<std::size_t>(L::kCharSheet.rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
      const int dy = static_cast<int>(i) * l.row_step;
      ui.Label(std::string("lbl") + rows[i].control, R(l.row_caption.Down(dy)), rows[i].caption, kCaption);
      ui.Label(rows[i].control, R(l.row_value.Down(dy)), rows[i].value, rows[i].colour);
    }
    ui.Label("lblPeticiones", R(l.applications_caption), "Solicitudes", kCaption);
    ui.ReadOnlyText("txtPeticiones", R(l.applications), p.Applications);
    ui.Label("lblMiembro", R(l.history_caption), "Clanes en los que estuvo", kCaption);
    ui.ReadOnlyText("txtMiembro", R(l.history), p.ClanHistory);

    // Applicants get accept, reject and request buttons. The expel button is tested only when the
    // kind is not Applicant, so only members get it.
    if (Clan().CharSheetKind == CharSheetView::Applicant) {
      if (ui.Button(imgAceptar)) {
        Answer(&msg::ClanAdmit);
        return;
      }
      if (ui.Button(imgRechazar)) {
        // A rejection needs a reason, so the name and kind go into services and the comment window
        // sends the rejection.
        s_.comment_about = p.Name;
        s_.comment_kind = CommentKind::RejectReason;
        OpenFresh(kComment, ShowMode::Modeless);
      }
      // Asks the server for the applicant's application text, which the request window shows.
      if (ui.Button(imgPeticion)) msg::ClanApplicantInfo(Out(), p.Name);
    } else if (ui.Button(imgEchar)) {
      Answer(&msg::ClanExpel);
      return;
    }
    if (ui.Button(imgCerrar)) {
      Close();
      return;
    }
  }

 private:
  // Admit or expel, then ask for the panel again so it comes back fresh.
  void Answer(void (*send)(clsByteQueue&, msg::Text)) {
    // send is one of the msg functions that take the queue and a name; here it gets the name on
    // the sheet.
    send(Out(), Clan().CharSheet.Name);
    // The panel is unloaded before it is asked for, so the panel built from the reply is a new
    // instance and not the one still holding old lists.
    Windows().Unload(kLeader);
    msg::AskClanPanel(Out());
    Close();
  }
  clsGraphicalButton imgAceptar, imgRechazar, imgPeticion, imgEchar, imgCerrar;
};

// ---- frmCommet ---------------------------------------------------------------

std::string CommentPicture(CommentKind kind) {
  // Background picture by kind; a value outside the three kinds gives an empty string.
  switch (kind) {
    case CommentKind::AllianceOffer: return "\\RECURSOS\\VentanaPropuestaAlianza.jpg";
    case CommentKind::PeaceOffer: return "\\RECURSOS\\VentanaPropuestaPaz.jpg";
    case CommentKind::RejectReason: return "\\RECURSOS\\VentanaMotivoRechazo.jpg";
  }
  return {};
}

class CommentWindow final : public ClanForm {
 public:
  // Background, subject and kind are fixed at construction from services, so the opener must set
  // them before calling OpenFresh.
  explicit CommentWindow(ClanWindowServices& s)
      : ClanForm(s, std::string(kComment), L::kText.window, "Oferta de paz o alianza", CommentPicture(s.comment_kind)),
        about_(s.comment_about),
        kind_(s.comment_kind) {
    Text1.multiline = true;
    Text1.max_length = kCommentMax;
  }
  void Form_Load() override {
    Button(imgEnviar, "imgEnviar", L::kText.send, "Enviar");
    Button(imgCerrar, "imgCerrar", L::kText.close, "Cerrar");
  }
  void DrawBody(FormCanvas& ui) override {
    // Only the caption prefix depends on the kind; the clan or applicant name follows it.
    const char* about = kind_ == CommentKind::RejectReason ? "Motivo del rechazo de " : "Propuesta para ";
    ui.Label("lblNombre", R(L::kText.about), about + about_, kCaption);
    ui.TextBox("Text1", R(L::kText.text), Text1);
    if (ui.Button(imgEnviar)) {
      // Send returns false when the text is empty, and drawing then continues with the window
      // still open.
      if (Send()) return;
    }
    if (ui.Button(imgCerrar)) {
      Close();
      return;
    }
  }
  TextBox Text1;
  clsGraphicalButton imgEnviar, imgCerrar;

 private:
  // False when the text is missing and the window stays.
  bool Send() {
    // An empty text keeps the window open and shows a message naming the clan or applicant.
    if (Text1.text.empty()) {
      Windows().MsgBox(kind_ == CommentKind::RejectReason
                           ? "Debes indicar el motivo por el cual rechazas la membres\xED" "a de " + about_
                           : "Debes redactar un mensaje solicitando la paz o alianza al l\xED" "der de " + about_);
      return false;
    }
    switch (kind_) {
      // Offers are flattened to one line, while a rejection is prepared with ClanRejectionReason
      // instead.
      case CommentKind::PeaceOffer: msg::ClanPeaceOffer(Out(), about_, msg::ClanTextOnOneLine(Text1.text)); break;
      case CommentKind::AllianceOffer:
        msg::ClanAllianceOffer(Out(), about_, msg::ClanTextOnOneLine(Text1.text));
        break;
      case CommentKind::RejectReason: {
        msg::ClanRejectApplicant(Out(), about_, msg::ClanRejectionReason(Text1.text));
        // The applicant is removed locally from the clan table (first match only) and from the
        // open leader panel, if there is one, so both agree without a new panel request. The
        // applicant's sheet is then closed.
        std::vector<std::string>& applicants = Clan().ClanApplicants;
        const auto it = std::find(applicants.begin(), applicants.end(), about_);
        if (it != applicants.end()) applicants.erase(it);
        if (auto* leader = Windows().Find<GuildLeaderWindow>(kLeader)) leader->RemoveApplicant(about_);
        Windows().Unload(kCharSheet);
        break;
      }
    }
    Close();
    return true;
  }
  std::string about_;
  CommentKind kind_;
};

// ---- frmPeaceProp ------------------------------------------------------------

class OffersWindow final : public ClanForm {
 public:
  // The background is picked once from ClanOfferKind; DrawBody rereads the kind every frame to
  // choose which messages to send.
  explicit OffersWindow(ClanWindowServices& s)
      : ClanForm(s, "frmPeaceProp", L::kOffers.window, "",
                 s.game.user->ClanOfferKind == ClanProposal::Alliance ? "\\RECURSOS\\VentanaOfertaAlianza.jpg"
                                                                      : "\\RECURSOS\\VentanaOfertaPaz.jpg") {}
  void Form_Load() override {
    const L::OffersLayout& l = L::kOffers;
    Button(Image2, "Image2", l.details, "Detalles", true);
    Button(Image3, "Image3", l.accept, "Aceptar", true);
    Button(Image4, "Image4", l.reject, "Rechazar", true);
    Button(Image1, "Image1", l.close, "Cerrar", true);
    Refill();
  }
  // The list is filled from ClanOffers, the clans whose offers are waiting.
  void Refill() override { Fill(lista, Clan().ClanOffers); }
  void DrawBody(FormCanvas& ui) override {
    const bool alliance = Clan().ClanOfferKind == ClanProposal::Alliance;
    ui.ListBox("lista", R(L::kOffers.list), lista);
    // The selection is read once before the buttons; details, accept and reject each need one, but
    // Close does not.
    const std::string* chosen = lista.Selected();
    // The kind selects between the alliance and peace functions, each called with the queue and
    // the chosen clan name.
    if (ui.Button(Image2) && chosen) (alliance ? msg::ClanAllianceText : msg::ClanPeaceText)(Out(), *chosen);
    // Accepting or rejecting answers one offer and closes the window.
    if (ui.Button(Image3) && chosen) {
      (alliance ? msg::ClanAllianceAccept : msg::ClanPeaceAccept)(Out(), *chosen);
      Close();
      return;
    }
    if (ui.Button(Image4) && chosen) {
      (alliance ? msg::ClanAllianceReject : msg::ClanPeaceReject)(Out(), *chosen);
      Close();
      return;
    }
    if (ui.Button(Image1)) {
      Close();
      return;
    }
  }
  ListBox lista;
  clsGraphicalButton Image1, Image2, Image3, Image4;
};

// ---- frmUserRequest ----------------------------------------------------------

class RequestWindow final : public ClanForm {
 public:
  // Shows the applicant's text with a single close button.
  explicit RequestWindow(ClanWindowServices& s) : ClanForm(s, "frmUserRequest", L::kRequest.window, "Peticion") {}
  void Form_Load() override { Button(Command1, "Command1", L::kRequest.close, "Cerrar", true); }
  void DrawBody(FormCanvas& ui) override {
    // ClanApplicationShown is read every frame, so new text from the server appears without
    // reopening.
    ui.ReadOnlyText("Text1", R(L::kRequest.text), Clan().ClanApplicationShown);
    if (ui.Button(Command1)) {
      Close();
      return;
    }
  }
  clsGraphicalButton Command1;
};

}  // namespace

// Registers one factory per window name; each factory builds a new window from the shared
// services, so the services object must outlive every window built this way.
void RegisterClanWindows(WindowManager& windows, ClanWindowServices& s) {
  ClanWindowServices* services = &s;
  // The lambda is templated on the window type, which cannot be deduced from the name argument, so
  // each call names it through operator()<W>.
  const auto add = [&]<class W>(std::string_view name) {
    // The factory captures the services pointer by value, so it does not depend on add or this
    // function's frame once registration returns.
    windows.Register(std::string(name), [services] { return std::make_unique<W>(*services); });
  };
  add.operator()<GuildLeaderWindow>(kLeader);
  add.operator()<GuildMemberWindow>("frmGuildMember");
  add.operator()<GuildDirectory>("frmGuildAdm");
  add.operator()<GuildSheetWindow>(kSheet);
  add.operator()<GuildNewsWindow>("frmGuildNews");
  add.operator()<FoundationWindow>("frmGuildFoundation");
  add.operator()<CodexWindow>(kCodex);
  add.operator()<WebPageWindow>(kWeb);
  add.operator()<ApplicationWindow>(kApplication);
  add.operator()<CharSheetWindow>(kCharSheet);
  add.operator()<CommentWindow>(kComment);
  add.operator()<OffersWindow>("frmPeaceProp");
  add.operator()<RequestWindow>("frmUserRequest");
}

}  // namespace qv::ui
