#include "net/server_messages.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace qv::server {
namespace {

// Little-endian field appender; one per message.
class Out {
 public:
  explicit Out(std::uint8_t number) { bytes_.push_back(number); }
  Out& Byte(std::uint8_t v) {
    bytes_.push_back(v);
    return *this;
  }
  Out& Bool(bool v) { return Byte(v ? 1 : 0); }
  Out& Int(std::int16_t v) { return Unsigned(static_cast<std::uint16_t>(v), 2); }
  Out& Long(std::int32_t v) { return Unsigned(static_cast<std::uint32_t>(v), 4); }
  Out& Single(float v) { return Unsigned(std::bit_cast<std::uint32_t>(v), 4); }
  // A String's length is a signed 16-bit count: longer texts are cut.
  Out& Str(std::string_view v) {
    const auto n = std::min<std::size_t>(v.size(), 0x7FFF);
    Int(static_cast<std::int16_t>(n));
    const auto at = bytes_.size();
    bytes_.resize(at + n);
    if (n > 0) std::memcpy(bytes_.data() + at, v.data(), n);
    return *this;
  }
  // Hands over the bytes; the writer is spent afterwards.
  operator Packet() { return std::move(bytes_); }

 private:
  Out& Unsigned(std::uint32_t v, int width) {
    for (int i = 0; i < width; ++i) bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return *this;
  }
  Packet bytes_;
};

}  // namespace

Packet LoggedIn() { return Out(7); }
Packet ForceDisconnect() { return Out(13); }
Packet ErrorNotice(std::string_view text) { return Out(66).Str(text); }

Packet DiceRollResult(const std::array<std::uint8_t, 5>& a) {
  return Out(78).Byte(a[0]).Byte(a[1]).Byte(a[2]).Byte(a[3]).Byte(a[4]);
}

Packet AccountCharacterList(const std::array<AccountCharacterRow, 8>& rows) {
  Out out(139);
  for (const auto& r : rows) out.Str(r.name).Byte(0).Byte(r.class_number).Byte(r.level).Byte(r.race);
  return out;
}

Packet MapChange(std::int16_t map, std::string_view name, std::int16_t version) {
  return Out(32).Int(map).Str(name).Int(version);
}
Packet OwnPosition(std::uint8_t x, std::uint8_t y) { return Out(33).Byte(x).Byte(y); }
Packet OwnCharIndex(std::int16_t char_index) { return Out(39).Int(char_index); }

Packet CharacterCreate(std::int16_t char_index, const CharacterLooks& l, std::uint8_t x, std::uint8_t y,
                       std::string_view name, std::uint8_t status_bits, std::uint8_t rank_bits) {
  return Out(40)
      .Int(char_index)
      .Int(l.body)
      .Int(l.head)
      .Byte(l.heading)
      .Byte(x)
      .Byte(y)
      .Int(l.weapon)
      .Int(l.shield)
      .Int(l.helmet)
      .Int(l.effect)
      .Int(l.effect_loops)
      .Str(name)
      .Byte(status_bits)
      .Byte(rank_bits);
}

Packet CharErase(std::int16_t char_index) { return Out(41).Int(char_index); }
Packet CharStep(std::int16_t char_index, std::uint8_t x, std::uint8_t y) {
  return Out(43).Int(char_index).Byte(x).Byte(y);
}
Packet OwnCharStep(std::uint8_t heading) { return Out(44).Byte(heading); }
Packet GroundObjectSet(std::uint8_t x, std::uint8_t y, std::int16_t graphic) {
  return Out(46).Byte(x).Byte(y).Int(graphic);
}
Packet GroundObjectClear(std::uint8_t x, std::uint8_t y) { return Out(47).Byte(x).Byte(y); }
Packet TileBlockSet(std::uint8_t x, std::uint8_t y, bool blocked) { return Out(48).Byte(x).Byte(y).Bool(blocked); }
Packet AreaEnter(std::uint8_t x, std::uint8_t y) { return Out(52).Byte(x).Byte(y); }
Packet CharHeading(std::int16_t char_index, std::uint8_t heading) { return Out(110).Int(char_index).Byte(heading); }

Packet SetGold(std::int32_t gold) { return Out(29).Long(gold); }

Packet UpdateUserStats(const UserStats& s) {
  return Out(56)
      .Int(s.max_health)
      .Int(s.health)
      .Int(s.max_mana)
      .Int(s.mana)
      .Int(s.max_stamina)
      .Int(s.stamina)
      .Long(s.gold)
      .Byte(s.level)
      .Long(s.exp_to_next)
      .Long(s.experience)
      .Byte(s.hidden)
      .Bool(s.combat_stance)
      .Int(s.char_index);
}

Packet InventorySlot(std::uint8_t slot, const InventoryItem& item) {
  Out out(58);
  out.Byte(slot).Int(item.object_number).Int(item.amount).Bool(item.equipped);
  if (item.object_number > 0) {
    out.Int(item.graphic)
        .Byte(item.object_type)
        .Int(item.max_hit)
        .Int(item.min_hit)
        .Int(item.max_defence)
        .Int(item.min_defence)
        .Single(item.value);
  }
  return out;
}

Packet SpellSlot(std::uint8_t slot, std::int16_t spell, std::string_view name) {
  return Out(60).Byte(slot).Int(spell).Str(name);
}
Packet HungerThirst(std::uint8_t max_thirst, std::uint8_t thirst, std::uint8_t max_hunger, std::uint8_t hunger) {
  return Out(71).Byte(max_thirst).Byte(thirst).Byte(max_hunger).Byte(hunger);
}
Packet StrengthAgility(std::uint8_t strength, std::uint8_t agility) { return Out(114).Byte(strength).Byte(agility); }

Packet SpeechBubble(std::string_view text, std::int16_t char_index, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return Out(34).Str(text).Int(char_index).Byte(r).Byte(g).Byte(b);
}
Packet ConsoleLine(std::string_view text, std::uint8_t style) { return Out(35).Str(text).Byte(style); }
Packet PingReply() { return Out(99); }

}  // namespace qv::server
