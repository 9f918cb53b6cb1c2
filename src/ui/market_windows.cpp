/*
 * Builds the eight market, travel, map, profile and notice windows on TradeForm, places every
 * control by market_layout and registers a factory for each window name. The market window
 * publishes or picks a publication, storing its one-based number in UserState; the publication
 * window then uses that number to ask for character sheets and to confirm an exchange. The sheet,
 * offers and market windows show what UserState holds when Refill runs after a server answer.
 * Buttons and double clicks write messages to the outgoing queue, and leaving buttons unload their
 * own window and return so nothing more of it is drawn that frame.
 */
#include "ui/market_windows.h"

#include <algorithm>
#include <memory>

#include <imgui.h>

#include "base/text_encoding.h"
#include "net/client_messages.h"
#include "ui/game_lists.h"
#include "ui/market_layout.h"
#include "ui/market_texts.h"
#include "ui/window_manager.h"

namespace qv::ui {
namespace {

// Every place and size below comes from market_layout.h, which the window
// backgrounds are drawn from too.
namespace L = market_layout;

// Converts the integer layout boxes to the float rects the canvas takes; the Grid overload uses
// the grid's whole rectangle.
constexpr UiRect R(L::Box b) {
  return {static_cast<float>(b.x), static_cast<float>(b.y), static_cast<float>(b.w), static_cast<float>(b.h)};
}
constexpr UiRect R(const L::Grid& g) { return R(g.Rect()); }

// Shrinking a grid in market_layout below the slots or achievements drawn here fails to compile
// instead of placing items outside the grid.
static_assert(L::kSheet.inventory.Cells() >= kMarketSheetInventorySlots &&
              L::kSheet.bank.Cells() >= kMarketSheetBankSlots);
static_assert(L::kProfile.achievements.Cells() >= kAchievementCount);

constexpr Colour kCaption{236, 220, 170};
constexpr Colour kValue{255, 255, 255};

constexpr std::string_view kAlreadyAdded = "El personaje ya est\xE1 agregado";

// The picture covers the whole grid: for example 5 columns of 32-pixel cells give a picture 160
// wide, and max_objs limits the slots to the count given.
InventoryLayout GridLayout(const L::Grid& g, int slots) {
  InventoryLayout layout;
  layout.picture_width = g.columns * g.cell_w;
  layout.picture_height = g.rows * g.cell_h;
  layout.max_objs = slots;
  layout.tile_width = g.cell_w;
  layout.tile_height = g.cell_h;
  return layout;
}

// The row of `list` double-clicked this frame, or -1. Called right after the
// list is drawn: its rows are controls of their own ("lstPjs#2") with their
// places on screen.
int DoubleClickedRow(WindowManager& windows, const Form& form, std::string_view name, const ListBox& list) {
  // The second press makes the row the active item; the window still
  // counts as under the pointer.
  if (!ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left) ||
      !ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows | ImGuiHoveredFlags_AllowWhenBlockedByActiveItem))
    return -1;
  const ImVec2 m = ImGui::GetMousePos();
  const ControlInfo* box = windows.Controls().Find(form.Name(), name);
  // The pointer must be inside the enabled list box itself before its rows are searched, so a
  // disabled list ignores double clicks.
  if (!box || !box->enabled || !box->rect.Contains(m.x, m.y)) return -1;
  for (int i = 0; i < static_cast<int>(list.items.size()); ++i) {
    const ControlInfo* row = windows.Controls().Find(form.Name(), std::string(name) + "#" + std::to_string(i));
    if (row && row->rect.Contains(m.x, m.y)) return i;
  }
  // A double click inside the box but below the last row matches no row and also gives -1.
  return -1;
}

// The account's characters, without the empty entries.
std::vector<std::string> AccountNames(const UserState& u) {
  std::vector<std::string> names;
  // Slots count from 1; a blank name or "0" marks an unused slot and is skipped.
  for (int i = 1; i <= kAccountCharacterCount; ++i) {
    const std::string& n = u.AccountCharacters[static_cast<std::size_t>(i)].Name;
    if (!n.empty() && n != "0") names.push_back(n);
  }
  return names;
}

