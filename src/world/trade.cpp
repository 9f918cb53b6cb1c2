/*
 * Holds the client's side of a trade between players. BeginPlayerTrade resets the whole
 * PlayerTrade and fills the own copy from the inventory, ChooseOfferSlot picks where offered units
 * land, and GiveBack returns units from the offer to the copy, bounded by the real inventory. The
 * slot arrays are read from index 1; index 0 is unused.
 */
#include "world/trade.h"

#include <algorithm>

namespace qv {

// A slot with object number 0 or below gives a default cell, so the copy shows nothing there.
TradeCell TradeCell::FromItem(const ItemSlot& item) {
  TradeCell cell;
  if (item.ObjectNumber <= 0) return cell;
  cell.ObjectNumber = item.ObjectNumber;
  cell.Name = item.Name;
  cell.GraphicIndex = item.GraphicIndex;
  cell.Amount = item.Amount;
  cell.ObjectType = item.ObjectType;
  cell.MaxHit = item.MaxHit;
  cell.MinHit = item.MinHit;
  cell.MaxDefence = item.MaxDefence;
  cell.MinDefence = item.MinDefence;
  cell.Value = item.Value;
  cell.Equipped = item.Equipped;
  return cell;
}

void PlayerTrade::Print(std::string_view text, const TextStyle& style) {
  // Once kTradeConsoleLines lines are held, the oldest goes first, so the console never grows past
  // that count.
  if (Console.size() >= kTradeConsoleLines) Console.erase(Console.begin());
  Console.push_back(TradeConsoleLine{std::string(text), style});
  ++ConsoleRevision;
}

bool PlayerTrade::OwnOfferHoldsAnything() const {
  if (OwnOfferGold > 0) return true;
  // Starts at begin() + 1 because offer slot 0 is unused.
  return std::any_of(OwnOffer.begin() + 1, OwnOffer.end(), [](const TradeCell& c) { return c.Amount > 0; });
}

bool PlayerTrade::ConsoleHas(std::string_view text) const {
  return std::any_of(Console.begin(), Console.end(),
                     [text](const TradeConsoleLine& l) { return l.text.find(text) != std::string::npos; });
}

void BeginPlayerTrade(PlayerTrade& trade, std::string_view partner,
                      const std::array<ItemSlot, kInventorySlotCount + 1>& inventory, std::int32_t gold) {
  // The revision is carried across the reset and raised, not zeroed with the rest, so a view that
  // read the old value still sees that the console changed.
  const std::uint32_t revision = trade.ConsoleRevision;
  trade = PlayerTrade{};
  trade.ConsoleRevision = revision + 1;
  trade.PartnerName = partner;
  for (int slot = 1; slot <= kInventorySlotCount; ++slot)
    trade.OwnCopy[static_cast<std::size_t>(slot)] = TradeCell::FromItem(inventory[static_cast<std::size_t>(slot)]);
  trade.OwnGold = gold;
  // Only the partner's gold cell needs an object, graphic and name; the own gold values are plain
  // counts.
  trade.PeerOfferGold.ObjectNumber = kGoldObject;
  trade.PeerOfferGold.GraphicIndex = kGoldGraphic;
  trade.PeerOfferGold.Name = "Oro";
}

std::optional<int> ChooseOfferSlot(const std::array<TradeCell, kTradeOfferSlots + 1>& offer, std::int16_t object,
                                   std::int32_t amount) {
  for (int slot = 1; slot <= kTradeOfferSlots; ++slot) {
    const TradeCell& c = offer[static_cast<std::size_t>(slot)];
    // First pass tops up a slot of the same object. The sum is taken in 64 bits so it cannot
    // overflow; a slot holding 9,500 takes 500 more but not 501.
    if (c.ObjectNumber == object && c.Amount > 0 &&
        static_cast<std::int64_t>(c.Amount) + amount <= kTradeOfferSlotMax)
      return slot;
  }
  for (int slot = 1; slot <= kTradeOfferSlots; ++slot) {
    const TradeCell& c = offer[static_cast<std::size_t>(slot)];
    // Second pass: a slot with no object or no units counts as free, so a slot emptied to 0 units
    // is reused even if it still names an object.
    if (c.ObjectNumber <= 0 || c.Amount <= 0) return slot;
  }
  return std::nullopt;
}

std::int32_t GiveBack(PlayerTrade& trade, const std::array<ItemSlot, kInventorySlotCount + 1>& inventory,
                      std::int16_t object, std::int32_t amount) {
  // A slot offered whole keeps its object in the copy with no units left,
  // so it is found again here.
  std::int32_t remaining = amount;
  for (int slot = 1; slot <= kInventorySlotCount && remaining > 0; ++slot) {
    TradeCell& copy = trade.OwnCopy[static_cast<std::size_t>(slot)];
    if (copy.ObjectNumber != object) continue;
    // Room is what the inventory really holds there minus what the copy still shows: inventory 10
    // and copy 4 (6 offered) give room 6.
    const std::int32_t room = inventory[static_cast<std::size_t>(slot)].Amount - copy.Amount;
    if (room <= 0) continue;
    const std::int32_t moved = std::min(room, remaining);
    copy.Amount += moved;
    remaining -= moved;
  }
  // Nonzero only when the copy slots of that object cannot take back every unit.
  return remaining;
}

}  // namespace qv
