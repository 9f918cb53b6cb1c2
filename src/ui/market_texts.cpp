/*
 * Builds the market, offer, price and achievement texts and checks a publication before it is
 * sent, as free functions and constant tables that the market, travel and profile windows read;
 * none of it keeps state between calls.
 */
#include "ui/market_texts.h"

#include <limits>

#include "ui/graphical_inventory.h"

namespace qv::ui {

std::string PublishedRow(std::string_view entry) {
  // An empty entry is a free slot and reads as kEmptyRow; the market window later refuses to open
  // a row showing that text.
  return entry.empty() ? std::string(kEmptyRow) : std::string(entry);
}

std::string OfferMadeText(const MarketOffer& offer) {
  std::string text = "A cuenta " + offer.Account;
  // With no characters the offer is gold and coins only, so the text says so instead of listing
  // names.
  if (!offer.Characters.empty())
    text += " ofreciste a pjs " + offer.Characters + "+ Mqp + Oro";
  else
    text += "solo das mqp+oro que pide la publicaci\xF3n";
  return text;
}

std::string OfferReceivedText(const MarketOffer& offer) {
  std::string text = "La cuenta " + offer.Account;
  if (!offer.Characters.empty())
    text += " te ofrece pjs " + offer.Characters + "+ Mqp + Oro";
  else
    text += " te ofrece comprarlo solo por Mqp+Oro publicado.";
  return text;
}

std::string MarketPriceText(std::int32_t amount) { return FormatThousands(amount); }

std::string MarketPriceLabel(const MarketPriceShown& price) {
  // Known false means no price has arrived yet, so the label stays blank; an exchange-only
  // publication shows no amounts at all.
  if (!price.Known) return {};
  if (price.ExchangeOnly) return "X CAMBIO";
  return "ORO: " + std::to_string(price.Gold) + ", MQP: " + std::to_string(price.Coins);
}

std::optional<std::string_view> PublishRefusal(std::size_t characters, std::int64_t gold, std::int64_t coins,
                                               std::string_view title) {
  // Only the first failing check is reported: no character, then negative gold, then negative
  // coins, then a title shorter than 8 bytes.
  if (characters == 0) return "Tienes que seleccionar al menos 1 personaje";
  if (gold < 0) return "El valor de las Monedas de Oro debe ser positivo o cero.";
  if (coins < 0) return "El valor de las monedas Mqp debe ser positivo o cero.";
  if (title.size() < 8)
    return "El t\xEDtulo debe contener 8 car\xE1" "cteres como m\xEDnimo. Ten en cuenta que es una linea por "
           "publicaci\xF3n.";
  return std::nullopt;
}

std::int64_t TypedPrice(std::string_view text) {
  // Leading spaces, one optional sign, then digits up to the first non-digit. Example: "  -12a"
  // gives -12, "+7" gives 7, while "abc" and a lone "-" give 0.
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // The boxes hold few digits; past the Long range the value stops growing
    // so a sign check still sees it.
    if (value > std::numeric_limits<std::int32_t>::max()) break;
  }
  // With eleven nines the loop stops after the tenth digit at 9,999,999,999, above the 32-bit
  // maximum, so the market window's range check still refuses it and the sum never overflows.
  return negative ? -value : value;
}

// Row order here is the travel window's list order, and the zero-based row is the byte it sends,
// so reordering changes the destination asked for; prices are display text only.
const std::array<TravelDestination, kTravelDestinationCount> TravelDestinations = {{
    {"Muelle de Carrowe", "10.000"},
    {"Muelle de Vell", "7.000"},
    {"Muelle de Tiberak", "15.000"},
    {"Muelle de Osterhal", "15.000"},
    {"Fortaleza del Rey Pretoriano", "350.000"},
}};

// Indexed from 0 in the profile grid's order; the picture file and the earned flag of each
// achievement use the same number.
const std::array<Achievement, kAchievementCount> Achievements = {{
    {"REGISTRADO", "Logro otorgado como agradecimiento por jugar QuorvaneKV", "Recompensa: 10.000 monedas de oro"},
    {"NIVEL M\xC1XIMO", "Logro otorgado como recompensa por alcanzar el nivel m\xE1ximo.",
     "Recompensa: 1.000.000 monedas de oro"},
    {"FUNDADOR", "Logro otorgado por haber fundado un clan.", ""},
    {"USUARIO ORO", "Logro otorgado a los usuarios ORO.", ""},
    {"USUARIO PREMIUM", "Logro otorgado a los usuarios PREMIUM.", ""},
    {"100 FRAGS", "Logro otorgado por alcanzar los 100 Frags", "Recompensa: 250.000 monedas de oro"},
    {"200 FRAGS", "Logro otorgado por alcanzar los 200 Frags", "Recompensa: 500.000 monedas de oro"},
    {"400 FRAGS", "Logro otorgado por alcanzar los 400 Frags", "Recompensa: 750.000 monedas de oro"},
    {"800 FRAGS", "Logro otorgado por alcanzar los 800 Frags", ""},
    {"1600 FRAGS", "Logro otorgado por alcanzar los 1600 Frags", "Recompensa: 2.000.000 monedas de oro"},
    {"5000 FRAGS", "Logro otorgado por alcanzar los 5000 Frags", "Recompensa: 4.000.000 monedas de oro y 500 MQP"},
    {"5 RETOS", "Logro otorgado por alcanzar los 5 Retos GANADOS", "Recompensa: 150.000 monedas de oro "},
    {"10 RETOS", "Logro otorgado por alcanzar los 10 Retos GANADOS", "Recompensa: 300.000 monedas de oro "},
    {"50 RETOS", "Logro otorgado por alcanzar los 50 Retos GANADOS", "Recompensa: 500.000 monedas de oro "},
    {"100 RETOS", "Logro otorgado por alcanzar los 100 Retos GANADOS", "Recompensa: 600.000 monedas de oro "},
    {"250 RETOS", "Logro otorgado por alcanzar los 250 Retos GANADOS", "Recompensa: 1.000.000 monedas de oro "},
    {"1000 RETOS", "Logro otorgado por alcanzar los 1000 Retos GANADOS", "Recompensa: 3.500.000 monedas de oro "},
    {"5 EVENTOS", "Logro otorgado por alcanzar los 5 Eventos GANADOS", ""},
    {"10 EVENTOS", "Logro otorgado por alcanzar los 10 Eventos GANADOS", ""},
    {"20 EVENTOS", "Logro otorgado por alcanzar los 20 Eventos GANADOS", ""},
    {"30 EVENTOS", "Logro otorgado por alcanzar los 30 Eventos GANADOS", "Recompensa: 700.000 monedas de oro "},
    {"40 EVENTOS", "Logro otorgado por alcanzar los 40 Eventos GANADOS", "Recompensa: 800.000 monedas de oro "},
    {"50 EVENTOS", "Logro otorgado por alcanzar los 50 Eventos GANADOS", "Recompensa: 900.000 monedas de oro "},
    {"100 EVENTOS", "Logro otorgado por alcanzar los 100 Eventos GANADOS", ""},
}};

std::string AchievementText(int number) {
  // Out-of-range numbers, such as a cell past the last achievement, give an empty tooltip.
  if (number < 0 || number >= kAchievementCount) return {};
  const Achievement& a = Achievements[static_cast<std::size_t>(number)];
  // The three parts are always joined with line breaks, so an achievement without a reward ends in
  // a trailing break.
  return std::string(a.title) + "\n" + std::string(a.description) + "\n" + std::string(a.reward);
}

}  // namespace qv::ui
