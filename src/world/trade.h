#pragma once
// A trade between two players as this client sees it: the copy of the own
// inventory that offers are taken from, the own offer, the partner's offer,
// the three gold cells, the buttons' states and the trade's console.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "world/equipment.h"
#include "world/item_slot.h"
#include "world/world_events.h"

namespace qv {

constexpr int kTradeOfferSlots = 20;
// Slot numbers the trade messages use for gold.
constexpr int kTradeGoldInventorySlot = 26;
constexpr int kTradeGoldOfferSlot = 21;
// Units one offer slot may hold.
constexpr std::int32_t kTradeOfferSlotMax = 10000;
// The gold cells show this object and graphic.
constexpr std::int16_t kGoldObject = 12;
constexpr std::int16_t kGoldGraphic = 511;

// One cell of the trade's grids. Amounts are 32-bit: the partner's offer
// arrives as a Long.
struct TradeCell {
  std::int16_t ObjectNumber = 0;
  std::string Name;
  std::int16_t GraphicIndex = 0;
  std::int32_t Amount = 0;
  std::int16_t ObjectType = 0;
  std::int16_t MaxHit = 0, MinHit = 0, MaxDefence = 0, MinDefence = 0;
  float Value = 0.0f;
  bool Equipped = false;

  static TradeCell FromItem(const ItemSlot& item);
  friend bool operator==(const TradeCell&, const TradeCell&) = default;
};

struct TradeConsoleLine {
  std::string text;
  TextStyle style;
};

struct PlayerTrade {
  std::string PartnerName;
  std::array<TradeCell, kInventorySlotCount + 1> OwnCopy{};       // picInvComercio, index 0 unused
  std::array<TradeCell, kTradeOfferSlots + 1> OwnOffer{};         // picInvOfertaProp
  std::array<TradeCell, kTradeOfferSlots + 1> PeerOffer{};        // picInvOfertaOtro
  std::int32_t OwnGold = 0;        // picInvOroProp
  std::int32_t OwnOfferGold = 0;   // picInvOroOfertaProp
  TradeCell PeerOfferGold;         // picInvOroOfertaOtro
  bool ConfirmEnabled = true, AcceptEnabled = true, RejectEnabled = true;
  // Set once the player confirmed: the offer can no longer change.
  bool Confirmed = false;
  std::vector<TradeConsoleLine> Console;
  // Goes up with every console change, so a view knows when to take it again.
  std::uint32_t ConsoleRevision = 0;

  void Print(std::string_view text, const TextStyle& style);
  // Whether the own offer holds any item or gold.
  bool OwnOfferHoldsAnything() const;
  // Whether a line of the trade console holds `text` (Windows-1252).
  bool ConsoleHas(std::string_view text) const;
};

struct PlayerTradeTable {
  PlayerTrade Trade;
};

// The console keeps this many lines; older ones go.
constexpr std::size_t kTradeConsoleLines = 200;

// Sets the trade up for a new partner: the own inventory copied, the offers
// and gold cells emptied (the own gold cell holds the carried gold), every
// button enabled and the console empty.
void BeginPlayerTrade(PlayerTrade& trade, std::string_view partner,
                      const std::array<ItemSlot, kInventorySlotCount + 1>& inventory, std::int32_t gold);

// The offer slot `amount` units of `object` go to: the first slot holding
// that object with room for them (at most kTradeOfferSlotMax units a slot),
// else the first empty slot; nothing when all are taken.
std::optional<int> ChooseOfferSlot(const std::array<TradeCell, kTradeOfferSlots + 1>& offer, std::int16_t object,
                                   std::int32_t amount);

// Units of `object` taken back from the offer return to the own copy: slot by
// slot, each copy slot of that object takes up to what the real inventory
// holds there. Returns what found no room.
std::int32_t GiveBack(PlayerTrade& trade, const std::array<ItemSlot, kInventorySlotCount + 1>& inventory,
                      std::int16_t object, std::int32_t amount);

}  // namespace qv
