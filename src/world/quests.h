#pragma once
// The quest book and the quest sheets the server sends: the names of the
// player's quests, the sheet of the one chosen (with its kills so far) and
// the sheet of a quest on offer. The windows show a sheet as the text
// QuestText builds from it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv {

struct QuestKillGoal {
  int Amount = 0;
  std::string Creature;
  int Killed = 0;  // only on the player's own quests
};

struct QuestItemLine {
  int Amount = 0;
  std::string Item;
};

struct QuestSheet {
  bool Own = false;  // the player's quest in progress, not an offer
  std::string Name;
  std::string Details;
  int RequiredLevel = 0;
  std::vector<QuestKillGoal> Kills;
  std::vector<QuestItemLine> Items;
  std::int32_t Gold = 0;
  std::int32_t Experience = 0;
  std::vector<QuestItemLine> Rewards;
};

// The sheet as the quest windows print it, one line per "\n".
std::string QuestText(const QuestSheet& sheet);

struct QuestTable {
  std::vector<std::string> QuestNames;
  // The quest book's text box: empty until a sheet of an own quest arrives.
  std::optional<QuestSheet> ChosenQuest;
  QuestSheet OfferedQuest;
};

}  // namespace qv
