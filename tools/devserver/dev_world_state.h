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
  int max_health = 0, health = 0, max_mana = 0, mana = 0;
  int hunger = 0, thirst = 0;
  bool meditating = false, resting = false, combat = false;
  bool safety = true, second_safety = false, drag_lock = false;
  std::int64_t hunger_due_ms = -1;  // -1: set at the next Tick
  int npc_number = 0;  // creatures: their number in "\INIT\NPC.dat"
  // The character the player last clicked, whom /COMERCIAR and /BOVEDA address.
  int target = 0;
  // The keeper's window the server last opened for the player.
  KeeperKind window = KeeperKind::None;
  // The clan the player belongs to, empty for none; shown after the name.
  std::string clan;
};

}  // namespace qv::devserver
