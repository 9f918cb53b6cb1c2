#include "object_catalogue.h"

#include <map>

namespace qv::devserver {

const ObjectInfo& ObjectInfoOf(int object_number) {
  // Part numbers follow the demo's tables: weapon 1 sword, 4 staff; shield 1
  // round; helmet 1 iron; body 3 leather. Part 2 of each table is the empty
  // one, so a bow is carried without being drawn.
  static const std::map<int, ObjectInfo> catalogue = {
      {kGoldObject, {ObjectUse::Gold, kGoldType, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
      {kAppleObject, {ObjectUse::Food, kFoodType, 10, 0, 0, 0, 0, 0, 0, 0, 0, 2}},
      {kRedPotionObject, {ObjectUse::Potion, kPotionType, 0, 0, 30, 0, 0, 0, 0, 0, 0, 20}},
      {kBluePotionObject, {ObjectUse::Potion, kPotionType, 0, 0, 0, 20, 0, 0, 0, 0, 0, 20}},
      {kBreadObject, {ObjectUse::Food, kFoodType, 25, 0, 0, 0, 0, 0, 0, 0, 0, 4}},
      {kSwordObject, {ObjectUse::Weapon, kWeaponType, 0, 0, 0, 0, 1, 2, 6, 0, 0, 120}},
      {kWoodShieldObject, {ObjectUse::Shield, kShieldType, 0, 0, 0, 0, 1, 0, 0, 1, 2, 40}},
      {kIronHelmetObject, {ObjectUse::Helmet, kHelmetType, 0, 0, 0, 0, 1, 0, 0, 1, 3, 60}},
      {9, {ObjectUse::Weapon, kWeaponType, 0, 0, 0, 0, 2, 1, 4, 0, 0, 80}},   // bow
      {10, {ObjectUse::Weapon, kWeaponType, 0, 0, 0, 0, 4, 1, 3, 0, 0, 90}},  // staff
      {12, {ObjectUse::Food, kFoodType, 20, 0, 0, 0, 0, 0, 0, 0, 0, 3}},     // fish
      {kWaterObject, {ObjectUse::Drink, kDrinkType, 0, 30, 0, 0, 0, 0, 0, 0, 0, 2}},
      {kLeatherArmourObject, {ObjectUse::Armour, kArmourType, 0, 0, 0, 0, 3, 0, 0, 2, 4, 100}},
      // What the keepers deal in: materials, tools and a few trinkets.
      {13, {ObjectUse::None, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1.5f}},    // logs
      {14, {ObjectUse::None, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 150}},     // silver ring
      {15, {ObjectUse::None, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 30}},      // scroll
      {16, {ObjectUse::None, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 25}},      // bag
      {20, {ObjectUse::None, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 12}},      // iron ingot
      {21, {ObjectUse::None, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 45}},      // smith's hammer
      {22, {ObjectUse::None, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 35}},      // saw
  };
  static const ObjectInfo nothing{};
  const auto it = catalogue.find(object_number);
  return it == catalogue.end() ? nothing : it->second;
}

}  // namespace qv::devserver
