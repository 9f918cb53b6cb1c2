// The character market between accounts, the travel keeper, the profiles
// and the village crier. The server checks every right again here: only an
// account's owner publishes, withdraws and accepts, only the account's own
// characters are published or offered, and no character in the world
// changes hands.
#include <algorithm>
#include <cctype>

#include "dev_world_state.h"

namespace qv::devserver {
namespace {

namespace sm = qv::server;
using F = ServerField;

// Title bounds in bytes, as measured by std::string::size in MarketPublish. Both ends are
// inclusive, so any title from 8 to 60 bytes passes.
constexpr int kMinTitle = 8, kMaxTitle = 60;
// The most characters a publication may list and the most an offer may name. A list split from the
// names text that is longer than this is refused.
constexpr int kMaxPublished = 8;

// Where each destination of the travel window leads in the demo world, and
// what it costs (the prices the window shows: charging anything else would
// make the window lie). The village's own dock is the first port, so the way
// home from the forest's landing costs 10.000 and not the fortress's 350.000.
struct Destination {
  // The map and tile the traveller lands on, and the gold taken before the map change.
  int map, x, y;
  std::int32_t price;
};
// Indexed from 0 by the destination number the client sends to Travel, which ignores numbers
// outside the array. A destination whose map is not in the loaded world is refused when someone
// travels, not here.
constexpr Destination kDestinations[] = {
    {1, 49, 55, 10000}, {2, 14, 50, 7000}, {3, 30, 30, 15000}, {2, 40, 62, 15000}, {1, 50, 52, 350000},
};

// Text sent in the notice window when the crier is double-clicked within reach.
constexpr const char* kCrierNotice =
    "Bienvenido a la aldea. El barquero del muelle te lleva a otros puertos por unas monedas, "
    "y en el mercado de personajes puedes publicar los tuyos desde el bot\xF3n Mercado.";

// Case-insensitive byte-by-byte name equality. Each byte goes through std::tolower as unsigned
// char, so bytes above 127 never reach it as negative values. Names of different lengths never
// match. Every account and character name comparison in this file uses it.
bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Splits on '-' and keeps empty pieces: "A--B" gives "A", "", "B", and "A-" gives "A", "". An
// empty text gives an empty list, which callers treat as naming no characters.
std::vector<std::string> SplitNames(const std::string& text) {
  std::vector<std::string> out;
  if (text.empty()) return out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find('-', start);
    // When no '-' remains, end is npos and substr takes the rest of the text.
    out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return out;
    start = end + 1;
  }
}

// Joins names with the separator, with none before the first name or after the last. With '\0' as
// separator the zero bytes stay inside the std::string, which is how the client's lists are
// framed.
std::string Join(const std::vector<std::string>& names, char separator) {
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i) out += separator;
    out += names[i];
  }
  return out;
}

}  // namespace

