#pragma once
// The trainer's creature list, the duel window's placings, the game
// master's event panel and the bet windows, as the server fills them.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// The event kinds by number, 1 to 10; any other number has no name.
inline std::string_view EventKindName(int kind) {
  static constexpr std::string_view kNames[] = {"CastleMode", "DagaRusa",  "DeathMatch",  "Aracnus",  "HombreLobo",
                                                "Minotauro",  "Busqueda",  "Unstoppable", "Invasion", "Enfrentamientos"};
  return kind >= 1 && kind <= 10 ? kNames[kind - 1] : std::string_view{};
}

constexpr int kRunningEventRows = 5;

struct RunningEventInfo {
  int Entrants = 0, Places = 0, MinLevel = 0, MaxLevel = 0;
  std::int32_t GoldPool = 0, CoinPool = 0;
  std::vector<std::string> EntrantNames;  // upper-cased
};

struct EventsTable {
  // Trainer creatures the server sent that the trainer window has not yet
  // added to its list (it appends them and empties this).
  std::vector<std::string> TrainerPending;
  // The duel window's three placings, upper-cased.
  std::array<std::string, 3> DuelPlacings{};
  std::array<int, kRunningEventRows> RunningEvents{};
  RunningEventInfo RunningEvent;
  // The game master's bet window: bettors and the two totals.
  std::vector<std::string> Bettors;
  std::int32_t BetCoins = 0, BetGold = 0;
  // Bets the bet window has not yet added to its list.
  std::vector<std::string> BetsPending;
};

}  // namespace qv
