// The development server under abuse, run as a real process on loopback: a
// burst of wrong passwords must not stall other players, a server killed
// outright keeps what a player did up to its last save, connections that never
// log in are closed and too many from one address refused, and client text in
// the log cannot forge a line. Every server started here is ended and reaped
// by the test that started it, whatever the outcome.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/temp_dir.h"
#include "e2e/e2e_support.h"
#include "net/byte_queue.h"
#include "net/client_messages.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::vector<std::uint8_t> Message(const std::function<void(clsByteQueue&)>& write) {
  clsByteQueue q;
  write(q);
  return {q.Bytes().begin(), q.Bytes().end()};
}

// A bare TCP client: bytes out, bytes in, and whether the server hung up.
class RawClient {
 public:
  explicit RawClient(std::uint16_t port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
  }
  ~RawClient() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool Connected() const { return connected_; }
  bool Closed() const { return closed_; }
  bool Send(const std::vector<std::uint8_t>& bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
      const ssize_t n = ::send(fd_, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
      if (n <= 0) return false;
      at += static_cast<std::size_t>(n);
    }
    return true;
  }
  // Reads until `done` holds for what arrived, the server hangs up or the
  // limit passes.
  bool ReadUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 20s) {
    const auto until = Clock::now() + limit;
    while (!done() && !closed_) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
      if (left <= 0) break;
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
      std::uint8_t buffer[65536];
      const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
      if (n <= 0) {
        closed_ = true;
        break;
      }
      in.insert(in.end(), buffer, buffer + n);
    }
    return done();
  }
  bool WaitClosed(std::chrono::milliseconds limit) {
    ReadUntil([] { return false; }, limit);
    return closed_;
  }
  // One ping answered; the time it took, or nothing.
  std::optional<std::chrono::milliseconds> PingTime() {
    in.clear();
    const auto sent = Clock::now();
    if (!Send(Message([](clsByteQueue& q) { msg::Ping(q); }))) return std::nullopt;
    if (!ReadUntil([this] { return !in.empty(); })) return std::nullopt;
    if (in != std::vector<std::uint8_t>{99}) return std::nullopt;
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent);
  }

  std::vector<std::uint8_t> in;

 private:
  bool connected_ = false;
  bool closed_ = false;
  int fd_ = -1;
};

// One demo kit for the suite; each test has its own server, database and log.
class DevServerFaults : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    data_ = std::make_unique<TempDir>();
    const fs::path generator = DemoDataProgram();
    ASSERT_TRUE(fs::exists(generator)) << generator;
    ChildProcess gen(generator, {(data_->path() / "data").string()},
                           {data_->path() / "gen.out", data_->path() / "gen.err", {}, {}});
    ASSERT_TRUE(gen.Wait(120s).has_value()) << ReadText(data_->path() / "gen.err");
  }
  static void TearDownTestSuite() { data_.reset(); }

  fs::path Db() const { return scratch_.path() / "accounts.db"; }
  fs::path Log() const { return scratch_.path() / "server.log"; }

  // Starts a server on the test's database and log; its port, or 0.
  std::uint16_t StartServer(const std::vector<std::string>& extra = {}) {
    const fs::path out = scratch_.path() / ("server" + std::to_string(++starts_) + ".out");
    std::vector<std::string> args{"--data-dir", (data_->path() / "data").string(), "--db", Db().string(),
                                  "--log", Log().string(), "--verbose"};
    args.insert(args.end(), extra.begin(), extra.end());
    server_ = std::make_unique<DevServerProcess>(args,
                                                       ChildOptions{out, scratch_.path() / "server.err", {}, {}});
    return server_->Port();
  }
  bool LogShows(const std::string& text, std::chrono::milliseconds limit = 20s) const {
    return WaitFor([&] { return ReadText(Log()).find(text) != std::string::npos; }, limit);
  }
  std::string Diagnostics() const { return ReadText(Log()) + ReadText(scratch_.path() / "server.err"); }

  // Makes the account (and logs in to it on the connection used).
  static bool CreateAccount(RawClient& c, const std::string& name, const std::string& password) {
    c.in.clear();
    return c.Send(Message([&](clsByteQueue& q) { msg::AccountCreate(q, name, password, "1234", name + "@x"); })) &&
           c.ReadUntil([&] { return !c.in.empty(); });
  }

  // The real client logged in with --login (headless unless told), playing
  // nothing; its standard error goes to `name`.err.
  std::unique_ptr<ChildProcess> StartLoginClient(const std::string& name, std::uint16_t port, const std::string& account,
                                          const std::string& password, const std::string& character,
                                          bool headless = true, int seconds = 120,
                                          const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args{"--data-dir", (data_->path() / "data").string(), "--host", "127.0.0.1", "--port",
                                  std::to_string(port), "--login", account, "--character", character,
                                  "--seconds", std::to_string(seconds)};
    args.insert(args.end(), extra.begin(), extra.end());
    if (headless) args.insert(args.begin(), "--headless");
    return std::make_unique<ChildProcess>(
        BuildDir() / "quorvane", args,
        ChildOptions{scratch_.path() / (name + ".out"), scratch_.path() / (name + ".err"),
                           {"QUORVANE_PASSWORD=" + password, "XDG_CONFIG_HOME=" + (scratch_.path() / "config").string()},
                           {}});
  }
  // Waits for the child to end by itself: its status, or nothing.
  static std::optional<int> EndStatus(ChildProcess& child, std::chrono::milliseconds limit = 30s) {
    return child.Wait(limit);
  }

  static std::unique_ptr<TempDir> data_;
  TempDir scratch_;
  std::unique_ptr<DevServerProcess> server_;
  int starts_ = 0;
};

