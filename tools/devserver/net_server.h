#pragma once
// The development server's network front end: accepts connections, hands
// their bytes to the world and writes the world's output back. After each
// turn of the io loop it writes once to each connection the world gave
// output to during that turn (and looks at no other), so a step costs the
// same however many players are connected.
#include <asio.hpp>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "dev_world.h"

namespace qv::devserver {

// A client that reads nothing while the server keeps talking is dropped
// before its output eats the memory: this much waiting for it, counting the
// write under way, is the most one connection holds.
inline constexpr std::size_t kMaxUnsentBytes = 1024 * 1024;

class WorkerPool;

class NetServer {
 public:
  struct Limits {
    std::size_t max_connections = 256, max_per_address = 16;
  };
  // What the front end did, for tests and load figures.
  struct Counts {
    std::uint64_t turns = 0;     // flushes at the end of a turn of the loop
    std::uint64_t examined = 0;  // connections looked at by those flushes
    std::uint64_t writes = 0;    // writes started
  };

  NetServer(asio::io_context& io, DevWorld& world, const asio::ip::tcp::endpoint& where, Limits limits,
            std::function<void(const std::string&)> log, int hash_workers = 2);
  ~NetServer();

  std::uint16_t Port() const { return acceptor_.local_endpoint().port(); }
  void Start();
  // Closes every connection and stops the io loop.
  void Stop();
  const Counts& counts() const { return counts_; }

 private:
  struct Conn;
  static std::int64_t NowMs();
  void Accept();
  void Admit(asio::ip::tcp::socket socket);
  // Closes the oldest connection not logged in; false when every one is.
  bool GiveWay();
  void Read(const std::shared_ptr<Conn>& conn);
  // Asks for a flush once the handlers of this turn have run.
  void Pump();
  void Flush();
  void FlushOne(const std::shared_ptr<Conn>& conn);
  void Drop(const std::shared_ptr<Conn>& conn);
  void Tick();
  void LogLine(const std::string& text) {
    if (log_) log_(text);
  }

  asio::io_context& io_;
  DevWorld& world_;
  asio::ip::tcp::acceptor acceptor_;
  asio::steady_timer timer_, accept_timer_;
  std::function<void(const std::string&)> log_;
  std::map<SessionId, std::shared_ptr<Conn>> conns_;
  std::map<std::string, std::size_t> per_address_;
  Limits limits_;
  std::chrono::milliseconds accept_backoff_{0};
  bool flush_posted_ = false;
  // Connections whose write ended with more output gathered meanwhile.
  std::vector<std::shared_ptr<Conn>> again_;
  Counts counts_;
  std::unique_ptr<WorkerPool> pool_;
};

}  // namespace qv::devserver
