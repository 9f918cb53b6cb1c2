#pragma once
// The player's bank vault as the bank slot messages fill it.
#include <array>

#include "world/item_slot.h"

namespace qv {

constexpr int kBankSlotCount = 40;

struct BankTable {
  std::array<ItemSlot, kBankSlotCount + 1> BankSlots{};  // index 0 unused
};

}  // namespace qv
