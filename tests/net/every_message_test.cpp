// Every assigned server message, built from its row of the message table,
// goes through the dispatcher with a null context: each handler (or the
// reader of messages whose feature is not built yet) takes exactly the bytes
// its row describes, whole or split anywhere, and a long random stream of
// every kind keeps the connection open and leaves nothing behind.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "base/clock.h"
#include "base/log_watch.h"
#include "world/char_list.h"
#include "world/map_grid.h"
#include "net/dispatch.h"
#include "net/game_context.h"
#include "net/server_messages.h"

namespace qv {
namespace {

using Bytes = std::vector<std::uint8_t>;

class CountingConnection final : public ConnectionControl {
 public:
  void Disconnect() override { ++disconnects; }
  int disconnects = 0;
};

// A context whose sinks do nothing: only the world picture and the queues.
struct NullSession {
  NullSession() {
    ctx.incoming = &incoming;
    ctx.outgoing = &outgoing;
    ctx.user = &user;
    ctx.chars = chars.get();
    ctx.map = map.get();
    ctx.clock = &clock;
    ctx.console = &console;
    ctx.sound = &sound;
    ctx.windows = &windows;
    ctx.engine = &engine;
    ctx.connection = &connection;
  }
  DispatchStop Feed(std::span<const std::uint8_t> bytes, std::int64_t* handled = nullptr) {
    incoming.WriteBlock(bytes);
    const DispatchStop stop = HandleIncomingData(ctx, handled);
    outgoing.Clear();  // replies (captions, process list) are not the point here
    return stop;
  }

  clsByteQueue incoming, outgoing;
  UserState user;
  std::unique_ptr<CharList> chars = std::make_unique<CharList>();
  std::unique_ptr<MapGrid> map = std::make_unique<MapGrid>();
  FakeClock clock{5000};
  NullConsoleSink console;
  NullSoundSink sound;
  NullWindowEvents windows;
  NullEngineEvents engine;
  CountingConnection connection;
  test::LogWatch support_log;
  GameContext ctx;
};

// ForceDisconnect's whole purpose is to end the session.
bool EndsTheSession(ServerMessage id) { return id == ServerMessage::ForceDisconnect; }

TEST(EveryMessage, EachHandlerTakesExactlyTheBytesOfItsRow) {
  std::mt19937 random(2026);
  for (const ServerMessageRow& row : kServerMessageRows) {
    const auto id = static_cast<ServerMessage>(row.number);
    for (int round = 0; round < 4; ++round) {
      const Bytes message = BuildServerMessage(id, RandomServerFields(id, random));
      SCOPED_TRACE(std::string(row.name) + " " + std::to_string(message.size()) + " bytes, round " +
                   std::to_string(round));
      // Whole: one message handled and nothing left. A handler that took less
      // would leave bytes that dispatch as a second message; one that wanted
      // more would stop as incomplete.
      {
        NullSession s;
        std::int64_t handled = 0;
        EXPECT_EQ(s.Feed(message, &handled), DispatchStop::QueueEmpty);
        EXPECT_EQ(handled, 1);
        EXPECT_EQ(s.incoming.Length(), 0);
      }
      // Split at every byte: nothing is taken until the last byte is there.
      for (std::size_t cut = 1; cut < message.size(); ++cut) {
        NullSession s;
        std::int64_t handled = 0;
        ASSERT_EQ(s.Feed(std::span(message).first(cut), &handled), DispatchStop::Incomplete) << "cut " << cut;
        ASSERT_EQ(s.incoming.Length(), static_cast<std::int32_t>(cut));
        ASSERT_EQ(handled, 0);
        EXPECT_EQ(s.Feed(std::span(message).subspan(cut), &handled), DispatchStop::QueueEmpty) << "cut " << cut;
        EXPECT_EQ(handled, 1) << "cut " << cut;
        EXPECT_EQ(s.incoming.Length(), 0) << "cut " << cut;
      }
    }
  }
}

TEST(EveryMessage, RandomStreamOfEveryKindKeepsTheConnection) {
  std::mt19937 random(77);
  NullSession s;
  Bytes stream;
  std::int64_t messages = 0;
  for (int round = 0; round < 30; ++round) {
    for (const ServerMessageRow& row : kServerMessageRows) {
      const auto id = static_cast<ServerMessage>(row.number);
      if (EndsTheSession(id)) continue;
      const Bytes m = BuildServerMessage(id, RandomServerFields(id, random));
      stream.insert(stream.end(), m.begin(), m.end());
      ++messages;
    }
  }
  std::int64_t handled = 0;
  std::size_t at = 0;
  while (at < stream.size()) {
    const std::size_t chunk = std::min<std::size_t>(stream.size() - at, std::uniform_int_distribution<std::size_t>(1, 300)(random));
    const DispatchStop stop = s.Feed(std::span(stream).subspan(at, chunk), &handled);
    ASSERT_TRUE(stop == DispatchStop::QueueEmpty || stop == DispatchStop::Incomplete) << "at " << at;
    at += chunk;
  }
  EXPECT_EQ(handled, messages);
  EXPECT_EQ(s.incoming.Length(), 0);
  EXPECT_EQ(s.connection.disconnects, 0);
}

// A number a handler table leaves to the default reader (a feature not built
// yet) is read whole and dropped; its name goes to the support log the first
// time it arrives in the session, not once per message, and the message
// behind it is still handled, whole or split at any byte.
TEST(EveryMessage, UnbuiltMessageIsDroppedAndNamedOncePerSession) {
  using F = ServerField;
  HandlerTable table = ServerHandlers();
  for (ServerMessage unbuilt : {ServerMessage::GuildNewsBoard, ServerMessage::ForumPostReceived})
    table[static_cast<std::uint8_t>(unbuilt)].handler = &ReadUnbuiltMessage;
  const Bytes news = server::Message(ServerMessage::GuildNewsBoard, {F::String("n"), F::String("w"), F::String("a")});
  const Bytes forum =
      server::Message(ServerMessage::ForumPostReceived, {F::Byte(1), F::String("t"), F::String("a"), F::String("x")});
  const Bytes points = server::Message(ServerMessage::ExchangePoints, {F::Long(9)});
  Bytes stream;
  for (const Bytes* m : {&news, &forum, &news, &forum, &points}) stream.insert(stream.end(), m->begin(), m->end());
  for (std::size_t split = 0; split < stream.size(); ++split) {
    SCOPED_TRACE(split);
    NullSession s;
    std::int64_t handled = 0;
    s.incoming.WriteBlock(std::span(stream).first(split));
    HandleIncomingData(s.ctx, table, &handled);
    s.incoming.WriteBlock(std::span(stream).subspan(split));
    EXPECT_EQ(HandleIncomingData(s.ctx, table, &handled), DispatchStop::QueueEmpty);
    EXPECT_EQ(handled, 5);
    EXPECT_EQ(s.user.ExchangePointsValue, 9);
    EXPECT_EQ(s.connection.disconnects, 0);
    ASSERT_EQ(s.support_log.lines.size(), 2u);
    EXPECT_NE(s.support_log.lines[0].find("Paquete 84 (GuildNewsBoard)"), std::string::npos) << s.support_log.lines[0];
    EXPECT_NE(s.support_log.lines[1].find("Paquete 75 (ForumPostReceived)"), std::string::npos);

    // A new session names them again.
    s.ctx.unbuilt_logged = {};
    s.incoming.WriteBlock(news);
    HandleIncomingData(s.ctx, table, &handled);
    EXPECT_EQ(s.support_log.lines.size(), 3u);
  }
}

}  // namespace
}  // namespace qv
