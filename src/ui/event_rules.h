#pragma once
// What the event panel's and the bet windows' lists offer and the checks
// they make before they send, over what their boxes hold, so the tests run
// them as tables.
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "net/client_messages.h"

namespace qv::ui {

// The event panel's combo boxes, in the order "OK!" checks them.
enum EventCombo { kModality, kQuotas, kLevelMin, kLevelMax, kTeam, kGoldFee, kMqpFee, kStartTime, kCancelTime,
                  kEventComboCount };
// Each combo's entries, and the one chosen when the panel loads (-1: none).
const std::vector<std::string>& EventComboEntries(EventCombo combo);
int EventComboInitial(EventCombo combo);

// What the panel holds when "OK!" is pressed: each combo's chosen entry
// (-1: none), the two prize combos' choices (-1 while empty) and the boxes.
struct EventForm {
  int chosen[kEventComboCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
  int mqp_prize = -1, gold_prize = -1;
  bool give_pot = false, items_allowed = false, winner_stays = false;
  std::string red_potions = "0", prize_object = "0";
  bool classes[11] = {};
  bool factions[4] = {};
};

// The event to create, or the message box text naming the first combo left
// without a choice.
std::variant<msg::TournamentSettings, std::string> CheckEventForm(const EventForm& form);

// The bet window: the bet to place (option, gold, MqP) or the refusal.
struct BetChoice {
  msg::Byte option = 0;
  msg::Long gold = 0, mqp = 0;
  bool operator==(const BetChoice&) const = default;
};
std::variant<BetChoice, std::string> CheckBet(int chosen, const std::string& mqp, const std::string& gold);

// The game master's bet window.
const std::vector<std::string>& BetAmountEntries();  // 10 to 100
const std::vector<std::string>& BetTimeEntries();    // 5, 15, 25
struct BetCreation {
  std::string options, description;
  msg::Integer minutes = 0;
  msg::Byte maximum = 0;
  bool operator==(const BetCreation&) const = default;
};
std::variant<BetCreation, std::string> CheckBetCreation(const std::string& description, int time_chosen,
                                                        int amount_chosen, const std::string& options);

}  // namespace qv::ui
