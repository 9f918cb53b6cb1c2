// The dispatcher's rules: messages in one block, incomplete messages, numbers
// without a handler, messages with values the client cannot use, and the hold
// while a message box is open.
#include "net_fixture.h"

#include "net/server_messages.h"

namespace qv::net_test {
namespace {

using F = ServerField;

Bytes Points(std::int32_t points) { return server::Message(ServerMessage::ExchangePoints, {F::Long(points)}); }

TEST(Dispatch, TwoMessagesInOneBlockAreBothHandled) {
  World w;
  w.incoming.WriteBlock(Join({Msg(127).Long(5), Msg(138).Byte(1).Long(6)}));
  std::int64_t handled = 0;
  EXPECT_EQ(HandleIncomingData(w.ctx, &handled), DispatchStop::QueueEmpty);
  EXPECT_EQ(handled, 2);
  EXPECT_EQ(w.user.ExchangePointsValue, 5);
  EXPECT_EQ(w.user.EchoValues[1], 6);
}

TEST(Dispatch, BlockEndingInsideAStringLeavesTheWholeMessageAndLogsNothing) {
  World w;
  w.Place(4, 10, 10);
  const Bytes rename = Msg(42).Int(4).Str("Nombre largo");
  const Bytes first(rename.begin(), rename.begin() + 8);
  EXPECT_EQ(w.Feed(Join({Msg(127).Long(9), first})), DispatchStop::Incomplete);
  EXPECT_EQ(w.user.ExchangePointsValue, 9);
  EXPECT_EQ(w.incoming.Length(), 8);
  EXPECT_EQ(w.chars.At(4).Name, "");
  EXPECT_TRUE(w.support_log.empty());
  EXPECT_EQ(w.Feed(Bytes(rename.begin() + 8, rename.end())), DispatchStop::QueueEmpty);
  EXPECT_EQ(w.chars.At(4).Name, "Nombre largo");
}

// Numbers the server never sends: the stream cannot be followed past them, so
// the player is told and the connection closed instead of silently handling
// nothing more.
TEST(Dispatch, UnassignedNumberIsLoggedToldAndClosed) {
  for (int number : {0, 6, 104, 105, 113, 142, 255}) {
    SCOPED_TRACE(number);
    World w;
    const Bytes bytes = Join({Points(3), Bytes{static_cast<std::uint8_t>(number), 1, 2, 3}, Points(4)});
    EXPECT_EQ(w.Feed(bytes), DispatchStop::UnknownMessage);
    EXPECT_EQ(w.user.ExchangePointsValue, 3);
    ASSERT_EQ(w.support_log.size(), 1u);
    EXPECT_NE(w.support_log[0].find(std::to_string(number)), std::string::npos);
    EXPECT_TRUE(w.log.Has(std::string("console ") + kConnectionLostText + " (255,0,0,bold)"));
    EXPECT_TRUE(w.log.Has("disconnect"));
    EXPECT_EQ(w.incoming.Length(), 0);
  }
}

// Every number the server may send has a handler of its own; the reader
// that drops a message whole is only the default under them.
TEST(Dispatch, EveryAssignedNumberHasItsOwnHandler) {
  for (const ServerMessageRow& row : kServerMessageRows)
    EXPECT_NE(ServerHandlers()[row.number].handler, &ReadUnbuiltMessage) << row.number << " " << row.name;
}

// A message read whole whose values cannot be used is dropped with one log
// line; the message after it is still handled, however the bytes arrive.
TEST(Dispatch, MessageWithBadValuesIsDroppedAndTheNextOneHandled) {
  const std::pair<const char*, Bytes> bad[] = {
      {"char index 0", Msg(41).Int(0)},
      {"char index past the table", Msg(42).Int(10001).Str("x")},
      {"negative char index", Msg(43).Int(-5).Byte(1).Byte(1)},
      {"tile off the map", Msg(46).Byte(101).Byte(5).Int(3)},
      {"tile 0", Msg(48).Byte(0).Byte(5).Bool(true)},
      {"creation off the map", Msg(40).Int(3).Int(1).Int(1).Byte(3).Byte(0).Byte(50).Int(0).Int(0).Int(0)
                                   .Int(0).Int(0).Str("Pepe").Byte(0).Byte(0)},
      {"echo slot 3", Msg(138).Byte(3).Long(1)},
      {"own step heading 7", Msg(44).Byte(7)},
  };
  for (const auto& [name, bytes] : bad) {
    SCOPED_TRACE(name);
    const Bytes stream = Join({bytes, Msg(127).Long(77)});
    World w;
    EXPECT_EQ(w.Feed(stream), DispatchStop::QueueEmpty);
    EXPECT_EQ(w.user.ExchangePointsValue, 77);
    ASSERT_EQ(w.support_log.size(), 1u);
    EXPECT_NE(w.support_log[0].find("en paquete " + std::to_string(bytes[0])), std::string::npos);
    EXPECT_EQ(w.user.EchoValues[0], 0);
    EXPECT_EQ(w.chars.HighestIndex(), 0);
    ExpectSameEveryWay(nullptr, stream);
  }
}

TEST(Dispatch, OpenMessageBoxHoldsDispatchUntilClosed) {
  World w;
  w.windows.keep_notices_open = true;
  EXPECT_EQ(w.Feed(Join({Msg(66).Str("Aviso"), Msg(127).Long(5)})), DispatchStop::Held);
  EXPECT_EQ(w.user.ExchangePointsValue, 0);
  EXPECT_EQ(w.incoming.Length(), 5);
  // Data arriving while the box is open waits too: no handler runs nested.
  EXPECT_EQ(w.Feed(Bytes(Msg(138).Byte(0).Long(8))), DispatchStop::Held);
  EXPECT_EQ(w.user.EchoValues[0], 0);
  ASSERT_TRUE(w.windows.pending_close);
  w.windows.pending_close();
  EXPECT_EQ(HandleIncomingData(w.ctx), DispatchStop::QueueEmpty);
  EXPECT_EQ(w.user.ExchangePointsValue, 5);
  EXPECT_EQ(w.user.EchoValues[0], 8);
  EXPECT_EQ(std::count(w.log.events.begin(), w.log.events.end(), "notice Aviso"), 1);
}

TEST(Dispatch, EveryAssignedLoginAndWorldNumberHasANameAndHandler) {
  for (int n : {7, 12, 13, 32, 33, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 52, 55, 61, 66, 77, 78, 100, 101,
                102, 103, 110, 111, 126, 127, 128, 138, 139, 140, 141}) {
    EXPECT_NE(ServerHandlers()[static_cast<std::size_t>(n)].handler, nullptr) << n;
    EXPECT_STRNE(ServerMessageName(static_cast<std::uint8_t>(n)), "") << n;
  }
}

}  // namespace
}  // namespace qv::net_test
