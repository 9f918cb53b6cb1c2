// The keepers of the village (merchant, banker, smith, carpenter, exchange
// keeper) and trades between two players. The server is the judge of every
// transaction: each request is checked again here against what the
// character carries, where it stands and what its window shows, whatever the
// client checked before sending it.
#include <algorithm>
#include <cstdlib>
#include <limits>

#include "dev_world_state.h"
#include "object_catalogue.h"

namespace qv::devserver {
namespace {

namespace sm = qv::server;

constexpr std::uint8_t kInfoStyle = 3;
constexpr std::uint8_t kTradeStyle = 7;
// One stack never holds more than this, whether in the pack, the vault or an offer cell. Merchant
// slots also advertise it as the amount on sale.
constexpr int kMaxStack = 10000;
// Carried gold and vault gold are int32. Sums are formed in int64 and checked against this bound
// before they are narrowed, so they never wrap. For example, 2,147,483,000 carried plus a sale of
// 1,000 exceeds it and is refused.
constexpr std::int64_t kMaxGold = std::numeric_limits<std::int32_t>::max();
// Players trade within this many tiles of each other.
constexpr int kTradeReach = 4;

constexpr const char* kNoTarget = "Primero haz click izquierdo sobre el personaje.";
constexpr const char* kTooFar = "Est\xE1s demasiado lejos.";
constexpr const char* kNoRoom = "No tienes espacio suficiente en tu inventario.";
constexpr const char* kNotEnoughGold = "No tienes suficiente oro.";
constexpr const char* kTradeDone = "\xA1\xA1" "El comercio se ha realizado con \xE9xito!!";

// The reach is a square, not a circle: each axis is compared on its own. With reach 4, (10,10) and
// (14,6) are near, while (15,10) is not.
bool Near(int ax, int ay, int bx, int by, int reach) {
  return std::abs(ax - bx) <= reach && std::abs(ay - by) <= reach;
}

// Only the number is prefixed. The word is used unchanged whatever n is, so callers pass the
// plural form.
std::string Plural(std::int64_t n, const std::string& one) { return std::to_string(n) + " " + one; }

}  // namespace

// An object with no graphic entry yields 0 instead of failing.
std::int16_t DevWorld::GraphicOf(int object) const {
  const auto g = world_.object_graphics.find(object);
  return g == world_.object_graphics.end() ? std::int16_t{0} : g->second;
}

// Copies pack slots 1..kPackSlots and the carried gold into a snapshot; slot 0 is left untouched.
// Slots with no object stay default. Handlers check and change this copy, so a refusal part way
// through leaves the character as it was.
Holdings DevWorld::HoldingsOf(const Character& c) const {
  Holdings h;
  for (int i = 1; i <= kPackSlots; ++i) {
    const Item& item = c.inventory[static_cast<std::size_t>(i)];
    if (item.object_number > 0) h.slots[static_cast<std::size_t>(i)] = {item.object_number, item.amount, item.graphic, item.equipped};
  }
  h.gold = c.record.gold;
  return h;
}

// Writes a snapshot back, storing and sending only the slots whose object, amount or equipped flag
// differ. MarkHoldings runs every time, even when nothing differs. Slot messages go only when the
// session's current character is c. The gold message goes whenever c has a session.
void DevWorld::ApplyHoldings(Character& c, const Holdings& h) {
  Session* s = SessionOf(c);
  MarkHoldings(c);
  for (int i = 1; i <= kPackSlots; ++i) {
    Item& item = c.inventory[static_cast<std::size_t>(i)];
    const HeldStack& now = h.slots[static_cast<std::size_t>(i)];
    const Item next = now.object > 0 ? Item{now.object, now.amount, now.graphic, now.equipped} : Item{};
    // The graphic is not compared, so a snapshot that differs only in graphic is neither stored
    // nor sent.
    if (item.object_number == next.object_number && item.amount == next.amount && item.equipped == next.equipped) continue;
    item = next;
    if (s && CharOf(*s) == &c) SendInventorySlot(*s, i);
  }
  if (c.record.gold != h.gold) {
    c.record.gold = h.gold;
    if (s) Send(*s, sm::SetGold(c.record.gold));
  }
}

// ---- Requests --------------------------------------------------------------

bool DevWorld::HandleCommerce(Session& s, Character& own, ClientMessageId id, const std::vector<DecodedField>& f) {
  using Id = ClientMessageId;
  // Returns the first other character in chars_ standing on that tile of the player's map, or
  // null. The player never finds itself.
  auto at = [&](int x, int y) -> Character* {
    for (auto& [i, c] : chars_)
      if (c.get() != &own && c->map == own.map && c->x == x && c->y == y) return c.get();
    return nullptr;
  };
  switch (id) {
    case Id::ClickTile: {
      // The click still describes what is there; it also picks whom the
      // trading commands address.
      Character* other = at(f[0].number, f[1].number);
      // A click on an empty tile clears the target to 0, so later trade and keeper commands report
      // that nothing was clicked.
      own.target = other ? other->index : 0;
      return false;
    }
    case Id::DoubleClickTile: {
      Character* other = at(f[0].number, f[1].number);
      // A double click on a player or an ordinary NPC returns false and is left unhandled here.
      if (!other || KeeperOf(other->npc_number) == KeeperKind::None) return false;
      own.target = other->index;
      OpenKeeper(s, own, *other);
      return true;
    }
    case Id::NpcTradeOpen: {
      auto it = chars_.find(own.target);
      // The target must still exist and share the map. Distance is checked further on, by
      // RequestTrade or OpenKeeper.
      if (it == chars_.end() || it->second->map != own.map) {
        Info(s, kNoTarget);
        return true;
      }
      Character& other = *it->second;
      // A non-zero session marks a player character, so this becomes a trade request. Keepers open
      // their window, and anyone else gets a console line.
      if (other.session != 0) RequestTrade(s, own, other);
      else if (KeeperOf(other.npc_number) != KeeperKind::None) OpenKeeper(s, own, other);
      else Info(s, other.name + " no tiene nada que ofrecerte.");
      return true;
    }
    case Id::BankOpen:
      if (Character* banker = TargetKeeper(s, own, KeeperKind::Banker)) OpenKeeper(s, own, *banker);
      return true;
    case Id::NpcTradeClose:
      // The window is cleared only if it is the merchant's, so a stale close does not drop a bank
      // window. The closed message is sent either way.
      if (own.window == KeeperKind::Merchant) own.window = KeeperKind::None;
      Send(s, sm::Message(ServerMessage::NpcTradeClosed, {}));
      return true;
    case Id::BankClose:
      if (own.window == KeeperKind::Banker) own.window = KeeperKind::None;
      Send(s, sm::Message(ServerMessage::BankClosed, {}));
      return true;
    // These handlers read their arguments from f by position, in the order the client message
    // carries them.
    case Id::NpcTradeBuy: Buy(s, own, f[0].number, f[1].number); return true;
    case Id::NpcTradeSell: Sell(s, own, f[0].number, f[1].number); return true;
    case Id::BankDepositItem: BankDeposit(s, own, f[0].number, f[1].number); return true;
    case Id::BankWithdrawItem: BankWithdraw(s, own, f[0].number, f[1].number); return true;
    case Id::BankDepositGold: BankGold(s, own, f[0].number, true); return true;
    case Id::BankWithdrawGold: BankGold(s, own, f[0].number, false); return true;
    case Id::BankBalance:
      if (TargetKeeper(s, own, KeeperKind::Banker))
        Info(s, "Tienes " + Plural(own.record.bank_gold, "monedas de oro") + " en tu cuenta.");
      return true;
    case Id::ForgeItem: Craft(s, own, f[0].number, true); return true;
    case Id::CarveItem: Craft(s, own, f[0].number, false); return true;
    case Id::ExchangeObjectInfo: ExchangeInfo(s, own, f[0].number, f[1].number, f[2].number); return true;
    case Id::ExchangeObject: Exchange(s, own, f[0].number, f[1].number, f[2].number); return true;
    case Id::PlayerTradeOffer: TradeOfferChange(s, own, f[0].number, f[1].number, f[2].number); return true;
    case Id::PlayerTradeConfirm: TradeConfirm(s, own); return true;
    case Id::PlayerTradeAccept: TradeAccept(s, own); return true;
    case Id::PlayerTradeReject:
      // Reject and cancel both end the trade through EndTrade and differ only in the lines shown
      // to each side.
      if (trades_.count(own.index)) EndTrade(own, own.name + " ha rechazado tu oferta.", "Has rechazado la oferta.");
      return true;
    case Id::PlayerTradeCancel:
      if (trades_.count(own.index)) EndTrade(own, own.name + " ha cancelado el comercio.", "Has cancelado el comercio.");
      return true;
    case Id::PlayerTradeChat:
      if (trades_.count(own.index)) TradeChat(own, f[0].text);
      return true;
    default: return false;
  }
}

// The keeper of `kind` the player has clicked, when it stands close enough;
// otherwise a console line (unless `quiet`) and nothing.
DevWorld::Character* DevWorld::TargetKeeper(Session& s, Character& own, KeeperKind kind, bool quiet) {
  // The checks run in order: the target exists, is not a player, shares the map and is the wanted
  // kind of keeper. Only then is distance checked, so a far-away wrong keeper reports no target
  // rather than distance.
  auto it = chars_.find(own.target);
  Character* keeper = it == chars_.end() ? nullptr : it->second.get();
  if (!keeper || keeper->session != 0 || keeper->map != own.map || KeeperOf(keeper->npc_number) != kind) {
    if (!quiet) Info(s, kNoTarget);
    return nullptr;
  }
  if (!Near(own.x, own.y, keeper->x, keeper->y, kKeeperReach)) {
    if (!quiet) Info(s, kTooFar);
    return nullptr;
  }
  return keeper;
}

void DevWorld::OpenKeeper(Session& s, Character& own, Character& keeper) {
  // Distance is checked again here because the double click and NpcTradeOpen reach this method
  // without TargetKeeper.
  if (!Near(own.x, own.y, keeper.x, keeper.y, kKeeperReach)) return Info(s, kTooFar);
  // While a player trade is open, no keeper window opens.
  if (trades_.count(own.index)) return Info(s, "Est\xE1s comerciando con otro usuario.");
  const KeeperKind kind = KeeperOf(keeper.npc_number);
  // The window is recorded before the lists are sent. Buy and Sell refuse unless it is still
  // Merchant.
  own.window = kind;
  switch (kind) {
    case KeeperKind::Merchant: return OpenMerchant(s, own);
    case KeeperKind::Banker: return OpenBank(s, own);
    case KeeperKind::Smith: {
      // Two messages go out, weapons first, then armours. Each holds the count, then for each
      // recipe its name, three material amounts and the product number.
      for (auto [list, which] : {std::pair{SmithWeapons(), ServerMessage::SmithWeaponRecipes},
                                 std::pair{SmithArmours(), ServerMessage::SmithArmorRecipes}}) {
        std::vector<ServerField> fields{ServerField::Integer(static_cast<std::int32_t>(list.size()))};
        for (const Recipe& r : list) {
          fields.push_back(ServerField::String(ObjectName(r.product)));
          for (std::size_t m = 0; m < 3; ++m)
            fields.push_back(ServerField::Integer(m < r.materials.size() ? r.materials[m].amount : 0));
          fields.push_back(ServerField::Integer(r.product));
        }
        Send(s, BuildServerMessage(which, fields));
      }
      return Send(s, sm::Message(ServerMessage::SmithingOpened, {}));
    }
    case KeeperKind::Carpenter: {
      // Carpentry sends only the first material's amount, or 0 when the recipe has none.
      std::vector<ServerField> fields{ServerField::Integer(static_cast<std::int32_t>(CarpentryRecipesList().size()))};
      for (const Recipe& r : CarpentryRecipesList()) {
        fields.push_back(ServerField::String(ObjectName(r.product)));
        fields.push_back(ServerField::Integer(r.materials.empty() ? 0 : r.materials[0].amount));
        fields.push_back(ServerField::Integer(r.product));
      }
      Send(s, BuildServerMessage(ServerMessage::CarpentryRecipes, fields));
      return Send(s, sm::Message(ServerMessage::CarpentryOpened, {}));
    }
    case KeeperKind::ExchangeKeeper: {
      // The counts go as bytes. For each offer the message holds the required count, object and
      // amount pairs, then the prize, its amount, its graphic and the offer number. The client
      // later sends back the prize, the first required object and the number, which
      // FindExchangeOffer matches.
      std::vector<ServerField> fields{ServerField::Byte(static_cast<std::int32_t>(ExchangeOffers().size()))};
      for (const ExchangeOffer& o : ExchangeOffers()) {
        fields.push_back(ServerField::Byte(static_cast<std::int32_t>(o.required.size())));
        for (const Material& m : o.required) {
          fields.push_back(ServerField::Integer(m.object));
          fields.push_back(ServerField::Integer(m.amount));
        }
        fields.push_back(ServerField::Integer(o.prize));
        fields.push_back(ServerField::Integer(o.prize_amount));
        fields.push_back(ServerField::Integer(GraphicOf(o.prize)));
        fields.push_back(ServerField::Integer(o.number));
      }
      return Send(s, BuildServerMessage(ServerMessage::ExchangeOpened, fields));
    }
    // A target that is not a keeper leaves the window at None and sends nothing.
    case KeeperKind::None: return;
  }
}

// ---- The merchant ----------------------------------------------------------

void DevWorld::OpenMerchant(Session& s, Character& own) {
  const auto goods = MerchantGoods();
  // Window slot n shows goods[n-1], so slots are 1-based.
  for (int slot = 1; slot <= static_cast<int>(goods.size()) && slot <= kMerchantSlots; ++slot) {
    const MerchantGood& g = goods[static_cast<std::size_t>(slot - 1)];
    const ObjectInfo& info = ObjectInfoOf(g.object);
    // The price is sent as a float of the object's value for gold goods, or 0 when the good is
    // priced in MqP. The MqP price goes as a byte, and the amount on sale is always kMaxStack.
    Send(s, sm::Message(ServerMessage::MerchantSlot,
                        {ServerField::Byte(slot), ServerField::Integer(g.object), ServerField::Integer(kMaxStack),
                         ServerField::Single(g.mqp_price > 0 ? 0.0f : info.value), ServerField::Byte(g.mqp_price),
                         ServerField::Byte(0), ServerField::Integer(GraphicOf(g.object)), ServerField::Byte(info.type),
                         ServerField::Integer(info.max_hit), ServerField::Integer(info.min_hit),
                         ServerField::Integer(info.max_defence), ServerField::Integer(info.min_defence)}));
  }
  Send(s, sm::Message(ServerMessage::NpcTradeOpened, {}));
  if (own.record.mqp > 0) Info(s, "Tienes " + Plural(own.record.mqp, "MqP") + ".");
}

void DevWorld::Buy(Session& s, Character& own, int slot, int amount) {
  // Both the open window and the keeper's presence and distance must still hold when the buy
  // arrives.
  if (own.window != KeeperKind::Merchant || !TargetKeeper(s, own, KeeperKind::Merchant)) return;
  const auto goods = MerchantGoods();
  // An out-of-range slot is dropped without a console line.
  if (slot < 1 || slot > static_cast<int>(goods.size())) return;
  if (amount < 1 || amount > kMaxUnitsPerRequest) return Info(s, "Cantidad inv\xE1lida.");
  const MerchantGood& g = goods[static_cast<std::size_t>(slot - 1)];
  const ObjectInfo& info = ObjectInfoOf(g.object);
  Holdings h = HoldingsOf(own);
  // Goods priced in MqP go one at a time: the window locks the amount box
  // for them, whatever it held.
  if (g.mqp_price > 0) amount = 1;
  // Room is checked on the copy before any currency is touched, so a full pack costs nothing.
  if (!AddToHoldings(h, g.object, amount, GraphicOf(g.object), kMaxStack)) return Info(s, kNoRoom);
  if (g.mqp_price > 0) {
    if (own.record.mqp < g.mqp_price) return Info(s, "No tienes suficientes MqP.");
    own.record.mqp -= g.mqp_price;
    ApplyHoldings(own, h);
    Info(s, "Has comprado " + ObjectName(g.object) + " por " + Plural(g.mqp_price, "MqP") + ". Te quedan " +
                Plural(own.record.mqp, "MqP") + ".");
  } else {
    // The price is compared with carried gold in int64. Because it cannot exceed h.gold, the
    // narrowing below stays in range.
    const std::int64_t price = BuyPrice(info.value, amount);
    if (price > h.gold) return Info(s, kNotEnoughGold);
    h.gold = static_cast<std::int32_t>(h.gold - price);
    ApplyHoldings(own, h);
    Info(s, "Has comprado " + Plural(amount, ObjectName(g.object)) + " por " + Plural(price, "monedas de oro") + ".");
  }
  // The refresh follows only a completed purchase; every refusal returns earlier.
  Send(s, sm::Message(ServerMessage::NpcTradeRefresh, {}));
}

void DevWorld::Sell(Session& s, Character& own, int slot, int amount) {
  if (own.window != KeeperKind::Merchant || !TargetKeeper(s, own, KeeperKind::Merchant)) return;
  // Here slot is a pack slot, not a merchant slot.
  if (slot < 1 || slot > kPackSlots) return;
  const Item& held = own.inventory[static_cast<std::size_t>(slot)];
  if (held.object_number == 0) return;
  if (amount < 1 || amount > held.amount) return Info(s, "No tienes esa cantidad.");
  if (held.equipped) return Info(s, "No puedes vender un objeto equipado.");
  const int object = held.object_number;
  const ObjectInfo& info = ObjectInfoOf(object);
  // Objects worth 0 or less cannot be sold.
  if (info.value <= 0) return Info(s, "El mercader no est\xE1 interesado en eso.");
  const std::int64_t price = SellPrice(info.value, amount);
  // Checked before anything changes. For example, 2,147,480,000 carried plus a price of 5,000
  // would pass kMaxGold, so the sale is refused.
  if (own.record.gold + price > kMaxGold) return Info(s, "No puedes cargar tanto oro.");
  Holdings h = HoldingsOf(own);
  HeldStack& stack = h.slots[static_cast<std::size_t>(slot)];
  stack.amount -= amount;
  // An emptied stack is reset so that ApplyHoldings clears the slot, object included.
  if (stack.amount == 0) stack = {};
  h.gold = static_cast<std::int32_t>(h.gold + price);
  ApplyHoldings(own, h);
  Info(s, "Has vendido " + Plural(amount, ObjectName(object)) + " por " + Plural(price, "monedas de oro") + ".");
  Send(s, sm::Message(ServerMessage::NpcTradeRefresh, {}));
}

// ---- The bank ----------------------------------------------------------------

void DevWorld::SendBankSlot(Session& s, const Character& own, int slot) {
  // Vault records carry their own slot numbers. A default record (object 0 or less) stands for an
  // empty slot, and if two records share a slot the last one wins.
  InventoryRecord item;
  for (const auto& b : own.record.bank)
    if (b.slot == slot) item = b;
  // An empty vault slot is sent as only three fields: slot, object 0 and amount 0.
  if (item.object <= 0) {
    return Send(s, sm::Message(ServerMessage::BankSlot,
                               {ServerField::Byte(slot), ServerField::Integer(0), ServerField::Integer(0)}));
  }
  const ObjectInfo& info = ObjectInfoOf(item.object);
  Send(s, sm::Message(ServerMessage::BankSlot,
                      {ServerField::Byte(slot), ServerField::Integer(item.object), ServerField::Integer(item.amount),
                       ServerField::Integer(GraphicOf(item.object)), ServerField::Byte(info.type),
                       ServerField::Integer(info.max_hit), ServerField::Integer(info.min_hit),
                       ServerField::Integer(info.max_defence), ServerField::Integer(info.min_defence),
                       ServerField::Long(static_cast<std::int32_t>(info.value))}));
}

void DevWorld::OpenBank(Session& s, Character& own) {
  // Every vault slot is sent, empty ones too, so cells the client showed before are overwritten.
  // The balance comes last, with the opened message.
  for (int slot = 1; slot <= kBankSlots; ++slot) SendBankSlot(s, own, slot);
  Send(s, sm::Message(ServerMessage::BankOpened, {ServerField::Long(own.record.bank_gold)}));
}

void DevWorld::BankDeposit(Session& s, Character& own, int slot, int amount) {
  if (!TargetKeeper(s, own, KeeperKind::Banker)) return;
  if (slot < 1 || slot > kPackSlots) return;
  // Taken by value, so the object number and amount stay fixed while the same inventory slot is
  // reduced further on.
  const Item held = own.inventory[static_cast<std::size_t>(slot)];
  if (held.object_number == 0) return;
  if (amount < 1 || amount > held.amount) return Info(s, "No tienes esa cantidad.");
  if (held.equipped) return Info(s, "No puedes depositar un objeto equipado.");
  // The vault stacks like the inventory: the same object first, then the
  // first free slot.
  auto& bank = own.record.bank;
  // A stack of the same object takes the deposit only if the sum stays within kMaxStack. For
  // example, 9,990 held in the vault plus 20 deposited gives 10,010, so that stack is skipped and
  // a free slot is used.
  auto same = std::find_if(bank.begin(), bank.end(), [&](const InventoryRecord& b) {
    return b.object == held.object_number && b.amount + amount <= kMaxStack;
  });
  int bank_slot = 0;
  if (same != bank.end()) {
    same->amount += amount;
    bank_slot = same->slot;
  } else {
    // Picks the lowest-numbered vault slot that no record claims.
    for (int b = 1; b <= kBankSlots && bank_slot == 0; ++b)
      if (std::none_of(bank.begin(), bank.end(), [&](const InventoryRecord& r) { return r.slot == b; })) bank_slot = b;
    if (bank_slot == 0) return Info(s, "No tienes m\xE1s espacio en el banco.");
    bank.push_back({bank_slot, held.object_number, amount, false});
    // Records are kept sorted by slot after each insertion.
    std::sort(bank.begin(), bank.end(), [](const auto& a, const auto& b) { return a.slot < b.slot; });
  }
  Item& stack = own.inventory[static_cast<std::size_t>(slot)];
  stack.amount -= amount;
  if (stack.amount == 0) stack = {};
  // The inventory is edited directly here rather than through ApplyHoldings, so marking and the
  // slot message are done by hand.
  MarkHoldings(own);
  SendInventorySlot(s, slot);
  SendBankSlot(s, own, bank_slot);
  Send(s, sm::Message(ServerMessage::BankRefresh, {}));
}

void DevWorld::BankWithdraw(Session& s, Character& own, int slot, int amount) {
  if (!TargetKeeper(s, own, KeeperKind::Banker)) return;
  auto& bank = own.record.bank;
  // Here slot is a vault slot. A slot with no record is ignored without a message.
  auto it = std::find_if(bank.begin(), bank.end(), [&](const InventoryRecord& b) { return b.slot == slot; });
  if (it == bank.end()) return;
  if (amount < 1 || amount > it->amount) return Info(s, "No tienes esa cantidad en el banco.");
  Holdings h = HoldingsOf(own);
  // Room in the pack is checked on the copy before the vault stack is reduced.
  if (!AddToHoldings(h, it->object, amount, GraphicOf(it->object), kMaxStack)) return Info(s, kNoRoom);
  it->amount -= amount;
  // The record is erased after its last use, and SendBankSlot then finds nothing and sends the
  // slot as empty.
  if (it->amount == 0) bank.erase(it);
  ApplyHoldings(own, h);
  SendBankSlot(s, own, slot);
  Send(s, sm::Message(ServerMessage::BankRefresh, {}));
}

// from and to are references into the record, chosen by direction, so one set of checks serves
// both deposit and withdrawal. The int64 amount lets oversized requests compare without wrapping.
void DevWorld::BankGold(Session& s, Character& own, std::int64_t amount, bool deposit) {
  if (!TargetKeeper(s, own, KeeperKind::Banker)) return;
  std::int32_t& from = deposit ? own.record.gold : own.record.bank_gold;
  std::int32_t& to = deposit ? own.record.bank_gold : own.record.gold;
  if (amount < 1 || amount > from) return Info(s, "No tienes esa cantidad.");
  // For example, with 2,147,000,000 in the vault, a deposit of 500,000 would reach 2,147,500,000,
  // which passes kMaxGold, so it is refused.
  if (to + amount > kMaxGold) return Info(s, "No puedes guardar tanto oro.");
  from = static_cast<std::int32_t>(from - amount);
  to = static_cast<std::int32_t>(to + amount);
  MarkHoldings(own);
  Send(s, sm::SetGold(own.record.gold));
  Send(s, sm::Message(ServerMessage::BankGoldChanged, {ServerField::Long(own.record.bank_gold)}));
  Info(s, std::string(deposit ? "Has depositado " : "Has retirado ") + Plural(amount, "monedas de oro") + ".");
}

// ---- The smith and the carpenter ----------------------------------------------

void DevWorld::Craft(Session& s, Character& own, int product, bool smith) {
  if (!TargetKeeper(s, own, smith ? KeeperKind::Smith : KeeperKind::Carpenter)) return;
  // For the smith, weapons are searched first, then armours. product is the object number the
  // window sent.
  const Recipe* recipe = smith ? FindRecipe(SmithWeapons(), product) : FindRecipe(CarpentryRecipesList(), product);
  if (!recipe && smith) recipe = FindRecipe(SmithArmours(), product);
  if (!recipe) return Info(s, "No sabes construir eso.");
  Holdings h = HoldingsOf(own);
  bool has_tool = false;
  // The tool only has to be somewhere in the pack, equipped or not. It is not consumed.
  for (const HeldStack& st : h.slots) has_tool = has_tool || (st.object == recipe->tool && st.amount > 0);
  if (!has_tool) return Info(s, "Necesitas " + ObjectName(recipe->tool) + " para trabajar.");
  // Materials are taken from the copy one by one. The first one missing is reported, and nothing
  // reaches the character.
  for (const Material& m : recipe->materials)
    if (!TakeFromHoldings(h, m.object, m.amount))
      return Info(s, "Te faltan materiales: " + Plural(m.amount, ObjectName(m.object)) + ".");
  // Each request makes exactly one unit.
  if (!AddToHoldings(h, product, 1, GraphicOf(product), kMaxStack)) return Info(s, kNoRoom);
  ApplyHoldings(own, h);
  Info(s, "Has construido " + ObjectName(product) + ".");
}

// ---- The exchange keeper --------------------------------------------------------

const ExchangeOffer* DevWorld::FindExchangeOffer(int prize, int first_required, int number) const {
  // All three values must match. An offer with no required materials can never be matched.
  for (const ExchangeOffer& o : ExchangeOffers())
    if (o.number == number && o.prize == prize && !o.required.empty() && o.required[0].object == first_required)
      return &o;
  return nullptr;
}

void DevWorld::ExchangeInfo(Session& s, Character& own, int prize, int first_required, int number) {
  if (!TargetKeeper(s, own, KeeperKind::ExchangeKeeper)) return;
  if (!FindExchangeOffer(prize, first_required, number)) return Info(s, "Esa oferta no existe.");
  const ObjectInfo& info = ObjectInfoOf(prize);
  // Only the prize's defence and hit ranges are filled in; every other field is sent as zero.
  Send(s, sm::Message(ServerMessage::ExchangeDetail,
                      {ServerField::Integer(info.min_defence), ServerField::Integer(info.max_defence),
                       ServerField::Integer(0), ServerField::Integer(0), ServerField::Integer(info.min_hit),
                       ServerField::Integer(info.max_hit), ServerField::Long(0), ServerField::Byte(0)}));
}

void DevWorld::Exchange(Session& s, Character& own, int prize, int first_required, int number) {
  if (!TargetKeeper(s, own, KeeperKind::ExchangeKeeper)) return;
  const ExchangeOffer* offer = FindExchangeOffer(prize, first_required, number);
  if (!offer) return Info(s, "Esa oferta no existe.");
  Holdings h = HoldingsOf(own);
  // Works like Craft: every required material is taken from the copy, and the prize is added only
  // if all are present.
  for (const Material& m : offer->required)
    if (!TakeFromHoldings(h, m.object, m.amount))
      return Info(s, "No tienes lo que pide el canje: " + Plural(m.amount, ObjectName(m.object)) + ".");
  if (!AddToHoldings(h, offer->prize, offer->prize_amount, GraphicOf(offer->prize), kMaxStack))
    return Info(s, kNoRoom);
  ApplyHoldings(own, h);
  Info(s, "Has canjeado " + Plural(offer->prize_amount, ObjectName(offer->prize)) + ".");
}

// ---- Trades between players -------------------------------------------------------

void DevWorld::RequestTrade(Session& s, Character& own, Character& other) {
  // Checks run in order: the player is free, the other is free, then distance. The partner must
  // also have a session.
  if (trades_.count(own.index)) return Info(s, "Ya est\xE1s comerciando.");
  if (trades_.count(other.index)) return Info(s, other.name + " est\xE1 comerciando con otro usuario.");
  if (!Near(own.x, own.y, other.x, other.y, kTradeReach)) return Info(s, kTooFar);
  Session* peer = SessionOf(other);
  if (!peer) return;
  // A trade opens only when the other side has already asked this player. When A asks B, A→B is
  // stored and both are told. When B then asks A, the stored A→B is found, and the trade opens.
  auto asked = trade_requests_.find(other.index);
  if (asked == trade_requests_.end() || asked->second != own.index) {
    // A new request replaces any earlier request this player made to someone else.
    trade_requests_[own.index] = other.index;
    Info(s, "Le has ofrecido comerciar a " + other.name + ".");
    Info(*peer, own.name + " desea comerciar contigo. Haz click sobre " + own.name + " y escribe /COMERCIAR.");
    return;
  }
  trade_requests_.erase(other.index);
  trade_requests_.erase(own.index);
  // Each side gets its own entry, holding the partner's index and that side's offer, which starts
  // empty and unconfirmed.
  trades_[own.index] = {other.index, {}};
  trades_[other.index] = {own.index, {}};
  // Keeper windows are cleared, so Buy and Sell refuse for the whole trade.
  own.window = other.window = KeeperKind::None;
  Send(s, sm::Message(ServerMessage::UserTradeOpened, {ServerField::String(other.name)}));
  Send(*peer, sm::Message(ServerMessage::UserTradeOpened, {ServerField::String(own.name)}));
  if (log_) Log(s, own.name + " trades with " + other.name);
}

// One cell of the player's offer as its partner sees it.
void DevWorld::SendPeerOfferCell(Character& own, int offer_slot) {
  // Only this player's own offer is sent, and only to the partner, who shows it as the peer's
  // cell.
  auto mine = trades_.find(own.index);
  if (mine == trades_.end()) return;
  auto partner = chars_.find(mine->second.partner);
  Session* peer = partner == chars_.end() ? nullptr : SessionOf(*partner->second);
  if (!peer) return;
  const TradeOffer& o = mine->second.offer;
  HeldStack cell;
  if (offer_slot == kTradeGoldCell) {
    // The gold cell is drawn as the gold object. Zero gold leaves the cell default, which the
    // client receives as an empty cell.
    if (o.gold > 0) cell = {kGoldObject, o.gold, GraphicOf(kGoldObject), false};
  } else {
    cell = o.items[static_cast<std::size_t>(offer_slot)];
  }
  const ObjectInfo& info = ObjectInfoOf(cell.object);
  Send(*peer, sm::Message(ServerMessage::UserTradePeerOffer,
                          {ServerField::Byte(offer_slot), ServerField::Integer(cell.amount > 0 ? cell.object : 0),
                           ServerField::Long(cell.amount), ServerField::Integer(cell.graphic),
                           ServerField::Byte(info.type), ServerField::Integer(info.max_hit),
                           ServerField::Integer(info.min_hit), ServerField::Integer(info.max_defence),
                           ServerField::Integer(info.min_defence),
                           ServerField::Long(static_cast<std::int32_t>(info.value))}));
}

void DevWorld::TradeOfferChange(Session& s, Character& own, int slot, std::int64_t amount, int offer_slot) {
  auto it = trades_.find(own.index);
  if (it == trades_.end()) return;
  TradeOffer& offer = it->second.offer;
  auto line = [&](const std::string& text) {
    Send(s, sm::Message(ServerMessage::UserTradeChat, {ServerField::String(text), ServerField::Byte(kInfoStyle)}));
  };
  // A confirmed offer is frozen until the trade ends.
  if (offer.confirmed) return line("Ya confirmaste tu oferta; no puedes cambiarla.");
  if (offer_slot == kTradeGoldCell) {
    // Gold: always inventory slot 26; a negative amount takes gold back.
    if (slot != kGoldMarkerSlot || amount == 0) return;
    // The offer cannot go below 0 and cannot exceed the gold carried now. Offered 100, a change of
    // -150 gives 0. Offered 100 with 120 carried, a change of +50 gives 150 and is refused, so the
    // offer stays at 100.
    const std::int64_t next = std::max<std::int64_t>(0, offer.gold + amount);
    if (next > own.record.gold) {
      line("No tienes esa cantidad de oro.");
    } else {
      offer.gold = static_cast<std::int32_t>(next);
    }
    // The partner's cell always ends as the server holds it.
    return SendPeerOfferCell(own, kTradeGoldCell);
  }
  if (offer_slot < 1 || offer_slot > kTradeOfferSlots) return;
  HeldStack& cell = offer.items[static_cast<std::size_t>(offer_slot)];
  if (amount < 0) {
    // Taking back: at most what the cell holds.
    if (slot != 0 || cell.amount <= 0) return;
    // Taking back more than the cell holds simply empties it. A cell of 30 with a change of -50
    // loses all 30.
    cell.amount -= static_cast<int>(std::min<std::int64_t>(-amount, cell.amount));
    if (cell.amount == 0) cell = {};
    return SendPeerOfferCell(own, offer_slot);
  }
  // Adding: the client empties this cell of its own offer when it is
  // refused, so the server forgets the cell too and both stay in step.
  auto refuse = [&] {
    cell = {};
    Send(s, sm::Message(ServerMessage::UserTradeOfferRefused, {ServerField::Byte(offer_slot)}));
    SendPeerOfferCell(own, offer_slot);
  };
  // Each failed check below clears the cell, tells the client, and resends the cell to the
  // partner.
  if (slot < 1 || slot > kPackSlots || amount < 1 || amount > kMaxStack) return refuse();
  const Item& held = own.inventory[static_cast<std::size_t>(slot)];
  if (held.object_number == 0 || held.equipped) return refuse();
  // A cell holds only one kind of object, so a different object cannot join a filled cell.
  if (cell.amount > 0 && cell.object != held.object_number) return refuse();
  const Holdings h = HoldingsOf(own);
  // The units of this object across all cells, plus the new amount, must fit within what
  // SpareUnits reports for the holdings. For example, 50 spare with 40 already offered refuses an
  // addition of 20.
  if (cell.amount + amount > kMaxStack || offer.UnitsOf(held.object_number) + amount > SpareUnits(h, held.object_number))
    return refuse();
  // A new cell takes the graphic of the inventory item it came from.
  if (cell.amount == 0) cell = {held.object_number, 0, held.graphic, false};
  cell.amount += static_cast<int>(amount);
  SendPeerOfferCell(own, offer_slot);
}

void DevWorld::TradeConfirm(Session& s, Character& own) {
  auto it = trades_.find(own.index);
  // Confirming twice does nothing the second time.
  if (it == trades_.end() || it->second.offer.confirmed) return;
  it->second.offer.confirmed = true;
  auto partner = chars_.find(it->second.partner);
  if (partner == chars_.end()) return;
  if (Session* peer = SessionOf(*partner->second)) Send(*peer, sm::Message(ServerMessage::UserTradePeerConfirmed, {}));
  (void)s;
}

void DevWorld::TradeAccept(Session& s, Character& own) {
  auto mine = trades_.find(own.index);
  if (mine == trades_.end()) return;
  auto theirs = trades_.find(mine->second.partner);
  auto partner_it = chars_.find(mine->second.partner);
  if (theirs == trades_.end() || partner_it == chars_.end()) return;
  Character& partner = *partner_it->second;
  auto line = [&](Session& to, const std::string& text, std::uint8_t style) {
    Send(to, sm::Message(ServerMessage::UserTradeChat, {ServerField::String(text), ServerField::Byte(style)}));
  };
  // Both offers must be confirmed before an accept counts, and the partner's confirmation is
  // checked first.
  if (!theirs->second.offer.confirmed) return line(s, partner.name + " todav\xED" "a no confirm\xF3 su oferta.", kInfoStyle);
  if (!mine->second.offer.confirmed) return line(s, "Primero debes confirmar tu oferta.", kInfoStyle);
  // The accept is kept. The swap runs in whichever call finds that the partner had already
  // accepted.
  mine->second.offer.accepted = true;
  Session* peer = SessionOf(partner);
  if (peer) line(*peer, own.name + " ha aceptado tu oferta.", kTradeStyle);
  if (!theirs->second.offer.accepted) return;

  // Both accepted: everything is checked again on copies, then both sides
  // change together or neither does.
  const Holdings before_own = HoldingsOf(own), before_partner = HoldingsOf(partner);
  // ComputeSwap works on the snapshots and both offers. It returns either both new holdings or a
  // refusal naming which side failed.
  const SwapResult r =
      ComputeSwap(before_own, mine->second.offer, before_partner, theirs->second.offer, kMaxStack);
  if (r.refusal != SwapRefusal::None) {
    std::string why;
    switch (r.refusal) {
      case SwapRefusal::FirstLacksItems:
      case SwapRefusal::FirstLacksGold: why = own.name + " ya no tiene lo que ofreci\xF3."; break;
      case SwapRefusal::SecondLacksItems:
      case SwapRefusal::SecondLacksGold: why = partner.name + " ya no tiene lo que ofreci\xF3."; break;
      case SwapRefusal::FirstHasNoRoom: why = own.name + " no tiene espacio suficiente en su inventario."; break;
      case SwapRefusal::SecondHasNoRoom: why = partner.name + " no tiene espacio suficiente en su inventario."; break;
      default: why = "El comercio no puede realizarse."; break;
    }
    Log(s, "trade of " + own.name + " and " + partner.name + " refused: " + why);
    // On refusal nothing has been applied, and the trade ends for both sides.
    return EndTrade(own, "Comercio cancelado: " + why, "Comercio cancelado: " + why);
  }
  // Both sides are changed in memory first, then committed together.
  ApplyHoldings(own, r.first);
  ApplyHoldings(partner, r.second);
  // Both characters in one transaction: a crash or a refusal of the
  // database cannot keep one side of the swap without the other.
  if (!CommitHoldings()) {
    Log(s, "trade could not be saved; undone");
    // If the save fails, both characters are put back to their snapshots taken before the swap.
    ApplyHoldings(own, before_own);
    ApplyHoldings(partner, before_partner);
    return EndTrade(own, "Comercio cancelado: error del servidor.", "Comercio cancelado: error del servidor.");
  }
  Log(s, "trade of " + own.name + " and " + partner.name + " done");
  EndTrade(own, kTradeDone, kTradeDone);
}

// Ends the player's trade for both sides: their windows close and nothing
// that was offered has moved.
void DevWorld::EndTrade(Character& own, const std::string& partner_line, const std::string& own_line) {
  auto mine = trades_.find(own.index);
  if (mine == trades_.end()) return;
  const int partner_index = mine->second.partner;
  // Both entries are removed before any message is sent, so no handler called afterwards can see a
  // half-ended trade.
  trades_.erase(mine);
  trades_.erase(partner_index);
  const auto closed = sm::Message(ServerMessage::UserTradeClosed, {});
  Session* s = SessionOf(own);
  // This player gets the close message only while their session still drives them.
  if (s && CharOf(*s) == &own) {
    Send(*s, closed);
    // An empty line means no console line. EndCommerce passes an empty line for the player who is
    // leaving.
    if (!own_line.empty()) Info(*s, own_line);
  }
  auto partner = chars_.find(partner_index);
  if (partner == chars_.end()) return;
  if (Session* peer = SessionOf(*partner->second)) {
    Send(*peer, closed);
    if (!partner_line.empty()) Info(*peer, partner_line);
  }
}

void DevWorld::TradeChat(Character& own, const std::string& text) {
  auto mine = trades_.find(own.index);
  // The line is prefixed with the sender's name and sent in the trade style to both the sender and
  // the partner.
  const auto line = sm::Message(ServerMessage::UserTradeChat,
                                {ServerField::String(own.name + "> " + text), ServerField::Byte(kTradeStyle)});
  if (Session* s = SessionOf(own)) Send(*s, line);
  auto partner = chars_.find(mine->second.partner);
  if (partner == chars_.end()) return;
  if (Session* peer = SessionOf(*partner->second)) Send(*peer, line);
}

void DevWorld::EndCommerce(Character& own) {
  // Cleanup for a character that leaves: any trade is ended, requests in either direction are
  // dropped, and targets pointing at it are cleared, so no later command can address it.
  EndTrade(own, own.name + " se ha desconectado; el comercio se ha cancelado.", "");
  trade_requests_.erase(own.index);
  std::erase_if(trade_requests_, [&](const auto& r) { return r.second == own.index; });
  for (auto& [i, c] : chars_)
    if (c->target == own.index) c->target = 0;
  own.window = KeeperKind::None;
}

}  // namespace qv::devserver
