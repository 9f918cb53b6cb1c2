// quorvane-loadbots: drives N protocol bots against a development server and
// reports, for each N, the steps per second the server handled and the
// server's CPU time per step.
//
// Every bot logs in through the real account requests (its account and
// character are made the first time and reused afterwards), walks to its box
// in the load world (load_world.h), and then steps once per interval inside
// the box, each step followed by a ping so the bot knows the server has
// handled it; now and then it speaks. Bots log in fifty at a time, and each
// fifty leaves the hub before the next comes, since new characters all appear
// at one spot and a crowd of hundreds there hardly moves. The server's CPU
// comes from /proc/PID/task/*/schedstat (nanoseconds), read at the start and
// end of each measured window.
#include <asio.hpp>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "load_world.h"
#include "net/byte_queue.h"
#include "net/client_messages.h"
#include "net/server_message_table.h"

// Passed to posix_spawn so the server inherits this program's environment.
extern char** environ;

namespace qv::loadbots {
namespace {

namespace fs = std::filesystem;
using asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Every bot account uses this password, so later runs can log back into accounts made earlier.
constexpr const char* kPassword = "carga-clave";
// Consecutive bot numbers share an account in groups of this size.
constexpr int kCharactersPerAccount = 8;

const char* kUsage =
    "Usage: quorvane-loadbots [options]\n"
    "  --server PATH        development server to start (default: ../devserver/quorvane-devserver\n"
    "                       next to this program); it runs on a throwaway database in --state\n"
    "  --connect HOST:PORT  use a server already running instead (its world must be the load\n"
    "  --pid PID            world this tool writes into --state/world); PID for its CPU time\n"
    "  --state DIR          world, database and server log, kept between runs so accounts\n"
    "                       and characters are made once (default ./loadbots-state)\n"
    "  --counts LIST        numbers of bots, ascending (default 10,50,100,200,500)\n"
    "  --seconds S          length of one measured window (default 5)\n"
    "  --repeat R           measured windows per number of bots (default 3)\n"
    "  --interval MS        time between one bot's steps (default 200)\n"
    "  --say-every K        a bot speaks after every K-th step (default 20; 0: never)\n";

// Port 0 means no --connect was given, so Run starts its own server; pid 0 leaves the CPU column
// empty.
struct Options {
  fs::path server, state = "loadbots-state";
  std::string host = "127.0.0.1";
  std::uint16_t port = 0;
  pid_t pid = 0;
  std::vector<int> counts{10, 50, 100, 200, 500};
  double seconds = 5;
  int repeat = 3;
  int interval_ms = 200;
  int say_every = 20;
};

// Example: bot 17 uses account "carga002".
std::string AccountOf(int bot) {
  char name[16];
  std::snprintf(name, sizeof name, "carga%03d", bot / kCharactersPerAccount);
  return name;
}
// Example: bot 17 is the character "Bot0017".
std::string NameOf(int bot) {
  char name[16];
  std::snprintf(name, sizeof name, "Bot%04d", bot);
  return name;
}

// CPU time of every thread of the process, in nanoseconds.
std::optional<std::int64_t> ProcessCpuNs(pid_t pid) {
  std::error_code ec;
  std::int64_t total = 0;
  bool any = false;
  // The error_code form makes a missing process end the loop instead of throwing; only the first
  // number of each thread's schedstat is summed.
  for (const auto& task : fs::directory_iterator(fs::path("/proc") / std::to_string(pid) / "task", ec)) {
    std::ifstream in(task.path() / "schedstat");
    std::int64_t ns = 0;
    // A thread that ended between listing and reading gives no number and is skipped.
    if (in >> ns) {
      total += ns;
      any = true;
    }
  }
  // No value when the task folder cannot be read or no thread gave a number.
  if (ec || !any) return std::nullopt;
  return total;
}

class Bot;

// Shared by all bots and only ever increased; Run copies it before each window and subtracts.
// `refused` counts position corrections received while a step awaited its answer.
struct Totals {
  std::uint64_t steps = 0, refused = 0, bytes_in = 0;
  int in_world = 0, placed = 0, failed = 0;
};

// One connection: connect, log in (creating the character when asked), then step. Each async
// handler holds a shared_ptr to the bot, so it lives until its last handler runs; everything runs
// on the one io thread, so no locking is needed.
class Bot : public std::enable_shared_from_this<Bot> {
 public:
  // The generator is seeded from the bot number, so a bot walks the same way on every run.
  Bot(asio::io_context& io, int number, Totals& totals, const Options& o)
      : socket_(io), number_(number), home_(HomeOf(number)), totals_(totals), options_(o),
        rng_(static_cast<std::uint32_t>(number) * 7919u + 1) {}