std::unique_ptr<TempDir> DevServerFaults::data_;

// Wrong passwords sent in bursts on several connections, while another
// logged-in player pings: every ping is answered promptly (the hashing runs
// off the network thread, and the throttle makes the guessers wait, not the
// server). The bound only proves the server is not frozen for seconds.
TEST_F(DevServerFaults, PasswordBurstDoesNotStallOtherPlayers) {
  const std::uint16_t port = StartServer();
  ASSERT_NE(port, 0) << Diagnostics();
  RawClient player(port);
  ASSERT_TRUE(player.Connected());
  ASSERT_TRUE(CreateAccount(player, "jugador", "clave123")) << Diagnostics();

  std::vector<std::unique_ptr<RawClient>> guessers;
  for (int g = 0; g < 4; ++g) {
    std::vector<std::uint8_t> burst;
    for (int i = 0; i < 50; ++i) {
      const auto one = Message([&](clsByteQueue& q) {
        msg::AccountLogin(q, g % 2 ? "jugador" : "nadie" + std::to_string(i), "mala" + std::to_string(i));
      });
      burst.insert(burst.end(), one.begin(), one.end());
    }
    guessers.push_back(std::make_unique<RawClient>(port));
    ASSERT_TRUE(guessers.back()->Connected());
    ASSERT_TRUE(guessers.back()->Send(burst));
  }
  ASSERT_TRUE(LogShows("login refused")) << Diagnostics();

  std::chrono::milliseconds worst{0};
  for (int i = 0; i < 30; ++i) {
    const auto took = player.PingTime();
    ASSERT_TRUE(took.has_value()) << "ping " << i << "\n" << Diagnostics();
    worst = std::max(worst, *took);
  }
  EXPECT_LT(worst, 1500ms) << "a ping waited behind the password checks";

  // The guessers are still being answered, slowly, one refusal at a time,
  // all in the same words whether the account exists or not.
  for (auto& g : guessers) {
    ASSERT_TRUE(g->ReadUntil([&] { return g->in.size() > 2; })) << Diagnostics();
    EXPECT_FALSE(g->Closed());
  }
  EXPECT_EQ(guessers[0]->in.size() > 2 ? std::vector<std::uint8_t>(guessers[0]->in.begin(), guessers[0]->in.begin() + 3)
                                       : std::vector<std::uint8_t>{},
            std::vector<std::uint8_t>(guessers[1]->in.begin(), guessers[1]->in.begin() + 3));
  const std::string log = ReadText(Log());
  EXPECT_EQ(log.find("mala"), std::string::npos) << "passwords never reach the log";
}

