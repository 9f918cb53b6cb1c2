#pragma once
// The world's own records of characters and the items they carry, shared by
// the files that make up DevWorld.
#include <array>
#include <cstdint>
#include <string>

#include "dev_world.h"
#include "keepers.h"
#include "trade.h"

namespace qv::devserver {

// What a level brings: the experience it takes to pass it, and the most
// health and mana a character of that level has.
constexpr std::int32_t ExperienceToNext(int level) { return 300 * level; }
constexpr int MaxHealthAt(int level) { return 15 + 5 * level; }
constexpr int MaxManaAt(int level) { return 10 * level; }
// Nothing tires a character on this server yet; the figure is kept all the same.
constexpr int kMaxStamina = 60;
// Creatures that never leave their tile (the village's practice dummy).
bool CreatureStaysPut(int npc_number);
// How a dead player looks (the client folder's ghost body and head).
constexpr int kGhostBody = 87, kGhostHead = 500;

struct DevWorld::Item {
  int object_number = 0;
  int amount = 0;
  std::int16_t graphic = 0;
  bool equipped = false;
};

struct DevWorld::Character {
  int index = 0;
  std::string name;
  SessionId session = 0;  // 0 for a creature
  int map = 0, x = 0, y = 0, heading = 3;
  int body = 1, head = 0;
  int home_x = 0, home_y = 0;
  CharacterRecord record;  // players only
  CharacterRecord saved;   // as last written to the database
  std::array<Item, kPackSlots + 1> inventory{};
  int max_health = 0, health = 0, max_mana = 0, mana = 0, max_stamina = 0, stamina = 0;
  int hunger = 0, thirst = 0;
  bool meditating = false, resting = false, combat = false;
  bool safety = true, second_safety = false, drag_lock = false;
  std::int64_t hunger_due_ms = -1;  // -1: set at the next Tick
  int npc_number = 0;  // creatures: their number in "\INIT\NPC.dat"
  // A creature called up to practise on waits where it was put.
  bool holds_ground = false;
  // A creature called up by the trainer or a game master: once killed it is
  // gone, while the maps' own creatures come back.
  bool summoned = false;
  bool game_master = false;  // the account has the role (players only)
  bool invisible = false;
  // The character the player last clicked, whom /COMERCIAR and /BOVEDA address.
  int target = 0;
  // The keeper's window the server last opened for the player.
  KeeperKind window = KeeperKind::None;
  // A player killed walks as a ghost until resurrected at the village.
  bool dead = false;
  // The spell chosen with the cast button; the target click that follows casts it.
  int pending_spell = 0;
  // The clan the player belongs to, empty for none; shown after the name.
  std::string clan;
};

}  // namespace qv::devserver
