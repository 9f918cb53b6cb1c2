/*
 * Holds the village keepers' fixed tables (merchant goods, smith and carpenter recipes, exchange
 * offers) as function-local static arrays returned as spans, plus the buy and sell price rules and
 * the lookup from creature number to keeper kind.
 */
#include "keepers.h"

#include <cmath>

#include "object_catalogue.h"

namespace qv::devserver {

KeeperKind KeeperOf(int npc_number) {
  switch (npc_number) {
    case kMerchantNpc: return KeeperKind::Merchant;
    case kBankerNpc: return KeeperKind::Banker;
    case kSmithNpc: return KeeperKind::Smith;
    case kCarpenterNpc: return KeeperKind::Carpenter;
    case kExchangeNpc: return KeeperKind::ExchangeKeeper;
    default: return KeeperKind::None;
  }
}

std::span<const MerchantGood> MerchantGoods() {
  static const MerchantGood goods[] = {
      {kAppleObject, 0},     {kBreadObject, 0},      {kWaterObject, 0},        {kRedPotionObject, 0},
      {kBluePotionObject, 0}, {kIronIngotObject, 0}, {kSmithHammerObject, 0},  {kSawObject, 0},
      {kSilverRingObject, 5}, {kScrollObject, 2},
  };
  // The static array lives for the whole program, so the returned span never dangles.
  return goods;
}

// The window works on the value as a 32-bit float widened to double; the
// server does the same so that what is shown is what is charged.
std::int64_t BuyPrice(float unit_value, int amount) {
  // Under the default rounding mode a tie goes to even: a value of 2 for one unit gives 2.5 and
  // costs 2, while a value of 3 gives 3.5 and costs 4.
  return static_cast<std::int64_t>(std::nearbyint(static_cast<double>(unit_value) * amount + 0.5));
}

std::int64_t SellPrice(float unit_value, int amount) {
  // The floor drops the fraction: a value of 2.5 for 3 units gives 7.5 and brings 7.
  return static_cast<std::int64_t>(std::floor(static_cast<double>(unit_value) * amount));
}

std::span<const Recipe> SmithWeapons() {
  static const Recipe recipes[] = {
      {kSwordObject, {{kIronIngotObject, 3}}, kSmithHammerObject},
  };
  return recipes;
}

std::span<const Recipe> SmithArmours() {
  static const Recipe recipes[] = {
      {kIronHelmetObject, {{kIronIngotObject, 2}}, kSmithHammerObject},
  };
  return recipes;
}

std::span<const Recipe> CarpentryRecipesList() {
  static const Recipe recipes[] = {
      {10, {{kLogsObject, 3}}, kSawObject},                 // staff
      {9, {{kLogsObject, 4}}, kSawObject},                  // bow
      {kWoodShieldObject, {{kLogsObject, 5}}, kSawObject},  // shield
  };
  return recipes;
}

const Recipe* FindRecipe(std::span<const Recipe> list, int product) {
  for (const auto& r : list)
    if (r.product == product) return &r;
  // Null when no recipe in the list makes that product; the first match wins.
  return nullptr;
}

std::span<const ExchangeOffer> ExchangeOffers() {
  static const ExchangeOffer offers[] = {
      {{{kAppleObject, 5}, {kFishObject, 2}}, kRedPotionObject, 3, 1},
      {{{kLogsObject, 5}}, kBagObject, 1, 2},
      {{{kScrollObject, 1}, {kSilverRingObject, 1}}, kLeatherArmourObject, 1, 3},
  };
  return offers;
}

}  // namespace qv::devserver