// Returns true when the message was handled here and false to let the caller try other handlers.
// DoubleClickTile and RightClickTile return false when nothing they care about stands on the tile.
bool DevWorld::HandleMarket(Session& s, Character& own, ClientMessageId id, const std::vector<DecodedField>& f) {
  using Id = ClientMessageId;
  switch (id) {
    case Id::DoubleClickTile: {
      // Only characters without a session count here. If several stand on the tile, the last one
      // met in chars_ order wins.
      Character* other = nullptr;
      for (auto& [i, c] : chars_)
        if (c->session == 0 && c->map == own.map && c->x == f[0].number && c->y == f[1].number) other = c.get();
      // Any other non-player on the tile is left to the other handlers.
      if (!other || (other->npc_number != kTravelKeeperNpc && other->npc_number != kCrierNpc)) return false;
      // The target is set even when the player is too far, so Travel checks the keeper's reach
      // again itself.
      own.target = other->index;
      // Both axes must be within kKeeperReach; a diagonal step counts as one tile.
      if (std::abs(own.x - other->x) > kKeeperReach || std::abs(own.y - other->y) > kKeeperReach) {
        Info(s, "Est\xE1s demasiado lejos.");
      } else if (other->npc_number == kTravelKeeperNpc) {
        Send(s, sm::Message(ServerMessage::TravelWindowOpen, {}));
      } else {
        Send(s, sm::Message(ServerMessage::NoticeWindow, {F::String(kCrierNotice)}));
      }
      return true;
    }
    // Travel itself checks the targeted keeper, the reach and the price.
    case Id::Travel: Travel(s, own, f[0].number); return true;
    // Sends the profile of the first player, in chars_ order, standing on the clicked tile of the
    // same map.
    case Id::RightClickTile: {
      for (auto& [i, c] : chars_)
        if (c->session != 0 && c->map == own.map && c->x == f[0].number && c->y == f[1].number) {
          SendProfile(s, *c);
          return true;
        }
      return false;
    }
    case Id::MarketListRequest: SendMarketLists(s, own); return true;
    case Id::MarketPublish:
      MarketPublish(s, own, f[0].number, f[1].number, f[2].text, f[3].text);
      return true;
    case Id::MarketWithdraw: {
      // A withdrawal is only tried when the character's account is known. A missing account and a
      // withdrawal that finds nothing give the same answer.
      const auto account = store_.AccountOf(own.name);
      Info(s, account && store_.Withdraw(*account) ? "Tu publicaci\xF3n fue retirada del mercado."
                                                   : "No tienes ninguna publicaci\xF3n.");
      return true;
    }
    case Id::MarketCharInfo: {
      const auto pubs = store_.MarketPublications();
      // Entries are 1-based positions in the current MarketPublications order. If the list changed
      // since the client received it, the same number may point at another publication.
      const int entry = f[0].number;
      // The comma expression sends the answer and then yields true, so the message still counts as
      // handled.
      if (entry < 1 || entry > static_cast<int>(pubs.size())) return Info(s, "Esa publicaci\xF3n ya no existe."), true;
      const auto& p = pubs[static_cast<std::size_t>(entry - 1)];
      Send(s, sm::Message(ServerMessage::MarketAccountInfo, {F::String(p.title), F::String(Join(p.characters, '-')),
                                                             F::Long(p.gold), F::Long(p.coins), F::Byte(0)}));
      return true;
    }
    case Id::MarketCharSheet: MarketSheet(s, f[0].text, f[1].number); return true;
    case Id::MarketConfirm: MarketOffer(s, own, f[0].number, f[1].text); return true;
    case Id::MarketAcceptOffer: MarketAccept(s, own, f[0].text, f[1].number); return true;
    default: return false;
  }
}

// Only characters with a live session count. A name found here cannot be published, offered or
// traded.
bool DevWorld::InWorld(std::string_view character) const {
  for (const auto& [i, c] : chars_)
    if (c->session != 0 && SameName(c->name, character)) return true;
  return false;
}

// own.target must be the travel keeper, on the same map and within reach. The target is set by an
// earlier double-click.
void DevWorld::Travel(Session& s, Character& own, int destination) {
  auto it = chars_.find(own.target);
  const Character* keeper = it == chars_.end() ? nullptr : it->second.get();
  if (!keeper || keeper->npc_number != kTravelKeeperNpc || keeper->map != own.map ||
      std::abs(own.x - keeper->x) > kKeeperReach || std::abs(own.y - keeper->y) > kKeeperReach)
    return Info(s, "Primero haz click izquierdo sobre el barquero.");
  // A destination number outside kDestinations is ignored without any message.
  if (destination < 0 || destination >= static_cast<int>(std::size(kDestinations))) return;
  const Destination& d = kDestinations[destination];
  if (!world_.maps.count(d.map)) return Info(s, "Ese puerto no existe en este mundo.");
  // Equal gold is enough: a player with 10000 gold can take the 10000 trip and is left with 0.
  if (own.record.gold < d.price) return Info(s, "No tienes suficiente oro para el viaje.");
  own.record.gold -= d.price;
  // Marks the gold change so the next commit writes it together with the player's other moved
  // value.
  MarkHoldings(own);
  Send(s, sm::SetGold(own.record.gold));
  Info(s, "El barquero te lleva a " + MapName(d.map) + ".");
  // The gold is taken and the client's purse updated before the map change.
  ChangeMap(s, own, d.map, d.x, d.y);
}

void DevWorld::SendProfile(Session& s, const Character& c) {
  // The name carries a trailing '-', the separator the client splits names on. Class, race and
  // level follow, then 24 flag bytes.
  std::vector<ServerField> fields{F::Byte(1), F::String(c.name + "-"), F::Byte(c.record.class_number),
                                  F::Byte(c.record.race), F::Byte(c.record.level)};
  for (int i = 0; i < 24; ++i) {
    // Every character is registered; the others are earned elsewhere.
    const bool earned = i == 0 || (i == 1 && c.record.level >= 50);
    fields.push_back(F::Byte(earned ? 1 : 0));
  }
  Send(s, BuildServerMessage(ServerMessage::ProfileSheet, fields));
}

