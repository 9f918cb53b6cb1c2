#pragma once
// What the development server's objects do, by the object numbers of the
// demo folder's object table ("\INIT\Obj.dat"). The client knows only the
// names; what an object is good for is the server's business.
#include <cstdint>

namespace qv::devserver {

enum class ObjectUse {
  None,    // carried, dropped, looked at
  Gold,    // picked up into the purse
  Food,    // eaten: hunger up
  Drink,   // drunk: thirst up
  Potion,  // drunk: health or mana up
  Weapon,
  Armour,
  Shield,
  Helmet,
};

struct ObjectInfo {
  ObjectUse use = ObjectUse::None;
  std::uint8_t type = 0;  // the object type the inventory shows
  int hunger = 0, thirst = 0, health = 0, mana = 0;
  // Equipment: the part number drawn on the character (weapon, shield or
  // helmet table) or the body an armour dresses it in.
  int looks = 0;
  int min_hit = 0, max_hit = 0, min_defence = 0, max_defence = 0;
  float value = 0;
};

// Object types as the inventory and the status panel read them.
inline constexpr std::uint8_t kFoodType = 1, kWeaponType = 2, kArmourType = 3, kGoldType = 5, kPotionType = 11,
                              kDrinkType = 13, kShieldType = 16, kHelmetType = 17;

// Nothing special for an object number the catalogue does not hold.
const ObjectInfo& ObjectInfoOf(int object_number);

inline bool IsEquipment(ObjectUse use) {
  return use == ObjectUse::Weapon || use == ObjectUse::Armour || use == ObjectUse::Shield || use == ObjectUse::Helmet;
}

// Demo object numbers the server gives out itself.
inline constexpr int kGoldObject = 1, kAppleObject = 2, kRedPotionObject = 3, kBluePotionObject = 4,
                     kBreadObject = 5, kSwordObject = 6, kWoodShieldObject = 7, kIronHelmetObject = 8,
                     kWaterObject = 18, kLeatherArmourObject = 19;
// Three of them, with level 45 and 90 in leadership, found a clan.
inline constexpr int kLeaderAmuletObject = 23;

}  // namespace qv::devserver
