#include "net_server.h"

#include <algorithm>
#include <utility>

namespace qv::devserver {

using asio::ip::tcp;

namespace {

constexpr auto kTickInterval = std::chrono::milliseconds(100);
// After a failed accept (out of file descriptors, say) the server waits before
// trying again, doubling the wait up to the cap, instead of spinning.
constexpr auto kFirstAcceptBackoff = std::chrono::milliseconds(50);
constexpr auto kMaxAcceptBackoff = std::chrono::milliseconds(2000);

}  // namespace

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

struct NetServer::Conn {
  explicit Conn(tcp::socket s) : socket(std::move(s)) {}
  tcp::socket socket;
  std::string address;
  SessionId id = 0;
  std::array<std::uint8_t, 4096> buffer{};
  std::vector<std::uint8_t> writing;
  bool write_busy = false;
  bool closed = false;
};

NetServer::NetServer(asio::io_context& io, DevWorld& world, const tcp::endpoint& where, Limits limits,
                     std::function<void(const std::string&)> log, int hash_workers)
    : io_(io),
      world_(world),
      acceptor_(io, where),
      timer_(io),
      accept_timer_(io),
      log_(std::move(log)),
      limits_(limits),
      pool_(std::make_unique<WorkerPool>(io, hash_workers)) {
  world_.SetScheduler(
      {[this](std::function<void()> work, std::function<void()> done) {
         pool_->Post(std::move(work), [this, done = std::move(done)] {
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

NetServer::~NetServer() {
  // The hashing threads end before the world they answer to.
  world_.SetScheduler({});
  pool_.reset();
}

void NetServer::Start() {
  Accept();
  world_.Tick(NowMs());
  Tick();
}

std::int64_t NetServer::NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void NetServer::Accept() {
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

void NetServer::Admit(tcp::socket socket) {
  asio::error_code peer_ec;
  const auto peer = socket.remote_endpoint(peer_ec);
  if (peer_ec) return;  // gone already
  const std::string address = peer.address().to_string();
  const auto known = per_address_.find(address);
  const std::size_t from_here = known == per_address_.end() ? 0 : known->second;
  std::string refusal;
  if (from_here >= limits_.max_per_address)
    refusal = std::to_string(from_here) + " open from that address";
  else if (conns_.size() >= limits_.max_connections && !GiveWay())
    refusal = std::to_string(conns_.size()) + " open in all, all logged in";
  if (!refusal.empty()) {
    LogLine("refused a connection from " + address + ": " + refusal);
    asio::error_code ignored;
    socket.close(ignored);
    return;
  }
  ++per_address_[address];
  auto conn = std::make_shared<Conn>(std::move(socket));
  conn->address = address;
  conn->socket.set_option(tcp::no_delay(true), peer_ec);
  conn->id = world_.Open(address + ":" + std::to_string(peer.port()));
  conns_[conn->id] = conn;
  Read(conn);
}

// At the cap, connections that never log in must not keep the players out:
// the oldest one not logged in gives way to the newcomer, one with no
// password check under way first (that one may be a player logging in).
bool NetServer::GiveWay() {
  std::shared_ptr<Conn> oldest, oldest_checking;
  for (const auto& [id, conn] : conns_) {  // by id: oldest first
    if (conn->closed || world_.LoggedIn(id)) continue;
    if (!world_.CheckingPassword(id)) {
      oldest = conn;
      break;
    }
    if (!oldest_checking) oldest_checking = conn;
  }
  if (!oldest) oldest = oldest_checking;
  if (!oldest) return false;
  LogLine("[" + std::to_string(oldest->id) + " " + oldest->address +
          "] not logged in; closed to make room at the connection cap");
  Drop(oldest);
  return true;
}

void NetServer::Read(const std::shared_ptr<Conn>& conn) {
  conn->socket.async_read_some(asio::buffer(conn->buffer), [this, conn](const asio::error_code& ec, std::size_t n) {
    if (conn->closed) return;
    if (ec) return Drop(conn);
    world_.Receive(conn->id, std::span(conn->buffer.data(), n));
    Pump();
    if (!conn->closed && !world_.WantsClose(conn->id)) Read(conn);
  });
}

void NetServer::Pump() {
  if (flush_posted_) return;
  flush_posted_ = true;
  // Posted behind the handlers already due, so the output of every message
  // read in this turn leaves in one write per connection.
  asio::post(io_, [this] {
    flush_posted_ = false;
    Flush();
  });
}

void NetServer::Flush() {
  ++counts_.turns;
  for (const auto& conn : std::exchange(again_, {})) {
    ++counts_.examined;
    FlushOne(conn);
  }
  for (const SessionId id : world_.TakeReady()) {
    ++counts_.examined;
    if (const auto it = conns_.find(id); it != conns_.end()) FlushOne(it->second);
  }
}

// Sends what the world has for the connection, or closes it when the world
// is done with it.
void NetServer::FlushOne(const std::shared_ptr<Conn>& conn) {
  if (conn->closed) return;
  if (conn->write_busy) {
    // The end of the write under way brings it back here.
    if (conn->writing.size() + world_.OutputSize(conn->id) > kMaxUnsentBytes) {
      LogLine("[" + std::to_string(conn->id) + " " + conn->address + "] not reading; closing");
      Drop(conn);
    }
    return;
  }
  conn->writing = world_.TakeOutput(conn->id);
  if (conn->writing.empty()) {
    if (world_.WantsClose(conn->id)) Drop(conn);
    return;
  }
  conn->write_busy = true;
  ++counts_.writes;
  asio::async_write(conn->socket, asio::buffer(conn->writing), [this, conn](const asio::error_code& ec, std::size_t) {
    conn->write_busy = false;
    if (conn->closed) return;
    if (ec) return Drop(conn);
    if (world_.HasOutput(conn->id) || world_.WantsClose(conn->id)) {
      again_.push_back(conn);
      Pump();
    }
  });
}

void NetServer::Drop(const std::shared_ptr<Conn>& conn) {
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

void NetServer::Tick() {
  timer_.expires_after(kTickInterval);
  timer_.async_wait([this](const asio::error_code& ec) {
    if (ec) return;
    world_.Tick(NowMs());
    Pump();
    Tick();
  });
}

void NetServer::Stop() {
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

}  // namespace qv::devserver
