// The game connection over a scripted socket, and once over a real loopback
// TCP connection: requests wait until the socket can be written, short writes
// keep their order, nothing received is dropped, the ping rules, the socket
// events and the status probe.
#include <asio.hpp>

#include <deque>

#include "net/chat_parser.h"
#include "net/client_messages.h"
#include "net/connection.h"
#include "net_fixture.h"

namespace qv::net_test {
namespace {

// Scripted GameSocket: the test queues events with Accept, Deliver, PeerClose and Fail, Poll
// returns them first in first out, and each write is appended to sent.
class FakeSocket final : public GameSocket {
 public:
  // Connect only records "host:port" and marks the socket as connecting; nothing is writable until
  // Accept.
  void Connect(std::string_view host, std::uint16_t port) override {
    connects.push_back(std::string(host) + ":" + std::to_string(port));
    connecting = true;
    connected = false;
  }
  bool IsConnected() const override { return connected; }
  // Writable exactly when connected, so a request made before Accept must stay pending in the
  // connection.
  bool IsWritable() const override { return connected; }
  bool IsConnecting() const override { return connecting; }
  std::size_t Write(std::span<const std::uint8_t> bytes) override {
    // The hook runs before any byte is recorded, so a test can read state at the moment of the
    // write.
    if (on_write) on_write();
    // Short write: no more than write_limit bytes are taken, and the caller must keep the rest and
    // send it later in order.
    const std::size_t n = std::min(bytes.size(), write_limit);
    sent.insert(sent.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
    return n;
  }
  std::size_t Read(std::span<std::uint8_t> out) override {
    // A read takes the smallest of the buffer size, the bytes waiting and read_limit.
    const std::size_t n = std::min({out.size(), inbound.size(), read_limit});
    std::copy_n(inbound.begin(), n, out.begin());
    inbound.erase(inbound.begin(), inbound.begin() + static_cast<std::ptrdiff_t>(n));
    return n;
  }
  // Pending events and unread bytes are dropped, so nothing delivered before a close can be read
  // after it.
  void Close() override {
    ++closes;
    connected = connecting = false;
    events.clear();
    inbound.clear();
  }
  std::optional<SocketEvent> Poll() override {
    if (events.empty()) return std::nullopt;
    SocketEvent e = events.front();
    events.pop_front();
    return e;
  }

  // Script.
  void Accept() {
    // State changes before the Connected event is queued, so the connection sees a writable socket
    // when it handles that event.
    connecting = false;
    connected = true;
    events.push_back({SocketEventKind::Connected, 0, {}});
  }
  void Deliver(const Bytes& bytes) {
    inbound.insert(inbound.end(), bytes.begin(), bytes.end());
    events.push_back({SocketEventKind::DataArrived, 0, {}});
  }
  void PeerClose() {
    connected = false;
    events.push_back({SocketEventKind::Closed, 0, {}});
  }
  void Fail(int code, std::string text) {
    // The still-connecting code leaves the socket's state as it is; any other code drops it.
    if (code != kStillConnectingCode) connected = connecting = false;
    events.push_back({SocketEventKind::Error, code, std::move(text)});
  }

  std::vector<std::string> connects;
  bool connecting = false, connected = false;
  // SIZE_MAX means no limit.
  std::size_t write_limit = SIZE_MAX;
  std::size_t read_limit = SIZE_MAX;
  std::function<void()> on_write;
  Bytes sent;
  std::deque<std::uint8_t> inbound;
  std::deque<SocketEvent> events;
  int closes = 0;
};

struct Session {
  World w;
  FakeSocket socket;
  Connection conn{socket, w.ctx};

