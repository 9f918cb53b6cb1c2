#pragma once
// The goods of the merchant the player trades with.
#include <array>

#include "world/item_slot.h"

namespace qv {

constexpr int kMerchantSlotCount = 50;

struct MerchantTable {
  std::array<ItemSlot, kMerchantSlotCount + 1> MerchantSlots{};  // index 0 unused
};

}  // namespace qv
