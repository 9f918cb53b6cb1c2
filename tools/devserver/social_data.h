#pragma once
// The village's quest giver and trainer: their creature numbers, where they
// stand, the quests on offer and the creatures the trainer calls. Only data;
// the world applies it.
#include <span>

namespace qv::devserver {

// Creature numbers of the demo folder ("\INIT\NPC.dat").
inline constexpr int kBatNpc = 1, kSlimeNpc = 2, kSpiderNpc = 3;
inline constexpr int kQuestGiverNpc = 13, kTrainerNpc = 14;

// Where the demo village's map puts the two.
inline constexpr int kQuestGiverX = 57, kQuestGiverY = 55;
inline constexpr int kTrainerX = 43, kTrainerY = 57;
// The two never leave their posts.
inline constexpr bool StandsStill(int npc) { return npc == kQuestGiverNpc || npc == kTrainerNpc; }
// Tiles (either way) within which they listen.
inline constexpr int kSocialReach = 4;
// Creatures a trainer keeps out at once.
inline constexpr int kMaxSummoned = 3;

struct QuestDefinition {
  int number = 0;
  const char* name = "";
  const char* details = "";
  int level = 1;
  // A kill goal (creature number 0: none) and an item to bring (object 0: none).
  int kill_npc = 0, kill_amount = 0;
  int item = 0, item_amount = 0;
  int gold = 0, experience = 0;
  int reward_item = 0, reward_amount = 0;
};

inline constexpr QuestDefinition kQuests[] = {
    {1, "Babosas en el camino",
     "Las babosas ensucian el camino del pueblo. Mata dos y vuelve a hablar conmigo.", 1, kSlimeNpc, 2, 0, 0, 80,
     150, 0, 0},
    {2, "Manzanas para el pueblo", "La plaza se qued\xF3 sin fruta. Tr\xE1" "eme tres manzanas rojas.", 1, 0, 0,
     2, 3, 50, 100, 3, 1},
};

// The trainer's list, in the order the window shows it.
inline constexpr int kTrainerCreatures[] = {kBatNpc, kSlimeNpc, kSpiderNpc};

}  // namespace qv::devserver