void DevWorld::SendMarketLists(Session& s, Character& own) {
  // A character with no account falls back to an empty account name, so the lists below are still
  // sent instead of failing.
  const auto account = store_.AccountOf(own.name).value_or("");
  std::vector<std::string> titles;
  for (const auto& p : store_.MarketPublications()) titles.push_back(p.title);
  // Each row is "account|A-B", and rows are joined with '\0'. For offers this account made, the
  // row shows the seller; for offers it received, it shows the offering account.
  const auto offers = [](const std::vector<MarketOfferRecord>& list, bool made) {
    std::vector<std::string> rows;
    for (const auto& o : list) rows.push_back((made ? o.seller : o.account) + "|" + Join(o.characters, '-'));
    return Join(rows, '\0');
  };
  Send(s, sm::Message(ServerMessage::MarketLists, {F::String(Join(titles, '\0')),
                                                   F::String(offers(store_.OffersBy(account), true)),
                                                   F::String(offers(store_.OffersFor(account), false))}));
  // The market window's price label tells the player what his own
  // publication asks; a player with none sees no price.
  for (const auto& p : store_.MarketPublications()) {
    // Only this account's own publication sends a price, one MarketPrice message for each such
    // publication.
    if (!SameName(p.account, account)) continue;
    // A publication asking neither gold nor coins is exchange-only, and its message carries only
    // that flag.
    const bool exchange_only = p.gold == 0 && p.coins == 0;
    std::vector<ServerField> price{F::Boolean(exchange_only)};
    if (!exchange_only) price.insert(price.end(), {F::Long(p.gold), F::Long(p.coins)});
    Send(s, BuildServerMessage(ServerMessage::MarketPrice, price));
  }
}

// The checks run in order: account, 1 to 8 names, non-negative prices, title length, then for each
// name that the account owns it, that it is not in the world and that it is not already on the
// market. The first failure is reported and stops the publication.
void DevWorld::MarketPublish(Session& s, Character& own, std::int64_t gold, std::int64_t coins,
                             const std::string& names, const std::string& title) {
  const auto account = store_.AccountOf(own.name);
  if (!account) return;
  const std::vector<std::string> characters = SplitNames(names);
  // An empty names text splits to an empty list and is refused here.
  if (characters.empty() || characters.size() > kMaxPublished) return Info(s, "Elige entre 1 y 8 personajes.");
  if (gold < 0 || coins < 0) return Info(s, "Los precios deben ser positivos o cero.");
  if (title.size() < kMinTitle || title.size() > kMaxTitle) return Info(s, "El t\xEDtulo no es v\xE1lido.");
  // The account's stored characters, matched against each name case-insensitively.
  const auto mine = store_.Characters(*account);
  for (const auto& name : characters) {
    const bool owned = std::any_of(mine.begin(), mine.end(), [&](const CharacterRecord& r) { return SameName(r.name, name); });
    if (!owned) return Info(s, name + " no es un personaje de tu cuenta.");
    if (InWorld(name)) return Info(s, name + " est\xE1 en el mundo: no puede publicarse.");
    if (store_.CharacterOnMarket(name)) return Info(s, name + " ya est\xE1 en el mercado.");
  }
  MarketPublicationRecord p;
  p.account = *account;
  p.title = title;
  p.gold = static_cast<std::int32_t>(gold);
  p.coins = static_cast<std::int32_t>(coins);
  p.characters = characters;
  // A false from Publish is answered as the account already having a publication.
  if (!store_.Publish(p)) return Info(s, "Ya tienes una publicaci\xF3n. Escribe /QUITARPJ para retirarla.");
  Log(s, *account + " publishes " + names);
  Info(s, "Tu publicaci\xF3n est\xE1 en el mercado.");
}

