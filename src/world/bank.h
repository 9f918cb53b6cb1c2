#pragma once
// The player's bank vault as the bank slot messages fill it, and the gold
// kept there as the bank window last heard it.
#include <array>
#include <cstdint>

#include "world/item_slot.h"

namespace qv {

constexpr int kBankSlotCount = 40;

struct BankTable {
  std::array<ItemSlot, kBankSlotCount + 1> BankSlots{};  // index 0 unused
  std::int32_t BankGold = 0;
};

}  // namespace qv
