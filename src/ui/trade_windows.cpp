/*
 * Builds the merchant, bank, player trade, smith and carpenter crafting, drop amount and exchange
 * windows as TradeForm subclasses, each registered by name with the window manager. Every window
 * places its controls from the trade_layout numbers and sets up its item grids in Form_Load. Each
 * frame its DrawBody draws the controls and turns clicks, drags and button presses into calls such
 * as Buy, Deposit or Add, which write requests to the outgoing queue through the msg functions.
 * Grid contents come from the user's world state. Refill copies that state in, and the bank,
 * player trade and exchange windows also compare it each frame with remembered copies or
 * revisions, so only changes are written.
 */
#include "ui/trade_windows.h"

#include <algorithm>
#include <memory>

#include "net/client_messages.h"
#include "net/console_styles.h"
#include "ui/amount_rules.h"
#include "ui/window_looks.h"
#include "ui/trade_layout.h"
#include "ui/window_manager.h"

namespace qv::ui {
namespace {

// Every place and size below comes from trade_layout.h, which the window
// backgrounds are drawn from too.
namespace L = trade_layout;

// Turns a layout box's integer pixels into the UI library's float rectangle. The Grid overload
// uses the grid's full size, so a 10x5 grid of 32-pixel cells becomes 320x160.
constexpr UiRect R(L::Box b) {
  return {static_cast<float>(b.x), static_cast<float>(b.y), static_cast<float>(b.w), static_cast<float>(b.h)};
}
constexpr UiRect R(const L::Grid& g) { return R(g.Rect()); }

// The build fails if a layout grid has fewer cells than the slots the window puts in it, so every
// slot from 1 to the count has a place on screen.
static_assert(L::kMerchant.goods.Cells() >= kMerchantSlotCount && L::kMerchant.inventory.Cells() >= kInventorySlotCount);
static_assert(L::kBank.vault.Cells() >= kBankSlotCount && L::kBank.inventory.Cells() >= kInventorySlotCount);
static_assert(L::kPlayerTrade.copy.Cells() >= kInventorySlotCount &&
              L::kPlayerTrade.own_offer.Cells() >= kTradeOfferSlots &&
              L::kPlayerTrade.peer_offer.Cells() >= kTradeOfferSlots);
static_assert(L::kExchange.prizes.Cells() >= kExchangeOfferCount);

// Colour of the fixed captions; value labels are drawn in the default colour.
constexpr Colour kCaption{236, 220, 170};

// A grid's cells as the layout draws them; a cell wider than the item
// picture (the gold cells) shows the picture in its middle.
InventoryLayout GridLayout(const L::Grid& g, int slots) {
  InventoryLayout layout;
  layout.picture_width = g.columns * g.cell_w;
  layout.picture_height = g.rows * g.cell_h;
  layout.max_objs = slots;
  layout.tile_width = g.cell_w;
  layout.tile_height = g.cell_h;
  // The picture is centred in the cell. A 64x32 gold cell gives an offset of (64-32)/2 = 16 across
  // and 0 down, and a 32-pixel cell gives 0 both ways. max keeps a cell narrower than 32 from
  // giving a negative offset.
  layout.start_x = std::max(0, (g.cell_w - 32) / 2);
  layout.start_y = std::max(0, (g.cell_h - 32) / 2);
  return layout;
}

// Copies a world item slot into a grid cell. The equipped mark shows only when the caller allows
// it and the item is equipped, so the merchant's goods, which Refill writes with false, never show
// one.
void PutItem(clsGrapchicalInventory& grid, int slot, const ItemSlot& item, bool equipped) {
  grid.SetItem(slot, item.ObjectNumber, item.Amount, equipped && item.Equipped, item.GraphicIndex, item.ObjectType,
               item.MaxHit, item.MinHit, item.MaxDefence, item.MinDefence, item.Value, item.Name);
}

void PutCell(clsGrapchicalInventory& grid, int slot, const TradeCell& c) {
  // Only a changed cell is written, so the grid redraws only that one.
  if (grid.ObjIndex(slot) == c.ObjectNumber && grid.Amount(slot) == c.Amount && grid.GrhIndex(slot) == c.GraphicIndex &&
      grid.ItemName(slot) == c.Name)
    return;
  // The comparison covers object, amount, picture and name. The other fields are written only
  // together with a change in one of those four.
  grid.SetItem(slot, c.ObjectNumber, c.Amount, c.Equipped, c.GraphicIndex, c.ObjectType, c.MaxHit, c.MinHit,
               c.MaxDefence, c.MinDefence, c.Value, c.Name);
}

// Shows a gold amount as slot 1 of a one-cell grid. It goes through PutCell, so an unchanged
// amount is not written again each frame.
void GoldCell(clsGrapchicalInventory& grid, std::int32_t amount) {
  TradeCell c;
  c.ObjectNumber = kGoldObject;
  c.GraphicIndex = kGoldGraphic;
  c.Name = "Oro";
  c.Amount = amount;
  PutCell(grid, 1, c);
}

}  // namespace

// ---- frmComerciar ----------------------------------------------------------

MerchantWindow::MerchantWindow(TradeWindowServices& s) : TradeForm(s, "frmComerciar", R(L::kMerchant.window), "Comerciar") {
  // The amount box starts at 1 and takes only digits.
  cantidad.text = "1";
  cantidad.digits_only = true;
  // The handler gets the text by reference, so LimitItemAmount can rewrite it on each change.
  cantidad.on_change = [this](std::string& text) { LimitItemAmount(text); };
  // Label1[0] holds the chosen item's name; until something is clicked it holds a hint.
  Label1[0] = "Haz Click en algun item m\xE1s informaci\xF3n.";
  EnableDragging();
}

void MerchantWindow::Form_Load() {
  const L::MerchantLayout& l = L::kMerchant;
  // Each grid gets its cell layout from trade_layout and its own slot count: the merchant's count
  // for the goods, the inventory's count for the own grid.
  picInvNpc.Initialize(GridLayout(l.goods, kMerchantSlotCount));
  picInvUser.Initialize(GridLayout(l.inventory, kInventorySlotCount));
  InitButton(imgComprar, "imgComprar", R(l.buy), "Comprar");
  InitButton(imgVender, "imgVender", R(l.sell), "Vender");
  InitButton(imgCross, "imgCross", R(l.close), "X");
}

void MerchantWindow::Refill() {
  const UserState& u = User();
  // Reads slots from index 1. A cell already holding the same non-empty object only has its amount
  // changed. Anything else, an empty slot included, is written in full.
  for (int slot = 1; slot <= kInventorySlotCount; ++slot) {
    const ItemSlot& item = u.InventorySlots[static_cast<std::size_t>(slot)];
    if (picInvUser.ObjIndex(slot) == item.ObjectNumber && item.ObjectNumber > 0)
      picInvUser.ChangeSlotItemAmount(slot, item.Amount);
    else
      PutItem(picInvUser, slot, item, true);
  }
  // Only merchant slots 1 to kMerchantShownSlots are copied in.
  for (int slot = 1; slot <= kMerchantShownSlots; ++slot) {
    const ItemSlot& item = u.MerchantSlots[static_cast<std::size_t>(slot)];
    if (picInvNpc.ObjIndex(slot) == item.ObjectNumber && item.ObjectNumber > 0)
      picInvNpc.ChangeSlotItemAmount(slot, item.Amount);
    else
      PutItem(picInvNpc, slot, item, false);
  }
}

// Empty when the box can't be read as a number. Pricing treats that as 0 units, and Buy and Sell
// do nothing.
std::optional<std::int64_t> MerchantWindow::Amount() const { return ReadAmount(cantidad.text); }

// Object type 2 fills the third row with hit; types 3, 16 and 17 fill it with defence. Either way
// the fourth row is blanked and both rows show, while any other type hides both. Values go min
// then max, so min 4 and max 9 read "4/9".
void MerchantWindow::ShowHitAndDefence(std::int16_t type, std::int16_t min_hit, std::int16_t max_hit,
                                       std::int16_t min_def, std::int16_t max_def) {
  if (type == 2) {
    Label1[2] = "Hit: " + std::to_string(min_hit) + "/" + std::to_string(max_hit);
  } else if (type == 3 || type == 16 || type == 17) {
    Label1[2] = "Def: " + std::to_string(min_def) + "/" + std::to_string(max_def);
  } else {
    label_shown[2] = label_shown[3] = false;
    return;
  }
  Label1[3].clear();
  label_shown[2] = label_shown[3] = true;
}

// Choosing an own item clears the merchant's selection and records Side::Player, so AmountChanged
// then prices a sale rather than a purchase.
void MerchantWindow::UserGridClicked() {
  const int slot = picInvUser.SelectedItem();
  if (slot < 1) return;
  last_side = Side::Player;
  picInvNpc.DeselectItem();
  Label1[0] = picInvUser.ItemName(slot);
  // Prices the sale at the typed amount; an unreadable box prices 0 units.
  Label1[1] = "Precio : " + std::to_string(SellTotal(picInvUser.Valor(slot), Amount().value_or(0)));
  // A cell holding 0 units hides the hit and defence rows.
  if (picInvUser.Amount(slot) > 0)
    ShowHitAndDefence(picInvUser.ObjType(slot), picInvUser.MinHit(slot), picInvUser.MaxHit(slot),
                      picInvUser.MinDef(slot), picInvUser.MaxDef(slot));
  else
    label_shown[2] = label_shown[3] = false;
}

void MerchantWindow::MerchantGridClicked() {
  // The click sound plays even when no cell ends up selected.
  ClickSound();
  const int slot = picInvNpc.SelectedItem();
  if (slot < 1) return;
  last_side = Side::Merchant;
  picInvUser.DeselectItem();
  // Price and stats for goods come from the world's merchant slot, not from the grid cell.
  const ItemSlot& goods = User().MerchantSlots[static_cast<std::size_t>(slot)];
  Label1[0] = picInvNpc.ItemName(slot);
  // Goods paid in points or in the event coin are bought one at a time; the
  // box stays off for the rest of the visit.
  if (goods.PriceMqP > 0) {
    Label1[1] = "MqP : " + std::to_string(goods.PriceMqP);
    cantidad.enabled = false;
  } else if (goods.PriceDivevadu > 0) {
    Label1[1] = "Divevadu : " + std::to_string(goods.PriceDivevadu);
    cantidad.enabled = false;
  } else {
    // Only goods without a points or event-coin price get a total from BuyTotal; the other two
    // lines show the unit price.
    Label1[1] = "Valor : " + std::to_string(BuyTotal(picInvNpc.Valor(slot), Amount().value_or(0)));
  }
  if (picInvNpc.Amount(slot) > 0)
    ShowHitAndDefence(goods.ObjectType, goods.MinHit, goods.MaxHit, goods.MinDefence, goods.MaxDefence);
  else
    label_shown[2] = label_shown[3] = false;
}

void MerchantWindow::AmountChanged() {
  // The price follows the amount in the price line; the name stays.
  const std::int64_t amount = Amount().value_or(0);
  // Only the side clicked last is re-priced, and only while it still has a selection. The line
  // then reads "Precio" on both sides.
  if (last_side == Side::Merchant && picInvNpc.SelectedItem() > 0) {
    Label1[1] = "Precio : " + std::to_string(BuyTotal(picInvNpc.Valor(picInvNpc.SelectedItem()), amount));
  } else if (last_side == Side::Player && picInvUser.SelectedItem() > 0) {
    Label1[1] = "Precio : " + std::to_string(SellTotal(picInvUser.Valor(picInvUser.SelectedItem()), amount));
  }
}

// Checks run in order: a selection within the merchant's cells and a non-zero readable amount,
// then an amount that fits the 16-bit wire field, then enough gold. Only then does a buy go out.
// short_text is the message printed when gold is short, and the button and the drag pass different
// texts.
void MerchantWindow::Buy(std::string_view short_text) {
  const int slot = picInvNpc.SelectedItem();
  const std::optional<std::int64_t> amount = Amount();
  if (slot < 1 || slot > kMerchantSlotCount || !amount || *amount == 0) return;
  ClickSound();
  const std::optional<std::int16_t> wire = WireInteger(*amount);
  if (!wire) return;  // the box holds at most 10000
  // Gold is checked here against the total for the typed amount before anything is sent.
  if (User().Gold < BuyTotal(picInvNpc.Valor(slot), *amount)) {
    Print(short_text, 2, 51, 223, true, true);
    return;
  }
  msg::NpcTradeBuy(Out(), static_cast<msg::Byte>(slot), *wire);
}

// Unlike Buy there is no gold check: the request carries just the slot and the 16-bit amount.
void MerchantWindow::Sell() {
  const int slot = picInvUser.SelectedItem();
  const std::optional<std::int64_t> amount = Amount();
  if (slot < 1 || slot > kInventorySlotCount || !amount || *amount == 0) return;
  ClickSound();
  const std::optional<std::int16_t> wire = WireInteger(*amount);
  if (!wire) return;
  msg::NpcTradeSell(Out(), static_cast<msg::Byte>(slot), *wire);
}

// Grid events are handled right after each grid is drawn, so a click's label changes appear in the
// info rows drawn lower in this same frame.
void MerchantWindow::DrawBody(FormCanvas& ui) {
  const L::MerchantLayout& l = L::kMerchant;
  ui.Label("lblMercader", R(l.goods_caption), "Mercader", kCaption);
  ui.Label("lblInventario", R(l.inventory_caption), "Inventario", kCaption);
  const int npc_slot = picInvNpc.SelectedItem(), user_slot = picInvUser.SelectedItem();
  // Dragging out of the goods is allowed only from a selected cell within the merchant's range
  // that has a picture.
  const GridEvents npc = npc_view_.Draw(Windows(), *this, "picInvNpc", R(l.goods), picInvNpc, s_.draw_grh,
                                        npc_slot >= 1 && npc_slot <= kMerchantSlotCount && picInvNpc.GrhIndex(npc_slot) != 0);
  if (npc.clicked) MerchantGridClicked();
  if (npc.drag_released) {
    // Let go over the merchant's own goods: nothing; anywhere else buys.
    if (!picInvNpc.InsidePicture(npc.release_x, npc.release_y)) Buy("No tienes suficiente oro.");
  }
  const GridEvents user = user_view_.Draw(Windows(), *this, "picInvUser", R(l.inventory), picInvUser,
                                          s_.draw_grh,
                                          user_slot >= 1 && user_slot <= kInventorySlotCount &&
                                              picInvUser.GrhIndex(user_slot) != 0);
  // The sale test reads the release point against the inventory grid's left edge and height. With
  // 5 rows of 32 pixels, any release at x <= 0 and y from 0 to 159 sells.
  if (user.clicked) UserGridClicked();
  // The merchant's goods lie to the left: a sale is a drop there.
  if (user.drag_released && user.release_x <= 0 && user.release_y >= 0 && user.release_y < l.inventory.Rect().h) Sell();

  // Rows stack info_step pixels apart from Label1(0): row i sits at y 236 + 20*i, so Label1(3) is
  // at 296. A hidden row leaves its gap.
  for (int i = 0; i < 4; ++i)
    if (label_shown[i]) ui.Label(Indexed("Label1", i), R(l.info_row.Down(l.info_step * i)), Label1[i]);
  ui.Label("lblCantidad", R(l.amount_caption), "Cantidad:", kCaption);
  // Re-prices the price line on each edit of the box.
  if (ui.TextBox("cantidad", R(l.amount), cantidad).changed) AmountChanged();
  if (ui.Button(imgComprar)) Buy("Se necesita m\xE1s oro.");
  if (ui.Button(imgVender)) Sell();
  // The server closes the window; one request is enough.
  if (ui.Button(imgCross)) {
    msg::NpcTradeClose(Out());
    imgCross.AwaitAnswer(Windows().Revision());
  }
}

// ---- frmBancoObj -----------------------------------------------------------

BankWindow::BankWindow(TradeWindowServices& s) : TradeForm(s, "frmBancoObj", R(L::kBank.window), "Banco") {
  // The item box takes up to 5 digits and the gold box up to 7, each trimmed by its own limit
  // function.
  cantidad.text = "1";
  cantidad.digits_only = true;
  cantidad.max_length = 5;
  cantidad.on_change = [](std::string& text) { LimitItemAmount(text); };
  CantidadOro.text = "1";
  CantidadOro.digits_only = true;
  CantidadOro.max_length = 7;
  CantidadOro.on_change = [](std::string& text) { LimitGoldAmount(text); };
  // Every value row of both panels starts hidden. Label1[0] and Label1[6] are the name labels,
  // always drawn and empty until a click.
  for (int i : {1, 2, 3, 4, 5, 7}) label_shown[i] = false;
}

void BankWindow::Form_Load() {
  const L::BankLayout& l = L::kBank;
  PicBancoInv.Initialize(GridLayout(l.vault, kBankSlotCount));
  PicInv.Initialize(GridLayout(l.inventory, kInventorySlotCount));
  // The arrows are the indexed controls Image1(0), which withdraws from the vault, and Image1(1),
  // which deposits into it.
  InitButton(withdrawArrow, Indexed("Image1", 0), R(l.withdraw), ">>");
  InitButton(depositArrow, Indexed("Image1", 1), R(l.deposit), "<<");
  InitButton(imgDepositarOro, "imgDepositarOro", R(l.deposit_gold), "Depositar");
  InitButton(imgRetirarOro, "imgRetirarOro", R(l.withdraw_gold), "Retirar");
  InitButton(imgCerrar, "imgCerrar", R(l.close), "X");
}

void BankWindow::Refill() {
  // Every inventory cell is written in full from the world, unlike the merchant window's
  // amount-only update.
  for (int slot = 1; slot <= kInventorySlotCount; ++slot)
    PutItem(PicInv, slot, User().InventorySlots[static_cast<std::size_t>(slot)], true);
  // The panel tells of the chosen cell as it is now, empty ones too.
  if (PicInv.SelectedItem() >= 1) OwnGridClicked();
}

void BankWindow::TakeBankSlots() {
  // Every bank slot message reaches the open window's bank grid.
  for (int slot = 1; slot <= kBankSlotCount; ++slot) {
    const ItemSlot& item = User().BankSlots[static_cast<std::size_t>(slot)];
    if (bank_taken_ && item == bank_seen_[static_cast<std::size_t>(slot)]) continue;
    PutItem(PicBancoInv, slot, item, true);
    bank_seen_[static_cast<std::size_t>(slot)] = item;
    // What the panel tells of the chosen cell goes with what the cell holds.
    if (slot == PicBancoInv.SelectedItem()) BankGridClicked();
  }
  bank_taken_ = true;
}

void BankWindow::BankGridClicked() {
  const int slot = PicBancoInv.SelectedItem();
  // An empty selection or empty cell clears the name and hides the three rows.
  if (slot < 1 || PicBancoInv.ObjIndex(slot) == 0) {
    Label1[6].clear();
    label_shown[4] = label_shown[5] = label_shown[7] = false;
    return;
  }
  Label1[6] = PicBancoInv.ItemName(slot);
  const int type = PicBancoInv.ObjType(slot);
  // Rows 4 and 5 show max and min hit and row 7 shows "min / max" defence, visible for object
  // types 1 to 64 only. The values are written even when hidden.
  const bool shown = type >= 1 && type <= 64;
  label_shown[4] = label_shown[5] = label_shown[7] = shown;
  Label1[4] = std::to_string(PicBancoInv.MaxHit(slot));
  Label1[5] = std::to_string(PicBancoInv.MinHit(slot));
  Label1[7] = std::to_string(PicBancoInv.MinDef(slot)) + " / " + std::to_string(PicBancoInv.MaxDef(slot));
}

void BankWindow::OwnGridClicked() {
  const int slot = PicInv.SelectedItem();
  // A selected empty cell clears the panel. With no selection at all, the panel keeps what it
  // showed.
  if (slot >= 1 && PicInv.ObjIndex(slot) == 0) {
    Label1[0].clear();
    label_shown[1] = label_shown[2] = label_shown[3] = false;
  }
  if (slot < 1 || PicInv.ObjIndex(slot) == 0) return;
  Label1[0] = PicInv.ItemName(slot);
  const int type = PicInv.ObjType(slot);
  // The own rows show for object types 1 to 3 only; row 3 carries the max defence alone.
  const bool shown = type >= 1 && type <= 3;
  label_shown[1] = label_shown[2] = label_shown[3] = shown;
  Label1[1] = std::to_string(PicInv.MaxHit(slot));
  Label1[2] = std::to_string(PicInv.MinHit(slot));
  Label1[3] = std::to_string(PicInv.MaxDef(slot));
}

std::optional<std::int16_t> BankWindow::ItemAmount() {
  const std::optional<std::int64_t> amount = ReadAmount(cantidad.text);
  // Empty for an unreadable or zero amount and for one too large for the 16-bit field, so callers
  // need only one check.
  if (!amount || *amount == 0) return std::nullopt;
  return WireInteger(*amount);
}

void BankWindow::Withdraw() {
  const int slot = PicBancoInv.SelectedItem();
  const std::optional<std::int16_t> amount = ItemAmount();
  // Sends the vault slot; Deposit below sends the inventory slot.
  if (slot < 1 || slot > kBankSlotCount || !amount) return;
  msg::BankWithdrawItem(Out(), static_cast<msg::Byte>(slot), *amount);
}

void BankWindow::Deposit() {
  const int slot = PicInv.SelectedItem();
  const std::optional<std::int16_t> amount = ItemAmount();
  if (slot < 1 || slot > kInventorySlotCount || !amount) return;
  msg::BankDepositItem(Out(), static_cast<msg::Byte>(slot), *amount);
}

void BankWindow::DrawBody(FormCanvas& ui) {
  TakeBankSlots();
  const L::BankLayout& l = L::kBank;
  ui.Label("lblBoveda", R(l.vault_caption), "B\xF3veda", kCaption);
  ui.Label("lblInventario", R(l.inventory_caption), "Inventario", kCaption);
  // A grid can be dragged from only when its selection lies within its own slot count and has a
  // picture.
  const auto draggable = [](const clsGrapchicalInventory& g) {
    const int slot = g.SelectedItem();
    return slot >= 1 && slot <= g.MaxObjs() && g.GrhIndex(slot) != 0;
  };
  const GridEvents bank =
      bank_view_.Draw(Windows(), *this, "PicBancoInv", R(l.vault), PicBancoInv, s_.draw_grh, draggable(PicBancoInv));
  if (bank.clicked) BankGridClicked();
  if (bank.drag_released) {
    // A release outside the vault withdraws. A release back inside it only clicks, and only with a
    // selection and a usable amount. The own grid below works the same way for deposits.
    if (!PicBancoInv.InsidePicture(bank.release_x, bank.release_y))
      Withdraw();
    else if (PicBancoInv.SelectedItem() > 0 && ItemAmount())
      ClickSound();
  }
  const GridEvents own = own_view_.Draw(Windows(), *this, "PicInv", R(l.inventory), PicInv, s_.draw_grh, draggable(PicInv));
  if (own.clicked) OwnGridClicked();
  if (own.drag_released) {
    if (!PicInv.InsidePicture(own.release_x, own.release_y))
      Deposit();
    else if (PicInv.SelectedItem() > 0 && ItemAmount())
      ClickSound();
  }
  // The chosen bank item under the bank grid, the chosen own item under the own grid.
  ui.Label(Indexed("Label1", 6), R(l.vault_name), Label1[6]);
  // The captions are indexed by label number, so bank rows 4, 5 and 7 and own rows 1 to 3 pick
  // theirs directly. Unused entries are empty.
  const char* bank_captions[] = {"", "", "", "", "Golpe m\xE1x:", "Golpe m\xEDn:", "", "Defensa:"};
  for (int i : {4, 5, 7}) {
    if (!label_shown[i]) continue;
    // Row 7 takes the third place: dy is 0 for 4, 20 for 5 and 40 for 7.
    const int dy = l.row_step * (i == 7 ? 2 : i - 4);
    ui.Label(Indexed("lblBanco", i), R(l.vault_row_caption.Down(dy)), bank_captions[i], kCaption);
    ui.Label(Indexed("Label1", i), R(l.vault_row_value.Down(dy)), Label1[i]);
  }
  ui.Label(Indexed("Label1", 0), R(l.inventory_name), Label1[0]);
  const char* own_captions[] = {"", "Golpe m\xE1x:", "Golpe m\xEDn:", "Defensa:"};
  for (int i = 1; i <= 3; ++i) {
    if (!label_shown[i]) continue;
    const int dy = l.row_step * (i - 1);
    ui.Label(Indexed("lblInv", i), R(l.inventory_row_caption.Down(dy)), own_captions[i], kCaption);
    ui.Label(Indexed("Label1", i), R(l.inventory_row_value.Down(dy)), Label1[i]);
  }
  ui.Label("lblCantidad", R(l.amount_caption), "Cant.", kCaption);
  ui.TextBox("cantidad", R(l.amount), cantidad);
  if (ui.Button(withdrawArrow)) {
    ClickSound();
    Withdraw();
  }
  if (ui.Button(depositArrow)) {
    ClickSound();
    Deposit();
  }

  ui.Label("lblOroBanco", R(l.bank_gold_caption), "Oro en el banco:", kCaption);
  ui.Label("lblUserGld", R(l.bank_gold), std::to_string(User().BankGold));
  ui.Label("lblOro", R(l.gold_amount_caption), "Cantidad de oro:", kCaption);
  ui.TextBox("CantidadOro", R(l.gold_amount), CantidadOro);
  // Read each frame; an unreadable gold box sends 0.
  const std::int64_t gold = ReadAmount(CantidadOro.text).value_or(0);
  // The gold buttons send the typed amount with no check here against the gold held.
  if (ui.Button(imgDepositarOro)) msg::BankDepositGold(Out(), static_cast<msg::Long>(gold));
  if (ui.Button(imgRetirarOro)) msg::BankWithdrawGold(Out(), static_cast<msg::Long>(gold));
  if (ui.Button(imgCerrar)) {
    msg::BankClose(Out());
    imgCerrar.AwaitAnswer(Windows().Revision());
  }
}

// ---- frmComerciarUsu -------------------------------------------------------

namespace {
// Console style by number, as the trade console prints them.
const TextStyle& Style(int n) { return ConsoleStyleAt(n); }
}  // namespace

PlayerTradeWindow::PlayerTradeWindow(TradeWindowServices& s)
    : TradeForm(s, "frmComerciarUsu", R(L::kPlayerTrade.window), "Comercio") {
  txtAgregar.text = "1";
  // The amount box keeps only digits; no length limit is set on it.
  txtAgregar.on_change = [](std::string& text) { KeepDigits(text); };
  // Chat lines are limited to 160 characters and to the characters the trade chat allows.
  SendTxt.max_length = 160;
  SendTxt.on_change = [](std::string& text) { KeepTradeChatCharacters(text); };
  EnableDragging();
  SetKeepsFocus(true);
}

void PlayerTradeWindow::Form_Load() {
  const L::PlayerTradeLayout& l = L::kPlayerTrade;
  picInvComercio.Initialize(GridLayout(l.copy, kInventorySlotCount));
  picInvOfertaProp.Initialize(GridLayout(l.own_offer, kTradeOfferSlots));
  picInvOfertaOtro.Initialize(GridLayout(l.peer_offer, kTradeOfferSlots));
  picInvOroProp.Initialize(GridLayout(l.own_gold, 1));
  picInvOroOfertaProp.Initialize(GridLayout(l.own_offer_gold, 1));
  picInvOroOfertaOtro.Initialize(GridLayout(l.peer_offer_gold, 1));
  // The three gold cells start with nothing selected.
  picInvOroProp.DeselectItem();
  picInvOroOfertaProp.DeselectItem();
  picInvOroOfertaOtro.DeselectItem();
  InitButton(imgAgregar, "imgAgregar", R(l.add), "Agregar");
  InitButton(imgQuitar, "imgQuitar", R(l.remove), "Quitar");
  InitButton(imgConfirmar, "imgConfirmar", R(l.confirm), "Confirmar");
  InitButton(imgAceptar, "imgAceptar", R(l.accept), "Aceptar");
  InitButton(imgRechazar, "imgRechazar", R(l.reject), "Rechazar");
  InitButton(imgCancelar, "imgCancelar", R(l.cancel), "Cancelar");
}

void PlayerTradeWindow::TakeWorld() {
  // Runs each frame before drawing. PutCell skips unchanged cells, so only what moved is written.
  // The partner's gold arrives as a full trade cell, while both own gold amounts are built with
  // GoldCell.
  const PlayerTrade& t = User().Trade;
  for (int slot = 1; slot <= kInventorySlotCount; ++slot)
    PutCell(picInvComercio, slot, t.OwnCopy[static_cast<std::size_t>(slot)]);
  for (int slot = 1; slot <= kTradeOfferSlots; ++slot) {
    PutCell(picInvOfertaProp, slot, t.OwnOffer[static_cast<std::size_t>(slot)]);
    PutCell(picInvOfertaOtro, slot, t.PeerOffer[static_cast<std::size_t>(slot)]);
  }
  GoldCell(picInvOroProp, t.OwnGold);
  GoldCell(picInvOroOfertaProp, t.OwnOfferGold);
  PutCell(picInvOroOfertaOtro, 1, t.PeerOfferGold);
  imgConfirmar.EnableButton(t.ConfirmEnabled);
  imgAceptar.EnableButton(t.AcceptEnabled);
  imgRechazar.EnableButton(t.RejectEnabled);
  // A confirmed offer is final: its buttons stay in sight, greyed.
  txtAgregar.enabled = !t.Confirmed;
  imgAgregar.EnableButton(!t.Confirmed);
  imgQuitar.EnableButton(!t.Confirmed);
}

void PlayerTradeWindow::TakeConsole() {
  const PlayerTrade& t = User().Trade;
  // Rebuilds the whole console when ConsoleRevision differs from the one last shown; the first
  // call always rebuilds.
  if (console_taken_ && t.ConsoleRevision == console_seen_) return;
  console_.ClearConsole();
  for (const TradeConsoleLine& line : t.Console) console_.ConsoleAppend(line.text, line.style);
  console_seen_ = t.ConsoleRevision;
  console_taken_ = true;
}

// Changes the world's trade state right away as well as sending the offer, so the grids show the
// move on the next frame's TakeWorld.
void PlayerTradeWindow::Add() {
  UserState& u = User();
  PlayerTrade& t = u.Trade;
  const int slot = picInvComercio.SelectedItem();
  // With gold chosen, no item slot is needed.
  if (!gold_in_copy && (slot < 1 || slot > kInventorySlotCount)) {
    t.Print("\xA1No tienes ning\xFAn item seleccionado!", Style(1));
    return;
  }
  const std::optional<std::int64_t> amount = ReadAmount(txtAgregar.text);
  // Nothing to add: an empty or zero box offers nothing.
  if (!amount || *amount < 1) return;
  t.ConfirmEnabled = true;
  if (gold_in_copy) {
    if (*amount > t.OwnGold) {
      t.Print("\xA1No tienes esa cantidad!", Style(1));
      return;
    }
    // Gold travels in the reserved gold slots as a Long. Adding 500 of 1200 gold sends 500 and
    // leaves OwnGold at 700, with OwnOfferGold up by 500.
    msg::PlayerTradeOffer(Out(), kTradeGoldInventorySlot, static_cast<msg::Long>(*amount), kTradeGoldOfferSlot);
    t.OwnGold -= static_cast<std::int32_t>(*amount);
    t.OwnOfferGold += static_cast<std::int32_t>(*amount);
    // The plural follows the typed text: "1" gives "moneda", anything else "monedas".
    t.Print("\xA1" "Agregaste " + std::to_string(*amount) + " moneda" + (txtAgregar.text == "1" ? "" : "s") +
                " de oro a tu oferta!!",
            Style(8));
    return;
  }
  TradeCell& from = t.OwnCopy[static_cast<std::size_t>(slot)];
  if (*amount > from.Amount) {
    t.Print("\xA1No tienes esa cantidad!", Style(1));
    return;
  }
  const auto units = static_cast<std::int32_t>(*amount);
  // ChooseOfferSlot picks the offer cell for this object. With no cell given, nothing is printed
  // or sent.
  const std::optional<int> offer_slot = ChooseOfferSlot(t.OwnOffer, from.ObjectNumber, units);
  if (!offer_slot) return;
  t.Print("\xA1" "Agregaste " + std::to_string(units) + " " + from.Name + " a tu oferta!!", Style(8));
  msg::PlayerTradeOffer(Out(), static_cast<msg::Byte>(slot), units, static_cast<msg::Byte>(*offer_slot));
  TradeCell& to = t.OwnOffer[static_cast<std::size_t>(*offer_slot)];
  // A cell holding another object or nothing starts afresh from the copy's cell, at 0 units and
  // unequipped. A cell already holding this object just grows.
  if (to.ObjectNumber != from.ObjectNumber || to.Amount <= 0) {
    to = from;
    to.Amount = 0;
    to.Equipped = false;
  }
  to.Amount += units;
  // The copy's cell keeps its item at nothing left, so units given back find it.
  from.Amount -= units;
}

void PlayerTradeWindow::Remove() {
  UserState& u = User();
  PlayerTrade& t = u.Trade;
  // Removes the smaller of the typed amount and what is offered: typing 10 against 4 offered
  // removes 4. A removal of 0 sends nothing.
  const int slot = picInvOfertaProp.SelectedItem();
  if (!gold_in_offer && (slot < 1 || slot > kTradeOfferSlots)) {
    t.Print("\xA1No tienes ning\xFAn item seleccionado!", Style(1));
    return;
  }
  const std::optional<std::int64_t> typed = ReadAmount(txtAgregar.text);
  if (!typed) return;
  const std::string plural = txtAgregar.text == "1" ? "" : "s";
  if (gold_in_offer) {
    const auto amount = static_cast<std::int32_t>(std::min<std::int64_t>(*typed, t.OwnOfferGold));
    if (amount > 0) {
      // A removal goes out as a negative amount on the same message Add uses.
      msg::PlayerTradeOffer(Out(), kTradeGoldInventorySlot, -amount, kTradeGoldOfferSlot);
      t.OwnOfferGold -= amount;
      t.OwnGold += amount;
      t.Print("\xA1\xA1Quitaste " + std::to_string(amount) + " moneda" + plural + " de oro de tu oferta!!", Style(8));
    }
  } else {
    TradeCell& offered = t.OwnOffer[static_cast<std::size_t>(slot)];
    const auto amount = static_cast<std::int32_t>(std::min<std::int64_t>(*typed, offered.Amount));
    if (amount > 0) {
      t.Print("\xA1\xA1Quitaste " + std::to_string(amount) + " " + offered.Name + " de tu oferta!!", Style(8));
      msg::PlayerTradeOffer(Out(), 0, -amount, static_cast<msg::Byte>(slot));
      GiveBack(t, u.InventorySlots, offered.ObjectNumber, amount);
      offered.Amount -= amount;
      // An emptied offer cell is reset to a blank cell.
      if (offered.Amount <= 0) offered = TradeCell{};
    }
  }
  // Once nothing is offered, Confirm goes off again.
  if (!t.OwnOfferHoldsAnything()) t.ConfirmEnabled = false;
}

// Ignored unless enabled. Confirming turns the button off and sets Confirmed, which TakeWorld uses
// to grey out the add and remove controls.
void PlayerTradeWindow::Confirm() {
  PlayerTrade& t = User().Trade;
  if (!t.ConfirmEnabled) return;
  t.ConfirmEnabled = false;
  t.Confirmed = true;
  t.Print("\xA1Has confirmado tu oferta! Ya no puedes cambiarla.", Style(19));
  msg::PlayerTradeConfirm(Out());
}

void PlayerTradeWindow::DrawBody(FormCanvas& ui) {
  // The world is taken before anything is drawn, so grids and button states match the trade as it
  // stands this frame.
  TakeWorld();
  TakeConsole();
  PlayerTrade& t = User().Trade;
  const L::PlayerTradeLayout& l = L::kPlayerTrade;
  ui.Label("lblInventario", R(l.copy_caption), "Tu inventario", kCaption);
  ui.Label("lblOfertaProp", R(l.own_offer_caption), "Tu oferta", kCaption);
  ui.Label("lblOfertaOtro", R(l.peer_offer_caption), "Oferta de " + t.PartnerName, kCaption);

  // Every trade grid is drawn with dragging off; views_ keeps one view per grid, chosen by index.
  const auto draw = [&](int i, std::string_view name, const L::Grid& where, clsGrapchicalInventory& grid) {
    return views_[i].Draw(Windows(), *this, name, R(where), grid, s_.draw_grh, false);
  };
  // A click in the copy or its gold cell decides whether Add moves an item or gold; the own offer
  // and its gold cell decide it for Remove. Choosing a gold cell calls SelectGold on the item grid
  // beside it.
  if (draw(0, "picInvComercio", l.copy, picInvComercio).clicked) {
    gold_in_copy = false;
    picInvOroProp.DeselectItem();
  }
  if (draw(1, "picInvOroProp", l.own_gold, picInvOroProp).clicked) {
    gold_in_copy = true;
    picInvComercio.SelectGold();
  }
  if (draw(2, "picInvOfertaProp", l.own_offer, picInvOfertaProp).clicked) {
    gold_in_offer = false;
    picInvOroOfertaProp.DeselectItem();
  }
  if (draw(3, "picInvOroOfertaProp", l.own_offer_gold, picInvOroOfertaProp).clicked) {
    gold_in_offer = true;
    picInvOfertaProp.SelectGold();
  }
  draw(4, "picInvOfertaOtro", l.peer_offer, picInvOfertaOtro);
  // The partner's gold cell can't stay selected.
  if (draw(5, "picInvOroOfertaOtro", l.peer_offer_gold, picInvOroOfertaOtro).clicked)
    picInvOroOfertaOtro.DeselectItem();

  ui.Label("lblCantidad", R(l.amount_caption), "Cantidad:", kCaption);
  ui.TextBox("txtAgregar", R(l.amount), txtAgregar);
  if (ui.Button(imgAgregar)) Add();
  if (ui.Button(imgQuitar)) Remove();
  if (ui.Button(imgConfirmar)) Confirm();
  // Accept is sent once: accept and reject both go off locally as soon as the request is written.
  if (ui.Button(imgAceptar) && t.AcceptEnabled) {
    msg::PlayerTradeAccept(Out());
    t.AcceptEnabled = t.RejectEnabled = false;
  }
  // Rejecting or cancelling ends the trade: the server's answer closes the
  // window, and until then a second click would ask again.
  if (ui.Button(imgRechazar) && t.RejectEnabled) {
    msg::PlayerTradeReject(Out());
    imgRechazar.AwaitAnswer(Windows().Revision());
  }
  console_view_.Draw(Windows(), *this, "CommerceConsole", R(l.console));
  // Enter with text sends the line and empties the box; an empty line sends nothing.
  if (ui.TextBox("SendTxt", R(l.chat), SendTxt).enter && !SendTxt.text.empty()) {
    msg::PlayerTradeChat(Out(), SendTxt.text);
    SendTxt.text.clear();
  }
  if (ui.Button(imgCancelar)) {
    msg::PlayerTradeCancel(Out());
    imgCancelar.AwaitAnswer(Windows().Revision());
  }
}

// ---- frmHerrero and frmCarp -------------------------------------------------

CraftingWindow::CraftingWindow(TradeWindowServices& s, Trade trade)
    : TradeForm(s, trade == Trade::Smith ? "frmHerrero" : "frmCarp", R(L::kCrafting.window),
                trade == Trade::Smith ? "Herrero" : "Carpintero"),
      trade_(trade) {}

void CraftingWindow::Form_Load() {
  // Only the smith has the two tabs; the carpenter never sets up or draws Command1 and Command2.
  if (trade_ == Trade::Smith) {
    InitButton(Command1, "Command1", R(L::kCrafting.weapons_tab), "Armas");
    InitButton(Command2, "Command2", R(L::kCrafting.armours_tab), "Armaduras");
  }
  InitButton(Command3, "Command3", R(L::kCrafting.build), "Construir");
  InitButton(Command4, "Command4", R(L::kCrafting.close), "Salir");
}

void CraftingWindow::Refill() {
  const CraftingTable& c = User();
  // Refilling keeps the chosen row when it still exists. Row 3 stays chosen with 5 recipes, but
  // with only 3 rows it is not restored.
  const auto fill = [](ListBox& list, const std::vector<RecipeRow>& rows) {
    const int kept = list.ListIndex;
    list.Clear();
    // Each row's object number goes into the list's item data, which Build sends.
    for (const RecipeRow& row : rows) list.AddItem(row.Text, row.Object);
    if (kept < static_cast<int>(list.items.size())) list.ListIndex = kept;
  };
  if (trade_ == Trade::Smith) {
    fill(lstArmas, c.SmithWeaponRecipes);
    fill(lstArmaduras, c.SmithArmourRecipes);
  } else {
    // The carpenter's recipes share lstArmas.
    fill(lstArmas, c.CarpentryRecipeRows);
  }
}

void CraftingWindow::Build() {
  // Uses the list on show. The request goes out only with a chosen row, and the object is also
  // remembered while the work macro runs.
  const ListBox& list = trade_ == Trade::Smith && armours_shown ? lstArmaduras : lstArmas;
  if (list.Selected()) {
    const auto object = static_cast<std::int16_t>(list.item_data[static_cast<std::size_t>(list.ListIndex)]);
    if (trade_ == Trade::Smith)
      msg::ForgeItem(Out(), object);
    else
      msg::CarveItem(Out(), object);
    if (User().WorkMacroRunning) User().RememberedRecipe = object;
  }
  // The window unloads whether or not a row was chosen.
  Windows().Unload(Name());
}

void CraftingWindow::DrawBody(FormCanvas& ui) {
  if (trade_ == Trade::Smith) {
    if (ui.Button(Command1)) armours_shown = false;
    if (ui.Button(Command2)) armours_shown = true;
    MarkChosenTab(armours_shown ? Command2 : Command1);
  }
  const UiRect list_rect = R(trade_ == Trade::Smith ? L::kCrafting.smith_list : L::kCrafting.carpenter_list);
  if (trade_ == Trade::Smith && armours_shown)
    ui.ListBox("lstArmaduras", list_rect, lstArmaduras);
  else
    ui.ListBox("lstArmas", list_rect, lstArmas);
  // Build unloads the window, so drawing stops there.
  if (ui.Button(Command3)) {
    Build();
    return;
  }
  if (ui.Button(Command4)) Windows().Unload(Name());
}

// ---- FrmCantidad ------------------------------------------------------------

AmountWindow::AmountWindow(TradeWindowServices& s) : TradeForm(s, "FrmCantidad", R(L::kAmount.window), "Cantidad") {
  // Up to 6 characters, trimmed by LimitDropAmount.
  Text1.max_length = 6;
  Text1.on_change = [](std::string& text) { LimitDropAmount(text); };
}

void AmountWindow::Form_Load() {
  InitButton(Image1, "Image1", R(L::kAmount.drop), "Tirar");
  InitButton(Image2, "Image2", R(L::kAmount.drop_all), "Tirar todo");
}

void AmountWindow::Form_Activate() {
  // Opened by a drag out of the inventory onto the view: the drop goes to
  // the tile under the pointer, which the drag's end forgets at once.
  const clsGrapchicalInventory* inv = s_.input.inventory;
  // With no inventory, or no item being moved, the drop goes out without a tile.
  to_tile_ = inv && inv->sMoveItem;
  tile_x_ = s_.input.state.tX;
  tile_y_ = s_.input.state.tY;
}

void AmountWindow::Close() {
  // The box is emptied before unloading.
  Text1.text.clear();
  Windows().Unload(Name());
}

void AmountWindow::DropTyped() {
  // An empty box just closes. An unreadable one leaves the window open.
  if (Text1.text.empty()) {
    Windows().Unload(Name());
    return;
  }
  const std::optional<std::int64_t> amount = ReadAmount(Text1.text);
  if (!amount) return;
  const clsGrapchicalInventory* inv = s_.input.inventory;
  // With no inventory the slot is 0.
  const int slot = inv ? inv->SelectedItem() : 0;
  // A tile drop larger than the slot holds is refused and closes the window. An amount past the
  // 16-bit field is refused below but leaves the window open for another try.
  if (to_tile_ && *amount > inv->Amount(slot)) {
    Print("No tienes esa cantidad!", 65, 190, 156);
    Close();
    return;
  }
  // The drop messages carry a 16-bit amount: a larger one would arrive as
  // some other number.
  const std::optional<std::int16_t> wire = WireInteger(*amount);
  if (!wire) {
    Print("No puedes tirar m\xE1s de " + std::to_string(kWireIntegerMax) + " unidades a la vez.", 65, 190, 156);
    return;
  }
  if (to_tile_)
    msg::DropItemAt(Out(), tile_x_, tile_y_, static_cast<msg::Byte>(slot), *wire);
  else
    msg::DropItem(Out(), static_cast<msg::Byte>(slot), *wire);
  Close();
}

// Needs a selection, or the window stays open. A tile drop sends the slot's whole amount; the gold
// slot sends the gold held, clamped to 0..kDropAllGoldMax; any other slot sends its amount. An
// amount too big for 16 bits sends nothing, yet the window still closes.
void AmountWindow::DropAll() {
  const clsGrapchicalInventory* inv = s_.input.inventory;
  const int slot = inv ? inv->SelectedItem() : 0;
  if (slot < 1) return;
  if (to_tile_) {
    if (const auto all = WireInteger(inv->Amount(slot)))
      msg::DropItemAt(Out(), tile_x_, tile_y_, static_cast<msg::Byte>(slot), *all);
  } else if (slot == clsGrapchicalInventory::kGoldSlot) {
    const auto gold = static_cast<std::int16_t>(std::clamp<std::int32_t>(User().Gold, 0, kDropAllGoldMax));
    msg::DropItem(Out(), static_cast<msg::Byte>(slot), gold);
  } else if (const auto all = WireInteger(inv->Amount(slot))) {
    msg::DropItem(Out(), static_cast<msg::Byte>(slot), *all);
  }
  Close();
}

void AmountWindow::DrawBody(FormCanvas& ui) {
  ui.Label("lblCantidad", R(L::kAmount.question), "\xBF" "Cu\xE1ntos quieres tirar?", kCaption);
  ui.TextBox("Text1", R(L::kAmount.amount), Text1);
  // DropTyped may unload the window, so drawing stops after it.
  if (ui.Button(Image1)) {
    DropTyped();
    return;
  }
  if (ui.Button(Image2)) DropAll();
}

// ---- FrmCanje ----------------------------------------------------------------

ExchangeWindow::ExchangeWindow(TradeWindowServices& s) : TradeForm(s, "FrmCanje", R(L::kExchange.window), "Canjes Quorvane") {}

// Destroying the window clears the user's Exchanging flag, however it was closed.
ExchangeWindow::~ExchangeWindow() { s_.game.user->Exchanging = false; }

void ExchangeWindow::Form_Load() {
  PicCanje.Initialize(GridLayout(L::kExchange.prizes, kExchangeOfferCount));
  PicCanje.DeselectItem();
  InitButton(imgCanje, "imgCanje", R(L::kExchange.exchange), "Canjear");
  InitButton(Image1, "Image1", R(L::kExchange.close), "Cerrar");
}

void ExchangeWindow::Refill() {
  const UserState& u = User();
  for (int slot = 1; slot <= kExchangeOfferCount; ++slot) {
    const ExchangeOffer& o = u.ExchangeOffers[static_cast<std::size_t>(slot)];
    std::string name;
    // The object table is numbered from 1, so object 1 is entry 0. An object outside the table, or
    // a slot without a prize picture, gives no name.
    if (o.PrizeGraphic != 0 && s_.game.objects && o.PrizeObject >= 1 &&
        static_cast<std::size_t>(o.PrizeObject) <= s_.game.objects->size())
      name = (*s_.game.objects)[static_cast<std::size_t>(o.PrizeObject) - 1].name;
    // A slot without a prize picture is written as an empty cell.
    if (o.PrizeGraphic != 0)
      PicCanje.SetItem(slot, o.PrizeObject, o.PrizeAmount, false, o.PrizeGraphic, 0, 0, 0, 0, 0, 0, name);
    else
      PicCanje.SetItem(slot, 0, 0, false, 0, 0, 0, 0, 0, 0, 0, {});
  }
  // Marks the current detail as seen, so a detail that arrived before this refill does not fill
  // the requirements list.
  detail_seen_ = u.ExchangeDetail.Revision;
}

const ExchangeOffer* ExchangeWindow::ChosenOffer() const {
  const int slot = PicCanje.SelectedItem();
  const UserState& u = *s_.game.user;
  // Null unless the selected slot lies within both the offers received and the array. With 3
  // offers received, slot 4 gives null.
  if (slot < 1 || slot > u.ExchangeOffersReceived || slot > kExchangeOfferCount) return nullptr;
  return &u.ExchangeOffers[static_cast<std::size_t>(slot)];
}

void ExchangeWindow::GridClicked() {
  const ExchangeOffer* o = ChosenOffer();
  if (!o) return;
  // Asks the server for the chosen prize's details. DrawBody takes the answer when
  // ExchangeDetail.Revision changes.
  msg::ExchangeObjectInfo(Out(), o->PrizeObject, o->RequiredCount > 0 ? o->Required[0].Object : 0, o->Fourth);
}

void ExchangeWindow::AskExchange() {
  const ExchangeOffer* o = ChosenOffer();
  if (!o) return;
  // The offer and window name are copied into the callback, so a later change of selection doesn't
  // alter what is bought. The manager and queue are captured by reference.
  const ExchangeOffer offer = *o;
  WindowManager& windows = Windows();
  clsByteQueue& out = Out();
  const std::string name = Name();
  windows.AskYesNo("\xBF" "Est\xE1s seguro que deseas comprar este objeto?", "Canjes", [&windows, &out, offer, name](bool yes) {
    if (!yes) return;
    msg::ExchangeObject(out, offer.PrizeObject, offer.RequiredCount > 0 ? offer.Required[0].Object : 0, offer.Fourth);
    windows.Unload(name);
  });
}

void ExchangeWindow::DrawBody(FormCanvas& ui) {
  const UserState& u = User();
  const L::ExchangeLayout& l = L::kExchange;
  if (view_.Draw(Windows(), *this, "PicCanje", R(l.prizes), PicCanje, s_.draw_grh, false).clicked) GridClicked();
  // Each detail the server sends lists what the offer chosen then asks for.
  if (u.ExchangeDetail.Revision != detail_seen_) {
    detail_seen_ = u.ExchangeDetail.Revision;
    lblRequired.clear();
    if (const ExchangeOffer* o = ChosenOffer()) {
      for (int i = 0; i < o->RequiredCount; ++i) {
        const ExchangeRequirement& r = o->Required[static_cast<std::size_t>(i)];
        std::string name;
        if (s_.game.objects && r.Object >= 1 && static_cast<std::size_t>(r.Object) <= s_.game.objects->size())
          name = (*s_.game.objects)[static_cast<std::size_t>(r.Object) - 1].name;
        if (!lblRequired.empty()) lblRequired += "\n";
        lblRequired += name + " (x" + std::to_string(r.Amount) + ")";
      }
    }
  }
  const ExchangeDetails& d = u.ExchangeDetail;
  // Revision 0 means no detail has arrived yet, and every value is blank.
  const bool known = d.Revision != 0;
  struct Row {
    const char* name;
    const char* caption;
    std::string value;
  };
  const auto pair = [](int a, int b) { return std::to_string(a) + "/" + std::to_string(b); };
  // DropFlag 0 shows "SI"; any other value shows "NO".
  const Row rows[] = {
      {"lblDef", "Defensa:", known ? pair(d.A1, d.B1) : ""},
      {"lblRM", "Resistencia m\xE1gica:", known ? pair(d.A2, d.B2) : ""},
      {"lblAtaqueFisico", "Ataque f\xEDsico:", known ? pair(d.A3, d.B3) : ""},
      {"lblPuntos", "Puntos:", known ? std::to_string(d.Points) : ""},
      {"lblSeCae", "Se cae:", known ? (d.DropFlag == 0 ? "SI" : "NO") : ""},
  };
  // Rows stack detail_step pixels apart, at y 62, 84, 106, 128 and 150 in the window.
  int dy = 0;
  for (const Row& r : rows) {
    ui.Label(std::string(r.name) + "Caption", R(l.detail_caption.Down(dy)), r.caption, kCaption);
    ui.Label(r.name, R(l.detail_value.Down(dy)), r.value);
    dy += l.detail_step;
  }
  ui.Label("lblRequiredCaption", R(l.required_caption), "Requiere:", kCaption);
  ui.ReadOnlyText("lblRequired", R(l.required), lblRequired);
  if (ui.Button(imgCanje)) AskExchange();
  if (ui.Button(Image1)) Windows().Unload(Name());
}

// ---- registration ----------------------------------------------------------

void RegisterTradeWindows(WindowManager& windows, TradeWindowServices& s) {
  // Each factory holds the services by pointer, so s must outlive the registrations. Each call
  // builds a fresh window, and frmHerrero and frmCarp differ only in the trade passed.
  TradeWindowServices* services = &s;
  windows.Register("frmComerciar", [services] { return std::make_unique<MerchantWindow>(*services); });
  windows.Register("frmBancoObj", [services] { return std::make_unique<BankWindow>(*services); });
  windows.Register("frmComerciarUsu", [services] { return std::make_unique<PlayerTradeWindow>(*services); });
  windows.Register("frmHerrero", [services] {
    return std::make_unique<CraftingWindow>(*services, CraftingWindow::Trade::Smith);
  });
  windows.Register("frmCarp", [services] {
    return std::make_unique<CraftingWindow>(*services, CraftingWindow::Trade::Carpenter);
  });
  windows.Register("FrmCantidad", [services] { return std::make_unique<AmountWindow>(*services); });
  windows.Register("FrmCanje", [services] { return std::make_unique<ExchangeWindow>(*services); });
}

}  // namespace qv::ui