// Adds `name` to `list` unless it is there already in any case; the message
// box says so.
void AddOnce(WindowManager& windows, ListBox& list, const std::string& name) {
  // The comparison upper-cases both sides in Windows-1252, so "Ana" and "ANA" count as the same
  // character.
  const std::string upper = Cp1252ToUpper(name);
  for (const std::string& entry : list.items)
    if (Cp1252ToUpper(entry) == upper) {
      windows.MsgBox(kAlreadyAdded);
      return;
    }
  list.AddItem(name);
}

void RemoveRow(ListBox& list, int row) {
  if (row < 0 || row >= static_cast<int>(list.items.size())) return;
  list.items.erase(list.items.begin() + row);
  // item_data may hold fewer entries than items, so it is trimmed only when it has that row.
  if (row < static_cast<int>(list.item_data.size())) list.item_data.erase(list.item_data.begin() + row);
  // Clearing the selection keeps ListIndex from pointing at a removed or shifted row.
  list.ListIndex = -1;
}

void Fill(ListBox& list, const std::vector<std::string>& rows) {
  // Clearing first makes each refill replace the rows instead of appending to the previous ones.
  list.Clear();
  for (const std::string& r : rows) list.AddItem(r);
}

}  // namespace

// ---- FrmPjsMkv -------------------------------------------------------------

MarketWindow::MarketWindow(TradeWindowServices& s) : TradeForm(s, "FrmPjsMkv", R(L::kMarket.window), "Mercado de personajes") {
  // The price boxes start at "0" so an untouched box reads as zero; ten characters keep typed
  // prices close to the 32-bit range checked in Publish.
  txtGld.text = "0";
  txtMqp.text = "0";
  txtGld.max_length = txtMqp.max_length = 10;
  txtTittle.max_length = 60;
  EnableDragging();
}

void MarketWindow::Form_Load() {
  const L::MarketLayout& l = L::kMarket;
  InitButton(ImgAddMkv, "ImgAddMkv", R(l.publish), "Publicar");
  InitButton(ImgInfo, "ImgInfo", R(l.info), "Informaci\xF3n");
  InitButton(imgOffer, "imgOffer", R(l.offers), "Ofertas");
  InitButton(Image1, "Image1", R(l.close), "X");
}

void MarketWindow::Refill() {
  const UserState& u = User();
  lstMercado.Clear();
  // Every publication slot keeps its position, empty ones included, so row n here is publication n
  // + 1 for Information.
  for (const std::string& entry : u.MarketPublished) lstMercado.AddItem(PublishedRow(entry));
  Fill(lstPjs, AccountNames(u));
}

void MarketWindow::AddCharacter(int row) {
  if (row < 0 || row >= static_cast<int>(lstPjs.items.size())) return;
  AddOnce(Windows(), lstCopyPjs, lstPjs.items[static_cast<std::size_t>(row)]);
}

void MarketWindow::Publish() {
  // Both prices go through TypedPrice, so "12abc" counts as 12 and a box with no digits as 0.
  const std::int64_t gold = TypedPrice(txtGld.text), coins = TypedPrice(txtMqp.text);
  if (const auto refusal = PublishRefusal(lstCopyPjs.items.size(), gold, coins, txtTittle.text)) {
    Windows().MsgBox(*refusal);
    return;
  }
  // The boxes hold at most ten characters; a price past the Long range is
  // one the server could not have meant.
  if (gold > INT32_MAX || coins > INT32_MAX) {
    Windows().MsgBox("El valor es demasiado grande.");
    return;
  }
  // Character names go out joined with "-" in the to-publish list's order; the window closes only
  // after a send that passed every check.
  msg::MarketPublish(Out(), static_cast<std::int32_t>(gold), static_cast<std::int32_t>(coins),
                     JoinNames(lstCopyPjs.items), txtTittle.text);
  Windows().Unload(Name());
}

void MarketWindow::Information() {
  const std::string* chosen = lstMercado.Selected();
  if (!chosen) {
    Windows().MsgBox("Selecciona una publicaci\xF3n previamente. Tambi\xE9n podes utilizar Doble Click.");
    return;
  }
  // An empty slot is recognised by its row text being kEmptyRow.
  if (*chosen == kEmptyRow) {
    Windows().MsgBox("Selecciona una publicaci\xF3n que no est\xE9 vac\xED" "a");
    return;
  }
  // Rows are zero-based but publications count from 1: the third row sends 3, and the same number
  // is stored for the publication window's sheet and confirm requests.
  User().MarketChosenPublication = lstMercado.ListIndex + 1;
  msg::MarketCharInfo(Out(), static_cast<msg::Byte>(lstMercado.ListIndex + 1));
  Windows().Unload(Name());
}

