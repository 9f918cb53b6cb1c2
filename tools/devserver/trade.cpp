/*
 * Works out the end of a trade on copies of both characters' holdings and checks purse arithmetic
 * against the Long limit. TakeFromHoldings and AddToHoldings move units out of and into pack slots
 * 1..kPackSlots without touching equipped stacks. TakeOffer and GiveOffer apply them cell by cell
 * to one side's offer. ComputeSwap checks gold, takes both offers, gives both, then sums gold in
 * 64 bits, and on the first refusal returns the untouched inputs with its reason.
 */
#include "trade.h"

#include <algorithm>
#include <limits>

namespace qv::devserver {

// Gold 0 and no cell with a positive amount; a cell that names an object with amount 0 still
// leaves the offer empty.
bool TradeOffer::Empty() const {
  return gold == 0 && std::all_of(items.begin(), items.end(), [](const HeldStack& s) { return s.amount <= 0; });
}

// Sums cells 1..kTradeOfferSlots in 64 bits, skipping cell `except`; the default 0 skips nothing,
// since cell 0 is never visited. Example: cells 3 and 7 hold 10 and 4 of object 5, so UnitsOf(5,
// 7) is 10.
std::int64_t TradeOffer::UnitsOf(int object, int except) const {
  std::int64_t n = 0;
  for (int i = 1; i <= kTradeOfferSlots; ++i)
    if (i != except && items[static_cast<std::size_t>(i)].object == object) n += items[static_cast<std::size_t>(i)].amount;
  return n;
}

std::int64_t SpareUnits(const Holdings& h, int object) {
  std::int64_t n = 0;
  for (int i = 1; i <= kPackSlots; ++i) {
    const HeldStack& s = h.slots[static_cast<std::size_t>(i)];
    if (s.object == object && !s.equipped) n += s.amount;
  }
  return n;
}

// A negative amount fails and zero succeeds without change. The SpareUnits check makes the take
// all or nothing. Stacks drain from the lowest slot: slots 2 and 5 with 3 and 10 units, take 5,
// leave slot 2 empty and slot 5 with 8.
bool TakeFromHoldings(Holdings& h, int object, int amount) {
  if (amount <= 0) return amount == 0;
  if (SpareUnits(h, object) < amount) return false;
  for (int i = 1; i <= kPackSlots && amount > 0; ++i) {
    HeldStack& s = h.slots[static_cast<std::size_t>(i)];
    if (s.object != object || s.equipped) continue;
    const int taken = std::min(amount, s.amount);
    s.amount -= taken;
    amount -= taken;
    // A drained slot is reset to object 0 so AddToHoldings sees it as free.
    if (s.amount == 0) s = {};
  }
  return true;
}

// Fills a copy and writes it back only when every unit fits. Pass 0 tops up unequipped stacks of
// the object, pass 1 opens empty slots. Example, max_stack 100: a stack of 90 and amount 25 put 10
// there and 15 in the first empty slot.
bool AddToHoldings(Holdings& h, int object, int amount, std::int16_t graphic, int max_stack) {
  if (amount <= 0) return amount == 0;
  Holdings copy = h;
  for (int pass = 0; pass < 2 && amount > 0; ++pass)
    for (int i = 1; i <= kPackSlots && amount > 0; ++i) {
      HeldStack& s = copy.slots[static_cast<std::size_t>(i)];
      // Worn stacks stay as they are: one item on the body, the rest beside it.
      if (pass == 0 ? s.object != object || s.equipped : s.object != 0) continue;
      if (s.object == 0) s = {object, 0, graphic, false};
      const int put = std::min(amount, max_stack - s.amount);
      // A stack already at or over max_stack takes nothing.
      if (put <= 0) continue;
      s.amount += put;
      amount -= put;
    }
  if (amount > 0) return false;
  h = copy;
  return true;
}

namespace {

// Takes one side's offer out of its holdings; false when it is not all there.
bool TakeOffer(Holdings& h, const TradeOffer& offer) {
  // Cells without an object or a positive amount are skipped. On false, earlier cells may already
  // be gone from `h`; ComputeSwap then discards that copy.
  for (int i = 1; i <= kTradeOfferSlots; ++i) {
    const HeldStack& cell = offer.items[static_cast<std::size_t>(i)];
    if (cell.object > 0 && cell.amount > 0 && !TakeFromHoldings(h, cell.object, cell.amount)) return false;
  }
  return true;
}

bool GiveOffer(Holdings& h, const TradeOffer& offer, int max_stack) {
  for (int i = 1; i <= kTradeOfferSlots; ++i) {
    const HeldStack& cell = offer.items[static_cast<std::size_t>(i)];
    if (cell.object > 0 && cell.amount > 0 && !AddToHoldings(h, cell.object, cell.amount, cell.graphic, max_stack))
      return false;
  }
  return true;
}

}  // namespace

// Every refusal returns the original `first` and `second`, never the partly changed copies in `r`.
SwapResult ComputeSwap(const Holdings& first, const TradeOffer& first_offer, const Holdings& second,
                       const TradeOffer& second_offer, int max_stack) {
  SwapResult r;
  r.first = first;
  r.second = second;
  if (first_offer.gold < 0 || first_offer.gold > first.gold) return {SwapRefusal::FirstLacksGold, first, second};
  if (second_offer.gold < 0 || second_offer.gold > second.gold) return {SwapRefusal::SecondLacksGold, first, second};
  // What each side gives leaves first, so its room is counted for what it gets.
  if (!TakeOffer(r.first, first_offer)) return {SwapRefusal::FirstLacksItems, first, second};
  if (!TakeOffer(r.second, second_offer)) return {SwapRefusal::SecondLacksItems, first, second};
  if (!GiveOffer(r.first, second_offer, max_stack)) return {SwapRefusal::FirstHasNoRoom, first, second};
  if (!GiveOffer(r.second, first_offer, max_stack)) return {SwapRefusal::SecondHasNoRoom, first, second};
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  // Each offer is at most its owner's gold, so neither sum can fall below 0; only passing kMax is
  // possible, e.g. a full purse receiving any gold.
  const std::int64_t gold_first = std::int64_t{first.gold} - first_offer.gold + second_offer.gold;
  const std::int64_t gold_second = std::int64_t{second.gold} - second_offer.gold + first_offer.gold;
  if (gold_first > kMax || gold_second > kMax) return {SwapRefusal::GoldOverflow, first, second};
  r.first.gold = static_cast<std::int32_t>(gold_first);
  r.second.gold = static_cast<std::int32_t>(gold_second);
  return r;
}

// Example: have kMaxPurse - 10 and amount 25 give 10.
std::int32_t GoldThatFits(std::int64_t have, std::int64_t amount) {
  if (have < 0 || have >= kMaxPurse || amount <= 0) return 0;
  return static_cast<std::int32_t>(std::min(amount, kMaxPurse - have));
}

// Example: have 50 and amount -60 give -10, so false.
bool GoldSumFits(std::int64_t have, std::int64_t amount) {
  const std::int64_t sum = have + amount;
  return sum >= 0 && sum <= kMaxPurse;
}

}  // namespace qv::devserver