// Sends the stored sheet of one published character. It returns silently when the entry is out of
// range, the name is not in that publication, or the account no longer holds that character.
void DevWorld::MarketSheet(Session& s, const std::string& name, int entry) {
  const auto pubs = store_.MarketPublications();
  if (entry < 1 || entry > static_cast<int>(pubs.size())) return;
  const auto& p = pubs[static_cast<std::size_t>(entry - 1)];
  if (std::none_of(p.characters.begin(), p.characters.end(), [&](const std::string& c) { return SameName(c, name); }))
    return;  // only a published character's sheet is shown
  for (const auto& r : store_.Characters(p.account)) {
    if (!SameName(r.name, name)) continue;
    // A fixed head of level, class and race, then zero fields. Mana is floored at 0 and gold is
    // sent as stored.
    std::vector<ServerField> f{F::Byte(r.level),  F::Byte(r.class_number), F::Byte(r.race), F::Byte(0),
                               F::Integer(0),     F::Integer(r.mana < 0 ? 0 : r.mana), F::Long(r.gold),
                               F::Long(0),        F::Long(0),      F::Boolean(false), F::Boolean(false),
                               F::Byte(0),        F::Byte(0)};
    // For each slot from 1 to count it sends object, amount and graphic, with zeros where no
    // record has that slot number.
    const auto slots = [&](const std::vector<InventoryRecord>& items, int count) {
      for (int slot = 1; slot <= count; ++slot) {
        const auto it = std::find_if(items.begin(), items.end(), [&](const InventoryRecord& i) { return i.slot == slot; });
        f.push_back(F::Integer(it == items.end() ? 0 : it->object));
        f.push_back(F::Integer(it == items.end() ? 0 : it->amount));
        f.push_back(F::Integer(it == items.end() ? 0 : GraphicOf(it->object)));
      }
    };
    // 25 inventory slots, then 40 bank slots: 65 triples in all.
    slots(r.inventory, 25);
    slots(r.bank, 40);
    // 57 zero bytes follow the bank, then one byte per stored attribute.
    for (int i = 0; i < 22; ++i) f.push_back(F::Byte(0));
    for (int i = 0; i < 35; ++i) f.push_back(F::Byte(0));
    for (int a : r.attributes) f.push_back(F::Byte(a));
    // Only the first stored character matching the name is sent.
    return Send(s, BuildServerMessage(ServerMessage::MarketCharacterSheet, f));
  }
}

// Checks an offer on the publication at a 1-based position. The checks mirror MarketPublish, and
// add that the offerer is not the seller and that the offering character can pay the asked gold
// and MqP.
void DevWorld::MarketOffer(Session& s, Character& own, int entry, const std::string& names) {
  const auto account = store_.AccountOf(own.name);
  const auto pubs = store_.MarketPublications();
  if (!account || entry < 1 || entry > static_cast<int>(pubs.size())) return Info(s, "Esa publicaci\xF3n ya no existe.");
  const auto& p = pubs[static_cast<std::size_t>(entry - 1)];
  if (SameName(p.account, *account)) return Info(s, "No puedes ofertar en tu propia publicaci\xF3n.");
  const std::vector<std::string> characters = SplitNames(names);
  // More than kMaxPublished names is ignored without a message.
  if (characters.size() > kMaxPublished) return;
  // An offer of no characters is allowed only when the publication asks a price. An exchange-only
  // publication needs at least one character.
  if (characters.empty() && p.gold == 0 && p.coins == 0)
    return Info(s, "Esa publicaci\xF3n es solo por cambio: ofrece al menos un personaje.");
  const auto mine = store_.Characters(*account);
  for (const auto& name : characters) {
    const bool owned = std::any_of(mine.begin(), mine.end(), [&](const CharacterRecord& r) { return SameName(r.name, name); });
    if (!owned) return Info(s, name + " no es un personaje de tu cuenta.");
    if (InWorld(name)) return Info(s, name + " est\xE1 en el mundo: no puede ofrecerse.");
    if (store_.CharacterOnMarket(name)) return Info(s, name + " ya est\xE1 en el mercado.");
  }
  // The price is checked against the offering character's own purse.
  if (own.record.gold < p.gold || own.record.mqp < p.coins)
    return Info(s, "No tienes el oro y las MqP que pide la publicaci\xF3n.");
  MarketOfferRecord o;
  o.publication = p.id;
  o.account = *account;
  // payer names the character whose purse MarketAccept charges later, whether it is then in the
  // world or stored.
  o.payer = own.name;
  o.characters = characters;
  o.seller = p.account;
  // A publication whose account is in market_keepers_ is sold at once instead of being stored as
  // an offer. This test is an exact string match, not SameName.
  const bool keeper = std::find(market_keepers_.begin(), market_keepers_.end(), p.account) != market_keepers_.end();
  if (keeper) return SellAtOnce(s, own, p, o);
  store_.PutOffer(o);
  Log(s, *account + " offers on the publication of " + p.account);
  Info(s, "Tu oferta fue enviada.");
}

