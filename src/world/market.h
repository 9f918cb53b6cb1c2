#pragma once
// The character market, the achievements profile and the notice window as
// the server last described them. The windows work their rows and labels
// out of these (the offer texts, the "##,##" prices, the class, skill and
// spell names), so a table holds what arrived and nothing formatted.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "world/item_slot.h"

namespace qv {

constexpr int kMarketSheetInventorySlots = 25;
constexpr int kMarketSheetBankSlots = 40;
constexpr int kMarketSheetSkills = 22;
constexpr int kMarketSheetSpells = 35;
constexpr int kMarketSheetAttributes = 5;
constexpr int kAchievementCount = 24;

// One offer of the market lists: the other account and the characters it
// offers or was offered ("" when the offer is the publication's price only).
struct MarketOffer {
  std::string Account;
  std::string Characters;
  friend bool operator==(const MarketOffer&, const MarketOffer&) = default;
};

// MarketAccountInfo: one publication.
struct MarketPublication {
  std::string Title;
  std::vector<std::string> Characters;
  std::int32_t Gold = 0;
  std::int32_t Coins = 0;
};

// MarketCharacterSheet: one character of a publication. Item slots are
// numbered from 1 (index 0 unused) as in the other item tables.
struct MarketSheet {
  std::uint8_t Level = 0, ClassNumber = 0, RaceNumber = 0, Fame = 0;
  std::int16_t Life = 0, Mana = 0;
  std::int32_t Gold = 0, Assassin = 0, Bandit = 0;
  bool Criminal = false;
  bool RedStatus = false;  // the status label's colour flag
  std::uint8_t GoldUser = 0, PremiumUser = 0;
  std::array<ItemSlot, kMarketSheetInventorySlots + 1> Inventory{};
  std::array<ItemSlot, kMarketSheetBankSlots + 1> Bank{};
  std::array<std::uint8_t, kMarketSheetSkills> Skills{};
  std::array<std::uint8_t, kMarketSheetSpells> Spells{};
  std::array<std::uint8_t, kMarketSheetAttributes> Attributes{};
};

// MarketPrice: the price of the publication under consideration.
struct MarketPriceShown {
  bool Known = false;  // no price has arrived yet: the label is empty
  bool ExchangeOnly = false;
  std::int32_t Gold = 0;
  std::int32_t Coins = 0;
};

struct MarketTable {
  // The published entries as they arrived; an empty entry is an empty slot.
  // No entries at all when the server sent an empty list.
  std::vector<std::string> MarketPublished;
  std::vector<MarketOffer> MarketOffersMade;
  std::vector<MarketOffer> MarketOffersReceived;
  MarketPublication MarketInfo;
  MarketSheet MarketCharacter;
  MarketPriceShown MarketPrice;
  // The publication the player chose for information (its position + 1),
  // kept from the market window to the publication's confirmation.
  int MarketChosenPublication = 0;
  // The character whose sheet was asked for, upper-cased: the sheet's title.
  std::string MarketSheetName;
};

// ProfileSheet: the achievements profile of a character.
struct ProfileRecord {
  std::string Name;
  std::string Clan;
  std::uint8_t ClassNumber = 0, RaceNumber = 0, Level = 0;
  // Non-zero: the achievement is earned and its cover is lifted.
  std::array<std::uint8_t, kAchievementCount> Achievements{};
};

struct ProfileTable {
  ProfileRecord Profile;
};

struct NoticeTable {
  // NoticeWindow: the text frmMensaje shows.
  std::string NoticeText;
};

}  // namespace qv