  void Start(const tcp::endpoint& where) {
    socket_.async_connect(where, [self = shared_from_this()](const asio::error_code& ec) {
      if (ec) return self->Fail("connect: " + ec.message());
      self->socket_.set_option(tcp::no_delay(true));
      // Reading begins before the login request is queued.
      self->Read();
      self->Write([&](clsByteQueue& q) {
        msg::AccountLoginChar(q, AccountOf(self->number_), kPassword, NameOf(self->number_));
      });
    });
  }
  // Steps when it is due and the last step has been answered.
  void Drive(Clock::time_point now) {
    // At most one step is ever unanswered.
    if (!in_world_ || failed_ || awaiting_ || now < next_step_) return;
    // The next due time advances from the previous due time, not from now, so the rate stays
    // steady, but it never lags more than a second. Example, 200 ms interval: stalled until t =
    // 5000 ms, the next due time becomes 4000, so about five quick steps catch up instead of
    // twenty-five.
    next_step_ = std::max(next_step_ + std::chrono::milliseconds(options_.interval_ms), now - 1s);
    const int heading = ChooseHeading();
    // Heading 1 is north (y - 1), 2 east, 3 south, 4 west.
    const int dx = heading == 2 ? 1 : heading == 4 ? -1 : 0, dy = heading == 3 ? 1 : heading == 1 ? -1 : 0;
    // The bot assumes the step succeeded; an OwnPosition from the server overrides this.
    x_ += dx;
    y_ += dy;
    awaiting_ = true;
    ++steps_sent_;
    // With say_every 20, steps 20, 40, 60 and so on carry a Say.
    const bool say = options_.say_every > 0 && steps_sent_ % options_.say_every == 0;
    // Walk, Say and Ping go out in one buffer.
    Write([&](clsByteQueue& q) {
      msg::Walk(q, static_cast<msg::Byte>(heading));
      if (say) msg::Say(q, "hola a todos");
      msg::Ping(q);
    });
  }
  bool Placed() const { return placed_; }
  // A failed bot counts as out of the hub, so waiting for an empty hub never waits on it.
  bool InHub() const { return in_world_ && !failed_ && map_ == kHubMap; }
  bool Failed() const { return failed_; }
  // `closing_` is set before the close, so the handlers that then complete with errors record no
  // failure.
  void Close() {
    closing_ = true;
    asio::error_code ignored;
    socket_.close(ignored);
  }

 private:
  // Counts a bot at most once in `totals_.failed`.
  void Fail(const std::string& why) {
    if (failed_) return;
    failed_ = true;
    ++totals_.failed;
    std::fprintf(stderr, "quorvane-loadbots: bot %d (%s): %s\n", number_, NameOf(number_).c_str(), why.c_str());
    Close();
  }

