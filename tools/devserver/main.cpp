// quorvane-devserver: a development game server. The network and the game run
// on one thread; password hashing, which takes a tenth of a second by design,
// runs on a few worker threads so no player waits for another's login. It
// serves the world of a client folder to clients on loopback, keeps accounts
// in an SQLite file, and logs one line per connection event and refused
// message.
#include <asio.hpp>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "account_store.h"
#include "dev_world.h"
#include "base/client_folder.h"
#include "server_log.h"

namespace qv::devserver {
namespace {

using asio::ip::tcp;

constexpr std::uint16_t kDefaultPort = 7666;
constexpr auto kTickInterval = std::chrono::milliseconds(100);
// A client that reads nothing while the server keeps talking is dropped
// before its output eats the memory: this much waiting for it, counting the
// write under way, is the most one connection holds.
constexpr std::size_t kMaxUnsentBytes = 1024 * 1024;
constexpr int kHashWorkers = 2;
constexpr std::size_t kDefaultMaxConnections = 256;
constexpr std::size_t kDefaultMaxPerAddress = 16;
// After a failed accept (out of file descriptors, say) the server waits before
// trying again, doubling the wait up to the cap, instead of spinning.
constexpr auto kFirstAcceptBackoff = std::chrono::milliseconds(50);
constexpr auto kMaxAcceptBackoff = std::chrono::milliseconds(2000);

struct Options {
  std::string listen_address = "127.0.0.1";
  std::uint16_t port = kDefaultPort;
  std::string data_dir = "data";
  std::string db = "devserver.db";
  bool verbose = false;
  std::string demo_account, demo_character;
  std::string log_file;  // empty: standard error
  long login_timeout_s = DevWorld::kDefaultLoginTimeoutMs / 1000;
  std::size_t max_connections = kDefaultMaxConnections;
  std::size_t max_per_address = kDefaultMaxPerAddress;
  // The cheapest password hashes the library allows, so a load test can log
  // hundreds of bots in quickly; never for a database real players use.
  bool cheap_hashes = false;
};

ServerLog* g_log = nullptr;

void LogLine(const std::string& text) {
  if (g_log) g_log->Line(text);
}

// Runs jobs on a few threads and hands each job's answer back to the io
// thread. Each connection has at most one job out, so the queue is bounded by
// the connection cap.
class WorkerPool {
 public:
  WorkerPool(asio::io_context& io, int threads) : io_(io) {
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Work(); });
  }
  ~WorkerPool() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    ready_.notify_all();
    for (auto& t : threads_) t.join();
  }
  void Post(std::function<void()> work, std::function<void()> done) {
    {
      std::lock_guard lock(mutex_);
      jobs_.push_back({std::move(work), std::move(done)});
    }
    ready_.notify_one();
  }

 private:
  struct Job {
    std::function<void()> work, done;
  };
  void Work() {
    for (;;) {
      Job job;
      {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (stopping_) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      job.work();
      asio::post(io_, std::move(job.done));
    }
  }

  asio::io_context& io_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Job> jobs_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

const char* kUsage =
    "Usage: quorvane-devserver [options]\n"
    "  --listen ADDR:PORT    address to listen on (default 127.0.0.1:7666; port 0 picks a free one)\n"
    "  --data-dir DIR        client folder whose maps make the world (default ./data)\n"
    "  --db FILE             account database (default devserver.db)\n"
    "  --demo-account NAME   create this account when missing, with the password in\n"
    "                        QV_DEMO_PASSWORD and one character (--demo-character)\n"
    "  --demo-character NAME the demo account's character (default Demo)\n"
    "  --log FILE            write the log to FILE (owner-only, rotated to FILE.1 at 8 MiB)\n"
    "                        instead of standard error\n"
    "  --login-timeout SECS  close connections not logged in after SECS without a\n"
    "                        message (default 60; 0: never)\n"
    "  --max-connections N   connections at most (default 256)\n"
    "  --max-per-address N   connections at most from one address (default 16)\n"
    "  --verbose             log every message by name\n"
    "  --cheap-hashes-for-load-tests\n"
    "                        hash passwords at the cheapest cost the library allows,\n"
    "                        so load tests log in hundreds of bots quickly; only for a\n"
    "                        throwaway database (its hashes are easy to search)\n";

bool ParseCount(const std::string& text, long low, long high, long& out) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  out = std::strtol(text.c_str(), nullptr, 10);
  return out >= low && out <= high;
}

bool ParseListen(const std::string& text, Options& o) {
  const auto colon = text.rfind(':');
  if (colon == std::string::npos) return false;
  o.listen_address = text.substr(0, colon);
  const std::string port = text.substr(colon + 1);
  if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) return false;
  const long n = std::strtol(port.c_str(), nullptr, 10);
  if (n > 65535) return false;
  o.port = static_cast<std::uint16_t>(n);
  return !o.listen_address.empty();
}