void MarketWindow::DrawBody(FormCanvas& ui) {
  const L::MarketLayout& l = L::kMarket;
  WindowManager& windows = Windows();
  ui.Label("lblPublicaciones", R(l.published_caption), "Publicaciones", kCaption);
  ui.ListBox("lstMercado", R(l.published), lstMercado);
  // A double click asks for the publication as the information button does.
  if (DoubleClickedRow(windows, *this, "lstMercado", lstMercado) >= 0) {
    Information();
    return;
  }
  ui.Label("lblValor", R(l.price), MarketPriceLabel(User().MarketPrice), kValue);
  ui.Label("lblTusPjs", R(l.own_caption), "Tus personajes", kCaption);
  ui.ListBox("lstPjs", R(l.own), lstPjs);
  // Double-clicking an own character adds it once to the to-publish list; double-clicking a row of
  // that list removes it again.
  if (const int row = DoubleClickedRow(windows, *this, "lstPjs", lstPjs); row >= 0) AddCharacter(row);
  ui.Label("lblAPublicar", R(l.to_publish_caption), "A publicar", kCaption);
  ui.ListBox("lstCopyPjs", R(l.to_publish), lstCopyPjs);
  if (const int row = DoubleClickedRow(windows, *this, "lstCopyPjs", lstCopyPjs); row >= 0) RemoveRow(lstCopyPjs, row);
  ui.Label("lblOro", R(l.gold_caption), "Monedas de oro", kCaption);
  ui.TextBox("txtGld", R(l.gold), txtGld);
  ui.Label("lblMqp", R(l.coins_caption), "Monedas Mqp", kCaption);
  ui.TextBox("txtMqp", R(l.coins), txtMqp);
  ui.Label("lblTitulo", R(l.title_caption), "T\xEDtulo de la publicaci\xF3n", kCaption);
  ui.TextBox("txtTittle", R(l.title), txtTittle);
  ui.Label("lblAyuda", R(l.hint), "Doble click en un personaje para agregarlo o quitarlo.", kCaption,
           Align::Left, true);
  // Each button that leaves the window returns at once, so no further control of the unloaded form
  // is drawn this frame.
  if (ui.Button(ImgAddMkv)) {
    Publish();
    return;
  }
  if (ui.Button(ImgInfo)) {
    Information();
    return;
  }
  if (ui.Button(imgOffer)) {
    // The offers window replaces this one instead of opening on top of it.
    windows.Show("FrmOfferMkv");
    windows.Unload(Name());
    return;
  }
  if (ui.Button(Image1)) windows.Unload(Name());
}

// ---- FrmInfoMkv ------------------------------------------------------------

PublicationWindow::PublicationWindow(TradeWindowServices& s)
    : TradeForm(s, "FrmInfoMkv", R(L::kPublication.window), "Publicaci\xF3n") {
  EnableDragging();
}

void PublicationWindow::Form_Load() {
  const L::PublicationLayout& l = L::kPublication;
  InitButton(imgConfirm, "imgConfirm", R(l.confirm), "Confirmar");
  InitButton(ImgSalir, "ImgSalir", R(l.leave), "Salir");
}

void PublicationWindow::Form_Activate() {
  // Shown again from the character sheet, the lists stay as the player left
  // them; the first time they take the publication.
  if (!filled_) Refill();
}

void PublicationWindow::Refill() {
  const UserState& u = User();
  // The publication's characters and the account's characters are reloaded and the offered list
  // emptied; filled_ then keeps Form_Activate from reloading them.
  Fill(lstPjs, u.MarketInfo.Characters);
  Fill(lstAccount, AccountNames(u));
  lstCopyAccount.Clear();
  filled_ = true;
}