// offer is a 0-based position in OffersFor(account), unlike the 1-based publication entries. The
// sale runs in the first callback only after CheckSecret accepts the PIN; the second callback
// answers a wrong PIN.
void DevWorld::MarketAccept(Session& s, Character& own, const std::string& pin, int offer) {
  const auto account = store_.AccountOf(own.name);
  if (!account) return;
  const auto offers = store_.OffersFor(*account);
  if (offer < 0 || offer >= static_cast<int>(offers.size())) return Info(s, "Esa oferta ya no existe.");
  // Copied by value so that the callback owns the offer even if the store's list changes before it
  // runs.
  const MarketOfferRecord chosen = offers[static_cast<std::size_t>(offer)];
  auto data = store_.RecoveryData(*account);
  std::optional<std::string> stored;
  // With no recovery data, stored stays empty and CheckSecret receives nullopt.
  if (data) stored = data->pin_hash;
  CheckSecret(
      s, *account, std::move(stored), pin, false,
      [this, chosen, seller = *account](Session& s) {
        Character* own = CharOf(s);
        // The character may have left the world while the PIN was being checked.
        if (!own) return;
        // Everything is checked again: the world may have changed while the
        // PIN was checked.
        const auto pubs = store_.MarketPublications();
        const auto p = std::find_if(pubs.begin(), pubs.end(), [&](const auto& x) { return x.id == chosen.publication; });
        // The publication must still exist and still belong to the accepting account.
        if (p == pubs.end() || !SameName(p->account, seller)) return Info(s, "Esa oferta ya no existe.");
        // Both the sold characters and the offered ones must be out of the world.
        for (const auto* list : {&p->characters, &chosen.characters})
          for (const auto& name : *list)
            if (InWorld(name)) return Info(s, name + " est\xE1 en el mundo: la venta no puede hacerse ahora.");
        // The price comes from the offering character, wherever it is.
        Character* payer_live = nullptr;
        // The live character is preferred; the stored record is read only when the payer is not in
        // the world.
        for (auto& [i, c] : chars_)
          if (c->session != 0 && SameName(c->name, chosen.payer)) payer_live = c.get();
        std::optional<CharacterRecord> payer_saved;
        if (!payer_live)
          for (auto& r : store_.Characters(chosen.account))
            if (SameName(r.name, chosen.payer)) payer_saved = r;
        const CharacterRecord* payer = payer_live ? &payer_live->record : payer_saved ? &*payer_saved : nullptr;
        // The buyer's purse is checked only when a price is asked. A payer who can no longer be
        // found then fails.
        if ((p->gold > 0 || p->coins > 0) && (!payer || payer->gold < p->gold || payer->mqp < p->coins))
          return Info(s, "El comprador ya no tiene el oro y las MqP del precio.");
        // The seller's purse must be able to take the gold and MqP, as GoldSumFits decides.
        if (!GoldSumFits(own->record.gold, p->gold) || !GoldSumFits(own->record.mqp, p->coins))
          return Info(s, "No puedes cargar tanto oro.");
        // The price moves in the sale's own transaction, with whatever else
        // is marked: the characters never change owner without it.
        const CharacterRecord own_before = own->record;
        const std::optional<CharacterRecord> payer_before =
            payer_live ? std::optional<CharacterRecord>(payer_live->record) : std::nullopt;
        // The same record that payer points at, taken as non-const so the price can be charged.
        CharacterRecord* paying = payer_live ? &payer_live->record : payer_saved ? &*payer_saved : nullptr;
        if (paying) {
          paying->gold -= p->gold;
          paying->mqp -= p->coins;
        }
        own->record.gold += p->gold;
        own->record.mqp += p->coins;
        MarkHoldings(*own);
        if (payer_live) MarkHoldings(*payer_live);
        // A stored payer's charged record is handed to CommitSale to be written in the sale's
        // transaction.
        std::vector<CharacterRecord> offline;
        if (payer_saved && !payer_live) offline.push_back(*payer_saved);
        // On failure only gold and MqP are restored. The offline copy was never applied to
        // anything but the vector.
        if (!CommitSale(s, *p, chosen, offline)) {
          own->record.gold = own_before.gold;
          own->record.mqp = own_before.mqp;
          if (payer_before) {
            payer_live->record.gold = payer_before->gold;
            payer_live->record.mqp = payer_before->mqp;
          }
          return Info(s, "La venta no pudo hacerse: falta lugar en una cuenta o un personaje ya no est\xE1.");
        }
        // The payer's purse is updated on screen only if the payer has a session.
        if (payer_live)
          if (Session* ps = SessionOf(*payer_live)) Send(*ps, sm::SetGold(payer_live->record.gold));
        Send(s, sm::SetGold(own->record.gold));
        Log(s, seller + " sold to " + chosen.account);
        Info(s, "\xA1La venta se realiz\xF3 con \xE9xito!");
        // Refreshes the seller's lists after the sale.
        SendMarketLists(s, *own);
      },
      [this](Session& s) { Info(s, "La clave PIN es incorrecta."); });
}