  void Login() {
    w.user.LoginState = LoginRequest::AccountLogin;
    w.user.AccountData = {"pepe", "pepe@mail", "1234", "secreto"};
    // Open comes before SendLoginRequest, so the request is queued while the socket is still
    // connecting.
    conn.Open("game.example", 7666);
    conn.SendLoginRequest();
  }
  // Logged in, and the connection made and seen.
  void Connected() {
    Login();
    socket.Accept();
    conn.Poll();
  }
};

// Builds the expected bytes with the same message writers the client uses, into a fresh
// clsByteQueue.
Bytes Written(const std::function<void(clsByteQueue&)>& write) {
  clsByteQueue q;
  write(q);
  return {q.Bytes().begin(), q.Bytes().end()};
}

TEST(Connection, RequestLeavesOnceWithTheFirstFlushAfterTheSocketIsWritable) {
  Session s;
  s.Login();
  // A flush before the socket is writable sends nothing, yet keeps the bytes pending.
  s.conn.FlushOutgoing();
  EXPECT_TRUE(s.socket.sent.empty());
  EXPECT_GT(s.conn.PendingSendBytes(), 0u);
  s.socket.Accept();
  s.conn.Poll();
  EXPECT_TRUE(s.w.log.Has("second timer on"));
  // Two flushes after Accept: the request must appear exactly once.
  s.conn.FlushOutgoing();
  s.conn.FlushOutgoing();
  EXPECT_EQ(s.socket.sent, Written([](clsByteQueue& q) { msg::AccountLogin(q, "pepe", "secreto"); }));
  EXPECT_EQ(s.socket.connects, std::vector<std::string>{"game.example:7666"});
}

TEST(Connection, EachLoginStateWritesItsRequest) {
  using R = LoginRequest;
  // R::None must write nothing at all.
  const std::pair<R, Bytes> cases[] = {
      {R::AccountCreate, Written([](clsByteQueue& q) { msg::AccountCreate(q, "pepe", "secreto", "1234", "pepe@mail"); })},
      {R::AccountLogin, Written([](clsByteQueue& q) { msg::AccountLogin(q, "pepe", "secreto"); })},
      {R::AccountLoginChar, Written([](clsByteQueue& q) { msg::AccountLoginChar(q, "pepe", "secreto", "Pepito"); })},
      {R::AccountCreateChar,
       Written([](clsByteQueue& q) { msg::AccountCreateChar(q, "pepe", "secreto", "Pepito", 3, 2, 1); })},
      {R::AccountRemoveChar, Written([](clsByteQueue& q) { msg::AccountRemoveChar(q, "pepe", "secreto", 4); })},
      {R::AccountRecover, Written([](clsByteQueue& q) { msg::AccountRecover(q, "pepe", "1234", "pepe@mail"); })},
      {R::AccountAddTemporal, Written([](clsByteQueue& q) {
         msg::AccountAddTemporal(q, "pepe", "secreto", "Pepito", "otra", "o@mail", "9999");
       })},
      {R::None, Bytes{}},
  };
  for (const auto& [state, expected] : cases) {
    SCOPED_TRACE(static_cast<int>(state));
    Session s;
    s.socket.Accept();
    // The socket is writable before the request is made, so SendLoginRequest has to reach sent
    // without a separate flush.
    s.socket.connecting = false;
    UserState& u = s.w.user;
    u.LoginState = state;
    u.AccountData = {"pepe", "pepe@mail", "1234", "secreto"};
    u.CharacterName = "Pepito";
    u.NewCharClass = 3, u.NewCharRace = 2, u.NewCharGender = 1;
    u.SelectedCharacterSlot = 4;
    u.AddCharPassword = "otra", u.AddCharEmail = "o@mail", u.AddCharPin = "9999";
    s.conn.SendLoginRequest();
    EXPECT_EQ(s.socket.sent, expected);
    EXPECT_TRUE(s.w.support_log.empty());
  }
}

TEST(Connection, ShortWritesKeepTheUnsentBytesInOrder) {
  Session s;
  s.Connected();
  // Three bytes per write forces many partial writes for each message.
  s.socket.write_limit = 3;
  msg::Say(*s.w.ctx.outgoing, "hola a todos");
  // Runs until both the connection's pending bytes and the outgoing queue are empty, with at most
  // 40 passes; the second Say is queued during pass 1, while the first is only partly sent, and
  // must follow its remainder.
  for (int i = 0; i < 40 && s.conn.PendingSendBytes() + s.w.outgoing.Length() > 0; ++i) {
    s.conn.FlushOutgoing();
    if (i == 1) msg::Say(*s.w.ctx.outgoing, "segunda");
  }
  const Bytes expected = Written([](clsByteQueue& q) {
    msg::AccountLogin(q, "pepe", "secreto");
    msg::Say(q, "hola a todos");
    msg::Say(q, "segunda");
  });
  EXPECT_EQ(s.socket.sent, expected);
}

TEST(Connection, MoreThanTenKilobytesWrittenInOnePassAreAllSent) {
  Session s;
  s.Connected();
  s.conn.FlushOutgoing();
  // One hundred Say messages of 200 characters each come to more than 20000 bytes, well past 10
  // KB.
  const std::string line(200, 'a');
  Bytes expected;
  for (int i = 0; i < 100; ++i) {
    msg::Say(*s.w.ctx.outgoing, line);
    const Bytes one = Written([&](clsByteQueue& q) { msg::Say(q, line); });
    expected.insert(expected.end(), one.begin(), one.end());
  }
  // The login request has already been flushed; clearing sent leaves only the messages from this
  // single flush.
  s.socket.sent.clear();
  s.conn.FlushOutgoing();
  EXPECT_EQ(s.socket.sent.size(), expected.size());
  EXPECT_EQ(s.socket.sent, expected);
}

TEST(Connection, BytesForAClosedConnectionNeverReachTheNextOne) {
  Session s;
  s.Login();
  // The Say and the pending login belong to the first connection; reopening closes the socket
  // once, and only the recover request reaches the new one.
  msg::Say(*s.w.ctx.outgoing, "vieja");
  s.w.user.LoginState = LoginRequest::AccountRecover;
  s.conn.Open("game.example", 7666);
  s.conn.SendLoginRequest();
  s.socket.Accept();
  s.conn.Poll();
  s.conn.FlushOutgoing();
  EXPECT_EQ(s.socket.sent, Written([](clsByteQueue& q) { msg::AccountRecover(q, "pepe", "1234", "pepe@mail"); }));
  EXPECT_EQ(s.socket.closes, 1);
}

TEST(Connection, ABlockLargerThanTheQueueIsHandledWhole) {
  Session s;
  s.Login();
  s.socket.Accept();
  Bytes block;
  // Each message is one number byte plus a four-byte long, so 6000 of them make the 30000 bytes.
  for (int i = 1; i <= 6000; ++i) {  // 30000 bytes
    const Bytes m = Msg(127).Long(i);
    block.insert(block.end(), m.begin(), m.end());
  }
  const std::string long_text(20000, 'x');  // one message past the queue's 10240 bytes
  // The length is written low byte first: 20000 is 0x4E20, so 0x20 and then 0x4E follow the
  // message number.
  Bytes notice{66, 20000 & 0xFF, 20000 >> 8};  // built by hand: too long for a message builder's queue
  notice.insert(notice.end(), long_text.begin(), long_text.end());
  block.insert(block.end(), notice.begin(), notice.end());
  const Bytes tail = Msg(138).Byte(2).Long(31);
  block.insert(block.end(), tail.begin(), tail.end());
  s.socket.Deliver(block);
  s.conn.Poll();
  // Exchange value 6000 shows every small message was handled, and EchoValues[2] being 31 shows
  // the tail after the long notice was parsed too.
  EXPECT_EQ(s.w.user.ExchangePointsValue, 6000);
  EXPECT_TRUE(s.w.log.Has("notice " + long_text));
  EXPECT_EQ(s.w.user.EchoValues[2], 31);
  EXPECT_EQ(s.w.incoming.Length(), 0);
  EXPECT_TRUE(s.w.support_log.empty());
}

TEST(Connection, AServerThatSendsWithoutPauseCannotHoldTheLoop) {
  // A megabyte of messages arrives at once: each pass takes its share of
  // bytes and returns, and pass after pass every message is handled in order.
  Session s;
  s.Connected();
  Bytes block;
  // 200000 messages of five bytes make one million bytes.
  constexpr int kCount = 200000;  // 5 bytes each
  for (int i = 1; i <= kCount; ++i) {
    const Bytes m = Msg(127).Long(i);
    block.insert(block.end(), m.begin(), m.end());
  }
  s.socket.Deliver(block);
  s.conn.Poll();
  const int first_pass = s.w.user.ExchangePointsValue;
  EXPECT_GT(first_pass, 0);
  // At five bytes a message, the first pass may consume no more than the per-poll byte share plus
  // one 10240-byte queue.
  EXPECT_LE(first_pass * 5, static_cast<int>(kDispatchBytesPerPoll + 10240));
  int passes = 1;
  while (s.w.user.ExchangePointsValue < kCount && passes < 100) {
    s.conn.Poll();
    ++passes;
  }
  EXPECT_EQ(s.w.user.ExchangePointsValue, kCount);
  // More than ten passes shows that the work was split rather than done in one call.
  EXPECT_GT(passes, 10);
  EXPECT_TRUE(s.w.support_log.empty());

  // The time share: with a clock that moves on a millisecond each time it is
  // read, a pass ends within its time however few bytes it took.
  struct TickingClock final : Clock {
    // Each read of the clock advances it by one millisecond, so a pass reaches its time share
    // after a bounded number of reads.
    std::int64_t NowMs() const override { return ++now; }
    mutable std::int64_t now = 0;
  } ticking;
  s.w.ctx.clock = &ticking;
  // With five bytes per read, each read yields one message, so the byte share is never reached and
  // only the time share can end the pass.
  s.socket.read_limit = 5;
  for (int i = 1; i <= 100; ++i) s.socket.Deliver(Msg(127).Long(kCount + i));
  s.conn.Poll();
  EXPECT_LT(s.w.user.ExchangePointsValue, kCount + 100);
  for (int i = 0; i < 100 && s.w.user.ExchangePointsValue < kCount + 100; ++i) s.conn.Poll();
  EXPECT_EQ(s.w.user.ExchangePointsValue, kCount + 100);
}

TEST(Connection, UnknownNumberClosesTheRealConnection) {
  Session s;
  s.Login();
  s.socket.Accept();
  // The number 6 is not a known message here: the test expects one support log entry, one close,
  // and the connection down.
  s.socket.Deliver(Bytes{6, 0, 0});
  s.conn.Poll();
  EXPECT_EQ(s.socket.closes, 1);
  EXPECT_FALSE(s.conn.IsConnected());
  EXPECT_EQ(s.w.support_log.size(), 1u);
}

TEST(Connection, DataWaitsInTheSocketWhileAMessageBoxIsOpen) {
  Session s;
  // The notice window stays open until pending_close is called.
  s.w.windows.keep_notices_open = true;
  s.Login();
  s.socket.Accept();
  s.socket.Deliver(Join({Msg(66).Str("Aviso"), Msg(127).Long(5)}));
  s.conn.Poll();
  s.socket.Deliver(Msg(127).Long(6));
  s.conn.Poll();
  // Nothing after the open notice is handled, not even the data delivered later.
  EXPECT_EQ(s.w.user.ExchangePointsValue, 0);
  s.w.windows.pending_close();
  s.conn.Poll();
  // Once the box closes, both waiting values are handled in order, and the last one, 6, is what
  // remains.
  EXPECT_EQ(s.w.user.ExchangePointsValue, 6);
}

TEST(Connection, PingIsSentOnceAndStoresItsTimeBeforeTheFlush) {
  Session s;
  s.Connected();
  s.conn.FlushOutgoing();
  s.socket.sent.clear();
  std::int64_t stored_at_write = -1;
  // Records PingSentAt at the instant the ping bytes are written.
  s.socket.on_write = [&] { stored_at_write = s.w.user.PingSentAt; };
  RequestPing(s.w.ctx);
  // A second request while a ping is outstanding writes nothing more.
  RequestPing(s.w.ctx);
  EXPECT_EQ(s.socket.sent, Written([](clsByteQueue& q) { msg::Ping(q); }));
  EXPECT_EQ(stored_at_write, 5000);
  EXPECT_EQ(s.w.user.PingSentAt, 5000);
}

TEST(Connection, TimerPingAbandonsAnOutstandingPingOnceTheCounterPassesTwo) {
  Session s;
  s.Connected();
  s.conn.TimerPing();  // counter 1, nothing outstanding
  s.conn.TimerPing();  // 2
  RequestPing(s.w.ctx);
  s.conn.TimerPing();  // 3 > 2: abandoned
  EXPECT_EQ(s.w.user.PingSentAt, 0);
  // Abandoning a ping also resets the tick counter to zero.
  EXPECT_EQ(s.conn.PingTickCounter(), 0);
  RequestPing(s.w.ctx);
  EXPECT_NE(s.w.user.PingSentAt, 0);
  s.conn.TimerPing();
  s.conn.TimerPing();
  EXPECT_NE(s.w.user.PingSentAt, 0);
  s.conn.TimerPing();
  EXPECT_EQ(s.w.user.PingSentAt, 0);
  // 40000 ticks pass INT16_MAX, yet the counter stops at that value rather than wrapping.
  for (int i = 0; i < 40000; ++i) s.conn.TimerPing();
  EXPECT_EQ(s.conn.PingTickCounter(), INT16_MAX);
}

TEST(Connection, PeerClosingResetsTheSession) {
  // Runs once with the character creation window open and once without it.
  for (bool creation : {false, true}) {
    SCOPED_TRACE(creation);
    Session s;
    s.w.windows.Open(WindowId::frmMain);
    if (creation) s.w.windows.Open(WindowId::frmCrearPersonaje);
    s.Connected();
    UserState& u = s.w.user;
    // Each field is set away from its default so the reset can be observed.
    u.MovementPaused = u.Meditating = true;
    u.NewCharClass = 2;
    u.EchoValues = {1, 2, 3};
    u.SkillValue[5] = 40;
    u.FreeSkillPoints = 3;
    u.AddCharEmail = "x@y";
    s.socket.PeerClose();
    s.conn.Poll();
    EXPECT_FALSE(u.MovementPaused);
    EXPECT_FALSE(u.Meditating);
    EXPECT_EQ(u.NewCharClass, 0);
    EXPECT_EQ(u.EchoValues[1], 0);
    EXPECT_EQ(u.SkillValue[5], 0);
    EXPECT_EQ(u.FreeSkillPoints, 0);
    EXPECT_EQ(u.AddCharEmail, "");
    EXPECT_TRUE(s.w.log.Has("second timer off"));
    EXPECT_FALSE(s.w.windows.IsOpen(WindowId::frmMain));
    // frmConnect opens only when no creation window was open; otherwise the creation window stays.
    EXPECT_EQ(s.w.windows.IsOpen(WindowId::frmConnect), !creation);
    EXPECT_EQ(s.w.windows.IsOpen(WindowId::frmCrearPersonaje), creation);
  }
}

TEST(Connection, SocketErrors) {
  Session s;
  s.Login();
  // The still-connecting code only shows the wait notice; the socket keeps connecting and is not
  // closed.
  s.socket.Fail(kStillConnectingCode, "WSAEWOULDBLOCK");
  s.conn.Poll();
  EXPECT_TRUE(s.w.log.Has("notice Por favor espere, intentando completar conexion."));
  EXPECT_TRUE(s.socket.IsConnecting());
  EXPECT_EQ(s.socket.closes, 0);
  // Any other error shows its text as a notice, opens frmConnect and closes the socket once.
  s.socket.Fail(10061, "Connection refused");
  s.conn.Poll();
  EXPECT_TRUE(s.w.log.Has("notice Connection refused"));
  EXPECT_TRUE(s.w.windows.IsOpen(WindowId::frmConnect));
  EXPECT_EQ(s.socket.closes, 1);
}

TEST(ServerStatusProbe, AnswersAndClosesItsConnection) {
  FakeClock clock{0};
  FakeSocket socket;
  ServerStatusProbe probe(socket, clock);
  probe.Activate("game.example", 7666);
  EXPECT_EQ(probe.Poll(), ServerStatusProbe::Status::Checking);
  socket.Accept();
  EXPECT_EQ(probe.Poll(), ServerStatusProbe::Status::Online);
  // After answering Online, the probe has closed its socket.
  EXPECT_FALSE(socket.IsConnected());

  probe.Activate("game.example", 7666);
  socket.Fail(10061, "refused");
  EXPECT_EQ(probe.Poll(), ServerStatusProbe::Status::Offline);

  // No answer within the time limit: offline, and the attempt is dropped.
  probe.Activate("game.example", 7666);
  // Advancing by the full time limit is enough to give up.
  clock.Advance(ServerStatusProbe::kTimeLimitMs);
  EXPECT_EQ(probe.Poll(), ServerStatusProbe::Status::Offline);
  EXPECT_FALSE(socket.IsConnecting());
  // Each of the three Activate calls connects once.
  EXPECT_EQ(socket.connects.size(), 3u);
}

// The real socket against a listener on loopback.
TEST(Connection, LoopbackRequestLeavesOnlyOnceWritableAndRepliesAreDispatched) {
  asio::io_context io;
  // Port 0 lets the system choose a free port, which the next line reads back.
  asio::ip::tcp::acceptor acceptor(io, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
  const std::uint16_t port = acceptor.local_endpoint().port();

  World w;
  auto socket = MakeAsioSocket();
  Connection conn(*socket, w.ctx);
  w.user.LoginState = LoginRequest::AccountLogin;
  w.user.AccountData = {"pepe", "", "", "secreto"};
  conn.Open("127.0.0.1", port);
  conn.SendLoginRequest();
  const Bytes expected = Written([](clsByteQueue& q) { msg::AccountLogin(q, "pepe", "secreto"); });
  // Before the connection completes, the whole request must stay pending.
  EXPECT_FALSE(socket->IsWritable());
  EXPECT_EQ(conn.PendingSendBytes(), expected.size());

  // One ten-second deadline bounds every wait loop below.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!conn.IsConnected() && std::chrono::steady_clock::now() < deadline) {
    conn.Poll();
    // Flushing on each pass must send nothing until the socket is connected.
    conn.FlushOutgoing();
  }
  ASSERT_TRUE(conn.IsConnected());
  conn.FlushOutgoing();
  EXPECT_EQ(conn.PendingSendBytes(), 0u);

  asio::ip::tcp::socket server(io);
  // The client's connection is already in the listener's queue, so accept returns it.
  acceptor.accept(server);
  Bytes got(expected.size());
  // Reads exactly the expected number of bytes, blocking until they arrive.
  asio::read(server, asio::buffer(got));
  EXPECT_EQ(got, expected);

  // 127 sets the exchange value and 138 stores a long in the EchoValues slot given by its byte.
  const Bytes reply = Join({Msg(127).Long(42), Msg(138).Byte(1).Long(7)});
  asio::write(server, asio::buffer(reply));
  while (w.user.EchoValues[1] != 7 && std::chrono::steady_clock::now() < deadline) conn.Poll();
  EXPECT_EQ(w.user.ExchangePointsValue, 42);
  EXPECT_EQ(w.user.EchoValues[1], 7);

  // A close from the server side must bring the client back to the connect window.
  server.close();
  while (conn.IsConnected() && std::chrono::steady_clock::now() < deadline) conn.Poll();
  EXPECT_FALSE(conn.IsConnected());
  EXPECT_FALSE(w.windows.IsOpen(WindowId::frmMain));
  EXPECT_TRUE(w.windows.IsOpen(WindowId::frmConnect));
}

}  // namespace
}  // namespace qv::net_test
