#pragma once
// The swap at the end of a trade between two players, worked out on copies:
// either both sides come out whole with what they were offered, or nothing
// changes and the reason is given. The world applies the result and writes
// both characters in one database transaction.
#include <array>
#include <cstdint>
#include <limits>

namespace qv::devserver {

inline constexpr int kTradeOfferSlots = 20;  // item cells of each side's offer
inline constexpr int kTradeGoldCell = 21;    // the offer slot that stands for gold
inline constexpr int kGoldMarkerSlot = 26;   // the inventory slot number that stands for gold
inline constexpr int kPackSlots = 25;        // inventory slots that hold items

struct HeldStack {
  int object = 0, amount = 0;
  std::int16_t graphic = 0;
  bool equipped = false;
  bool operator==(const HeldStack&) const = default;
};

// What a character carries, slot 1 first (element 0 unused).
struct Holdings {
  std::array<HeldStack, kPackSlots + 1> slots{};
  std::int32_t gold = 0;
  bool operator==(const Holdings&) const = default;
};

struct TradeOffer {
  std::array<HeldStack, kTradeOfferSlots + 1> items{};  // 1..20
  std::int32_t gold = 0;
  bool confirmed = false, accepted = false;
  bool Empty() const;
  // Units of `object` in all cells, `except` one of them.
  std::int64_t UnitsOf(int object, int except = 0) const;
};

// Units of `object` a character can hand over: equipped ones stay worn.
std::int64_t SpareUnits(const Holdings& h, int object);

enum class SwapRefusal {
  None,
  FirstLacksItems,    // the first side no longer carries what it offered
  SecondLacksItems,
  FirstLacksGold,
  SecondLacksGold,
  FirstHasNoRoom,     // what the first side receives does not fit
  SecondHasNoRoom,
  GoldOverflow,       // a purse would pass what a Long holds
};

struct SwapResult {
  SwapRefusal refusal = SwapRefusal::None;
  Holdings first, second;  // after the swap, when not refused
};

SwapResult ComputeSwap(const Holdings& first, const TradeOffer& first_offer, const Holdings& second,
                       const TradeOffer& second_offer, int max_stack);

// The most gold a purse, a vault or a price holds: what a Long does.
inline constexpr std::int64_t kMaxPurse = std::numeric_limits<std::int32_t>::max();
// How much of `amount` (0 or more) a purse holding `have` can take without
// passing kMaxPurse; 0 when it is full (or damaged, below 0).
std::int32_t GoldThatFits(std::int64_t have, std::int64_t amount);
// Whether adding `amount` (which may be negative) keeps a purse within 0..kMaxPurse.
bool GoldSumFits(std::int64_t have, std::int64_t amount);

// Puts `amount` of `object` into the holdings (stacks of the same object
// first, then empty slots); false, leaving them unchanged, when it does not fit.
bool AddToHoldings(Holdings& h, int object, int amount, std::int16_t graphic, int max_stack);
// Takes `amount` from unequipped stacks; false, unchanged, when short.
bool TakeFromHoldings(Holdings& h, int object, int amount);

}  // namespace qv::devserver