// A market keeper's publication is sold to whoever pays its price (or, for
// one only for exchange, offers a character): nobody is there to accept.
// The price goes to the keeper account's first remaining character, if any.
void DevWorld::SellAtOnce(Session& s, Character& own, const MarketPublicationRecord& p, const MarketOfferRecord& o) {
  // The keeper account's first character that stays with it takes the price,
  // in the sale's own transaction: the buyer never has the characters
  // without paying, nor pays without them.
  std::vector<CharacterRecord> paid;
  // Walks the keeper account's stored characters. The first one that is not sold, not in the world
  // and able to hold the price is credited. Once paid has an entry, every later character is
  // skipped.
  for (auto& r : store_.Characters(p.account)) {
    const bool sold = std::any_of(p.characters.begin(), p.characters.end(), [&](const std::string& n) { return SameName(n, r.name); });
    // An exchange-only publication pays nobody, so paid stays empty.
    if (sold || InWorld(r.name) || !paid.empty() || (p.gold == 0 && p.coins == 0)) continue;
    // A character whose purse cannot take the price is passed over, and the next one is tried.
    if (!GoldSumFits(r.gold, p.gold) || !GoldSumFits(r.mqp, p.coins)) continue;  // the price would overflow its purse
    r.gold += p.gold;
    r.mqp += p.coins;
    paid.push_back(r);
  }
  // Snapshot used to undo the buyer's debit if the commit fails.
  const std::int32_t gold_before = own.record.gold, mqp_before = own.record.mqp;
  // No funds check here: MarketOffer already compared own's gold and MqP with the price before
  // calling.
  own.record.gold -= p.gold;
  own.record.mqp -= p.coins;
  MarkHoldings(own);
  // The buyer's debit, the keeper character's credit and the change of owner go to the store in
  // one CompleteSale.
  if (!CommitSale(s, p, o, paid)) {
    own.record.gold = gold_before;
    own.record.mqp = mqp_before;
    return Info(s, "La compra no pudo hacerse: no tienes lugar en tu cuenta para otro personaje.");
  }
  Send(s, sm::SetGold(own.record.gold));
  Log(s, o.account + " buys " + Join(p.characters, '-') + " from the market keeper " + p.account);
  Info(s, "\xA1La compra se realiz\xF3 con \xE9xito! " + Join(p.characters, '-') + " ya es de tu cuenta.");
  SendMarketLists(s, own);
}

// Writes the sale, the given offline records and every marked character in one store call. It
// returns false when the store refuses or throws, and the callers then undo their in-memory moves.
bool DevWorld::CommitSale(Session& s, const MarketPublicationRecord& p, const MarketOfferRecord& o,
                          const std::vector<CharacterRecord>& offline) {
  // Everything marked goes with the sale, so its price cannot leave a purse
  // in one transaction and arrive in another.
  std::vector<CharacterRecord> records = offline;
  std::vector<Character*> written;
  for (int index : holdings_dirty_) {
    auto c = chars_.find(index);
    // Unlike CommitHoldings, marked characters are written whether or not they have a session.
    if (c == chars_.end()) continue;
    // SyncRecord runs before the copy so that the record written matches the live character.
    SyncRecord(*c->second);
    records.push_back(c->second->record);
    written.push_back(c->second.get());
  }
  try {
    // When CompleteSale refuses, nothing here is marked saved and the marks stay for the next
    // commit.
    if (!store_.CompleteSale(p, o, records, PendingGround())) return false;
  } catch (const std::exception& e) {
    Log(s, std::string("market sale could not be saved: ") + e.what());
    return false;
  }
  // saved now mirrors what the store holds, then HoldingsSaved runs, as in CommitHoldings.
  for (Character* c : written) c->saved = c->record;
  HoldingsSaved();
  return true;
}

}  // namespace qv::devserver