  template <class F>
  void Write(F&& write) {
    // Messages are encoded into a fresh queue and appended to `pending_`.
    clsByteQueue q;
    write(q);
    pending_.insert(pending_.end(), q.Bytes().begin(), q.Bytes().end());
    Flush();
  }
  // One async_write at a time: bytes queued meanwhile stay in `pending_` and go out in the next
  // write, started from the completion handler. The swap keeps the bytes being sent in
  // `inflight_`, which nothing touches until the write finishes.
  void Flush() {
    if (writing_ || pending_.empty() || failed_) return;
    writing_ = true;
    inflight_.swap(pending_);
    pending_.clear();
    asio::async_write(socket_, asio::buffer(inflight_), [self = shared_from_this()](const asio::error_code& ec, std::size_t) {
      self->writing_ = false;
      self->inflight_.clear();
      // A write error after Close is expected and ignored.
      if (ec) return self->closing_ ? void() : self->Fail("write: " + ec.message());
      self->Flush();
    });
  }
  // One read at a time, rearmed after each chunk; bytes are appended to `in_` because a message
  // can span reads.
  void Read() {
    socket_.async_read_some(asio::buffer(buffer_), [self = shared_from_this()](const asio::error_code& ec, std::size_t n) {
      if (self->failed_ || self->closing_) return;
      if (ec) return self->Fail("connection ended: " + ec.message());
      self->totals_.bytes_in += n;
      self->in_.insert(self->in_.end(), self->buffer_.begin(), self->buffer_.begin() + static_cast<std::ptrdiff_t>(n));
      self->HandleInput();
      if (!self->failed_) self->Read();
    });
  }
  void HandleInput() {
    std::size_t used = 0;
    while (used < in_.size() && !failed_) {
      // Decodes whole messages from the unconsumed part; an incomplete tail stays in `in_` for the
      // next read.
      auto m = DecodeServerMessage(std::span(in_).subspan(used));
      if (m.status == ServerDecodeStatus::Incomplete) break;
      // The failure names the first byte of the message that did not decode.
      if (m.status != ServerDecodeStatus::Ok) return Fail("undecodable message " + std::to_string(in_[used]));
      used += m.size;
      Handle(static_cast<ServerMessage>(m.row->number), m.fields);
    }
    // Only consumed bytes are removed.
    in_.erase(in_.begin(), in_.begin() + static_cast<std::ptrdiff_t>(used));
  }
  void Handle(ServerMessage id, const std::vector<ServerField>& f) {
    switch (id) {
      case ServerMessage::LoggedIn:
        in_world_ = true;
        ++totals_.in_world;
        // Makes the first Drive after login step at once.
        next_step_ = Clock::now();
        return;
      case ServerMessage::ErrorNotice:
        // The first notice before login is taken to mean the character is missing and is answered
        // with a create request. `creating_` makes any later notice fail the bot, so refusals
        // cannot loop.
        if (!in_world_ && !creating_) {
          // Not made yet (or the account is missing, which the next answer says).
          creating_ = true;
          return Write([&](clsByteQueue& q) {
            msg::AccountCreateChar(q, AccountOf(number_), kPassword, NameOf(number_), 1, 1, 1);
          });
        }
        return Fail("server refused: " + f[0].text);
      case ServerMessage::MapChange: map_ = f[0].number; return;
      case ServerMessage::AreaEnter:
      case ServerMessage::OwnPosition:
        // An OwnPosition while a step is unanswered means the server put the bot somewhere else,
        // counted as refused; both messages carry x and y in fields 0 and 1.
        if (id == ServerMessage::OwnPosition && awaiting_) ++totals_.refused;
        x_ = f[0].number;
        y_ = f[1].number;
        // Each bot counts as placed once, the first time it is seen on its home map inside its
        // box.
        if (!placed_ && map_ == home_.map && home_.InBox(x_, y_)) {
          placed_ = true;
          ++totals_.placed;
        }
        return;
      case ServerMessage::PingReply:
        if (awaiting_) {
          awaiting_ = false;
          ++totals_.steps;
          // Checked again here because Drive's assumed position may have entered the box without a
          // position message.
          if (!placed_ && map_ == home_.map && home_.InBox(x_, y_)) {
            placed_ = true;
            ++totals_.placed;
          }
        }
        return;
      case ServerMessage::ForceDisconnect: return Fail("disconnected by the server");
      default: return;
    }
  }

