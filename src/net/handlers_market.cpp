// Handlers of the character market, travel, profile and notice messages:
// they keep the market, profile and notice tables of the world picture and
// open the windows that show them. The windows make the texts.
#include <string>
#include <string_view>
#include <vector>

#include "base/text_lists.h"
#include "net/dispatch.h"

namespace qv {
namespace {

void ReadNumber(GameContext& ctx) { ctx.incoming->ReadByte(); }

// A list of names: nothing for an empty text.
std::vector<std::string> SplitNames(std::string_view text, char separator) {
  if (text.empty()) return {};
  return SplitList(text, separator);
}

// Offers arrive as "account|characters" items. An empty list carries no
// offers: it is not shown as one offer from an account without a name.
std::vector<MarketOffer> ReadOffers(std::string_view list) {
  std::vector<MarketOffer> offers;
  if (list.empty()) return offers;
  for (const std::string& item : SplitList(list, '\0')) {
    const std::vector<std::string> fields = SplitList(item, '|');
    offers.push_back(MarketOffer{fields[0], fields.size() > 1 ? fields[1] : std::string()});
  }
  return offers;
}

std::string NameOf(const GameContext& ctx, int object) {
  if (ctx.objects != nullptr && object >= 1 && static_cast<std::size_t>(object) <= ctx.objects->size())
    return (*ctx.objects)[static_cast<std::size_t>(object) - 1].name;
  return {};
}

// NoticeWindow: String text.
void HandleNoticeWindow(GameContext& ctx) {
  ReadNumber(ctx);
  ctx.user->NoticeText = ctx.incoming->ReadASCIIString();
  ctx.windows->Open(WindowId::frmMensaje);
  ctx.windows->Refill(WindowId::frmMensaje);
}

// ForumPostReceived: Byte kind, String title, String author, String text.
// No window shows forum posts: the message is read and left.
void HandleForumPostReceived(GameContext& ctx) {
  clsByteQueue& in = *ctx.incoming;
  in.ReadByte();
  in.ReadByte();
  in.ReadASCIIString();
  in.ReadASCIIString();
  in.ReadASCIIString();
}

// TravelWindowOpen: no fields.
void HandleTravelWindowOpen(GameContext& ctx) {
  ReadNumber(ctx);
  if (!ctx.windows->IsOpen(WindowId::FrmViajes)) ctx.windows->Open(WindowId::FrmViajes);
}

// ProfileSheet: Byte kind; kind 1: String "name-clan", Byte class, Byte
// race, Byte level, 24 Bytes of achievements. Other kinds carry nothing.
void HandleProfileSheet(GameContext& ctx) {
  clsByteQueue& in = *ctx.incoming;
  in.ReadByte();
  if (in.ReadByte() != 1) return;
  ProfileRecord p;
  const std::string name_clan = in.ReadASCIIString();
  p.ClassNumber = in.ReadByte();
  p.RaceNumber = in.ReadByte();
  p.Level = in.ReadByte();
  for (std::uint8_t& a : p.Achievements) a = in.ReadByte();
  const std::vector<std::string> parts = SplitList(name_clan, '-');
  p.Name = parts[0];
  if (parts.size() > 1) p.Clan = parts[1];
  ctx.user->Profile = std::move(p);
  ctx.windows->Open(WindowId::frmPerfil);
  ctx.windows->Refill(WindowId::frmPerfil);
}

// MarketLists: String published (NUL list), String offers made (NUL list),
// String offers received (NUL list).
void HandleMarketLists(GameContext& ctx) {
  clsByteQueue& in = *ctx.incoming;
  in.ReadByte();
  const std::string published = in.ReadASCIIString();
  const std::string made = in.ReadASCIIString();
  const std::string received = in.ReadASCIIString();
  MarketTable& m = *ctx.user;
  m.MarketPublished = SplitNames(published, '\0');
  m.MarketOffersMade = ReadOffers(made);
  m.MarketOffersReceived = ReadOffers(received);
  ctx.windows->Refill(WindowId::FrmOfferMkv);
  ctx.windows->Open(WindowId::FrmPjsMkv);
  ctx.windows->Refill(WindowId::FrmPjsMkv);
}

// MarketAccountInfo: String title, String characters separated by "-", Long
// gold price, Long coin price, Byte (not used).
void HandleMarketAccountInfo(GameContext& ctx) {
  clsByteQueue& in = *ctx.incoming;
  in.ReadByte();
  MarketPublication p;
  p.Title = in.ReadASCIIString();
  p.Characters = SplitNames(in.ReadASCIIString(), '-');
  p.Gold = in.ReadLong();
  p.Coins = in.ReadLong();
  in.ReadByte();
  ctx.user->MarketInfo = std::move(p);
  ctx.windows->Open(WindowId::FrmInfoMkv);
  ctx.windows->Refill(WindowId::FrmInfoMkv);
}

// MarketCharacterSheet: Byte level, Byte class, Byte race, Byte fame,
// Integer life, Integer mana, Long gold, Long assassin, Long bandit, Boolean
// criminal, Boolean colour, Byte gold user, Byte premium user, 25 inventory
// then 40 bank slots of (Integer object, Integer amount, Integer graphic),
// 22 skill Bytes, 35 spell Bytes, 5 attribute Bytes.
void HandleMarketCharacterSheet(GameContext& ctx) {
  clsByteQueue& in = *ctx.incoming;
  in.ReadByte();
  MarketSheet s;
  s.Level = in.ReadByte();
  s.ClassNumber = in.ReadByte();
  s.RaceNumber = in.ReadByte();
  s.Fame = in.ReadByte();
  s.Life = in.ReadInteger();
  s.Mana = in.ReadInteger();
  s.Gold = in.ReadLong();
  s.Assassin = in.ReadLong();
  s.Bandit = in.ReadLong();
  s.Criminal = in.ReadBoolean();
  s.RedStatus = in.ReadBoolean();
  s.GoldUser = in.ReadByte();
  s.PremiumUser = in.ReadByte();
  const auto read_slot = [&](ItemSlot& slot) {
    slot.ObjectNumber = in.ReadInteger();
    slot.Amount = in.ReadInteger();
    slot.GraphicIndex = in.ReadInteger();
    slot.Name = slot.ObjectNumber < 1 ? "(Vacio)" : NameOf(ctx, slot.ObjectNumber);
  };
  for (int i = 1; i <= kMarketSheetInventorySlots; ++i) read_slot(s.Inventory[static_cast<std::size_t>(i)]);
  for (int i = 1; i <= kMarketSheetBankSlots; ++i) read_slot(s.Bank[static_cast<std::size_t>(i)]);
  for (std::uint8_t& v : s.Skills) v = in.ReadByte();
  for (std::uint8_t& v : s.Spells) v = in.ReadByte();
  for (std::uint8_t& v : s.Attributes) v = in.ReadByte();
  ctx.user->MarketCharacter = std::move(s);
  ctx.windows->Open(WindowId::FrmInfoMkvPjs);
  ctx.windows->Refill(WindowId::FrmInfoMkvPjs);
}

// MarketPrice: Boolean exchange only; when false, Long gold and Long coins.
void HandleMarketPrice(GameContext& ctx) {
  clsByteQueue& in = *ctx.incoming;
  in.ReadByte();
  MarketPriceShown p;
  p.Known = true;
  p.ExchangeOnly = in.ReadBoolean();
  if (!p.ExchangeOnly) {
    p.Gold = in.ReadLong();
    p.Coins = in.ReadLong();
  }
  ctx.user->MarketPrice = p;
  if (!ctx.windows->IsOpen(WindowId::FrmPjsMkv)) ctx.windows->Open(WindowId::FrmPjsMkv);
}

}  // namespace

void RegisterMarketHandlers(HandlerTable& table) {
  SetHandler(table, ServerMessage::NoticeWindow, &HandleNoticeWindow);
  SetHandler(table, ServerMessage::ForumPostReceived, &HandleForumPostReceived);
  SetHandler(table, ServerMessage::TravelWindowOpen, &HandleTravelWindowOpen);
  SetHandler(table, ServerMessage::ProfileSheet, &HandleProfileSheet);
  SetHandler(table, ServerMessage::MarketLists, &HandleMarketLists);
  SetHandler(table, ServerMessage::MarketAccountInfo, &HandleMarketAccountInfo);
  SetHandler(table, ServerMessage::MarketCharacterSheet, &HandleMarketCharacterSheet);
  SetHandler(table, ServerMessage::MarketPrice, &HandleMarketPrice);
}

}  // namespace qv