class Server {
 public:
  Server(asio::io_context& io, DevWorld& world, const tcp::endpoint& where, const Options& o)
      : io_(io),
        world_(world),
        acceptor_(io, where),
        timer_(io),
        accept_timer_(io),
        signals_(io, SIGINT, SIGTERM),
        max_connections_(o.max_connections),
        max_per_address_(o.max_per_address),
        pool_(io, kHashWorkers) {
    signals_.async_wait([this](const asio::error_code&, int) { Stop(); });
    world_.SetScheduler(
        {[this](std::function<void()> work, std::function<void()> done) {
           pool_.Post(std::move(work), [this, done = std::move(done)] {
             done();
             Pump();
           });
         },
         [this](std::chrono::milliseconds delay, std::function<void()> done) {
           auto timer = std::make_shared<asio::steady_timer>(io_, delay);
           timer->async_wait([this, timer, done = std::move(done)](const asio::error_code& ec) {
             if (ec) return;
             done();
             Pump();
           });
         }});
  }
  ~Server() {
    // The hashing threads end before the world they answer to.
    world_.SetScheduler({});
  }

  std::uint16_t Port() const { return acceptor_.local_endpoint().port(); }

  void Start() {
    Accept();
    world_.Tick(NowMs());
    Tick();
  }

 private:
  struct Conn {
    explicit Conn(tcp::socket s) : socket(std::move(s)) {}
    tcp::socket socket;
    std::string address;
    SessionId id = 0;
    std::array<std::uint8_t, 4096> buffer{};
    std::vector<std::uint8_t> writing;
    bool write_busy = false;
    bool closed = false;
  };

  static std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }

  void Accept() {
    acceptor_.async_accept([this](const asio::error_code& ec, tcp::socket socket) {
      if (ec == asio::error::operation_aborted || !acceptor_.is_open()) return;
      if (ec) {
        // Out of file descriptors, say: the connection stays queued and every
        // retry would fail at once, so wait, longer each time.
        if (accept_backoff_ == std::chrono::milliseconds(0)) {
          accept_backoff_ = kFirstAcceptBackoff;
          LogLine("accept failed: " + ec.message() + "; retrying with a growing pause");
        } else {
          accept_backoff_ = std::min(accept_backoff_ * 2, kMaxAcceptBackoff);
        }
        accept_timer_.expires_after(accept_backoff_);
        accept_timer_.async_wait([this](const asio::error_code& e) {
          if (!e && acceptor_.is_open()) Accept();
        });
        return;
      }
      if (accept_backoff_.count() != 0) LogLine("accepting again");
      accept_backoff_ = std::chrono::milliseconds(0);
      Admit(std::move(socket));
      Accept();
    });
  }

  void Admit(tcp::socket socket) {
    asio::error_code peer_ec;
    const auto peer = socket.remote_endpoint(peer_ec);
    if (peer_ec) return;  // gone already
    const std::string address = peer.address().to_string();
    std::size_t& from_here = per_address_[address];
    if (conns_.size() >= max_connections_ || from_here >= max_per_address_) {
      LogLine("refused a connection from " + address + ": " +
              (from_here >= max_per_address_ ? std::to_string(from_here) + " open from that address"
                                             : std::to_string(conns_.size()) + " open in all"));
      if (from_here == 0) per_address_.erase(address);
      asio::error_code ignored;
      socket.close(ignored);
      return;
    }
    ++from_here;
    auto conn = std::make_shared<Conn>(std::move(socket));
    conn->address = address;
    conn->socket.set_option(tcp::no_delay(true), peer_ec);
    conn->id = world_.Open(address + ":" + std::to_string(peer.port()));
    conns_[conn->id] = conn;
    Read(conn);
  }

  void Read(const std::shared_ptr<Conn>& conn) {
    conn->socket.async_read_some(asio::buffer(conn->buffer), [this, conn](const asio::error_code& ec, std::size_t n) {
      if (conn->closed) return;
      if (ec) return Drop(conn);
      world_.Receive(conn->id, std::span(conn->buffer.data(), n));
      Pump();
      if (!conn->closed && !world_.WantsClose(conn->id)) Read(conn);
    });
  }

  // Sends what the world has for every connection and closes those it is done with.
  void Pump() {
    std::vector<std::shared_ptr<Conn>> all;
    for (auto& [id, c] : conns_) all.push_back(c);
    for (auto& conn : all) {
      if (conn->closed) continue;
      if (conn->write_busy) {
        if (conn->writing.size() + world_.OutputSize(conn->id) > kMaxUnsentBytes) {
          LogLine("[" + std::to_string(conn->id) + " " + conn->address + "] not reading; closing");
          Drop(conn);
        }
        continue;
      }
      conn->writing = world_.TakeOutput(conn->id);
      if (conn->writing.empty()) {
        if (world_.WantsClose(conn->id)) Drop(conn);
        continue;
      }
      conn->write_busy = true;
      asio::async_write(conn->socket, asio::buffer(conn->writing), [this, conn](const asio::error_code& ec, std::size_t) {
        conn->write_busy = false;
        if (conn->closed) return;
        if (ec) return Drop(conn);
        Pump();
      });
    }
  }

  void Drop(const std::shared_ptr<Conn>& conn) {
    if (conn->closed) return;
    conn->closed = true;
    asio::error_code ignored;
    conn->socket.shutdown(tcp::socket::shutdown_both, ignored);
    conn->socket.close(ignored);
    world_.Close(conn->id);
    conns_.erase(conn->id);
    if (auto it = per_address_.find(conn->address); it != per_address_.end() && --it->second == 0)
      per_address_.erase(it);
    // The others may have been told the character left.
    Pump();
  }

  void Tick() {
    timer_.expires_after(kTickInterval);
    timer_.async_wait([this](const asio::error_code& ec) {
      if (ec) return;
      world_.Tick(NowMs());
      Pump();
      Tick();
    });
  }

  void Stop() {
    LogLine("stopping");
    asio::error_code ignored;
    acceptor_.close(ignored);
    timer_.cancel();
    accept_timer_.cancel();
    std::vector<std::shared_ptr<Conn>> all;
    for (auto& [id, c] : conns_) all.push_back(c);
    for (auto& c : all) Drop(c);
    io_.stop();
  }

  asio::io_context& io_;
  DevWorld& world_;
  tcp::acceptor acceptor_;
  asio::steady_timer timer_, accept_timer_;
  asio::signal_set signals_;
  std::map<SessionId, std::shared_ptr<Conn>> conns_;
  std::map<std::string, std::size_t> per_address_;
  std::size_t max_connections_, max_per_address_;
  std::chrono::milliseconds accept_backoff_{0};
  WorkerPool pool_;
};

