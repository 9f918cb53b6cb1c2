// Handlers of the trade, bank, exchange and crafting messages: they keep the
// merchant, bank, player-trade, exchange and recipe tables of the world
// picture, switch the trading flags and open, close and refill the windows
// by id. The windows take their grids and labels from those tables.
#include <algorithm>
#include <string>
#include <vector>

#include "net/client_messages.h"
#include "net/console_styles.h"
#include "net/dispatch.h"

namespace qv {
namespace {

// An object's name from the client's object table; empty for a number the
// table does not hold (the cell still shows its picture and amount).
std::string NameOf(const GameContext& ctx, int object) {
  if (ctx.objects != nullptr && object >= 1 && static_cast<std::size_t>(object) <= ctx.objects->size())
    return (*ctx.objects)[static_cast<std::size_t>(object) - 1].name;
  return {};
}

void ReadNumber(GameContext& ctx) { ctx.incoming->ReadByte(); }

// NpcTradeClosed: no fields.
void HandleNpcTradeClosed(GameContext& ctx) {
  ReadNumber(ctx);
  ctx.user->Trading = false;
  ctx.windows->Close(WindowId::frmComerciar);
}

// BankClosed: no fields.
void HandleBankClosed(GameContext& ctx) {
  ReadNumber(ctx);
  ctx.windows->Close(WindowId::frmBancoObj);
  ctx.user->Trading = false;
}

// NpcTradeOpened: no fields. The window copies the inventory and the
// merchant's goods as it opens.
void HandleNpcTradeOpened(GameContext& ctx) {
  ReadNumber(ctx);
  ctx.user->Trading = true;
  ctx.windows->Open(WindowId::frmComerciar);
}

// BankOpened: Long gold in the bank.
void HandleBankOpened(GameContext& ctx) {
  ReadNumber(ctx);
  const std::int32_t gold = ctx.incoming->ReadLong();
  ctx.user->BankGold = gold;
  ctx.user->Trading = true;
  ctx.windows->Open(WindowId::frmBancoObj);
}

// ExchangeOpened: Byte n; n offers of Byte k, k times (Integer object,
// Integer amount), Integer prize object, Integer prize amount, Integer prize
// graphic, Integer fourth value.
void HandleExchangeOpened(GameContext& ctx) {
  clsByteQueue& in = *ctx.incoming;
  in.ReadByte();
  const int count = in.ReadByte();
  std::vector<ExchangeOffer> offers(static_cast<std::size_t>(count));
  bool too_many_items = false;
  for (ExchangeOffer& offer : offers) {
    const int items = in.ReadByte();
    if (items > kExchangeRequiredMax) too_many_items = true;
    offer.RequiredCount = static_cast<std::uint8_t>(std::min(items, kExchangeRequiredMax));
    for (int i = 0; i < items; ++i) {
      ExchangeRequirement r;
      r.Object = in.ReadInteger();
      r.Amount = in.ReadInteger();
      if (i < kExchangeRequiredMax) offer.Required[static_cast<std::size_t>(i)] = r;
    }
    offer.PrizeObject = in.ReadInteger();
    offer.PrizeAmount = in.ReadInteger();
    offer.PrizeGraphic = in.ReadInteger();
    offer.Fourth = in.ReadInteger();
  }
  if (count > kExchangeOfferCount) throw ProtocolError(std::to_string(count) + " exchange offers");
  if (too_many_items) throw ProtocolError("an exchange offer with more than 30 required items");
  if (count == 0) return;
  UserState& u = *ctx.user;
  u.ExchangeOffers.fill(ExchangeOffer{});
  for (int i = 0; i < count; ++i) u.ExchangeOffers[static_cast<std::size_t>(i) + 1] = offers[static_cast<std::size_t>(i)];
  u.ExchangeOffersReceived = count;
  const std::uint32_t revision = u.ExchangeDetail.Revision;
  u.ExchangeDetail = ExchangeDetails{};
  u.ExchangeDetail.Revision = revision + 1;
  u.Exchanging = true;
  ctx.windows->Open(WindowId::FrmCanje);
  ctx.windows->Refill(WindowId::FrmCanje);
}

// ExchangeDetail: Integer a1, b1, a2, b2, a3, b3, Long points, Byte drop flag.
void HandleExchangeDetail(GameContext& ctx) {
  clsByteQueue& in = *ctx.incoming;
  in.ReadByte();
  ExchangeDetails d;
  d.A1 = in.ReadInteger();
  d.B1 = in.ReadInteger();
  d.A2 = in.ReadInteger();
  d.B2 = in.ReadInteger();
  d.A3 = in.ReadInteger();
  d.B3 = in.ReadInteger();
  d.Points = in.ReadLong();
  d.DropFlag = in.ReadByte();
  d.Revision = ctx.user->ExchangeDetail.Revision + 1;
  ctx.user->ExchangeDetail = d;
}

// UserTradeOpened: String partner name.
void HandleUserTradeOpened(GameContext& ctx) {
  clsByteQueue& in = *ctx.incoming;
  in.ReadByte();
  const std::string partner = in.ReadASCIIString();
  UserState& u = *ctx.user;
  BeginPlayerTrade(u.Trade, partner, u.InventorySlots, u.Gold);
  const TextStyle style = ConsoleStyleAt(10);
  for (const char* line : {
           "> Una vez termines de formar tu oferta, debes presionar en \"Confirmar\", tras lo cual ya no podr\xE1s "
           "modificarla.",
           "> Luego que el otro usuario confirme su oferta, podr\xE1s aceptarla o rechazarla. Si la rechazas, se "
           "terminar\xE1 el comercio.",
           "> Cuando ambos acepten la oferta del otro, se realizar\xE1 el intercambio.",
           "> Si se intercambian m\xE1s \xEDtems de los que pueden entrar en tu inventario, es probable que caigan "
           "al suelo, as\xED que presta mucha atenci\xF3n a esto."})
    u.Trade.Print(line, style);
  u.Trading = true;
  ctx.windows->Open(WindowId::frmComerciarUsu);
}

// UserTradeClosed: no fields.
void HandleUserTradeClosed(GameContext& ctx) {
  ReadNumber(ctx);
  UserState& u = *ctx.user;
  const std::uint32_t revision = u.Trade.ConsoleRevision;
  u.Trade = PlayerTrade{};
  u.Trade.ConsoleRevision = revision + 1;
  ctx.windows->Close(WindowId::frmComerciarUsu);
  u.Trading = false;
}

// UserTradePeerConfirmed: no fields.
void HandleUserTradePeerConfirmed(GameContext& ctx) {
  ReadNumber(ctx);
  PlayerTrade& t = ctx.user->Trade;
  t.AcceptEnabled = t.RejectEnabled = true;
  t.Print(t.PartnerName + " ha confirmado su oferta!", ConsoleStyleAt(23));
}

// UserTradeChat: String text, Byte console style.
void HandleUserTradeChat(GameContext& ctx) {
  clsByteQueue& in = *ctx.incoming;
  in.ReadByte();
  const std::string text = in.ReadASCIIString();
  const int style = in.ReadByte();
  PlayerTrade& t = ctx.user->Trade;
  if (HasInlineColour(text)) {
    const InlineColouredText line = ParseInlineColour(text);
    t.Print(line.text, line.style);
    return;
  }
  t.Print(text, ConsoleStyleAt(style));
}

// SmithingOpened / CarpentryOpened: no fields. While the work macro runs the
// remembered recipe is built again and the window stays closed.
template <WindowId window, void (*send)(clsByteQueue&, msg::Integer)>
void HandleCraftingOpened(GameContext& ctx) {
  ReadNumber(ctx);
  const CraftingTable& c = *ctx.user;
  if (c.WorkMacroRunning && c.RememberedRecipe > 0) {
    send(*ctx.outgoing, c.RememberedRecipe);
    return;
  }
  ctx.windows->Open(window);
}

// BankGoldChanged: Long gold in the bank.
void HandleBankGoldChanged(GameContext& ctx) {
  ReadNumber(ctx);
  ctx.user->BankGold = ctx.incoming->ReadLong();
}

// SmithWeaponRecipes / SmithArmorRecipes: Integer count; count times (String
// name, Integer m1, Integer m2, Integer m3, Integer recipe object).
// CarpentryRecipes: Integer count; count times (String name, Integer m1,
// Integer recipe object).
template <std::vector<RecipeRow> CraftingTable::*list, bool three_materials, WindowId window>
void HandleRecipes(GameContext& ctx) {
  clsByteQueue& in = *ctx.incoming;
  in.ReadByte();
  const int count = in.ReadInteger();
  std::vector<RecipeRow> rows;
  for (int i = 0; i < count; ++i) {
    const std::string name = in.ReadASCIIString();
    std::string materials = std::to_string(in.ReadInteger());
    if (three_materials) {
      materials += "," + std::to_string(in.ReadInteger());
      materials += "," + std::to_string(in.ReadInteger());
    }
    const std::int16_t object = in.ReadInteger();
    // The whole message is read first, so a list too long is dropped whole.
    if (i < kRecipeRowsMax) rows.push_back(RecipeRow{name + " (" + materials + ")", object});
  }
  if (count > kRecipeRowsMax) throw ProtocolError("a recipe list of " + std::to_string(count) + " rows");
  ctx.user->*list = std::move(rows);
  ctx.windows->Refill(window);
}

// NpcTradeRefresh: no fields.
void HandleNpcTradeRefresh(GameContext& ctx) {
  ReadNumber(ctx);
  if (ctx.windows->IsOpen(WindowId::frmComerciar)) ctx.windows->Refill(WindowId::frmComerciar);
}

// BankRefresh: no fields.
void HandleBankRefresh(GameContext& ctx) {
  ReadNumber(ctx);
  if (ctx.windows->IsOpen(WindowId::frmBancoObj)) ctx.windows->Refill(WindowId::frmBancoObj);
}

// UserTradePeerOffer: Byte slot, Integer object, Long amount, Integer graphic,
// Byte object type, Integer max hit, Integer min hit, Integer max defence,
// Integer min defence, Long value.
void HandleUserTradePeerOffer(GameContext& ctx) {
  clsByteQueue& in = *ctx.incoming;
  in.ReadByte();
  const int slot = in.ReadByte();
  TradeCell cell;
  cell.ObjectNumber = in.ReadInteger();
  cell.Amount = in.ReadLong();
  cell.GraphicIndex = in.ReadInteger();
  cell.ObjectType = in.ReadByte();
  cell.MaxHit = in.ReadInteger();
  cell.MinHit = in.ReadInteger();
  cell.MaxDefence = in.ReadInteger();
  cell.MinDefence = in.ReadInteger();
  cell.Value = static_cast<float>(in.ReadLong());
  if (slot < 1 || (slot > kTradeOfferSlots && slot != kTradeGoldOfferSlot))
    throw ProtocolError("trade offer slot " + std::to_string(slot) + " out of range");
  if (cell.ObjectNumber > 0) cell.Name = NameOf(ctx, cell.ObjectNumber);
  PlayerTrade& t = ctx.user->Trade;
  if (slot == kTradeGoldOfferSlot)
    t.PeerOfferGold = cell;
  else
    t.PeerOffer[static_cast<std::size_t>(slot)] = cell;
  t.Print(t.PartnerName + " ha modificado su oferta.", ConsoleStyleAt(7));
}

// UserTradeOfferRefused: Byte own offer slot.
void HandleUserTradeOfferRefused(GameContext& ctx) {
  clsByteQueue& in = *ctx.incoming;
  in.ReadByte();
  const int slot = in.ReadByte();
  UserState& u = *ctx.user;
  PlayerTrade& t = u.Trade;
  if (slot >= 1 && slot <= kTradeOfferSlots) {
    TradeCell& offered = t.OwnOffer[static_cast<std::size_t>(slot)];
    if (offered.Amount > 0) {
      GiveBack(t, u.InventorySlots, offered.ObjectNumber, offered.Amount);
      offered = TradeCell{};
    }
  }
  if (!t.OwnOfferHoldsAnything()) t.ConfirmEnabled = false;
  t.Print("\xA1No puedes comerciar ese objeto!", ConsoleStyleAt(3));
}

}  // namespace

void RegisterTradeHandlers(HandlerTable& table) {
  SetHandler(table, ServerMessage::NpcTradeClosed, &HandleNpcTradeClosed);
  SetHandler(table, ServerMessage::BankClosed, &HandleBankClosed);
  SetHandler(table, ServerMessage::NpcTradeOpened, &HandleNpcTradeOpened);
  SetHandler(table, ServerMessage::BankOpened, &HandleBankOpened);
  SetHandler(table, ServerMessage::ExchangeOpened, &HandleExchangeOpened);
  SetHandler(table, ServerMessage::ExchangeDetail, &HandleExchangeDetail);
  SetHandler(table, ServerMessage::UserTradeOpened, &HandleUserTradeOpened);
  SetHandler(table, ServerMessage::UserTradeClosed, &HandleUserTradeClosed);
  SetHandler(table, ServerMessage::UserTradePeerConfirmed, &HandleUserTradePeerConfirmed);
  SetHandler(table, ServerMessage::UserTradeChat, &HandleUserTradeChat);
  SetHandler(table, ServerMessage::SmithingOpened, &HandleCraftingOpened<WindowId::frmHerrero, &msg::ForgeItem>);
  SetHandler(table, ServerMessage::CarpentryOpened, &HandleCraftingOpened<WindowId::frmCarp, &msg::CarveItem>);
  SetHandler(table, ServerMessage::BankGoldChanged, &HandleBankGoldChanged);
  SetHandler(table, ServerMessage::SmithWeaponRecipes,
             &HandleRecipes<&CraftingTable::SmithWeaponRecipes, true, WindowId::frmHerrero>);
  SetHandler(table, ServerMessage::SmithArmorRecipes,
             &HandleRecipes<&CraftingTable::SmithArmourRecipes, true, WindowId::frmHerrero>);
  SetHandler(table, ServerMessage::CarpentryRecipes,
             &HandleRecipes<&CraftingTable::CarpentryRecipeRows, false, WindowId::frmCarp>);
  SetHandler(table, ServerMessage::NpcTradeRefresh, &HandleNpcTradeRefresh);
  SetHandler(table, ServerMessage::BankRefresh, &HandleBankRefresh);
  SetHandler(table, ServerMessage::UserTradePeerOffer, &HandleUserTradePeerOffer);
  SetHandler(table, ServerMessage::UserTradeOfferRefused, &HandleUserTradeOfferRefused);
}

}  // namespace qv
