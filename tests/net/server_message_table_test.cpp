// The server message table: one row per assigned number, a layout language
// that reads what each message carries (strings, fixed repeats, counted
// lists, conditional tails, cases by kind), a builder that refuses values
// that do not fit the row, and a decoder that never reads past the bytes.
#include <gtest/gtest.h>

#include <set>

#include "net/dispatch.h"
#include "net/server_message_table.h"

namespace qv {
namespace {

using F = ServerField;
using Bytes = std::vector<std::uint8_t>;

TEST(ServerMessageTable, OneRowForEveryAssignedNumber) {
  CheckServerMessageLayouts();
  std::set<int> numbers;
  for (const ServerMessageRow& row : kServerMessageRows) {
    EXPECT_TRUE(numbers.insert(row.number).second) << row.name;
    EXPECT_EQ(FindServerMessageRow(row.number), &row);
    EXPECT_EQ(ServerMessageName(row.number), row.name) << "the dispatcher's names come from the table";
    EXPECT_EQ(ServerHandlers()[row.number].min_size, ServerMessageMinSize(row)) << row.name;
  }
  for (int n = 0; n < 256; ++n) {
    const bool assigned = n >= 1 && n <= 141 && n != 6 && n != 104 && n != 105 && n != 113;
    EXPECT_EQ(numbers.count(n) == 1, assigned) << n;
    EXPECT_EQ(ServerHandlers()[static_cast<std::size_t>(n)].handler != nullptr, assigned) << n;
  }
}

// The dispatcher tells from the Strings' lengths whether a message of plain
// fields has fully arrived, so that it does not call a handler only for it to
// stop on a short read; layouts with groups leave that to the reads.
TEST(ServerMessageTable, PlainLayoutsTellWhetherTheWholeMessageIsQueued) {
  const FlatServerLayout create = FlatLayoutOf(RowOf(ServerMessage::CharacterCreate));
  EXPECT_EQ(create.strings, 1);
  EXPECT_EQ(create.before[0], 19);
  EXPECT_EQ(create.after, 2);
  EXPECT_EQ(FlatLayoutOf(RowOf(ServerMessage::CharStep)).strings, 0);       // no Strings: the fewest bytes tell
  EXPECT_EQ(FlatLayoutOf(RowOf(ServerMessage::PartyRequests)).strings, 0);  // a repeat group

  const std::initializer_list<F> fields = {F::Integer(7), F::Integer(1), F::Integer(2), F::Byte(3), F::Byte(10),
                                           F::Byte(11), F::Integer(0), F::Integer(0), F::Integer(0), F::Integer(0),
                                           F::Integer(0), F::String("Guardia"), F::Byte(0), F::Byte(0)};
  const Bytes whole = BuildServerMessage(ServerMessage::CharacterCreate, fields);
  for (std::size_t n = 0; n <= whole.size(); ++n) {
    EXPECT_EQ(FlatMessageQueued(create, std::span(whole).first(n)), n == whole.size()) << n << " bytes";
  }
  Bytes negative = whole;  // a negative length reads as the empty text
  negative[20] = 0xFF, negative[21] = 0xFF;
  negative.erase(negative.begin() + 22, negative.begin() + 22 + 7);
  EXPECT_TRUE(FlatMessageQueued(create, negative));
  EXPECT_FALSE(FlatMessageQueued(create, std::span(negative).first(negative.size() - 1)));
  const FlatServerLayout two = FlatLayoutOf(RowOf(ServerMessage::MarketLists));
  ASSERT_EQ(two.strings, 3);
  EXPECT_TRUE(FlatMessageQueued(two, Bytes{131, 1, 0, 'a', 0, 0, 2, 0, 'b', 'c'}));
  EXPECT_FALSE(FlatMessageQueued(two, Bytes{131, 1, 0, 'a', 0, 0, 2, 0, 'b'}));
}

// Fewest bytes, number Byte included, for the shapes the language has.
TEST(ServerMessageTable, FewestBytesComeFromTheLayout) {
  const std::pair<ServerMessage, int> cases[] = {
      {ServerMessage::LoggedIn, 1},
      {ServerMessage::UpdateUserStats, 30},
      {ServerMessage::InventorySlot, 7},         // the tail only for an object
      {ServerMessage::MerchantSlot, 4},
      {ServerMessage::ShortMsj, 4},              // a notice's fields depend on its number
      {ServerMessage::FixedNotice, 2},
      {ServerMessage::SkillValues, 46},          // 22 pairs
      {ServerMessage::AccountCharacterList, 49},  // 8 rows of a String and four Bytes
      {ServerMessage::SmithWeaponRecipes, 3},    // a count of 0 rows
      {ServerMessage::PartyMemberInfo, 1 + 5 * 4 + 4},
      {ServerMessage::MarketCharacterSheet, 477},
      {ServerMessage::MarketPrice, 2},
  };
  for (const auto& [id, size] : cases) EXPECT_EQ(ServerMessageMinSize(RowOf(id)), size) << RowOf(id).name;
}

struct LayoutCase {
  const char* name;
  ServerMessage id;
  std::vector<ServerField> fields;
  std::size_t size;  // number Byte included
};

// Messages whose length depends on their own fields; each is built, decoded
// back to the same fields and read exactly its size.
TEST(ServerMessageTable, VariableLayoutsRoundTrip) {
  const LayoutCase cases[] = {
      {"empty inventory slot: four fields", ServerMessage::InventorySlot,
       {F::Byte(3), F::Integer(0), F::Integer(0), F::Boolean(false)}, 7},
      {"negative object: still empty", ServerMessage::InventorySlot,
       {F::Byte(3), F::Integer(-2), F::Integer(1), F::Boolean(true)}, 7},
      {"object: the whole tail", ServerMessage::InventorySlot,
       {F::Byte(3), F::Integer(12), F::Integer(1), F::Boolean(true), F::Integer(21), F::Byte(2), F::Integer(5),
        F::Integer(1), F::Integer(0), F::Integer(0), F::Single(12.5f)},
       22},
      {"bank slot value is a Long", ServerMessage::BankSlot,
       {F::Byte(1), F::Integer(4), F::Integer(9), F::Integer(21), F::Byte(2), F::Integer(5), F::Integer(1),
        F::Integer(0), F::Integer(0), F::Long(300)},
       21},
      {"merchant slot without object", ServerMessage::MerchantSlot, {F::Byte(1), F::Integer(0)}, 4},
      {"notice with an Integer and a String", ServerMessage::ShortMsj,
       {F::Integer(20), F::Byte(3), F::Integer(5), F::String("GM")}, 1 + 2 + 1 + 2 + 2 + 2},
      {"notice without fields", ServerMessage::ShortMsj, {F::Integer(5), F::Byte(3)}, 4},
      {"notice number past the table", ServerMessage::ShortMsj, {F::Integer(300), F::Byte(3)}, 4},
      {"fixed notice with a String", ServerMessage::FixedNotice,
       {F::Byte(23), F::Byte(2), F::Integer(30), F::String("Ullathorpe")}, 1 + 1 + 1 + 2 + 12},
      {"fixed notice without fields", ServerMessage::FixedNotice, {F::Byte(3)}, 2},
      {"two recipes", ServerMessage::CarpentryRecipes,
       {F::Integer(2), F::String("Arco"), F::Integer(3), F::Integer(40), F::String(""), F::Integer(1), F::Integer(41)},
       1 + 2 + 2 * (2 + 4) + 4},
      {"negative recipe count: no rows", ServerMessage::CarpentryRecipes, {F::Integer(-1)}, 3},
      {"exchange offers, counted lists in a counted list", ServerMessage::ExchangeOpened,
       {F::Byte(2), F::Byte(1), F::Integer(7), F::Integer(2), F::Integer(8), F::Integer(1), F::Integer(9),
        F::Integer(0), F::Byte(0), F::Integer(8), F::Integer(1), F::Integer(9), F::Integer(0)},
       1 + 1 + (1 + 4 + 8) + (1 + 8)},
      {"quest in progress: kill targets carry the count killed", ServerMessage::QuestSheet,
       {F::Byte(1), F::String("Q"), F::String("D"), F::Byte(5), F::Byte(1), F::Integer(10), F::String("Lobo"),
        F::Integer(4), F::Byte(0), F::Long(100), F::Long(50), F::Byte(1), F::Integer(1), F::String("Daga")},
       1 + 1 + 3 + 3 + 1 + 1 + (2 + 6 + 2) + 1 + 8 + 1 + (2 + 6)},
      {"quest on offer: no count killed", ServerMessage::QuestSheet,
       {F::Byte(0), F::String("Q"), F::String("D"), F::Byte(5), F::Byte(1), F::Integer(10), F::String("Lobo"),
        F::Byte(0), F::Long(100), F::Long(50), F::Byte(0)},
       1 + 1 + 3 + 3 + 1 + 1 + (2 + 6) + 1 + 8 + 1},
      {"empty quest book: no names", ServerMessage::QuestBook, {F::Byte(0)}, 2},
      {"quest book", ServerMessage::QuestBook, {F::Byte(2), F::String("A-B")}, 1 + 1 + 5},
      {"exchange-only price: no prices", ServerMessage::MarketPrice, {F::Boolean(true)}, 2},
      {"price", ServerMessage::MarketPrice, {F::Boolean(false), F::Long(10), F::Long(20)}, 10},
      {"bet kind 1", ServerMessage::PacketGambleSv, {F::Byte(1), F::Long(3), F::Long(4)}, 10},
      {"bet kind 9 carries nothing", ServerMessage::PacketGambleSv, {F::Byte(9)}, 2},
      {"profile kind 2 carries nothing", ServerMessage::ProfileSheet, {F::Byte(2)}, 2},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes bytes = BuildServerMessage(c.id, c.fields);
    EXPECT_EQ(bytes.size(), c.size);
    EXPECT_EQ(bytes[0], static_cast<std::uint8_t>(c.id));
    Bytes with_next = bytes;
    with_next.push_back(99);
    const DecodedServerMessage decoded = DecodeServerMessage(with_next);
    ASSERT_EQ(decoded.status, ServerDecodeStatus::Ok);
    EXPECT_EQ(decoded.size, c.size);
    ASSERT_EQ(decoded.fields.size(), c.fields.size());
    for (std::size_t i = 0; i < c.fields.size(); ++i) {
      const ServerField& want = c.fields[i];
      const ServerField& got = decoded.fields[i];
      EXPECT_EQ(got.kind, want.kind) << i;
      EXPECT_EQ(got.number, want.number) << i;
      EXPECT_EQ(got.real, want.real) << i;
      EXPECT_EQ(got.text, want.text) << i;
    }
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
      EXPECT_EQ(DecodeServerMessage(std::span(bytes).first(cut)).status,
                cut == 0 ? ServerDecodeStatus::Unknown : ServerDecodeStatus::Incomplete)
          << cut;
    }
  }
}

// What the byte queue does, the table does: a Boolean is true only for 1, and
// a negative String length reads as the empty text after its two bytes.
TEST(ServerMessageTable, ReadsBooleansAndNegativeLengthsAsTheQueueDoes) {
  const Bytes price = {134, 2, 1, 0, 0, 0, 2, 0, 0, 0};  // Boolean byte 2: false, so the prices follow
  const DecodedServerMessage p = DecodeServerMessage(price);
  ASSERT_EQ(p.status, ServerDecodeStatus::Ok);
  EXPECT_EQ(p.size, price.size());
  EXPECT_EQ(p.fields[0].number, 0);

  const Bytes text = {37, 0xFE, 0xFF, 7};  // NoticeWindow, length -2
  const DecodedServerMessage t = DecodeServerMessage(text);
  ASSERT_EQ(t.status, ServerDecodeStatus::Ok);
  EXPECT_EQ(t.size, 3u);
  EXPECT_EQ(t.fields[0].text, "");
}

TEST(ServerMessageTable, BuilderRefusesValuesThatDoNotFitTheRow) {
  const std::pair<const char*, std::vector<ServerField>> bad[] = {
      {"too few", {F::Integer(1)}},
      {"too many", {F::Integer(1), F::String("x"), F::Integer(1), F::Byte(0)}},
      {"wrong kind", {F::Long(1), F::String("x"), F::Integer(1)}},
      {"Integer out of range", {F::Integer(40000), F::String("x"), F::Integer(1)}},
  };
  for (const auto& [name, fields] : bad) {
    SCOPED_TRACE(name);
    EXPECT_THROW(BuildServerMessage(ServerMessage::MapChange, fields), LayoutMismatch);
  }
  EXPECT_THROW(BuildServerMessage(ServerMessage::OwnPosition, {F::Byte(256), F::Byte(1)}), LayoutMismatch);
  // The tail of an empty slot is not sent, so values for it are too many.
  EXPECT_THROW(BuildServerMessage(ServerMessage::MerchantSlot, {F::Byte(1), F::Integer(0), F::Integer(3)}),
               LayoutMismatch);
}

TEST(ServerMessageTable, FieldsAreFormattedByNameWithTextsEscaped) {
  const Bytes bytes = BuildServerMessage(ServerMessage::SpeechBubble,
                                         {F::String("di \"hola\"\n"), F::Integer(7), F::Byte(1), F::Byte(2), F::Byte(3)});
  const DecodedServerMessage m = DecodeServerMessage(bytes);
  EXPECT_EQ(FormatServerFields(m.fields), "text=\"di \\\"hola\\\"\\x0A\" char_index=7 r=1 g=2 b=3");
  const Bytes slot = BuildServerMessage(ServerMessage::InventorySlot,
                                        {F::Byte(1), F::Integer(2), F::Integer(3), F::Boolean(true), F::Integer(4),
                                         F::Byte(5), F::Integer(6), F::Integer(7), F::Integer(8), F::Integer(9),
                                         F::Single(1.5f)});
  EXPECT_EQ(FormatServerFields(DecodeServerMessage(slot).fields),
            "slot=1 object=2 amount=3 equipped=1 graphic=4 type=5 max_hit=6 min_hit=7 max_defence=8 "
            "min_defence=9 value=1.5");
}

// Random values always make a message that decodes back whole.
TEST(ServerMessageTable, RandomFieldsMakeWellFormedMessages) {
  std::mt19937 random(13);
  for (const ServerMessageRow& row : kServerMessageRows) {
    for (int round = 0; round < 20; ++round) {
      const auto id = static_cast<ServerMessage>(row.number);
      const Bytes bytes = BuildServerMessage(id, RandomServerFields(id, random));
      const DecodedServerMessage m = DecodeServerMessage(bytes);
      ASSERT_EQ(m.status, ServerDecodeStatus::Ok) << row.name;
      EXPECT_EQ(m.size, bytes.size()) << row.name;
      EXPECT_GE(static_cast<std::int32_t>(bytes.size()), ServerMessageMinSize(row)) << row.name;
    }
  }
}

}  // namespace
}  // namespace qv