  // Towards the box (through the hub's exit), then at random inside it.
  int ChooseHeading() {
    std::uniform_int_distribution<int> any(1, 4);
    int tx = 0, ty = 0;
    if (map_ == kHubMap) {
      // Stay east of the exits until level with one's own, then step on it.
      if (x_ == kExitColumn + 1 && y_ == home_.exit_y) return 4;
      tx = kExitColumn + 1;
      ty = home_.exit_y;
    } else if (map_ == home_.map && home_.InBox(x_, y_)) {
      // Headings are drawn until one stays inside; every tile of a 9x9 box has a neighbour inside,
      // so the loop ends.
      for (;;) {
        const int h = any(rng_);
        const int nx = x_ + (h == 2) - (h == 4), ny = y_ + (h == 3) - (h == 1);
        if (home_.InBox(nx, ny)) return h;
      }
    } else {
      // Outside its box, and on any map other than the hub, the bot aims at the box centre: (9, 9)
      // for a box at (5, 5).
      tx = home_.box_x + kBoxSize / 2;
      ty = home_.box_y + kBoxSize / 2;
    }
    // Greedy, with a random step now and then to get round whoever blocks the way.
    if (std::uniform_int_distribution<int>(0, 3)(rng_) == 0) {
      const int h = any(rng_);
      if (!(map_ == kHubMap && h == 4 && x_ <= kExitColumn + 1)) return h;
    }
    const int dx = tx - x_, dy = ty - y_;
    if (dx == 0 && dy == 0) return any(rng_);
    // Moves along the longer distance; ties go along x.
    if (std::abs(dx) >= std::abs(dy)) return dx > 0 ? 2 : 4;
    return dy > 0 ? 3 : 1;
  }