void PublicationWindow::AskSheet(int row) {
  if (row < 0 || row >= static_cast<int>(lstPjs.items.size())) return;
  const std::string& name = lstPjs.items[static_cast<std::size_t>(row)];
  // The upper-cased name is kept for the sheet window's title, while the request carries the name
  // as listed plus the stored publication number.
  User().MarketSheetName = Cp1252ToUpper(name);
  msg::MarketCharSheet(Out(), name, static_cast<msg::Byte>(User().MarketChosenPublication));
}

void PublicationWindow::Confirm() {
  // The offered characters go joined with "-"; with none offered the string is empty.
  msg::MarketConfirm(Out(), static_cast<msg::Byte>(User().MarketChosenPublication), JoinNames(lstCopyAccount.items));
  Windows().Unload(Name());
}

void PublicationWindow::DrawBody(FormCanvas& ui) {
  const L::PublicationLayout& l = L::kPublication;
  const MarketPublication& p = User().MarketInfo;
  WindowManager& windows = Windows();
  ui.Label("lblTitle", R(l.title), p.Title, kValue, Align::Centre);
  ui.Label("lblOroCaption", R(l.gold_caption), "Oro:", kCaption);
  ui.Label("lblGld", R(l.gold), MarketPriceText(p.Gold), kValue);
  ui.Label("lblMqpCaption", R(l.coins_caption), "Mqp:", kCaption);
  ui.Label("lblMqp", R(l.coins), MarketPriceText(p.Coins), kValue);
  ui.Label("lblPersonajes", R(l.characters_caption), "Personajes", kCaption);
  ui.ListBox("lstPjs", R(l.characters), lstPjs);
  // Double clicks ask for a sheet on the publication's characters, offer an own character once, or
  // withdraw an offered one.
  if (const int row = DoubleClickedRow(windows, *this, "lstPjs", lstPjs); row >= 0) AskSheet(row);
  ui.Label("lblTuCuenta", R(l.own_caption), "Tus personajes", kCaption);
  ui.ListBox("lstAccount", R(l.own), lstAccount);
  if (const int row = DoubleClickedRow(windows, *this, "lstAccount", lstAccount); row >= 0)
    AddOnce(windows, lstCopyAccount, lstAccount.items[static_cast<std::size_t>(row)]);
  ui.Label("lblOfreces", R(l.offered_caption), "Ofreces a cambio", kCaption);
  ui.ListBox("lstCopyAccount", R(l.offered), lstCopyAccount);
  if (const int row = DoubleClickedRow(windows, *this, "lstCopyAccount", lstCopyAccount); row >= 0)
    RemoveRow(lstCopyAccount, row);
  if (ui.Button(imgConfirm)) {
    Confirm();
    return;
  }
  if (ui.Button(ImgSalir)) windows.Unload(Name());
}

// ---- FrmInfoMkvPjs ---------------------------------------------------------

SheetWindow::SheetWindow(TradeWindowServices& s)
    : TradeForm(s, "FrmInfoMkvPjs", R(L::kSheet.window), "Informacion de personaje") {
  EnableDragging();
}

void SheetWindow::Form_Load() {
  // The grids are set up once on load from the same layout the canvas draws them in, with the slot
  // counts the static_assert checks.
  picInv.Initialize(GridLayout(L::kSheet.inventory, kMarketSheetInventorySlots));
  PicBancoInv.Initialize(GridLayout(L::kSheet.bank, kMarketSheetBankSlots));
  InitButton(Image1, "Image1", R(L::kSheet.back), "Volver");
}

void SheetWindow::Refill() {
  const MarketSheet& s = User().MarketCharacter;
  // Only object number, amount, graphic and name come from the slot; the remaining arguments are
  // passed as false and zeros.
  const auto put = [](clsGrapchicalInventory& grid, int slot, const ItemSlot& item) {
    grid.SetItem(slot, item.ObjectNumber, item.Amount, false, item.GraphicIndex, 0, 0, 0, 0, 0, 0, item.Name);
  };
  // Inventory and bank slots count from 1 both in the sheet and in the grids.
  for (int i = 1; i <= kMarketSheetInventorySlots; ++i) put(picInv, i, s.Inventory[static_cast<std::size_t>(i)]);
  for (int i = 1; i <= kMarketSheetBankSlots; ++i) put(PicBancoInv, i, s.Bank[static_cast<std::size_t>(i)]);
  lstSkill.Clear();
  for (int i = 0; i < kMarketSheetSkills; ++i)
    lstSkill.AddItem(std::string(SkillName(i + 1)) + ": " + std::to_string(s.Skills[static_cast<std::size_t>(i)]));
  lstSpell.Clear();
  const std::vector<SpellTexts>* spells = s_.game.spells;
  for (const std::uint8_t spell : s.Spells) {
    // A spell number indexes the game's spell table from 1: 0 is an empty slot, 3 shows the third
    // name, and a number past the table or a missing table gives a blank row so rows stay aligned
    // with slots.
    if (spell == 0)
      lstSpell.AddItem(std::string(kEmptyRow));
    else if (spells && spell <= spells->size())
      lstSpell.AddItem((*spells)[spell - 1u].name);
    else
      lstSpell.AddItem({});
  }
}