// SIGKILL with a player in the world: no goodbye, no save on leaving. The
// periodic save must already hold where the player walked.
TEST_F(DevServerFaults, KilledServerKeepsWhatThePlayerDidUpToTheLastSave) {
  std::uint16_t port = StartServer();
  ASSERT_NE(port, 0) << Diagnostics();
  {
    RawClient setup(port);
    ASSERT_TRUE(CreateAccount(setup, "andante", "clave123")) << Diagnostics();
  }
  RawClient player(port);
  player.Send(Message([](clsByteQueue& q) { msg::AccountCreateChar(q, "andante", "clave123", "Paseante", 1, 1, 1); }));
  ASSERT_TRUE(LogShows("Paseante enters map 1 at ")) << Diagnostics();
  const std::string log = ReadText(Log());
  int x = 0, y = 0;
  ASSERT_EQ(std::sscanf(log.c_str() + log.find("Paseante enters map 1 at ") + 25, "%d,%d", &x, &y), 2);
  // The demo map is open ground for a few tiles north of its start.
  for (int i = 0; i < 2; ++i) player.Send(Message([](clsByteQueue& q) { msg::Walk(q, 1); }));
  const std::string where = std::to_string(x) + "," + std::to_string(y - 2);
  ASSERT_TRUE(LogShows("saved Paseante at 1 " + where)) << Diagnostics();

  server_->Kill();
  port = StartServer();
  ASSERT_NE(port, 0) << Diagnostics();
  RawClient again(port);
  again.Send(Message([](clsByteQueue& q) { msg::AccountLoginChar(q, "andante", "clave123", "Paseante"); }));
  ASSERT_TRUE(LogShows("Paseante enters map 1 at " + where + " ")) << Diagnostics();
}

// Connections that never log in are closed after the time limit; one that
// logged in stays; one more than the per-address cap is refused at once.
TEST_F(DevServerFaults, IdleConnectionsAreClosedAndTooManyAreRefused) {
  const std::uint16_t port = StartServer({"--login-timeout", "1", "--max-per-address", "4"});
  ASSERT_NE(port, 0) << Diagnostics();
  RawClient logged(port);
  ASSERT_TRUE(CreateAccount(logged, "paciente", "clave123")) << Diagnostics();
  std::vector<std::unique_ptr<RawClient>> idle;
  for (int i = 0; i < 3; ++i) idle.push_back(std::make_unique<RawClient>(port));
  ASSERT_TRUE(LogShows("[4 ")) << Diagnostics();  // the third idle one is in
  RawClient extra(port);
  EXPECT_TRUE(extra.WaitClosed(10s)) << "over the cap of four from one address";
  EXPECT_TRUE(LogShows("refused a connection from 127.0.0.1: 4 open from that address")) << Diagnostics();

  for (auto& c : idle) EXPECT_TRUE(c->WaitClosed(20s)) << Diagnostics();
  EXPECT_TRUE(LogShows("no login within 1 s")) << Diagnostics();
  EXPECT_TRUE(logged.PingTime().has_value()) << "the logged-in connection is kept";
  RawClient after(port);
  EXPECT_TRUE(after.PingTime().has_value()) << "room again once the idle ones went";
}

// A character made once through the account requests, left in the database.
bool MakeCharacter(RawClient& c, const std::string& account, const std::string& name) {
  c.in.clear();
  return c.Send(Message([&](clsByteQueue& q) { msg::AccountCreate(q, account, "clave123", "1234", account + "@x"); })) &&
         c.ReadUntil([&] { return !c.in.empty(); }) &&
         c.Send(Message([&](clsByteQueue& q) { msg::AccountCreateChar(q, account, "clave123", name, 1, 1, 1); })) &&
         c.Send(Message([](clsByteQueue& q) { msg::QuitGame(q); })) && c.WaitClosed(20s);
}

