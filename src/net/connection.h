#pragma once
// The game connection: one socket, the incoming and outgoing queues, the
// account requests, the ping and the server status probe. Everything runs
// from the main loop on the client's one thread: Poll() takes the socket's
// events and runs the dispatcher, FlushOutgoing() sends what the writers
// queued.
#include <cstdint>
#include <string>
#include <vector>

#include "net/game_context.h"
#include "platform/game_socket.h"

namespace qv {

class Clock;

// Socket error code meaning the connection is still being made: only a wait
// notice is shown.
constexpr int kStillConnectingCode = 24036;
constexpr std::int64_t kPingIntervalMs = 1010;

// What one pass of the main loop gives the server's messages. Past either
// limit the rest waits in the socket for the next pass, so a server that
// sends faster than the client can follow never starves the frame, the
// player's input or the run's time limit. Nothing received is dropped.
constexpr std::size_t kDispatchBytesPerPoll = 64 * 1024;
constexpr std::int64_t kDispatchMsPerPoll = 8;

class Connection final : public ConnectionControl {
 public:
  // ctx.incoming, ctx.outgoing and the sinks must outlive the connection; the
  // connection sets ctx.connection to itself.
  Connection(GameSocket& socket, GameContext& ctx);
  ~Connection() override;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Opens a fresh connection for an account request: an open one is closed
  // first, and bytes queued for the old one are dropped.
  void Open(const std::string& host, std::uint16_t port);
  // Writes the account request of ctx.user->LoginState and flushes.
  void SendLoginRequest();
  // Takes the socket's events, appends what arrived to the incoming queue and
  // dispatches; also resumes a dispatch held by a message box once it closed.
  void Poll();
  // Sends everything queued: the outgoing queue is emptied into the send
  // buffer, and what the socket takes leaves now, the rest in order later.
  void FlushOutgoing() override;
  void WriteToSocket(std::span<const std::uint8_t> bytes);

  // The 1010 ms ping timer's tick (the chat command sends the ping): abandons an outstanding ping at the first
  // tick whose counter passes 2.
  void TimerPing();
  std::int16_t PingTickCounter() const { return ping_ticks_; }

  // ConnectionControl: closes and releases the socket.
  void Disconnect() override;

  bool IsConnected() const { return socket_.IsConnected(); }
  // Bytes waiting to be sent (taken from the outgoing queue, not yet written).
  std::size_t PendingSendBytes() const { return send_buffer_.size(); }
  // Moves on with every socket event taken, every dispatch and every send:
  // while it stands still, nothing the connection does changed the world.
  std::uint64_t Activity() const { return activity_; }

 private:
  void OnConnected();
  void OnDataArrived();
  void OnError(const SocketEvent& e);
  void OnClosed();
  void Dispatch();
  void ResetSession();
  bool BudgetSpent() const;

  GameSocket& socket_;
  GameContext& ctx_;
  std::vector<std::uint8_t> send_buffer_;
  std::int16_t ping_ticks_ = 0;
  // This pass's share so far.
  std::int64_t poll_started_ms_ = 0;
  std::size_t poll_bytes_ = 0;
  std::uint64_t activity_ = 0;
};

// Whether the game server accepts connections, asked each time the connect
// window becomes active. The probe connection is closed as soon as it
// answered or its time ran out, so repeated activations never keep sockets.
class ServerStatusProbe {
 public:
  enum class Status : std::uint8_t { Unknown, Checking, Online, Offline };
  static constexpr std::int64_t kTimeLimitMs = 5000;

  ServerStatusProbe(GameSocket& socket, const Clock& clock) : socket_(socket), clock_(clock) {}
  // Closes a running probe and starts a new one.
  void Activate(const std::string& host, std::uint16_t port);
  // Call from the main loop; returns the status (Online in green, Offline in
  // red on the connect window's "OnOff" label).
  Status Poll();
  Status Current() const { return status_; }

 private:
  GameSocket& socket_;
  const Clock& clock_;
  Status status_ = Status::Unknown;
  std::int64_t started_at_ = 0;
};

}  // namespace qv