int Run(int argc, char** argv) {
  Options o;
  o.demo_character = "Demo";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return !out.empty();
    };
    std::string listen;
    bool ok = true;
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--listen") {
      ok = value(listen) && ParseListen(listen, o);
    } else if (arg == "--data-dir") {
      ok = value(o.data_dir);
    } else if (arg == "--db") {
      ok = value(o.db);
    } else if (arg == "--demo-account") {
      ok = value(o.demo_account);
    } else if (arg == "--demo-character") {
      ok = value(o.demo_character);
    } else if (arg == "--log") {
      ok = value(o.log_file);
    } else if (arg == "--login-timeout") {
      std::string text;
      ok = value(text) && ParseCount(text, 0, 86400, o.login_timeout_s);
    } else if (arg == "--max-connections" || arg == "--max-per-address") {
      std::string text;
      long n = 0;
      ok = value(text) && ParseCount(text, 1, 100000, n);
      (arg == "--max-connections" ? o.max_connections : o.max_per_address) = static_cast<std::size_t>(n);
    } else if (arg == "--verbose") {
      o.verbose = true;
    } else if (arg == "--cheap-hashes-for-load-tests") {
      o.cheap_hashes = true;
    } else {
      ok = false;
    }
    if (!ok) {
      std::fprintf(stderr, "quorvane-devserver: bad option '%s'\n%s", arg.c_str(), kUsage);
      return 2;
    }
  }

  try {
    ServerLog log(o.log_file);
    g_log = &log;
    struct Unset {
      ~Unset() { g_log = nullptr; }
    } unset;
    const ClientFolder folder(o.data_dir);
    WorldMaps maps = LoadWorldMaps(folder);
    if (maps.maps.empty()) {
      std::fprintf(stderr, "quorvane-devserver: no maps in %s (\\RECURSOS\\MAPAS\\Mapa1.map)\n", o.data_dir.c_str());
      return 1;
    }
    AccountStore store(o.db, o.cheap_hashes ? CheapestCost() : InteractiveCost());
    if (o.cheap_hashes) LogLine("password hashes at the cheapest cost: for load tests on a throwaway database only");
    DevWorld world(store, std::move(maps), LogLine, o.verbose);
    world.SetLoginTimeout(o.login_timeout_s * 1000);
    if (!o.demo_account.empty()) {
      const char* password = std::getenv("QV_DEMO_PASSWORD");
      if (!password || !*password) {
        std::fprintf(stderr, "quorvane-devserver: --demo-account needs QV_DEMO_PASSWORD\n");
        return 2;
      }
      // Serving on without the account would leave the demo's client waiting
      // for a login that can only fail.
      if (!world.EnsureAccount(o.demo_account, password, o.demo_character)) {
        LogLine("demo account " + o.demo_account + " could not be made ready (another password?)");
        return 3;
      }
    }
    asio::io_context io;
    Server server(io, world, tcp::endpoint(asio::ip::make_address(o.listen_address), o.port), o);
    server.Start();
    // The first line on standard output is for scripts that asked for port 0.
    std::printf("listening on %s:%u\n", o.listen_address.c_str(), static_cast<unsigned>(server.Port()));
    std::fflush(stdout);
    LogLine("serving " + o.data_dir + " with accounts in " + o.db);
    io.run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quorvane-devserver: %s\n", e.what());
    return 1;
  }
  return 0;
}

}  // namespace
}  // namespace qv::devserver

int main(int argc, char** argv) { return qv::devserver::Run(argc, argv); }