// One player shouting the longest lines the wire carries, as fast as his
// socket takes them, beside a real client: the flooder is slowed, then
// dropped; the bystander's client stays connected and in the world until
// its own time is up, hearing the flood's first lines cut and a later
// player's line.
TEST_F(DevServerFaults, AShoutFloodDropsTheFlooderAndNotARealBystander) {
  const std::uint16_t port = StartServer();
  ASSERT_NE(port, 0) << Diagnostics();
  {
    RawClient setup(port);
    ASSERT_TRUE(MakeCharacter(setup, "oyente", "Oyente")) << Diagnostics();
  }
  const std::size_t mark = ReadText(Log()).size();
  const fs::path dump = scratch_.path() / "bystander.json";
  auto bystander = StartLoginClient("bystander", port, "oyente", "clave123", "Oyente", true, 30,
                                    {"--dump", dump.string()});
  ASSERT_TRUE(WaitFor([&] { return ReadText(Log()).find("Oyente enters map 1", mark) != std::string::npos; }, 60s))
      << Diagnostics() << ReadText(scratch_.path() / "bystander.err");

  RawClient flooder(port);
  ASSERT_TRUE(CreateAccount(flooder, "ruidoso", "clave123")) << Diagnostics();
  flooder.Send(Message([](clsByteQueue& q) { msg::AccountCreateChar(q, "ruidoso", "clave123", "Ruidoso", 1, 1, 1); }));
  ASSERT_TRUE(LogShows("Ruidoso enters map 1 at ")) << Diagnostics();
  std::vector<std::uint8_t> burst;
  for (int i = 0; i < 300; ++i) {
    const auto one = Message([](clsByteQueue& q) {
      q.SetCapacity(0x10000);
      msg::Shout(q, std::string(32767, 'A'));
    });
    burst.insert(burst.end(), one.begin(), one.end());
  }
  flooder.Send(burst);  // cut short when the server hangs up
  EXPECT_TRUE(flooder.WaitClosed(30s)) << Diagnostics();
  ASSERT_TRUE(LogShows("flooding the chat")) << Diagnostics();

  RawClient witness(port);
  ASSERT_TRUE(CreateAccount(witness, "testigo", "clave123")) << Diagnostics();
  witness.Send(Message([](clsByteQueue& q) { msg::AccountCreateChar(q, "testigo", "clave123", "Testigo", 1, 1, 1); }));
  ASSERT_TRUE(LogShows("Testigo enters map 1 at ")) << Diagnostics();
  witness.Send(Message([](clsByteQueue& q) { msg::Say(q, "sigo aqui"); }));

  const std::optional<int> status = EndStatus(*bystander, 90s);
  const std::string err = ReadText(scratch_.path() / "bystander.err");
  ASSERT_TRUE(status.has_value()) << err;
  EXPECT_EQ(*status, 0) << "the bystander's client ran its time out\n" << err << Diagnostics();
  const std::string seen = ReadText(dump);
  EXPECT_NE(seen.find("Testigo: sigo aqui"), std::string::npos) << seen.substr(0, 4000);
  EXPECT_NE(seen.find("Ruidoso: " + std::string(160, 'A') + "\""), std::string::npos) << "a shout, cut";
  EXPECT_EQ(ReadText(Log()).find("not reading; closing"), std::string::npos) << Diagnostics();
}

// The connection cap filled by connections that ping every second and never
// log in: a real client still logs in and enters, the oldest pinger making
// room.
TEST_F(DevServerFaults, PingingConnectionsAtTheCapDoNotKeepARealLoginOut) {
  const std::uint16_t port = StartServer({"--max-connections", "8"});
  ASSERT_NE(port, 0) << Diagnostics();
  {
    RawClient setup(port);
    ASSERT_TRUE(MakeCharacter(setup, "puntual", "Puntual")) << Diagnostics();
  }
  std::vector<std::unique_ptr<RawClient>> pingers;
  for (int i = 0; i < 8; ++i) {
    pingers.push_back(std::make_unique<RawClient>(port));
    ASSERT_TRUE(pingers.back()->PingTime().has_value()) << i << "\n" << Diagnostics();
  }
  const std::size_t mark = ReadText(Log()).size();
  auto client = StartLoginClient("punctual", port, "puntual", "clave123", "Puntual");
  bool entered = false;
  for (int round = 0; round < 60 && !entered; ++round) {
    // The pingers keep pinging, one ping each a round, while the client logs in.
    for (auto& p : pingers)
      if (!p->Closed()) p->PingTime();
    entered = WaitFor([&] { return ReadText(Log()).find("Puntual enters map 1", mark) != std::string::npos; }, 1s);
  }
  EXPECT_TRUE(entered) << Diagnostics() << ReadText(scratch_.path() / "punctual.err");
  EXPECT_TRUE(LogShows("not logged in; closed to make room at the connection cap")) << Diagnostics();
}

