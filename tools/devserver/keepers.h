#pragma once
// The village's keepers by their creature numbers ("\INIT\NPC.dat"): what the
// merchant sells and at what price, the smith's and the carpenter's recipes,
// and the exchange keeper's offers. Only data and the price rules live here;
// the world applies them.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qv::devserver {

enum class KeeperKind { None, Merchant, Banker, Smith, Carpenter, ExchangeKeeper };

// Creature numbers of the demo folder.
inline constexpr int kSmithNpc = 4, kMerchantNpc = 5, kBankerNpc = 7, kCarpenterNpc = 8, kExchangeNpc = 9;

KeeperKind KeeperOf(int npc_number);

// The ferryman who takes players to other maps and the village crier; like
// the keepers they stay where they stand.
inline constexpr int kTravelKeeperNpc = 11, kCrierNpc = 12;

// Tiles (either way) within which a keeper serves a player.
inline constexpr int kKeeperReach = 4;
// Slots of the merchant's table and of the bank, as the client's windows hold them.
inline constexpr int kMerchantSlots = 50;
inline constexpr int kBankSlots = 40;
// The most units one request moves (the windows' amount boxes stop there too).
inline constexpr int kMaxUnitsPerRequest = 10000;

struct MerchantGood {
  int object = 0;
  // Above 0: sold one at a time for this many MqP points, never for gold.
  int mqp_price = 0;
};
// The merchant's table, slot 1 first. Stock never runs out.
std::span<const MerchantGood> MerchantGoods();

// Gold a purchase costs: the value of all units plus a half, to the nearest
// whole coin with ties to even, as the merchant window shows it.
std::int64_t BuyPrice(float unit_value, int amount);
// Gold a sale brings: the value of all units without the fraction.
std::int64_t SellPrice(float unit_value, int amount);

struct Material {
  int object = 0, amount = 0;
};
struct Recipe {
  int product = 0;
  std::vector<Material> materials;  // the list shows up to three amounts
  int tool = 0;                     // carried, not used up
};
std::span<const Recipe> SmithWeapons();
std::span<const Recipe> SmithArmours();
std::span<const Recipe> CarpentryRecipesList();
// The recipe for `product` in the given lists, if there is one.
const Recipe* FindRecipe(std::span<const Recipe> list, int product);

struct ExchangeOffer {
  std::vector<Material> required;
  int prize = 0, prize_amount = 1;
  int number = 0;  // the value the client hands back unchanged
};
std::span<const ExchangeOffer> ExchangeOffers();

// Demo object numbers the keepers deal in beyond those of the catalogue.
inline constexpr int kFishObject = 12, kLogsObject = 13, kSilverRingObject = 14, kScrollObject = 15, kBagObject = 16,
                     kIronIngotObject = 20, kSmithHammerObject = 21, kSawObject = 22;

}  // namespace qv::devserver
