// The network trace: a short session traced to the client folder's trace file
// shows every message in and out by name with its fields, and never a
// password or a PIN.
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "net/client_messages.h"
#include "net/connection.h"
#include "net/net_trace.h"
#include "net/server_messages.h"
#include "net_fixture.h"

namespace qv::net_test {
namespace {

using F = ServerField;

// A socket that is connected at once and hands over what the test delivers.
class LoopSocket final : public GameSocket {
 public:
  // Connect ignores host and port and reports the socket connected at once, so Connection::Open
  // succeeds without any network.
  void Connect(std::string_view, std::uint16_t) override { connected = true; }
  bool IsConnected() const override { return connected; }
  bool IsWritable() const override { return connected; }
  bool IsConnecting() const override { return false; }
  // Every byte handed to Write counts as written and is then dropped: what the client sends is
  // seen only in the trace file, never by a peer.
  std::size_t Write(std::span<const std::uint8_t> bytes) override { return bytes.size(); }
  // Read takes at most out.size() bytes from the front of inbound and erases them, so a delivery
  // larger than the caller's buffer is handed out over several calls; with nothing queued it
  // returns 0.
  std::size_t Read(std::span<std::uint8_t> out) override {
    const std::size_t n = std::min(out.size(), inbound.size());
    std::copy_n(inbound.begin(), n, out.begin());
    inbound.erase(inbound.begin(), inbound.begin() + static_cast<std::ptrdiff_t>(n));
    return n;
  }
  void Close() override { connected = false; }
  // One DataArrived event per Deliver: pending is cleared here, so a second Poll with no new
  // delivery yields nullopt.
  std::optional<SocketEvent> Poll() override {
    if (!pending) return std::nullopt;
    pending = false;
    return SocketEvent{SocketEventKind::DataArrived, 0, {}};
  }
  // The connection only learns of these bytes on its next Poll, which sees pending and then reads
  // them through Read.
  void Deliver(const Bytes& bytes) {
    inbound.insert(inbound.end(), bytes.begin(), bytes.end());
    pending = true;
  }
  bool connected = false;
  bool pending = false;
  std::deque<std::uint8_t> inbound;
};

// Read in binary mode so the "\r\n" line ends the expectations search for reach the comparison
// unchanged.
std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream os;
  os << in.rdbuf();
  return os.str();
}

TEST(NetTrace, SessionShowsNamesAndFieldsButNeverASecret) {
  const std::string password = "Clave-Muy-Secreta";
  const std::string pin = "98761";
  World w;
  // Tracing starts before the Connection exists, so the login message sent on Open is traced too.
  StartNetTrace(w.folder);
  {
    // The socket and connection live in this block, so both are destroyed before StopNetTrace
    // runs.
    LoopSocket socket;
    Connection conn(socket, w.ctx);
    // With AccountCreate as the login state, SendLoginRequest queues the account-creation message,
    // whose PIN and password fields must show as *** in the trace.
    w.user.LoginState = LoginRequest::AccountCreate;
    w.user.AccountData = {"pepe", "pepe@mail", pin, password};
    conn.Open("game.example", 7666);
    conn.SendLoginRequest();
    // Both arguments are the password, so the single search for it below covers both masked
    // fields.
    msg::ChangePassword(*w.ctx.outgoing, password, password);
    msg::Say(*w.ctx.outgoing, "hola a todos");
    // Flushing hands the queue to the socket's Write; that is the point where the C>S lines are
    // written.
    conn.FlushOutgoing();

    // Only the first of the eight rows is filled; the trace line checked below shows that row's
    // fields.
    std::array<server::AccountCharacterRow, 8> rows{};
    rows[0] = {"Ana", 2, 5, 1};
    Bytes stream = server::AccountCharacterList(rows);
    // All three server messages go into one delivery, so a single Poll must dispatch them back to
    // back.
    for (const Bytes& m : {server::ConsoleLine("Bienvenido", 3),
                           server::Message(ServerMessage::MarketPrice, {F::Boolean(false), F::Long(1500), F::Long(7)})}) {
      stream.insert(stream.end(), m.begin(), m.end());
    }
    socket.Deliver(stream);
    // Poll picks up the DataArrived event, reads the bytes and dispatches them; the next check
    // proves nothing was left half-read.
    conn.Poll();
    EXPECT_EQ(w.incoming.Length(), 0);
  }
  StopNetTrace();

  const std::string trace = ReadAll(w.folder.Resolve(kNetTraceFile));
  // Each expectation starts with a space so it matches after whatever prefix the trace writes
  // before a line, and ends in "\r\n" so no field may follow.
  EXPECT_NE(trace.find(" C>S AccountCreate(123) 0 5 1 \"Create$Account\" \"pepe\" *** *** \"pepe@mail\"\r\n"),
            std::string::npos)
      << trace;
  EXPECT_NE(trace.find(" C>S ChangePassword(130) *** ***\r\n"), std::string::npos) << trace;
  EXPECT_NE(trace.find(" C>S Say(15) \"hola a todos\"\r\n"), std::string::npos) << trace;
  EXPECT_NE(trace.find(" S>C AccountCharacterList(139) name=\"Ana\" kept=0 class=2 level=5 race=1 name=\"0\""),
            std::string::npos)
      << trace;
  EXPECT_NE(trace.find(" S>C ConsoleLine(35) text=\"Bienvenido\" style=3\r\n"), std::string::npos) << trace;
  EXPECT_NE(trace.find(" S>C MarketPrice(134) exchange_only=0 gold=1500 coins=7\r\n"), std::string::npos) << trace;
  EXPECT_EQ(trace.find(password), std::string::npos);
  EXPECT_EQ(trace.find(pin), std::string::npos);
  // The support log is for errors: the trace adds nothing to it.
  EXPECT_TRUE(w.support_log.empty());
  // Names and what was said are the player's: the file is his alone.
  EXPECT_EQ(std::filesystem::status(w.folder.Resolve(kNetTraceFile)).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// This expects tracing to be off when the test starts; the session test above ends with
// StopNetTrace.
TEST(NetTrace, OffUnlessAskedFor) {
  EXPECT_FALSE(NetTraceOn());
  World w;
  w.incoming.WriteBlock(server::ConsoleLine("x", 0));
  HandleIncomingData(w.ctx);
  EXPECT_FALSE(std::filesystem::exists(w.folder.Resolve(kNetTraceFile)));
}

// Only a whole comma-separated area name asks for the trace: "network" is not "net", and an empty
// request asks for nothing.
TEST(NetTrace, AskedForByArea) {
  EXPECT_TRUE(TraceRequestsNet("net"));
  EXPECT_TRUE(TraceRequestsNet("ui,net"));
  EXPECT_FALSE(TraceRequestsNet(""));
  EXPECT_FALSE(TraceRequestsNet("network"));

}

}  // namespace
}  // namespace qv::net_test