// An account name with CR LF cannot forge a log line; the log and the
// database are the owner's alone.
TEST_F(DevServerFaults, ClientTextInTheLogIsEscapedAndItsFilesArePrivate) {
  const std::uint16_t port = StartServer();
  ASSERT_NE(port, 0) << Diagnostics();
  RawClient c(port);
  c.Send(Message([](clsByteQueue& q) {
    msg::AccountLogin(q, "x\r\n12:00:00 [9 127.0.0.1:1] logged in to account admin", "mala");
  }));
  ASSERT_TRUE(c.ReadUntil([&] { return !c.in.empty(); })) << Diagnostics();
  ASSERT_TRUE(LogShows("login refused: no account x\\x0d\\x0a12:00:00")) << Diagnostics();
  const std::string log = ReadText(Log());
  EXPECT_EQ(log.find('\r'), std::string::npos);
  EXPECT_EQ(log.find("\n12:00:00 [9"), std::string::npos) << log;
  for (const fs::path& file : {Log(), Db()}) {
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0) << file;
    EXPECT_EQ(st.st_mode & 0777, 0600u) << file;
  }
}

// A --login the server refuses ends the client at once with the server's
// text on standard error, in UTF-8, windowed or not.
TEST_F(DevServerFaults, RefusedLoginEndsTheClientWithTheServersText) {
  const std::uint16_t port = StartServer();
  ASSERT_NE(port, 0) << Diagnostics();
  {
    RawClient setup(port);
    ASSERT_TRUE(CreateAccount(setup, "rechazo", "clave123")) << Diagnostics();
  }
  struct Case {
    const char* name;
    const char* password;
    const char* character;
    bool headless;
    const char* text;  // UTF-8
  };
  const Case cases[] = {
      {"wrong_password", "equivocada", "Nadie", true, "Cuenta o contrase\xC3\xB1" "a incorrecta."},
      {"wrong_password_windowed", "equivocada", "Nadie", false, "Cuenta o contrase\xC3\xB1" "a incorrecta."},
      {"unknown_character", "clave123", "Nadie", true, "El personaje no existe en esta cuenta."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto client = StartLoginClient(c.name, port, "rechazo", c.password, c.character, c.headless);
    const std::optional<int> status = EndStatus(*client);
    const std::string err = ReadText(scratch_.path() / (std::string(c.name) + ".err"));
    ASSERT_TRUE(status.has_value()) << "still running; stderr: " << err;
    EXPECT_EQ(*status, 6) << err;
    EXPECT_NE(err.find(c.text), std::string::npos) << err;
  }
}

// A headless client in the world whose server goes away says so and ends
// with a non-zero status instead of waiting at a connect window nobody sees.
TEST_F(DevServerFaults, HeadlessClientEndsWhenItsServerDies) {
  const std::uint16_t port = StartServer();
  ASSERT_NE(port, 0) << Diagnostics();
  {
    RawClient setup(port);
    ASSERT_TRUE(CreateAccount(setup, "huerfano", "clave123")) << Diagnostics();
    setup.Send(Message([](clsByteQueue& q) { msg::AccountCreateChar(q, "huerfano", "clave123", "Solitario", 1, 1, 1); }));
    ASSERT_TRUE(LogShows("Solitario enters map 1 at ")) << Diagnostics();
    setup.Send(Message([](clsByteQueue& q) { msg::QuitGame(q); }));
    ASSERT_TRUE(setup.WaitClosed(20s)) << Diagnostics();
  }
  // The server logs the entry before its answer has left, so the client is
  // in the world only once its own trace shows LoggedIn.
  const std::filesystem::path trace = data_->path() / "data" / "Traza_Red.log";
  const std::size_t traced_before = ReadText(trace).size();
  auto client = StartLoginClient("orphan", port, "huerfano", "clave123", "Solitario", true, 120, {"--trace", "net"});
  ASSERT_TRUE(WaitFor([&] { return ReadText(trace).find("LoggedIn", traced_before) != std::string::npos; }, 30s))
      << Diagnostics() << ReadText(scratch_.path() / "orphan.err");
  server_->Kill();
  const std::optional<int> status = EndStatus(*client);
  const std::string err = ReadText(scratch_.path() / "orphan.err");
  ASSERT_TRUE(status.has_value()) << "still running; stderr: " << err;
  EXPECT_EQ(*status, 7) << err;
  EXPECT_NE(err.find("Se perdi\xC3\xB3 la conexi\xC3\xB3n con el servidor."), std::string::npos) << err;
}

}  // namespace
}  // namespace qv::test
