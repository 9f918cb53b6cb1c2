#pragma once
// The goods of the merchant the player trades with, and the prices the
// merchant window shows for them.
#include <array>
#include <cmath>
#include <cstdint>

#include "world/item_slot.h"

namespace qv {

constexpr int kMerchantSlotCount = 50;
// The merchant window shows (and refreshes) the first 30 goods of the table.
constexpr int kMerchantShownSlots = 30;

struct MerchantTable {
  std::array<ItemSlot, kMerchantSlotCount + 1> MerchantSlots{};  // index 0 unused
};

// The per-unit value as the window reckons with it: the 32-bit value taken
// to ten decimal places, so 0.4f counts as 0.4 and not 0.4000000059.
inline double MerchantUnitValue(float value) {
  return std::round(static_cast<double>(value) * 1e10) / 1e10;
}

// Buying: value x amount + 0.5, then rounded to the nearest whole number with
// ties to even (a total of exactly 3 shows 4, one of exactly 2 shows 2).
inline std::int64_t BuyTotal(float value, std::int64_t amount) {
  const double total = MerchantUnitValue(value) * static_cast<double>(amount) + 0.5;
  return static_cast<std::int64_t>(std::nearbyint(total));
}

// Selling: value x amount with the fraction dropped.
inline std::int64_t SellTotal(float value, std::int64_t amount) {
  return static_cast<std::int64_t>(std::trunc(MerchantUnitValue(value) * static_cast<double>(amount)));
}

}  // namespace qv