void SheetWindow::DrawBody(FormCanvas& ui) {
  const L::SheetLayout& l = L::kSheet;
  const MarketSheet& s = User().MarketCharacter;
  ui.Label("lblName", R(l.name), User().MarketSheetName, kValue);
  const auto yes_no = [](std::uint8_t v) { return std::string(v == 0 ? "NO" : "SI"); };
  struct Row {
    const char* name;
    const char* caption;
    std::string value;
  };
  // The rows stack down by row_step from the first caption; after these eleven rows dy is 220, so
  // the status caption sits at y 286.
  const Row rows[] = {
      {"lblLvl", "Nivel:", std::to_string(s.Level)},
      {"lblclase", "Clase:", std::string(ClassName(s.ClassNumber))},
      {"lblraza", "Raza:", std::string(RaceName(s.RaceNumber))},
      {"lblFamas", "Famas:", std::to_string(s.Fame)},
      {"lblVida", "Vida:", std::to_string(s.Life)},
      {"lblMana", "Man\xE1:", std::to_string(s.Mana)},
      {"lblGld", "Oro:", std::to_string(s.Gold)},
      {"lblAsesino", "Asesino:", std::to_string(s.Assassin)},
      {"lblBandido", "Bandido:", std::to_string(s.Bandit)},
      {"lblUserOro", "Usuario oro:", yes_no(s.GoldUser)},
      {"lblUserPremium", "Premium:", yes_no(s.PremiumUser)},
  };
  ui.Panel(R(l.values_panel));
  int dy = 0;
  for (const Row& r : rows) {
    ui.Label(std::string(r.name) + "Caption", R(l.row_caption.Down(dy)), r.caption, kCaption);
    ui.Label(r.name, R(l.row_value.Down(dy)), r.value, kValue);
    dy += l.row_step;
  }
  ui.Label("lblStatusCaption", R(l.row_caption.Down(dy)), "Estado:", kCaption);
  // The text comes from Criminal and the colour from RedStatus, each read on its own.
  ui.Label("lblStatus", R(l.row_value.Down(dy)), s.Criminal ? "CRIMINAL" : "CIUDADANO",
           s.RedStatus ? Colour{255, 128, 128} : Colour{0, 192, 192});
  ui.Panel(R(l.attributes_panel));
  static constexpr const char* kAttributes[kMarketSheetAttributes] = {"FUE", "AGI", "INT", "CAR", "CON"};
  // Attribute controls are numbered from 1 while the values array is read from 0.
  for (int i = 0; i < kMarketSheetAttributes; ++i) {
    const int y = i * l.row_step;
    ui.Label(Indexed("lblATCaption", i + 1), R(l.attribute_caption.Down(y)), kAttributes[i], kCaption);
    ui.Label(Indexed("lblAT", i + 1), R(l.attribute_value.Down(y)),
             std::to_string(s.Attributes[static_cast<std::size_t>(i)]), kValue);
  }
  ui.Label("lblInventario", R(l.inventory_caption), "Inventario", kCaption);
  inv_view_.Draw(Windows(), *this, "picInv", R(l.inventory), picInv, s_.draw_grh, false);
  ui.Label("lblBoveda", R(l.bank_caption), "B\xF3veda", kCaption);
  bank_view_.Draw(Windows(), *this, "PicBancoInv", R(l.bank), PicBancoInv, s_.draw_grh, false);
  ui.Label("lblSkills", R(l.skills_caption), "Habilidades", kCaption);
  ui.ListBox("lstSkill", R(l.skills), lstSkill);
  ui.Label("lblHechizos", R(l.spells_caption), "Hechizos", kCaption);
  ui.ListBox("lstSpell", R(l.spells), lstSpell);
  // Going back shows the publication window again and closes the sheet.
  if (ui.Button(Image1)) {
    Windows().Show("FrmInfoMkv");
    Windows().Unload(Name());
  }
}