  tcp::socket socket_;
  int number_;
  Home home_;
  Totals& totals_;
  const Options& options_;
  std::mt19937 rng_;
  // Each read takes at most 16 KiB.
  std::array<std::uint8_t, 16384> buffer_{};
  std::vector<std::uint8_t> in_, pending_, inflight_;
  bool writing_ = false, failed_ = false, closing_ = false, creating_ = false, in_world_ = false, placed_ = false, awaiting_ = false;
  int map_ = 0, x_ = 0, y_ = 0;
  std::uint64_t steps_sent_ = 0;
  Clock::time_point next_step_{};
};

// Runs the io loop until `done` holds or `limit` passes, driving the bots.
bool RunUntil(asio::io_context& io, std::vector<std::shared_ptr<Bot>>& bots, const std::function<bool()>& done,
              Clock::duration limit) {
  // `done` is tested before each slice, so a condition that already holds returns at once; false
  // means `limit` passed first.
  const auto until = Clock::now() + limit;
  while (!done()) {
    if (Clock::now() >= until) return false;
    // run_for stops the context whenever it runs out of work.
    if (io.stopped()) io.restart();
    // Slices of 5 ms set how often Drive runs, and so how late a step can be.
    io.run_for(5ms);
    const auto now = Clock::now();
    for (auto& b : bots) b->Drive(now);
  }
  return true;
}

// Makes the accounts through AccountCreate; an account that exists answers
// with a notice, which is as good. One connection per account, all at once;
// on failure `why` says what went wrong.
bool MakeAccounts(asio::io_context& io, const tcp::endpoint& where, int bots, std::string& why) {
  // Rounded up: 50 bots need 7 accounts.
  const int accounts = (bots + kCharactersPerAccount - 1) / kCharactersPerAccount;
  int answered = 0, failed = 0;
  std::vector<std::unique_ptr<tcp::socket>> sockets;
  std::vector<std::array<std::uint8_t, 4096>> buffers(static_cast<std::size_t>(accounts));
  std::vector<std::vector<std::uint8_t>> requests;
  for (int a = 0; a < accounts; ++a) {
    clsByteQueue q;
    // Account `a` is named after its first bot, so it matches AccountOf for all its bots.
    const std::string name = AccountOf(a * kCharactersPerAccount);
    msg::AccountCreate(q, name, kPassword, "1234", name + "@localhost");
    requests.emplace_back(q.Bytes().begin(), q.Bytes().end());
  }
  for (int a = 0; a < accounts; ++a) {
    // Sockets are held by unique_ptr, so handlers that reach them by index keep working while the
    // vector grows; requests and buffers are all made before any connect.
    auto& s = *sockets.emplace_back(std::make_unique<tcp::socket>(io));
    s.async_connect(where, [&, a](const asio::error_code& ec) {
      if (ec) return void(++failed);
      auto& sock = *sockets[static_cast<std::size_t>(a)];
      asio::async_write(sock, asio::buffer(requests[static_cast<std::size_t>(a)]),
                        [&, a](const asio::error_code& wec, std::size_t) {
                          if (wec) return void(++failed);
                          sockets[static_cast<std::size_t>(a)]->async_read_some(
                              asio::buffer(buffers[static_cast<std::size_t>(a)]),
                              [&](const asio::error_code& rec, std::size_t) { rec ? ++failed : ++answered; });
                        });
    });
  }
  const auto until = Clock::now() + 120s;
  // Waits until every request is answered or failed, or 120 s pass.
  while (answered + failed < accounts && Clock::now() < until) {
    if (io.stopped()) io.restart();
    io.run_for(10ms);
  }
  if (answered == accounts) return true;
  const std::string of = " of " + std::to_string(accounts) + " account requests";
  if (failed > 0)
    why = std::to_string(failed) + of +
          " were refused or their connections closed before an answer; a server on its default limits serves "
          "256 connections, 16 from one address: start it with --max-connections and --max-per-address of at "
          "least " + std::to_string(accounts);
  else
    why = std::to_string(accounts - answered) + of + " unanswered after 120 s";
  return false;
}

// Terminates and reaps the spawned server when Run returns by any path, unless `pid` is 0.
struct Child {
  pid_t pid = 0;
  ~Child() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }
};

bool StartServer(const Options& o, Child& child, std::uint16_t& port) {
  const fs::path world = o.state / "world";
  fs::create_directories(world);
  if (!WriteLoadWorld(world)) {
    std::fprintf(stderr, "quorvane-loadbots: cannot write the world into %s\n", world.c_str());
    return false;
  }
  const fs::path out = o.state / "server.out";
  // Port 0 lets the system choose one; the connection limits are raised so hundreds of bots from
  // one address are accepted.
  std::vector<std::string> args{o.server.string(), "--listen", "127.0.0.1:0", "--data-dir", world.string(),
                                "--db", (o.state / "bots.db").string(), "--log", (o.state / "server.log").string(),
                                "--max-connections", "2000", "--max-per-address", "2000",
                                "--cheap-hashes-for-load-tests"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The server's standard output goes to server.out, where its first line is read below.
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int rc = posix_spawn(&child.pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    // Zeroed so Child's destructor sends no signal.
    child.pid = 0;
    std::fprintf(stderr, "quorvane-loadbots: cannot start %s\n", o.server.c_str());
    return false;
  }
  // The server's first line names the port it got.
  const auto until = Clock::now() + 30s;
  while (Clock::now() < until) {
    std::ifstream in(out);
    std::string line;
    // The file is read again every 20 ms; the port is the number after the last colon.
    if (std::getline(in, line) && in && line.starts_with("listening on ")) {
      port = static_cast<std::uint16_t>(std::stoi(line.substr(line.rfind(':') + 1)));
      return true;
    }
    // A server that already ended is reaped here and its pid cleared.
    if (waitpid(child.pid, nullptr, WNOHANG) == child.pid) {
      child.pid = 0;
      std::fprintf(stderr, "quorvane-loadbots: the server ended at start; see %s\n", (o.state / "server.log").c_str());
      return false;
    }
    std::this_thread::sleep_for(20ms);
  }
  std::fprintf(stderr, "quorvane-loadbots: the server named no port\n");
  return false;
}

struct Figure {
  double median = 0, low = 0, high = 0;
};
// Works on a sorted copy; an even count averages the two middle values: {3, 1, 4, 2} gives median
// 2.5, low 1, high 4. An empty list gives zeros.
Figure Summary(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  if (v.empty()) return {};
  const std::size_t n = v.size();
  const double median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  return {median, v.front(), v.back()};
}

// On a refusal `why` names the option and what is wrong with it.
std::string FormatNumber(double n) {
  char text[32];
  // "%g" prints 1e9 as "1e+09" and 0.5 as "0.5".
  std::snprintf(text, sizeof text, "%g", n);
  return text;
}

bool ParseOptions(int argc, char** argv, Options& o, std::string& why) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    // Consumes the value even when it is refused; `why` is set in advance and shown only when the
    // caller gets false.
    auto number = [&](double low, double high, double& out) {
      if (!value) return false;
      char* end = nullptr;
      out = std::strtod(value, &end);
      ++i;
      why = arg + " takes a number from " + FormatNumber(low) + " to " + FormatNumber(high) + ", not '" + value + "'";
      // The whole value must parse, and lie within [low, high].
      return end && *end == 0 && out >= low && out <= high;
    };
    double n = 0;
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      std::exit(0);
    } else if (arg == "--server" && value) {
      o.server = argv[++i];
    } else if (arg == "--state" && value) {
      o.state = argv[++i];
    } else if (arg == "--connect" && value) {
      const std::string text = argv[++i];
      const auto colon = text.rfind(':');
      why = "--connect takes HOST:PORT, not '" + text + "'";
      if (colon == std::string::npos) return false;
      o.host = text.substr(0, colon);
      // A port that does not parse, or parses as 0, is refused; any other port makes Run use that
      // server instead of starting one.
      o.port = static_cast<std::uint16_t>(std::atoi(text.c_str() + colon + 1));
      if (o.port == 0) return false;
    } else if (arg == "--pid") {
      if (!number(1, 1e9, n)) return false;
      o.pid = static_cast<pid_t>(n);
    } else if (arg == "--counts" && value) {
      o.counts.clear();
      std::stringstream list(argv[++i]);
      std::string item;
      while (std::getline(list, item, ',')) {
        const int c = std::atoi(item.c_str());
        // Each count must fit the load world; equal counts in a row are allowed.
        if (c < 1 || c > kMaxBots) {
          why = "--counts: " + item + " bots; the load world has boxes for 1 to " + std::to_string(kMaxBots);
          return false;
        }
        if (!o.counts.empty() && c < o.counts.back()) {
          why = "--counts must rise: " + item + " after " + std::to_string(o.counts.back());
          return false;
        }
        o.counts.push_back(c);
      }
      if (o.counts.empty()) {
        why = "--counts names no number";
        return false;
      }
    } else if (arg == "--seconds") {
      if (!number(0.5, 3600, o.seconds)) return false;
    } else if (arg == "--repeat") {
      if (!number(1, 100, n)) return false;
      o.repeat = static_cast<int>(n);
    } else if (arg == "--interval") {
      if (!number(1, 60000, n)) return false;
      o.interval_ms = static_cast<int>(n);
    } else if (arg == "--say-every") {
      if (!number(0, 1e6, n)) return false;
      o.say_every = static_cast<int>(n);
    } else {
      // Reached as well by these four options when they come last with no value.
      const bool known = arg == "--server" || arg == "--state" || arg == "--connect" || arg == "--counts";
      why = known ? arg + " needs a value" : "unknown option " + arg;
      return false;
    }
  }
  return true;
}

