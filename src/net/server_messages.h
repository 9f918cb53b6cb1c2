#pragma once
// Writers of the messages the server sends, for the development server, the
// tests and the benchmarks that need a server's byte stream. Each writer
// takes typed values and emits through the message table
// (net/server_message_table.h), which states the layout and checks the
// values against it; the client's handlers are the readers. Message() builds
// any message from a list of field values.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "net/server_message_table.h"

namespace qv::server {

using Packet = std::vector<std::uint8_t>;

// One account character row; an empty entry has the name "0".
struct AccountCharacterRow {
  std::string_view name = "0";
  std::uint8_t class_number = 0;
  std::uint8_t level = 0;
  std::uint8_t race = 0;
};

struct CharacterLooks {
  std::int16_t body = 0, head = 0;
  std::uint8_t heading = 3;
  std::int16_t weapon = 0, shield = 0, helmet = 0;
  std::int16_t effect = 0, effect_loops = 0;
};

struct UserStats {
  std::int16_t max_health = 0, health = 0, max_mana = 0, mana = 0, max_stamina = 0, stamina = 0;
  std::int32_t gold = 0;
  std::uint8_t level = 1;
  std::int32_t exp_to_next = 0, experience = 0;
  std::uint8_t hidden = 0;
  bool combat_stance = false;
  std::int16_t char_index = 0;
};

struct InventoryItem {
  std::int16_t object_number = 0;  // 0 = empty slot: the fields below are not sent
  std::int16_t amount = 0;
  bool equipped = false;
  std::int16_t graphic = 0;
  std::uint8_t object_type = 0;
  std::int16_t max_hit = 0, min_hit = 0, max_defence = 0, min_defence = 0;
  float value = 0;
};

// Login state, account and character creation.
Packet LoggedIn();                                            // 7
Packet ForceDisconnect();                                     // 13
Packet ErrorNotice(std::string_view text);                    // 66: String text
Packet DiceRollResult(const std::array<std::uint8_t, 5>& a);  // 78: 5 x Byte
Packet AccountCharacterList(const std::array<AccountCharacterRow, 8>& rows);
// 139: 8 x (String name, Byte kept, Byte class, Byte level, Byte race)

// World and characters.
Packet MapChange(std::int16_t map, std::string_view name, std::int16_t version);  // 32: Integer, String, Integer
Packet OwnPosition(std::uint8_t x, std::uint8_t y);                               // 33: Byte x, Byte y
Packet OwnCharIndex(std::int16_t char_index);                                     // 39: Integer
// 40: Integer index, Integer body, Integer head, Byte heading, Byte x, Byte y,
// Integer weapon, shield, helmet, effect, effect loops, String name,
// Byte status bits, Byte rank bits
Packet CharacterCreate(std::int16_t char_index, const CharacterLooks& looks, std::uint8_t x, std::uint8_t y,
                       std::string_view name, std::uint8_t status_bits, std::uint8_t rank_bits);
Packet CharErase(std::int16_t char_index);                                    // 41: Integer
Packet CharStep(std::int16_t char_index, std::uint8_t x, std::uint8_t y);     // 43: Integer, Byte, Byte
Packet OwnCharStep(std::uint8_t heading);                                     // 44: Byte
Packet GroundObjectSet(std::uint8_t x, std::uint8_t y, std::int16_t graphic);  // 46: Byte, Byte, Integer
Packet GroundObjectClear(std::uint8_t x, std::uint8_t y);                     // 47: Byte, Byte
Packet TileBlockSet(std::uint8_t x, std::uint8_t y, bool blocked);            // 48: Byte, Byte, Boolean
Packet AreaEnter(std::uint8_t x, std::uint8_t y);                             // 52: Byte, Byte
Packet CharHeading(std::int16_t char_index, std::uint8_t heading);            // 110: Integer, Byte

// Player status.
Packet SetGold(std::int32_t gold);                                             // 29: Long
Packet UpdateUserStats(const UserStats& s);
// 56: Integer max health, health, max mana, mana, max stamina, stamina,
// Long gold, Byte level, Long exp to next, Long exp, Byte hidden,
// Boolean combat stance, Integer char index
Packet InventorySlot(std::uint8_t slot, const InventoryItem& item);
// 58: Byte slot, Integer object, Integer amount, Boolean equipped; for an
// object above 0 also Integer graphic, Byte type, Integer max hit, min hit,
// max defence, min defence, Single value
Packet SpellSlot(std::uint8_t slot, std::int16_t spell, std::string_view name);  // 60: Byte, Integer, String
Packet HungerThirst(std::uint8_t max_thirst, std::uint8_t thirst, std::uint8_t max_hunger,
                    std::uint8_t hunger);                                        // 71: 4 x Byte
Packet StrengthAgility(std::uint8_t strength, std::uint8_t agility);             // 114: Byte, Byte

// Console and chat.
Packet SpeechBubble(std::string_view text, std::int16_t char_index, std::uint8_t r, std::uint8_t g,
                    std::uint8_t b);                       // 34: String, Integer, Byte r, g, b
Packet ConsoleLine(std::string_view text, std::uint8_t style);  // 35: String, Byte style
Packet PingReply();                                             // 99

// Any message from its field values in wire order; throws LayoutMismatch
// when they do not fit its row.
Packet Message(ServerMessage id, std::initializer_list<ServerField> fields);

}  // namespace qv::server
