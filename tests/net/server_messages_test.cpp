// The server-side writers read back through the client's own dispatcher: a
// login stream written with them must be taken whole, at every split, and
// leave the world picture the server meant.
#include "net/server_messages.h"

#include "net_fixture.h"

namespace qv::net_test {
namespace {

namespace sm = qv::server;

// Appends the packets' bytes in the order given, so later messages in the list reach the
// dispatcher after earlier ones; an empty list gives an empty stream.
Bytes Concat(std::initializer_list<sm::Packet> packets) {
  Bytes out;
  for (const auto& p : packets) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The order is deliberate: several later messages overwrite what earlier ones set. OwnPosition(20,
// 21) follows AreaEnter(20, 20), SetGold(170) follows the stats' gold of 150, and CharStep(9, 22,
// 19) moves the second character from where CharacterCreate put it at (22, 20).
Bytes LoginStream() {
  sm::UserStats stats;
  stats.max_health = 30;
  stats.health = 25;
  stats.max_mana = 10;
  stats.mana = 4;
  stats.max_stamina = 40;
  stats.stamina = 40;
  stats.gold = 150;
  stats.level = 3;
  stats.exp_to_next = 300;
  stats.experience = 120;
  stats.char_index = 7;
  // Slot 1 gets a filled item and slot 2 below gets a value-initialised one, so both a full and an
  // empty InventorySlot are read back.
  sm::InventoryItem dagger{1, 2, true, 21, 2, 5, 1, 0, 0, 12.5f};
  sm::CharacterLooks looks{1, 2, 3, 0, 0, 0, 0, 0};
  return Concat({sm::LoggedIn(), sm::MapChange(1, "Playa", 1), sm::AreaEnter(20, 20),
                 sm::CharacterCreate(7, looks, 20, 20, "Ana <Lobos>", 1, 2), sm::OwnCharIndex(7),
                 sm::CharacterCreate(9, looks, 22, 20, "Bot", 0, 0), sm::UpdateUserStats(stats),
                 sm::InventorySlot(1, dagger), sm::InventorySlot(2, {}), sm::SpellSlot(1, 5, "Dardo"),
                 sm::HungerThirst(100, 90, 100, 80), sm::StrengthAgility(18, 17), sm::CharStep(9, 22, 19),
                 sm::CharHeading(9, 4), sm::SpeechBubble("  hola ", 9, 255, 255, 255),
                 sm::ConsoleLine("Bienvenido", 3), sm::GroundObjectSet(21, 21, 33), sm::OwnPosition(20, 21),
                 sm::SetGold(170), sm::PingReply()});
}

// The text returned by ExpectSameEveryWay is streamed after the support_log and console-log
// expectations, so a failure there also shows that text.
TEST(ServerMessages, LoginStreamBuildsTheWorldPictureAtEverySplit) {
  const std::string state = ExpectSameEveryWay(nullptr, LoginStream());

  World w;
  // Fed whole, the stream must end with an empty queue: every message was taken, with no partial
  // tail left waiting.
  EXPECT_EQ(w.Feed(LoginStream()), DispatchStop::QueueEmpty);
  EXPECT_EQ(w.incoming.Length(), 0);
  EXPECT_TRUE(w.support_log.empty()) << state;
  EXPECT_TRUE(w.user.InGame);
  EXPECT_EQ(w.user.MapNumber, 1);
  EXPECT_EQ(w.user.MapName, "Playa");
  EXPECT_EQ(w.user.CharIndex, 7);
  EXPECT_EQ(w.user.PosX, 20);
  // 21, not 20, because OwnPosition comes after AreaEnter in the stream.
  EXPECT_EQ(w.user.PosY, 21);
  EXPECT_EQ(w.user.MaxHealth, 30);
  EXPECT_EQ(w.user.Health, 25);
  // 170 from the later SetGold, not the 150 carried by UpdateUserStats.
  EXPECT_EQ(w.user.Gold, 170);
  EXPECT_EQ(w.user.Level, 3);
  EXPECT_EQ(w.user.Experience, 120);
  EXPECT_EQ(w.user.Strength, 18);
  EXPECT_EQ(w.user.SpellNumber[1], 5);

  const Char& own = w.chars.At(7);
  // The bracketed part of the name is kept in the name as written.
  EXPECT_EQ(own.Name, "Ana <Lobos>");
  EXPECT_EQ(own.Criminal, 1);
  EXPECT_EQ(own.Rank, 1);
  const Char& bot = w.chars.At(9);
  EXPECT_TRUE(bot.Active);
  EXPECT_EQ(bot.PosX, 22);
  // 19 after the CharStep; the character was created at row 20.
  EXPECT_EQ(bot.PosY, 19);
  EXPECT_EQ(bot.Heading, 4);
  EXPECT_EQ(w.map->At(21, 21).object.grh_index, 33);
  EXPECT_TRUE(w.log.Has("console Bienvenido (65,190,156)")) << state;
}

TEST(ServerMessages, AccountMessagesReachTheWindows) {
  // Eight value-initialised rows with only the first filled. Read back, rows[0] lands at
  // AccountCharacters[1], just as the first dice value 18 lands at Attributes[1].
  std::array<sm::AccountCharacterRow, 8> rows{};
  rows[0] = {"Ana", 2, 5, 1};
  World w;
  w.Feed(Concat({sm::AccountCharacterList(rows), sm::DiceRollResult({18, 17, 16, 15, 14}),
                 sm::ErrorNotice("Cuenta inexistente."), sm::CharErase(7), sm::ForceDisconnect()}));
  EXPECT_EQ(w.incoming.Length(), 0);
  EXPECT_TRUE(w.support_log.empty());
  EXPECT_EQ(w.user.Attributes[1], 18);
  EXPECT_TRUE(w.log.Has("notice Cuenta inexistente."));
  // ForceDisconnect is last in the stream, and the connect window is expected open after it.
  EXPECT_TRUE(w.windows.IsOpen(WindowId::frmConnect));
  EXPECT_EQ(w.user.AccountCharacters[1].Name, "Ana");
}

// Every typed writer emits through the table, which refuses values that do
// not fit the row: calling each once is the check, and each reads back whole.
TEST(ServerMessages, EveryWriterFitsItsRow) {
  // Only char_index is set; every other stat keeps its default.
  sm::UserStats stats;
  stats.char_index = 3;
  // Each label must equal the name of the table row the decoder finds. InventorySlot appears
  // twice, once with a filled item and once with an empty one.
  const std::pair<const char*, sm::Packet> packets[] = {
      {"LoggedIn", sm::LoggedIn()},
      {"ForceDisconnect", sm::ForceDisconnect()},
      {"ErrorNotice", sm::ErrorNotice("x")},
      {"DiceRollResult", sm::DiceRollResult({1, 2, 3, 4, 5})},
      {"AccountCharacterList", sm::AccountCharacterList({})},
      {"MapChange", sm::MapChange(1, "Playa", 2)},
      {"OwnPosition", sm::OwnPosition(1, 2)},
      {"OwnCharIndex", sm::OwnCharIndex(3)},
      {"CharacterCreate", sm::CharacterCreate(3, {}, 4, 5, "Ana", 1, 2)},
      {"CharErase", sm::CharErase(3)},
      {"CharStep", sm::CharStep(3, 4, 5)},
      {"OwnCharStep", sm::OwnCharStep(2)},
      {"GroundObjectSet", sm::GroundObjectSet(1, 2, 3)},
      {"GroundObjectClear", sm::GroundObjectClear(1, 2)},
      {"TileBlockSet", sm::TileBlockSet(1, 2, true)},
      {"AreaEnter", sm::AreaEnter(1, 2)},
      {"CharHeading", sm::CharHeading(3, 1)},
      {"SetGold", sm::SetGold(5)},
      {"UpdateUserStats", sm::UpdateUserStats(stats)},
      {"InventorySlot", sm::InventorySlot(1, {7, 1, false, 2, 3, 4, 5, 6, 7, 1.5f})},
      {"InventorySlot", sm::InventorySlot(2, {})},
      {"SpellSlot", sm::SpellSlot(1, 2, "Dardo")},
      {"HungerThirst", sm::HungerThirst(1, 2, 3, 4)},
      {"StrengthAgility", sm::StrengthAgility(1, 2)},
      {"SpeechBubble", sm::SpeechBubble("hola", 3, 1, 2, 3)},
      {"ConsoleLine", sm::ConsoleLine("hola", 1)},
      {"PingReply", sm::PingReply()},
  };
  for (const auto& [name, packet] : packets) {
    const DecodedServerMessage m = DecodeServerMessage(packet);
    // ASSERT rather than EXPECT: without an Ok status, m.row cannot be read on the next line.
    ASSERT_EQ(m.status, ServerDecodeStatus::Ok) << name;
    EXPECT_EQ(m.row->name, name);
    // An equal size means the decoder took exactly this packet, no more and no less.
    EXPECT_EQ(m.size, packet.size()) << name;
  }
}

TEST(ServerMessages, LongTextIsCutToTheLargestStringLength) {
  // 40000 characters is more than 0x7FFF (32767). The text is cut to that, giving 1 number byte +
  // 2 length bytes + 32767 text bytes + 1 byte for the last argument = 32771 bytes.
  const sm::Packet p = sm::ConsoleLine(std::string(40000, 'a'), 0);
  ASSERT_EQ(p.size(), 1u + 2 + 0x7FFF + 1);
  // The length is written low byte first: 0xFF then 0x7F is 0x7FFF.
  EXPECT_EQ(p[1], 0xFF);
  EXPECT_EQ(p[2], 0x7F);
}

}  // namespace
}  // namespace qv::net_test