// ---- FrmOfferMkv -----------------------------------------------------------

OffersWindow::OffersWindow(TradeWindowServices& s) : TradeForm(s, "FrmOfferMkv", R(L::kOffers.window), "Ofertas") {
  EnableDragging();
}

void OffersWindow::Form_Load() {
  InitButton(imgAccept, "imgAccept", R(L::kOffers.accept), "Aceptar oferta");
  InitButton(ImgUnload, "ImgUnload", R(L::kOffers.back), "Volver");
}

void OffersWindow::Refill() {
  const UserState& u = User();
  lstOfferSend.Clear();
  for (const MarketOffer& o : u.MarketOffersMade) lstOfferSend.AddItem(OfferMadeText(o));
  lstOfferReceive.Clear();
  for (const MarketOffer& o : u.MarketOffersReceived) lstOfferReceive.AddItem(OfferReceivedText(o));
}

void OffersWindow::Accept() {
  // Without a selected received offer the button does nothing.
  if (!lstOfferReceive.Selected()) return;
  // The row is captured now, so changing the selection while the input box is open does not change
  // which offer is answered.
  const int offer = lstOfferReceive.ListIndex;
  WindowManager& windows = Windows();
  clsByteQueue& out = Out();
  windows.InputBox("Escribe la clave PIN de la cuenta para confirmar.", "Control de seguridad", "",
                   [&windows, &out, offer](std::optional<std::string> pin) {
                     // A cancelled box answers nothing, as an empty one does.
                     if (!pin || pin->empty()) {
                       windows.MsgBox("No puede estar vac\xEDo");
                       return;
                     }
                     // The PIN goes with the offer's zero-based row in the received list.
                     msg::MarketAcceptOffer(out, *pin, static_cast<msg::Byte>(offer));
                   });
}

void OffersWindow::DrawBody(FormCanvas& ui) {
  const L::OffersLayout& l = L::kOffers;
  ui.Label("lblRealizadas", R(l.sent_caption), "Ofertas realizadas", kCaption);
  ui.ListBox("lstOfferSend", R(l.sent), lstOfferSend);
  ui.Label("lblRecibidas", R(l.received_caption), "Ofertas recibidas", kCaption);
  ui.ListBox("lstOfferReceive", R(l.received), lstOfferReceive);
  if (ui.Button(imgAccept)) {
    Accept();
    return;
  }
  if (ui.Button(ImgUnload)) {
    // Leaving asks the server for the market list again before this window closes.
    msg::MarketListRequest(Out());
    Windows().Unload(Name());
  }
}

// ---- FrmViajes ---------------------------------------------------------------

TravelWindow::TravelWindow(TradeWindowServices& s) : TradeForm(s, "FrmViajes", R(L::kTravel.window), "Viajes") {
  EnableDragging();
}

void TravelWindow::Form_Load() {
  // Destinations are listed in table order, so a row's index picks both its price and the byte
  // Travel sends.
  for (const TravelDestination& d : TravelDestinations) lstDestinos.AddItem(std::string(d.name));
  // No price shows until a destination is clicked.
  LblPrecio.clear();
  InitButton(Image3, "Image3", R(L::kTravel.travel), "Viajar");
  InitButton(Image4, "Image4", R(L::kTravel.cancel), "Cancelar");
}

void TravelWindow::Travel() {
  // Without a destination there is nothing to ask for; the window stays.
  if (lstDestinos.ListIndex < 0 || lstDestinos.ListIndex >= kTravelDestinationCount) return;
  // The byte is the zero-based destination row; an out-of-range selection was already turned away
  // above.
  msg::Travel(Out(), static_cast<msg::Byte>(lstDestinos.ListIndex));
  Windows().Unload(Name());
}

