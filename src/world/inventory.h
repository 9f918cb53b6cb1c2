#pragma once
// The player's inventory and spell list as the slot messages fill them; the
// main window's grid and spell list draw from these.
#include <array>
#include <string>
#include <vector>

#include "world/equipment.h"
#include "world/item_slot.h"

namespace qv {

struct InventoryTable {
  std::array<ItemSlot, kInventorySlotCount + 1> InventorySlots{};  // index 0 unused
  // The spell list's rows as shown, first row first. A slot message for a
  // slot past the last row adds the next row instead of leaving a gap, so a
  // row's number is not always its slot's.
  std::vector<std::string> SpellListRows;
};

}  // namespace qv
