/*
 * Turns what the party and duel windows' boxes hold into what they send, or into the refusal shown
 * instead. LeadingNumber reads every typed number, PartySharesToSend packs the five members'
 * shares, and CheckDuelChallenge applies the stake limits, then the rule of names, counting
 * dash-separated names with Names.
 */
#include "ui/party_rules.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <vector>

namespace qv::ui {
namespace {

constexpr std::int64_t kMaxDuelMqp = 30000;
constexpr std::int64_t kMaxDuelGold = 50000000;
constexpr std::size_t kMaxDuelOpponents = 3;

// Splits at every '-' and keeps empty pieces: "" gives one empty name and "a--b" gives three, so a
// count is always the dashes plus one.
std::vector<std::string_view> Names(std::string_view text) {
  std::vector<std::string_view> names;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('-', start);
    names.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return names;
    start = end + 1;
  }
}

}  // namespace

std::int64_t LeadingNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  std::int64_t value = 0;
  constexpr std::int64_t kTop = std::numeric_limits<std::int32_t>::max();
  // Each step is clamped, so value never passes the int32 top and value * 10 + 9 cannot overflow
  // an int64. A sign is not a digit, so "-5" reads as 0.
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
    value = std::min(kTop, value * 10 + (text[i] - '0'));
  return value;
}

std::array<std::uint8_t, 10> PartySharesToSend(const std::array<std::string, 5>& experience,
                                               const std::array<std::string, 5>& gold) {
  // Interleaved: member i's experience goes at 2*i and its gold at 2*i+1, so member 2 fills bytes
  // 4 and 5; a typed "300" goes as 255.
  std::array<std::uint8_t, 10> bytes{};
  for (std::size_t i = 0; i < 5; ++i) {
    // A share above 100 cannot be right; held at a Byte's top it still sums
    // past 100, so the server refuses it as it is.
    bytes[2 * i] = static_cast<std::uint8_t>(std::min<std::int64_t>(LeadingNumber(experience[i]), 255));
    bytes[2 * i + 1] = static_cast<std::uint8_t>(std::min<std::int64_t>(LeadingNumber(gold[i]), 255));
  }
  return bytes;
}

std::variant<DuelRequest, std::string> CheckDuelChallenge(const DuelForm& f) {
  const std::int64_t mqp = LeadingNumber(f.mqp), gold = LeadingNumber(f.gold);
  // Stakes are checked before names, so an empty opponent box with too much gold reports the gold.
  // Once under these limits, both values fit the int32 casts below.
  if (mqp > kMaxDuelMqp) return std::string("No puedes elegir m\xE1s de 30.000 MQP");
  if (gold > kMaxDuelGold) return std::string("No puedes elegir m\xE1s de 50.000.000 monedas de oro.");
  if (f.opponents.empty()) return std::string("Debes elegir a tu/s enemigo/s");
  DuelRequest r;
  r.gold = static_cast<std::int32_t>(gold);
  r.mqp = static_cast<std::int32_t>(mqp);
  r.red_potions = static_cast<std::int16_t>(std::min<std::int64_t>(LeadingNumber(f.red_potions), 32767));
  if (!f.with_companions) {
    if (f.opponents.find('-') != std::string::npos)
      return std::string("Si lo que buscas es realizar un enfrentamiento 1vs1 no hace falta poner el '-'");
    r.names = f.opponents;
    return r;
  }
  if (f.companions.empty()) return std::string("Selecciona a tu/s compa\xF1" "ero/s");
  const std::size_t opponents = Names(f.opponents).size(), companions = Names(f.companions).size();
  if (opponents > kMaxDuelOpponents) return std::string("El m\xE1ximo de luchas es de 3vs3");
  // The challenger and the companions make one side, so there must be one more opponent than
  // companions: opponents "a-b" with companions "c" passes and sends "a-b-c".
  if (opponents != companions + 1)
    return std::string(
        "Recuerda y ten encuenta que por cada compa\xF1" "ero que elijas, deber\xE1s poner un enemigo m\xE1s.");
  r.names = f.opponents + "-" + f.companions;
  return r;
}

}  // namespace qv::ui
