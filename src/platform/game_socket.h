#pragma once
// The game connection's socket as the client needs it: an asynchronous
// connect, non-blocking write and read, close, and the events connected, data
// arrived, closed by the peer and error, polled from the main loop on the
// client's one thread. The asio socket implements it; tests use a scripted
// fake.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace qv {

enum class SocketEventKind : std::uint8_t { Connected, DataArrived, Closed, Error };

struct SocketEvent {
  SocketEventKind kind = SocketEventKind::Connected;
  int code = 0;             // Error only
  std::string description;  // Error only
};

class GameSocket {
 public:
  virtual ~GameSocket() = default;
  // Starts an asynchronous connection attempt (closing any previous one).
  virtual void Connect(std::string_view host, std::uint16_t port) = 0;
  // True while a connection is established.
  virtual bool IsConnected() const = 0;
  // True when a write will not block (false while the connection is being made).
  virtual bool IsWritable() const = 0;
  // True while an attempt is under way and has not yet succeeded or failed.
  virtual bool IsConnecting() const = 0;
  // Sends what the socket takes now; returns how many bytes went (a short
  // write leaves the rest to the caller).
  virtual std::size_t Write(std::span<const std::uint8_t> bytes) = 0;
  // Takes up to out.size() received bytes; 0 when none are waiting.
  virtual std::size_t Read(std::span<std::uint8_t> out) = 0;
  // Closes the connection; no events follow for it.
  virtual void Close() = 0;
  // Does pending socket work and returns the next event, if any.
  virtual std::optional<SocketEvent> Poll() = 0;
  // A descriptor that becomes readable when Poll may have news, so the loop
  // can sleep on it; -1 when there is none to watch (connecting, closed, not
  // a real socket), and the loop then looks every frame.
  virtual int WaitHandle() const { return -1; }
};

// The real socket (asio, non-blocking).
std::unique_ptr<GameSocket> MakeAsioSocket();

}  // namespace qv
