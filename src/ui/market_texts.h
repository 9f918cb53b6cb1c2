#pragma once
// The texts and rules of the market, travel and profile windows, apart from
// the windows so they can be checked as tables. Texts are Windows-1252.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "world/market.h"

namespace qv::ui {

// A publication's row: an empty slot reads "(Vacio)".
std::string PublishedRow(std::string_view entry);
inline constexpr std::string_view kEmptyRow = "(Vacio)";

// The rows of the offers window.
std::string OfferMadeText(const MarketOffer& offer);
std::string OfferReceivedText(const MarketOffer& offer);

// A price with the pattern "##,##": thousands separated by ".", nothing for 0.
std::string MarketPriceText(std::int32_t amount);

// lblValor of the market window: empty before any price arrived.
std::string MarketPriceLabel(const MarketPriceShown& price);

// Why the publish button refuses, in the order the window checks; nothing
// when the publication may go.
std::optional<std::string_view> PublishRefusal(std::size_t characters, std::int64_t gold, std::int64_t coins,
                                               std::string_view title);
// A price typed into a box: a leading sign and the digits that follow, 0
// when there are none (as the game's boxes always read).
std::int64_t TypedPrice(std::string_view text);

// The names joined with "-" in list order.
template <class Names>
std::string JoinNames(const Names& names) {
  std::string out;
  for (const auto& n : names) {
    if (!out.empty()) out += '-';
    out += n;
  }
  return out;
}

struct TravelDestination {
  std::string_view name;
  std::string_view price;
};
inline constexpr int kTravelDestinationCount = 5;
extern const std::array<TravelDestination, kTravelDestinationCount> TravelDestinations;

struct Achievement {
  std::string_view title;
  std::string_view description;
  std::string_view reward;  // empty when the achievement carries none
};
extern const std::array<Achievement, kAchievementCount> Achievements;
// The tooltip: title, line break, description, line break and the reward
// when there is one.
std::string AchievementText(int number);

}  // namespace qv::ui