void TravelWindow::DrawBody(FormCanvas& ui) {
  const L::TravelLayout& l = L::kTravel;
  // ListBox returns the row clicked this frame; only a valid one changes the shown price.
  const int clicked = ui.ListBox("lstDestinos", R(l.destinations), lstDestinos);
  if (clicked >= 0 && clicked < kTravelDestinationCount)
    LblPrecio = std::string(TravelDestinations[static_cast<std::size_t>(clicked)].price);
  ui.Label("lblPrecioCaption", R(l.price_caption), "Precio:", kCaption);
  ui.Label("LblPrecio", R(l.price), LblPrecio, kValue);
  if (ui.Button(Image3)) {
    Travel();
    return;
  }
  if (ui.Button(Image4)) Windows().Unload(Name());
}

// ---- frmMapa -----------------------------------------------------------------

WorldMapWindow::WorldMapWindow(TradeWindowServices& s)
    : TradeForm(s, "frmMapa", R(L::kWorldMap.window), "Mapa del mundo") {}

void WorldMapWindow::Form_Load() {}

void WorldMapWindow::DrawBody(FormCanvas& ui) {
  WindowManager& windows = Windows();
  // Without its picture the window has nothing to show: the error is told
  // and the window goes, as a failed load does.
  if (!windows.Pictures().Load(kWorldMapPicture)) {
    windows.MsgBox("No se encontr\xF3 el archivo " + std::string(kWorldMapPicture), "Error: 53", {},
                   MessageIcon::Error);
    windows.Unload(Name());
    return;
  }
  // The close control is a clickable label, and this window plays the click sound itself before
  // closing.
  if (ui.ClickLabel("Cerrar", R(L::kWorldMap.close), "Cerrar", kCaption)) {
    ClickSound();
    windows.Unload(Name());
  }
}

// ---- frmPerfil ---------------------------------------------------------------

std::string AchievementPicture(int number) { return "\\RECURSOS\\Logros\\" + std::to_string(number) + ".bmp"; }

ProfileWindow::ProfileWindow(TradeWindowServices& s) : TradeForm(s, "frmPerfil", R(L::kProfile.window), "Perfil") {}

void ProfileWindow::Form_Load() { InitButton(Image1, "Image1", R(L::kProfile.close), "Cerrar"); }

std::optional<int> ProfileWindow::AchievementAt(float x, float y) const {
  const L::Grid& g = L::kProfile.achievements;
  if (x < g.x || y < g.y) return std::nullopt;
  // A pointer 2.5 cell widths right of the grid's left edge and 1.2 cell heights below its top
  // gives col 2 and row 1, so n is columns + 2.
  const int col = static_cast<int>(x - static_cast<float>(g.x)) / g.cell_w;
  const int row = static_cast<int>(y - static_cast<float>(g.y)) / g.cell_h;
  if (col >= g.columns || row >= g.rows) return std::nullopt;
  const int n = row * g.columns + col;
  // The last row may be only partly filled, so a cell past kAchievementCount gives nothing.
  if (n >= kAchievementCount) return std::nullopt;
  return n;
}

void ProfileWindow::PointerOver(float x, float y, bool over_control) {
  // The base handling runs first; a pointer off every achievement hides the tooltip.
  TradeForm::PointerOver(x, y, over_control);
  const std::optional<int> n = AchievementAt(x, y);
  if (!n) {
    info_shown = false;
    return;
  }
  lblInfo = AchievementText(*n);
  info_shown = true;
  // At the pointer, 20 to the right and 40 down, kept inside the window.
  const L::Box& info = L::kProfile.info;
  // With the window 520 wide and the panel 260 wide, a pointer at x 400 would put the panel at
  // 420, but it is clamped to 520 - 260 - 6 = 254.
  info_x = std::min(x + 20.0f, Rect().w - static_cast<float>(info.w) - 6.0f);
  info_y = std::min(y + 40.0f, Rect().h - static_cast<float>(info.h) - 6.0f);
}

