/*
 * Turns typed values into the server's wire messages. Each writer lists its values as ServerField
 * entries in wire order and passes them, with the message id, to BuildServerMessage, so every
 * packet's bytes come from that one builder. Writers with a fixed field count use the local Build
 * helper with a brace list. AccountCharacterList and InventorySlot fill a vector first, because
 * their field count comes from a loop or from the item. The writers keep no state, so they can be
 * called in any order.
 */
#include "net/server_messages.h"

namespace qv::server {
namespace {

using F = ServerField;

// Every writer emits through the table: BuildServerMessage checks the values
// against the message's row, so a writer that drifts from its layout throws.
Packet Build(ServerMessage id, std::initializer_list<ServerField> fields) { return BuildServerMessage(id, fields); }

}  // namespace

// These three carry no fields, so only the message id reaches the builder.
Packet LoggedIn() { return Build(ServerMessage::LoggedIn, {}); }
Packet ForceDisconnect() { return Build(ServerMessage::ForceDisconnect, {}); }
Packet ErrorNotice(std::string_view text) { return Build(ServerMessage::ErrorNotice, {F::String(text)}); }

// The five entries go out in index order, a[0] first, each as one Byte.
Packet DiceRollResult(const std::array<std::uint8_t, 5>& a) {
  return Build(ServerMessage::DiceRollResult, {F::Byte(a[0]), F::Byte(a[1]), F::Byte(a[2]), F::Byte(a[3]), F::Byte(a[4])});
}

// Each of the 8 rows adds five fields, empty rows included, so the list always holds 40 fields.
// The second field of every row is the constant Byte 0, which the header calls the kept byte.
Packet AccountCharacterList(const std::array<AccountCharacterRow, 8>& rows) {
  std::vector<ServerField> fields;
  for (const auto& r : rows) {
    fields.insert(fields.end(), {F::String(r.name), F::Byte(0), F::Byte(r.class_number), F::Byte(r.level),
                                 F::Byte(r.race)});
  }
  // This calls BuildServerMessage directly because the fields are a vector, while Build only takes
  // a brace list.
  return BuildServerMessage(ServerMessage::AccountCharacterList, fields);
}

Packet MapChange(std::int16_t map, std::string_view name, std::int16_t version) {
  return Build(ServerMessage::MapChange, {F::Integer(map), F::String(name), F::Integer(version)});
}
Packet OwnPosition(std::uint8_t x, std::uint8_t y) { return Build(ServerMessage::OwnPosition, {F::Byte(x), F::Byte(y)}); }
Packet OwnCharIndex(std::int16_t char_index) { return Build(ServerMessage::OwnCharIndex, {F::Integer(char_index)}); }

// The looks are split around the position. Body, head and heading come before x and y, and weapon,
// shield, helmet and the two effect values come after them, followed by the name and the two bit
// bytes.
Packet CharacterCreate(std::int16_t char_index, const CharacterLooks& l, std::uint8_t x, std::uint8_t y,
                       std::string_view name, std::uint8_t status_bits, std::uint8_t rank_bits) {
  return Build(ServerMessage::CharacterCreate,
               {F::Integer(char_index), F::Integer(l.body), F::Integer(l.head), F::Byte(l.heading), F::Byte(x),
                F::Byte(y), F::Integer(l.weapon), F::Integer(l.shield), F::Integer(l.helmet), F::Integer(l.effect),
                F::Integer(l.effect_loops), F::String(name), F::Byte(status_bits), F::Byte(rank_bits)});
}

Packet CharErase(std::int16_t char_index) { return Build(ServerMessage::CharErase, {F::Integer(char_index)}); }
Packet CharStep(std::int16_t char_index, std::uint8_t x, std::uint8_t y) {
  return Build(ServerMessage::CharStep, {F::Integer(char_index), F::Byte(x), F::Byte(y)});
}
Packet OwnCharStep(std::uint8_t heading) { return Build(ServerMessage::OwnCharStep, {F::Byte(heading)}); }
Packet GroundObjectSet(std::uint8_t x, std::uint8_t y, std::int16_t graphic) {
  return Build(ServerMessage::GroundObjectSet, {F::Byte(x), F::Byte(y), F::Integer(graphic)});
}
Packet GroundObjectClear(std::uint8_t x, std::uint8_t y) {
  return Build(ServerMessage::GroundObjectClear, {F::Byte(x), F::Byte(y)});
}
Packet TileBlockSet(std::uint8_t x, std::uint8_t y, bool blocked) {
  return Build(ServerMessage::TileBlockSet, {F::Byte(x), F::Byte(y), F::Boolean(blocked)});
}
Packet AreaEnter(std::uint8_t x, std::uint8_t y) { return Build(ServerMessage::AreaEnter, {F::Byte(x), F::Byte(y)}); }
Packet CharHeading(std::int16_t char_index, std::uint8_t heading) {
  return Build(ServerMessage::CharHeading, {F::Integer(char_index), F::Byte(heading)});
}

Packet SetGold(std::int32_t gold) { return Build(ServerMessage::SetGold, {F::Long(gold)}); }

// Gold, exp to next and experience go out as Long. The six vital values and the char index go out
// as Integer, level and hidden as Byte, and combat stance as Boolean.
Packet UpdateUserStats(const UserStats& s) {
  return Build(ServerMessage::UpdateUserStats,
               {F::Integer(s.max_health), F::Integer(s.health), F::Integer(s.max_mana), F::Integer(s.mana),
                F::Integer(s.max_stamina), F::Integer(s.stamina), F::Long(s.gold), F::Byte(s.level),
                F::Long(s.exp_to_next), F::Long(s.experience), F::Byte(s.hidden), F::Boolean(s.combat_stance),
                F::Integer(s.char_index)});
}

Packet InventorySlot(std::uint8_t slot, const InventoryItem& item) {
  std::vector<ServerField> fields = {F::Byte(slot), F::Integer(item.object_number), F::Integer(item.amount),
                                     F::Boolean(item.equipped)};
  // An object number of 0 or below sends only the four leading fields, and one above 0 adds seven
  // more, so the message has 4 or 11 fields. For example, an empty slot 3 sends just 3, 0, amount
  // and equipped.
  if (item.object_number > 0) {
    fields.insert(fields.end(), {F::Integer(item.graphic), F::Byte(item.object_type), F::Integer(item.max_hit),
                                 F::Integer(item.min_hit), F::Integer(item.max_defence), F::Integer(item.min_defence),
                                 F::Single(item.value)});
  }
  return BuildServerMessage(ServerMessage::InventorySlot, fields);
}

Packet SpellSlot(std::uint8_t slot, std::int16_t spell, std::string_view name) {
  return Build(ServerMessage::SpellSlot, {F::Byte(slot), F::Integer(spell), F::String(name)});
}
Packet HungerThirst(std::uint8_t max_thirst, std::uint8_t thirst, std::uint8_t max_hunger, std::uint8_t hunger) {
  return Build(ServerMessage::HungerThirst, {F::Byte(max_thirst), F::Byte(thirst), F::Byte(max_hunger), F::Byte(hunger)});
}
Packet StrengthAgility(std::uint8_t strength, std::uint8_t agility) {
  return Build(ServerMessage::StrengthAgility, {F::Byte(strength), F::Byte(agility)});
}

// The text comes first and the colour last, as three Bytes in r, g, b order after the character
// index.
Packet SpeechBubble(std::string_view text, std::int16_t char_index, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return Build(ServerMessage::SpeechBubble, {F::String(text), F::Integer(char_index), F::Byte(r), F::Byte(g), F::Byte(b)});
}
Packet ConsoleLine(std::string_view text, std::uint8_t style) {
  return Build(ServerMessage::ConsoleLine, {F::String(text), F::Byte(style)});
}
Packet PingReply() { return Build(ServerMessage::PingReply, {}); }

// This is the same path as Build but open to callers, so tests can send any id with a field list
// written by hand.
Packet Message(ServerMessage id, std::initializer_list<ServerField> fields) { return BuildServerMessage(id, fields); }

}  // namespace qv::server
