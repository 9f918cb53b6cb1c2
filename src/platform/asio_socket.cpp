// GameSocket over standalone asio. Everything runs on the caller's thread:
// Poll() runs the ready handlers of the io_context without blocking, and
// reads and writes use the socket's non-blocking mode.
#include <asio.hpp>

#include <deque>
#include <vector>

#include "platform/game_socket.h"

namespace qv {
namespace {

// Connection news waits in events_ and bytes already read wait in received_. Handlers run and the
// socket is read only inside Poll, so the queues change only through Poll, Write (on failure),
// Read, Connect and Close.
class AsioSocket final : public GameSocket {
 public:
  AsioSocket() : resolver_(io_), socket_(io_) {}
  ~AsioSocket() override { CloseSocket(); }

  // Each attempt gets a fresh generation. Handlers of an earlier attempt compare their captured
  // copy with generation_ and do nothing when the two differ.
  void Connect(std::string_view host, std::uint16_t port) override {
    CloseSocket();
    ++generation_;
    connecting_ = true;
    const unsigned generation = generation_;
    resolver_.async_resolve(std::string(host), std::to_string(port),
                            [this, generation](const asio::error_code& ec, asio::ip::tcp::resolver::results_type results) {
                              // Example: Connect (generation 1), then Connect again (2). The first
                              // resolve completes, perhaps aborted by CloseSocket's cancel; it
                              // sees 1 != 2 and returns. A stale abort therefore never turns into
                              // an Error event.
                              if (generation != generation_) return;
                              if (ec) return Fail(ec);
                              asio::async_connect(socket_, results,
                                                  [this, generation](const asio::error_code& cec, const asio::ip::tcp::endpoint&) {
                                                    if (generation != generation_) return;
                                                    if (cec) return Fail(cec);
                                                    asio::error_code ignored;
                                                    // Non-blocking mode lets Write and ReceiveWaiting
                                                    // get would_block instead of stalling the loop. A
                                                    // failure to set it, or to set no_delay, is ignored,
                                                    // and the socket still counts as connected.
                                                    socket_.non_blocking(true, ignored);
                                                    socket_.set_option(asio::ip::tcp::no_delay(true), ignored);
                                                    connecting_ = false;
                                                    connected_ = true;
                                                    // Queued here and handed out by the Poll whose
                                                    // io_.poll() ran this handler.
                                                    events_.push_back({SocketEventKind::Connected, 0, {}});
                                                  });
                            });
  }

  bool IsConnected() const override { return connected_; }
  bool IsWritable() const override { return connected_; }
  bool IsConnecting() const override { return connecting_; }

  std::size_t Write(std::span<const std::uint8_t> bytes) override {
    if (!connected_ || bytes.empty()) return 0;
    asio::error_code ec;
    const std::size_t n = socket_.write_some(asio::buffer(bytes.data(), bytes.size()), ec);
    // A full send buffer is not an error: the caller gets 0 and resends later.
    if (ec == asio::error::would_block || ec == asio::error::try_again) return 0;
    if (ec) {
      // Any other error closes the socket and queues an Error event. The caller still sees 0.
      Fail(ec);
      return 0;
    }
    return n;
  }

  // Serves only bytes that Poll already pulled in and never touches the socket. Example: 10 bytes
  // buffered and out.size() 4 copies 4 and leaves 6.
  std::size_t Read(std::span<std::uint8_t> out) override {
    const std::size_t n = std::min(out.size(), received_.size());
    std::copy_n(received_.begin(), n, out.begin());
    received_.erase(received_.begin(), received_.begin() + static_cast<std::ptrdiff_t>(n));
    return n;
  }

  void Close() override {
    // The bump comes first so that handlers still pending drop out. The clears then discard news
    // and bytes of the old connection.
    ++generation_;
    CloseSocket();
    events_.clear();
    received_.clear();
  }

  int WaitHandle() const override {
    // Only a settled connection with nothing waiting: news still to hand
    // out, or a connection being made, are not on the descriptor.
    if (!connected_ || !events_.empty() || !received_.empty()) return -1;
    // native_handle() is not const, so the const method casts to reach it.
    return const_cast<asio::ip::tcp::socket&>(socket_).native_handle();
  }

  std::optional<SocketEvent> Poll() override {
    // Once poll() has run out of work, the io_context is stopped. restart() is needed so that this
    // poll still runs the handlers that became ready since the last one.
    io_.restart();
    io_.poll();
    // The socket is read only after the caller has drained received_, so DataArrived is queued
    // once per batch of up to 4096 bytes.
    if (connected_ && received_.empty()) ReceiveWaiting();
    if (events_.empty()) return std::nullopt;
    SocketEvent e = std::move(events_.front());
    events_.pop_front();
    return e;
  }

 private:
  void ReceiveWaiting() {
    std::uint8_t buffer[4096];
    asio::error_code ec;
    const std::size_t n = socket_.read_some(asio::buffer(buffer), ec);
    if (ec == asio::error::would_block || ec == asio::error::try_again) return;
    // The peer going away is reported as Closed, not as Error.
    if (ec == asio::error::eof || ec == asio::error::connection_reset) {
      CloseSocket();
      events_.push_back({SocketEventKind::Closed, 0, {}});
      return;
    }
    if (ec) return Fail(ec);
    received_.insert(received_.end(), buffer, buffer + n);
    events_.push_back({SocketEventKind::DataArrived, 0, {}});
  }

  // Closes first, so IsConnected is already false when the Error event is polled.
  void Fail(const asio::error_code& ec) {
    CloseSocket();
    events_.push_back({SocketEventKind::Error, ec.value(), ec.message()});
  }

  // Queued events are kept, so a Closed or Error pushed just before this call still reaches Poll.
  // Cancelling the resolver also covers a connection still being resolved.
  void CloseSocket() {
    asio::error_code ignored;
    resolver_.cancel();
    if (socket_.is_open()) {
      socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
      socket_.close(ignored);
    }
    connected_ = false;
    connecting_ = false;
  }

  asio::io_context io_;
  asio::ip::tcp::resolver resolver_;
  asio::ip::tcp::socket socket_;
  std::deque<SocketEvent> events_;
  std::vector<std::uint8_t> received_;
  bool connected_ = false;
  bool connecting_ = false;
  unsigned generation_ = 0;
};

}  // namespace

std::unique_ptr<GameSocket> MakeAsioSocket() { return std::make_unique<AsioSocket>(); }

}  // namespace qv