void ProfileWindow::DrawBody(FormCanvas& ui) {
  const L::ProfileLayout& l = L::kProfile;
  const ProfileRecord& p = User().Profile;
  ui.Label("lblName", R(l.name), p.Name, kValue);
  // Without a clan the label stays empty rather than showing bare angle brackets.
  ui.Label("lblClan", R(l.clan), p.Clan.empty() ? std::string() : "<" + p.Clan + ">", kValue);
  ui.Label("lblClaseCaption", R(l.class_caption), "Clase:", kCaption);
  ui.Label("lblClase", R(l.class_value), Cp1252ToUpper(ClassName(p.ClassNumber)), kValue);
  ui.Label("lblRazaCaption", R(l.race_caption), "Raza:", kCaption);
  ui.Label("lblRaza", R(l.race_value), Cp1252ToUpper(RaceName(p.RaceNumber)), kValue);
  ui.Label("lblElvCaption", R(l.level_caption), "Nivel:", kCaption);
  ui.Label("lblElv", R(l.level_value), std::to_string(p.Level), kValue);
  const L::Grid& g = l.achievements;
  for (int i = 0; i < kAchievementCount; ++i) {
    // Each picture sits inside its cell, inset by picture_inset on every side, so its size is the
    // cell less twice the inset.
    const int x = g.x + (i % g.columns) * g.cell_w + l.picture_inset;
    const int y = g.y + (i / g.columns) * g.cell_h + l.picture_inset;
    const UiRect cell = R(L::Box{x, y, g.cell_w - 2 * l.picture_inset, g.cell_h - 2 * l.picture_inset});
    ui.PictureBox(Indexed("ImgLogro", i), cell, AchievementPicture(i));
    // The cover lies over an achievement not yet earned.
    if (p.Achievements[static_cast<std::size_t>(i)] == 0) ui.PictureBox(Indexed("PicLogro", i), cell, kAchievementCover);
  }
  // The tooltip is drawn after the pictures and covers so it lies on top of them.
  if (info_shown) {
    const UiRect panel{info_x, info_y, static_cast<float>(l.info.w), static_cast<float>(l.info.h)};
    ui.Panel(panel);
    ui.Label("lblInfo", UiRect{panel.x + 6, panel.y + 4, panel.w - 12, panel.h - 8}, lblInfo, kValue, Align::Left,
             true);
  }
  if (ui.Button(Image1)) Windows().Unload(Name());
}

// ---- frmMensaje --------------------------------------------------------------

NoticeWindow::NoticeWindow(TradeWindowServices& s) : TradeForm(s, "frmMensaje", R(L::kNotice.window), "Mensaje") {
  SetKeepsFocus(true);
  EnableDragging();
}

void NoticeWindow::Form_Load() { InitButton(Image1, "Image1", R(L::kNotice.close), "Cerrar"); }

void NoticeWindow::DrawBody(FormCanvas& ui) {
  // The text keeps a margin inside the panel the picture draws around it.
  constexpr float kMargin = 10.0f;
  const UiRect panel = R(L::kNotice.text);
  // The text box is the layout box shrunk by the margin at left and right and by half of it at top
  // and bottom, so the 360-wide box leaves 340 for text.
  ui.Label("msg", UiRect{panel.x + kMargin, panel.y + kMargin / 2, panel.w - 2 * kMargin, panel.h - kMargin},
           User().NoticeText, kValue, Align::Left, true);
  if (ui.Button(Image1)) Windows().Unload(Name());
}

// ---- registration ----------------------------------------------------------

void RegisterMarketWindows(WindowManager& windows, TradeWindowServices& s) {
  // The factories keep a pointer to the services, so s must outlive the manager's use of them.
  TradeWindowServices* services = &s;
  windows.Register("FrmPjsMkv", [services] { return std::make_unique<MarketWindow>(*services); });
  windows.Register("FrmInfoMkv", [services] { return std::make_unique<PublicationWindow>(*services); });
  windows.Register("FrmInfoMkvPjs", [services] { return std::make_unique<SheetWindow>(*services); });
  windows.Register("FrmOfferMkv", [services] { return std::make_unique<OffersWindow>(*services); });
  windows.Register("FrmViajes", [services] { return std::make_unique<TravelWindow>(*services); });
  windows.Register("frmMapa", [services] { return std::make_unique<WorldMapWindow>(*services); });
  windows.Register("frmPerfil", [services] { return std::make_unique<ProfileWindow>(*services); });
  windows.Register("frmMensaje", [services] { return std::make_unique<NoticeWindow>(*services); });
}

}  // namespace qv::ui