int Run(int argc, char** argv) {
  Options o;
  std::string why;
  if (!ParseOptions(argc, argv, o, why)) {
    std::fprintf(stderr, "quorvane-loadbots: bad options: %s\n%s", why.c_str(), kUsage);
    return 2;
  }
  // Writing to a socket the server closed then yields an error in the write handler instead of
  // ending the process.
  std::signal(SIGPIPE, SIG_IGN);
  Child child;
  if (o.port == 0) {
    // By default the server is looked for as devserver/quorvane-devserver in the parent of this
    // program's folder.
    if (o.server.empty()) o.server = fs::canonical("/proc/self/exe").parent_path().parent_path() / "devserver" / "quorvane-devserver";
    fs::create_directories(o.state);
    if (!StartServer(o, child, o.port)) return 1;
    o.pid = child.pid;
  }
  asio::io_context io;
  const tcp::endpoint where(asio::ip::make_address(o.host), o.port);
  // Made once for the largest count, since bots from smaller counts stay connected and only new
  // ones are added.
  if (!MakeAccounts(io, where, o.counts.back(), why)) {
    std::fprintf(stderr, "quorvane-loadbots: could not make the accounts: %s\n", why.c_str());
    return 1;
  }
  std::printf("bots step every %d ms (each step: Walk, then Ping; Say every %d steps); %d windows of %.1f s per count\n",
              o.interval_ms, o.say_every, o.repeat, o.seconds);
  std::printf("%5s  %-28s  %-28s  %-22s  %s\n", "bots", "steps/s median [min-max]", "server CPU us/step median [min-max]",
              "bytes to bots/step", "refused");
  Totals totals;
  std::vector<std::shared_ptr<Bot>> bots;
  int failures = 0;
  for (const int count : o.counts) {
    // Newcomers log in a few at a time, so the accept queue never overflows.
    while (static_cast<int>(bots.size()) < count) {
      // Batches of at most 50: for count 120 after 0 bots, batches end at 50, 100 and 120.
      const int batch_end = std::min<int>(count, static_cast<int>(bots.size()) + 50);
      while (static_cast<int>(bots.size()) < batch_end) {
        bots.push_back(std::make_shared<Bot>(io, static_cast<int>(bots.size()), totals, o));
        bots.back()->Start(where);
      }
      // Failed bots count too, so a failure does not hold up the wait.
      if (!RunUntil(io, bots, [&] { return totals.in_world + totals.failed >= batch_end; }, 120s)) {
        std::fprintf(stderr, "quorvane-loadbots: bots did not all enter the world\n");
        return 1;
      }
      // New characters appear together at the hub's start and all head for
      // one column of exits; hundreds at once lock each other in a crowd
      // there for minutes, so a batch leaves the hub before the next comes.
      const auto hub_empty = [&] {
        return std::none_of(bots.begin(), bots.end(), [](const auto& b) { return b->InHub(); });
      };
      if (!RunUntil(io, bots, hub_empty, 120s)) {
        std::fprintf(stderr, "quorvane-loadbots: bots did not all leave the hub\n");
        return 1;
      }
    }
    if (!RunUntil(io, bots, [&] { return totals.placed + totals.failed >= count; }, 300s)) {
      std::fprintf(stderr, "quorvane-loadbots: %d of %d bots reached their boxes\n", totals.placed, count);
      return 1;
    }
    // Any failed bot ends the run before measuring.
    if (totals.failed > 0) {
      std::fprintf(stderr, "quorvane-loadbots: %d bots failed\n", totals.failed);
      return 1;
    }
    // A second of walking in place before measuring.
    RunUntil(io, bots, [] { return false; }, 1s);
    std::vector<double> rates, cpu_per_step, bytes_per_step;
    std::uint64_t refused = 0;
    for (int r = 0; r < o.repeat; ++r) {
      // A copy, so the window's figures are differences from it.
      const auto before = totals;
      const auto cpu_before = o.pid ? ProcessCpuNs(o.pid) : std::nullopt;
      const auto t0 = Clock::now();
      RunUntil(io, bots, [] { return false; }, std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(o.seconds)));
      const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
      const auto cpu_after = o.pid ? ProcessCpuNs(o.pid) : std::nullopt;
      const double steps = static_cast<double>(totals.steps - before.steps);
      refused += totals.refused - before.refused;
      // Divides by the measured wall time, which can run past o.seconds by up to a slice.
      rates.push_back(steps / wall);
      // Nanoseconds of server CPU become microseconds per answered step.
      if (cpu_before && cpu_after && steps > 0) cpu_per_step.push_back(static_cast<double>(*cpu_after - *cpu_before) / 1000.0 / steps);
      if (steps > 0) bytes_per_step.push_back(static_cast<double>(totals.bytes_in - before.bytes_in) / steps);
    }
    const Figure rate = Summary(rates), cpu = Summary(cpu_per_step), bytes = Summary(bytes_per_step);
    // Left as "n/a" when no window gave a CPU figure.
    char cpu_text[64] = "n/a (no --pid)";
    if (!cpu_per_step.empty()) std::snprintf(cpu_text, sizeof cpu_text, "%.1f [%.1f-%.1f]", cpu.median, cpu.low, cpu.high);
    // The limit is what the bots could send at most: 100 bots at 200 ms give 500 steps per second.
    std::printf("%5d  %8.0f [%.0f-%.0f] (limit %.0f)  %-34s  %-22.0f  %llu\n", count, rate.median, rate.low, rate.high,
                count * 1000.0 / o.interval_ms, cpu_text, bytes.median, static_cast<unsigned long long>(refused));
    std::fflush(stdout);
    failures += totals.failed;
  }
  // After closing, the loop runs briefly so pending handlers finish and release their bots.
  for (auto& b : bots) b->Close();
  if (io.stopped()) io.restart();
  io.run_for(200ms);
  return failures ? 1 : 0;
}

}  // namespace
}  // namespace qv::loadbots

int main(int argc, char** argv) { return qv::loadbots::Run(argc, argv); }
