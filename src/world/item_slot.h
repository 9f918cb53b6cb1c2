#pragma once
// One slot of an item table (inventory, bank, merchant), as the slot
// messages describe it.
#include <cstdint>
#include <string>

namespace qv {

struct ItemSlot {
  std::int16_t ObjectNumber = 0;  // 0 or less = empty
  std::string Name;
  std::int16_t GraphicIndex = 0;
  std::int16_t Amount = 0;
  std::int16_t ObjectType = 0;
  std::int16_t MaxHit = 0;
  std::int16_t MinHit = 0;
  std::int16_t MaxDefence = 0;
  std::int16_t MinDefence = 0;
  float Value = 0.0f;
  bool Equipped = false;           // bank only
  std::int16_t PriceMqP = 0;       // merchant only
  std::int16_t PriceDivevadu = 0;  // merchant only

  friend bool operator==(const ItemSlot&, const ItemSlot&) = default;
};

}  // namespace qv
