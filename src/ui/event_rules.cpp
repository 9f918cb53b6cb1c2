/*
 * Holds the entry lists and the pre-send checks of the event panel and the two bet windows, as
 * pure functions over the values their boxes hold. Each check returns either the message to send
 * or the refusal text for a message box. CheckEventForm walks the combos in EventCombo order and
 * stops at the first one without a valid choice. Amounts are read from entry or box text with
 * LeadingNumber and capped to the width of the message fields.
 */
#include "ui/event_rules.h"

#include <algorithm>

#include "ui/party_rules.h"

namespace qv::ui {
namespace {

// Turns each listed number into its decimal text, keeping the order.
std::vector<std::string> Numbers(std::initializer_list<int> values) {
  std::vector<std::string> out;
  for (int v : values) out.push_back(std::to_string(v));
  return out;
}
// Inclusive at both ends. Range(200000, 1000000, 100000) gives nine entries, from 200000 to
// 1000000.
std::vector<std::string> Range(int from, int to, int step = 1) {
  std::vector<std::string> out;
  for (int v = from; v <= to; v += step) out.push_back(std::to_string(v));
  return out;
}
std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Indexed by EventCombo. The kTeam slot is null, and CheckEventForm reads that null as "use 1"
// instead of refusing.
constexpr const char* kMissing[kEventComboCount] = {
    "Seleccione la modalidad del evento",
    "Seleccione la cantidad de cupos que tendra",
    "Seleccione el nivel minimo que requerir\xE1 el evento",
    "Seleccione el nivel m\xE1ximo que requerir\xE1 el evento",
    nullptr,  // the team size starts chosen and has no message of its own
    "Seleccione la inscripci\xF3n por ORO",
    "Seleccione la inscripci\xF3n por MQP",
    "Seleccione el tiempo que tardar\xE1 en iniciar las incripciones",
    "Seleccione el tiempo que tendr\xE1 para cancelarse el evento si no se completan cupos",
};

}  // namespace

const std::vector<std::string>& EventComboEntries(EventCombo combo) {
  // Built once on first use, in EventCombo order. The quota list runs from 2 to 64 (63 entries),
  // the level lists from 1 to 47, and each fee list has 13 entries: four fixed values followed by
  // the stepped range.
  static const std::vector<std::string> lists[kEventComboCount] = {
      {"Castle Mode", "DagaRusa", "DeathMatch", "Aracnus", "HombreLobo", "Minotauro", "Busqueda", "Unstoppable",
       "Invasion", "Enfrentamientos"},
      Range(2, 64),
      Range(1, 47),
      Range(1, 47),
      Range(1, 10),
      Join(Numbers({0, 25000, 50000, 100000}), Range(200000, 1000000, 100000)),
      Join(Numbers({0, 1, 2, 5}), Range(10, 50, 5)),
      Range(1, 10),
      Range(1, 10),
  };
  // No bounds check, so combo must be below kEventComboCount.
  return lists[combo];
}

// Returns indexes into the lists, not values; the comments give the entry each index selects.
// Modality and quotas return -1, so the panel opens with them unchosen.
int EventComboInitial(EventCombo combo) {
  switch (combo) {
    case kLevelMin: return 0;     // 1
    case kLevelMax: return 46;    // 47
    case kTeam: return 0;         // 1
    case kGoldFee: return 0;      // 0
    case kMqpFee: return 0;       // 0
    case kStartTime: return 0;    // 1 minute
    // Index 7 in the 1-to-10 range is the entry "8".
    case kCancelTime: return 7;   // 8 minutes
    default: return -1;
  }
}

std::variant<msg::TournamentSettings, std::string> CheckEventForm(const EventForm& f) {
  std::int64_t value[kEventComboCount] = {};
  for (int c = 0; c < kEventComboCount; ++c) {
    const auto& entries = EventComboEntries(static_cast<EventCombo>(c));
    const int chosen = f.chosen[c];
    // Any index outside the list counts as no choice, including a stale index left over from a
    // longer list.
    if (chosen < 0 || chosen >= static_cast<int>(entries.size())) {
      // The team size has no message: left empty it counts as 1.
      if (!kMissing[c]) {
        value[c] = 1;
        continue;
      }
      // Refuses with the first combo left unchosen, in check order; the combos after it are not
      // looked at.
      return std::string(kMissing[c]);
    }
    // Modality is sent 1-based by position, so its entry text does not matter. Every other combo
    // sends the number its entry text starts with: gold fee index 4 is "200000".
    value[c] = c == kModality ? chosen + 1 : LeadingNumber(entries[static_cast<std::size_t>(chosen)]);
  }
  msg::TournamentSettings s;
  // The byte casts are safe for these lists: places go up to 64 and levels up to 47.
  s.modality = static_cast<msg::Byte>(value[kModality]);
  s.places = static_cast<msg::Byte>(value[kQuotas]);
  s.minimum_level = static_cast<msg::Byte>(value[kLevelMin]);
  s.maximum_level = static_cast<msg::Byte>(value[kLevelMax]);
  s.gold_fee = static_cast<msg::Long>(value[kGoldFee]);
  s.mqp_fee = static_cast<msg::Long>(value[kMqpFee]);
  // The time lists are in minutes, and the message wants seconds: the default cancel entry of 8 is
  // sent as 480.
  s.seconds_to_start = static_cast<msg::Long>(value[kStartTime] * 60);
  s.seconds_to_cancel = static_cast<msg::Long>(value[kCancelTime] * 60);
  s.team_size = static_cast<msg::Byte>(value[kTeam]);
  s.give_pot = f.give_pot;
  // The box text is capped to the 16-bit maximum before the cast.
  s.red_potions = static_cast<msg::Integer>(std::min<std::int64_t>(LeadingNumber(f.red_potions), 32767));
  s.mqp_prize_choice = static_cast<msg::Integer>(f.mqp_prize);
  s.gold_prize_choice = f.gold_prize;
  // "object-amount"; a missing amount is 0.
  const std::size_t dash = f.prize_object.find('-');
  // The prize box reads as "object-amount". "12-5" gives object 12 and amount 5. With no dash,
  // substr(0, npos) takes the whole text as the object and the amount is 0.
  s.prize_object = static_cast<msg::Integer>(std::min<std::int64_t>(LeadingNumber(f.prize_object.substr(0, dash)), 32767));
  s.prize_amount = static_cast<msg::Integer>(
      dash == std::string::npos ? 0 : std::min<std::int64_t>(LeadingNumber(f.prize_object.substr(dash + 1)), 32767));
  s.items_allowed = f.items_allowed;
  s.winner_stays = f.winner_stays;
  // Sends each of the 11 class and 4 faction flags as 1 or 0.
  for (std::size_t i = 0; i < 11; ++i) s.classes[i] = f.classes[i] ? 1 : 0;
  for (std::size_t i = 0; i < 4; ++i) s.factions[i] = f.factions[i] ? 1 : 0;
  return s;
}

std::variant<BetChoice, std::string> CheckBet(int chosen, const std::string& mqp, const std::string& gold) {
  // A negative index means no list entry is selected.
  if (chosen < 0) return std::string("Selecciona a quien quieres realizarle la apuesta");
  const std::int64_t m = LeadingNumber(mqp), g = LeadingNumber(gold);
  // At least one of the two stakes must be non-zero. Both boxes are read with LeadingNumber.
  if (m == 0 && g == 0) return std::string("Debes elegir que apostar");
  // The option index is capped to one byte. Gold goes before MqP here, in the field order of
  // BetChoice.
  return BetChoice{static_cast<msg::Byte>(std::min(chosen, 255)), static_cast<msg::Long>(g), static_cast<msg::Long>(m)};
}

const std::vector<std::string>& BetAmountEntries() {
  // Ten entries: 10, 20, … 100.
  static const std::vector<std::string> entries = Range(10, 100, 10);
  return entries;
}
const std::vector<std::string>& BetTimeEntries() {
  static const std::vector<std::string> entries = Numbers({5, 15, 25});
  return entries;
}

std::variant<BetCreation, std::string> CheckBetCreation(const std::string& description, int time_chosen,
                                                        int amount_chosen, const std::string& options) {
  // The checks run in a fixed order: description, then time, then amount, and the first failure
  // gives the refusal.
  if (description.empty()) return std::string("No puedes dejar la descripci\xF3n vacia");
  if (time_chosen < 0 || time_chosen >= static_cast<int>(BetTimeEntries().size()))
    return std::string("Selecciona un tiempo para que terminen las apuestas");
  if (amount_chosen < 0 || amount_chosen >= static_cast<int>(BetAmountEntries().size()))
    return std::string("Selecciona la cantidad de usuarios m\xE1ximos que pueden apostar");
  // Both values are read back from the chosen entry's text: time index 1 is sent as 15 minutes.
  return BetCreation{options, description,
                     static_cast<msg::Integer>(LeadingNumber(BetTimeEntries()[static_cast<std::size_t>(time_chosen)])),
                     static_cast<msg::Byte>(LeadingNumber(BetAmountEntries()[static_cast<std::size_t>(amount_chosen)]))};
}

}  // namespace qv::ui
