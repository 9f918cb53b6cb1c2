#pragma once
// The exchange counter: offers of required items for a prize, and the
// details the server gave for the offer the player looked at last.
#include <array>
#include <cstdint>

namespace qv {

constexpr int kExchangeOfferCount = 40;
constexpr int kExchangeRequiredMax = 30;

struct ExchangeRequirement {
  std::int16_t Object = 0;
  std::int16_t Amount = 0;
};

struct ExchangeOffer {
  std::uint8_t RequiredCount = 0;
  std::array<ExchangeRequirement, kExchangeRequiredMax> Required{};
  std::int16_t PrizeObject = 0;
  std::int16_t PrizeAmount = 0;
  std::int16_t PrizeGraphic = 0;
  // Returned to the server unchanged when the player asks about or takes
  // the offer.
  std::int16_t Fourth = 0;
};

struct ExchangeDetails {
  std::int16_t A1 = 0, B1 = 0, A2 = 0, B2 = 0, A3 = 0, B3 = 0;
  std::int32_t Points = 0;
  std::uint8_t DropFlag = 0;
  // Goes up with every detail message, so the window rebuilds its list of
  // required items for the offer chosen then.
  std::uint32_t Revision = 0;
};

struct ExchangeTable {
  std::array<ExchangeOffer, kExchangeOfferCount + 1> ExchangeOffers{};  // index 0 unused
  int ExchangeOffersReceived = 0;
  ExchangeDetails ExchangeDetail;
};

}  // namespace qv
