#pragma once
// The sockets of --record and --replay. The recording socket is the real
// one with a recorder listening to it; the replay socket has no network at
// all: it "connects" at once and hands the client the recorded server
// blocks at their recorded times by the client's clock, and swallows what
// the client writes.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "net/session_recording.h"
#include "platform/game_socket.h"

namespace qv {

class Clock;

// Everything the inner socket receives and sends, into the recorder (which
// must outlive the socket).
std::unique_ptr<GameSocket> MakeRecordingSocket(std::unique_ptr<GameSocket> inner, SessionRecorder& recorder);

// A socket that never reaches anything: every connection attempt fails at
// once. The status probe of a replay gets one.
std::unique_ptr<GameSocket> MakeOfflineSocket();

// Plays a recording's connections one per Connect, in order. Within a
// connection, a server block becomes readable once the clock has passed its
// time since Connect; a recorded end by the server closes the connection at
// its time, one by the client waits for the client to close it.
class ReplaySocket final : public GameSocket {
 public:
  // `events` as ReadRecording gives them.
  ReplaySocket(std::vector<RecordedEvent> events, const Clock& clock);

  void Connect(std::string_view host, std::uint16_t port) override;
  bool IsConnected() const override { return connected_; }
  bool IsWritable() const override { return connected_; }
  bool IsConnecting() const override { return false; }
  std::size_t Write(std::span<const std::uint8_t> bytes) override;
  std::size_t Read(std::span<std::uint8_t> out) override;
  void Close() override;
  std::optional<SocketEvent> Poll() override;

  // Told each recorded client block (blanked messages) as its time passes,
  // before the server blocks after it are read.
  void SetClientObserver(std::function<void(std::span<const std::uint8_t>)> observer) {
    client_observer_ = std::move(observer);
  }

  // Another recorded connection is due: the current one is closed or has
  // nothing more to give, and one follows it, opened as long after the
  // first as it was in the recording. The session then opens it.
  bool NextConnectionWaiting() const;
  // Every server block of the recording has been read and no connection
  // follows.
  bool Finished() const;

 private:
  std::size_t NextUnplayed() const;  // the first record after the client's own
  void PassClientRecords();          // the client's own records that are due
  bool Due(std::size_t index) const;
  bool CurrentSpent() const;
  std::size_t NextOpen() const;
  bool OpenDue(std::size_t index) const;

  std::vector<RecordedEvent> events_;
  const Clock& clock_;
  std::size_t cursor_ = 0;       // the next record to play
  std::size_t read_offset_ = 0;  // within a server block partly read
  bool connected_ = false;
  bool started_ = false;
  std::int64_t first_origin_ms_ = 0;  // when the first connection was made
  bool announced_ = false;  // DataArrived raised for what is readable now
  std::int64_t origin_ms_ = 0;
  std::deque<SocketEvent> pending_;
  std::function<void(std::span<const std::uint8_t>)> client_observer_;
};

struct UserState;
// What the recorded client did to its own picture as it sent a block, done
// again from the block: the account's name, the character's name and the
// request the login windows (or --login) put into the user state before an
// account request (the password is not in the recording and stays empty),
// and the player's own steps, which the client takes at once without
// waiting for the server (`own_step` gets each Walk's heading).
void ApplyRecordedClientBlock(std::span<const std::uint8_t> client_block, UserState& user,
                              const std::function<void(int heading)>& own_step);

}  // namespace qv
