// quorvane-devserver: a development game server on one thread. It serves the
// world of a client folder to clients on loopback, keeps accounts in an SQLite
// file, and logs one line per connection event and refused message.
#include <asio.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "account_store.h"
#include "dev_world.h"
#include "base/client_folder.h"

namespace qv::devserver {
namespace {

using asio::ip::tcp;

constexpr std::uint16_t kDefaultPort = 7666;
constexpr auto kTickInterval = std::chrono::milliseconds(100);
// A client that reads nothing while the server keeps talking is dropped
// before its output eats the memory.
constexpr std::size_t kMaxUnsentBytes = 4 * 1024 * 1024;

struct Options {
  std::string listen_address = "127.0.0.1";
  std::uint16_t port = kDefaultPort;
  std::string data_dir = "data";
  std::string db = "devserver.db";
  bool verbose = false;
  std::string demo_account, demo_character;
};

void LogLineToStderr(const std::string& text) {
  const std::time_t now = std::time(nullptr);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%H:%M:%S", std::localtime(&now));
  std::fprintf(stderr, "%s %s\n", stamp, text.c_str());
}

const char* kUsage =
    "Usage: quorvane-devserver [options]\n"
    "  --listen ADDR:PORT    address to listen on (default 127.0.0.1:7666; port 0 picks a free one)\n"
    "  --data-dir DIR        client folder whose maps make the world (default ./data)\n"
    "  --db FILE             account database (default devserver.db)\n"
    "  --demo-account NAME   create this account when missing, with the password in\n"
    "                        QV_DEMO_PASSWORD and one character (--demo-character)\n"
    "  --demo-character NAME the demo account's character (default Demo)\n"
    "  --verbose             log every message by name\n";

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
  Server(asio::io_context& io, DevWorld& world, const tcp::endpoint& where)
      : io_(io), world_(world), acceptor_(io, where), timer_(io), signals_(io, SIGINT, SIGTERM) {
    signals_.async_wait([this](const asio::error_code&, int) { Stop(); });
  }

  std::uint16_t Port() const { return acceptor_.local_endpoint().port(); }

  void Start() {
    Accept();
    Tick();
  }

 private:
  struct Conn {
    explicit Conn(tcp::socket s) : socket(std::move(s)) {}
    tcp::socket socket;
    SessionId id = 0;
    std::array<std::uint8_t, 4096> buffer{};
    std::vector<std::uint8_t> writing;
    bool write_busy = false;
    bool closed = false;
  };

  void Accept() {
    acceptor_.async_accept([this](const asio::error_code& ec, tcp::socket socket) {
      if (ec) {
        if (ec != asio::error::operation_aborted) LogLineToStderr("accept failed: " + ec.message());
      } else {
        asio::error_code peer_ec;
        const auto peer = socket.remote_endpoint(peer_ec);
        auto conn = std::make_shared<Conn>(std::move(socket));
        conn->socket.set_option(tcp::no_delay(true), peer_ec);
        conn->id = world_.Open(peer_ec ? std::string("?") : peer.address().to_string() + ":" + std::to_string(peer.port()));
        conns_[conn->id] = conn;
        Read(conn);
      }
      if (acceptor_.is_open()) Accept();
    });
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
        if (world_.OutputSize(conn->id) > kMaxUnsentBytes) {
          LogLineToStderr("[" + std::to_string(conn->id) + "] not reading; closing");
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
    // The others may have been told the character left.
    Pump();
  }

  void Tick() {
    timer_.expires_after(kTickInterval);
    timer_.async_wait([this](const asio::error_code& ec) {
      if (ec) return;
      const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count();
      world_.Tick(now);
      Pump();
      Tick();
    });
  }

  void Stop() {
    LogLineToStderr("stopping");
    asio::error_code ignored;
    acceptor_.close(ignored);
    timer_.cancel();
    std::vector<std::shared_ptr<Conn>> all;
    for (auto& [id, c] : conns_) all.push_back(c);
    for (auto& c : all) Drop(c);
    io_.stop();
  }

  asio::io_context& io_;
  DevWorld& world_;
  tcp::acceptor acceptor_;
  asio::steady_timer timer_;
  asio::signal_set signals_;
  std::map<SessionId, std::shared_ptr<Conn>> conns_;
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
    } else if (arg == "--verbose") {
      o.verbose = true;
    } else {
      ok = false;
    }
    if (!ok) {
      std::fprintf(stderr, "quorvane-devserver: bad option '%s'\n%s", arg.c_str(), kUsage);
      return 2;
    }
  }

  try {
    const ClientFolder folder(o.data_dir);
    WorldMaps maps = LoadWorldMaps(folder);
    if (maps.maps.empty()) {
      std::fprintf(stderr, "quorvane-devserver: no maps in %s (\\RECURSOS\\MAPAS\\Mapa1.map)\n", o.data_dir.c_str());
      return 1;
    }
    AccountStore store(o.db);
    DevWorld world(store, std::move(maps), LogLineToStderr, o.verbose);
    if (!o.demo_account.empty()) {
      const char* password = std::getenv("QV_DEMO_PASSWORD");
      if (!password || !*password) {
        std::fprintf(stderr, "quorvane-devserver: --demo-account needs QV_DEMO_PASSWORD\n");
        return 2;
      }
      // Serving on without the account would leave the demo's client waiting
      // for a login that can only fail.
      if (!world.EnsureAccount(o.demo_account, password, o.demo_character)) {
        LogLineToStderr("demo account " + o.demo_account + " could not be made ready (another password?)");
        return 3;
      }
    }
    asio::io_context io;
    Server server(io, world, tcp::endpoint(asio::ip::make_address(o.listen_address), o.port));
    server.Start();
    // The first line on standard output is for scripts that asked for port 0.
    std::printf("listening on %s:%u\n", o.listen_address.c_str(), static_cast<unsigned>(server.Port()));
    std::fflush(stdout);
    LogLineToStderr("serving " + o.data_dir + " with accounts in " + o.db);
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
