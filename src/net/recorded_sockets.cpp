/*
 * Builds the sockets used for recording and replay. RecordingSocket passes every call to a real
 * socket and tells a SessionRecorder about each open, the bytes actually moved each way and each
 * end, while OfflineSocket answers a connection attempt with a single Error from Poll.
 * ReplaySocket keeps the recorded events in order with a forward-moving cursor: Connect jumps past
 * the next Open, client records are passed over as their times come, server blocks become readable
 * through Poll and Read once due relative to that Connect, and a server End closes the connection.
 * ApplyRecordedClientBlock decodes a recorded client block to redo the login data and own steps
 * the client applied when sending it.
 */
#include "net/recorded_sockets.h"

#include <algorithm>

#include "base/clock.h"
#include "net/client_message_table.h"
#include "net/connection.h"
#include "world/user_state.h"

namespace qv {
namespace {

// Decorator: every call goes to the wrapped socket, and the recorder hears the bytes that actually
// moved plus each open and end.
class RecordingSocket final : public GameSocket {
 public:
  RecordingSocket(std::unique_ptr<GameSocket> inner, SessionRecorder& recorder)
      : inner_(std::move(inner)), recorder_(recorder) {}

  void Connect(std::string_view host, std::uint16_t port) override {
    // The socket closes a connection it still had before it makes the next.
    if (inner_->IsConnected() || inner_->IsConnecting()) recorder_.ConnectionEnded(false);
    inner_->Connect(host, port);
    // Reported after the inner Connect call, while the connection may still be in progress; its
    // end is reported later by Close, Poll or the next Connect.
    recorder_.ConnectionOpened();
  }
  bool IsConnected() const override { return inner_->IsConnected(); }
  bool IsWritable() const override { return inner_->IsWritable(); }
  bool IsConnecting() const override { return inner_->IsConnecting(); }
  std::size_t Write(std::span<const std::uint8_t> bytes) override {
    const std::size_t sent = inner_->Write(bytes);
    // Only the bytes the inner socket accepted are recorded, so a short write of 10 of 40 bytes
    // records 10; min guards a count larger than the span.
    recorder_.ClientBytes(bytes.first(std::min(sent, bytes.size())));
    return sent;
  }
  std::size_t Read(std::span<std::uint8_t> out) override {
    const std::size_t got = inner_->Read(out);
    // Records the filled prefix of `out`, not the whole buffer, so the recording holds exactly
    // what the client received.
    recorder_.ServerBytes(std::span<const std::uint8_t>(out.data(), std::min(got, out.size())));
    return got;
  }
  void Close() override {
    // Reported before the inner Close with false, as Connect does, whereas ends that Poll
    // discovers pass true.
    recorder_.ConnectionEnded(false);
    inner_->Close();
  }
  std::optional<SocketEvent> Poll() override {
    auto e = inner_->Poll();
    // A Closed event, or an Error with any code other than kStillConnectingCode, counts as the
    // connection ending.
    if (e && (e->kind == SocketEventKind::Closed ||
              (e->kind == SocketEventKind::Error && e->code != kStillConnectingCode)))
      recorder_.ConnectionEnded(true);
    return e;
  }
  int WaitHandle() const override { return inner_->WaitHandle(); }

 private:
  std::unique_ptr<GameSocket> inner_;
  SessionRecorder& recorder_;
};

// Connect only arms one failure: the next Poll returns a single Error and clears it, and every
// read, write and state query reports nothing.
class OfflineSocket final : public GameSocket {
 public:
  void Connect(std::string_view, std::uint16_t) override {
    failed_ = true;
  }
  bool IsConnected() const override { return false; }
  bool IsWritable() const override { return false; }
  bool IsConnecting() const override { return false; }
  std::size_t Write(std::span<const std::uint8_t>) override { return 0; }
  std::size_t Read(std::span<std::uint8_t>) override { return 0; }
  // Closing before that Poll drops the pending failure, so no Error is reported.
  void Close() override { failed_ = false; }
  std::optional<SocketEvent> Poll() override {
    if (!failed_) return std::nullopt;
    failed_ = false;
    return SocketEvent{SocketEventKind::Error, 0, "Sin red: se reproduce una grabaci\xF3n."};
  }

 private:
  bool failed_ = false;
};

// Withheld records count as the client's own too; they are skipped like Client records but never
// passed to the observer.
bool IsClientRecord(RecordKind kind) { return kind == RecordKind::Client || kind == RecordKind::Withheld; }

}  // namespace

std::unique_ptr<GameSocket> MakeRecordingSocket(std::unique_ptr<GameSocket> inner, SessionRecorder& recorder) {
  return std::make_unique<RecordingSocket>(std::move(inner), recorder);
}

std::unique_ptr<GameSocket> MakeOfflineSocket() { return std::make_unique<OfflineSocket>(); }

ReplaySocket::ReplaySocket(std::vector<RecordedEvent> events, const Clock& clock)
    : events_(std::move(events)), clock_(clock) {}

// Scans from the cursor, so an Open already passed is never found again; returns events_.size()
// when none is left.
std::size_t ReplaySocket::NextOpen() const {
  for (std::size_t i = cursor_; i < events_.size(); ++i)
    if (events_[i].kind == RecordKind::Open) return i;
  return events_.size();
}

// Returns the first record at or after the cursor that is not a client record, without moving the
// cursor.
std::size_t ReplaySocket::NextUnplayed() const {
  // What the client sent is in the file for the reader of the report; the
  // replay has nothing to do with it.
  std::size_t i = cursor_;
  while (i < events_.size() && IsClientRecord(events_[i].kind)) ++i;
  return i;
}

void ReplaySocket::PassClientRecords() {
  // Stops at the first client record not yet due, so a server block behind it waits too and the
  // recorded order of client and server records is kept.
  while (cursor_ < events_.size() && IsClientRecord(events_[cursor_].kind) && Due(cursor_)) {
    const RecordedEvent& e = events_[cursor_++];
    if (e.kind == RecordKind::Client && client_observer_) client_observer_(e.bytes);
  }
}

// Times are measured from this connection's Connect. Example: a block recorded at 1500 ms is due
// once 1500 ms have passed on the client's clock since Connect.
bool ReplaySocket::Due(std::size_t index) const {
  return clock_.NowMs() - origin_ms_ >= static_cast<std::int64_t>(events_[index].time_ms);
}

// Spent means nothing more will arrive on its own: no connection, the remaining records run out or
// reach the next Open, or the next one is an End by the client.
bool ReplaySocket::CurrentSpent() const {
  if (!connected_) return true;
  const std::size_t i = NextUnplayed();
  if (i == events_.size() || events_[i].kind == RecordKind::Open) return true;
  // The client ended it in the recording: nothing more came on it.
  return events_[i].kind == RecordKind::End && events_[i].bytes[0] == kEndedByClient;
}

bool ReplaySocket::OpenDue(std::size_t index) const {
  // The first connection is opened whenever the client asks for it; the
  // ones after it keep their distance from it, the time the player took to
  // log in again.
  if (!started_) return true;
  // first_origin_ms_ maps recording time zero onto the client's clock. Example: a first Open
  // recorded at 0 and connected at clock 5000 sets it to 5000, so an Open recorded at 60000 is due
  // at clock 65000.
  return clock_.NowMs() - first_origin_ms_ >= static_cast<std::int64_t>(events_[index].time_ms);
}

void ReplaySocket::Connect(std::string_view, std::uint16_t) {
  // Close moves the cursor to the next Open, past whatever was left of the current connection.
  Close();
  const std::size_t open = NextOpen();
  if (open == events_.size()) {
    cursor_ = open;
    // The failure is queued and delivered by the next Poll, like the Connected event below.
    pending_.push_back({SocketEventKind::Error, 0, "La grabaci\xF3n no tiene m\xE1s conexiones."});
    return;
  }
  cursor_ = open + 1;
  connected_ = true;
  origin_ms_ = clock_.NowMs();
  if (!started_) {
    started_ = true;
    // Set on the first connection only; every later Open is timed against it.
    first_origin_ms_ = origin_ms_ - static_cast<std::int64_t>(events_[open].time_ms);
  }
  pending_.push_back({SocketEventKind::Connected, 0, {}});
}

// Written bytes are discarded; reporting them all sent keeps the caller from retrying them.
std::size_t ReplaySocket::Write(std::span<const std::uint8_t> bytes) { return connected_ ? bytes.size() : 0; }

std::size_t ReplaySocket::Read(std::span<std::uint8_t> out) {
  std::size_t got = 0;
  // Copies from consecutive due server blocks until `out` is full; a block larger than the space
  // left is finished on later calls through read_offset_. Example: a 150-byte block read into a
  // 100-byte buffer returns 100 and leaves read_offset_ at 100.
  while (connected_ && got < out.size()) {
    PassClientRecords();
    // Stops at an End, an Open, the end of the records or a block not yet due.
    if (cursor_ == events_.size() || events_[cursor_].kind != RecordKind::Server || !Due(cursor_)) break;
    const std::vector<std::uint8_t>& block = events_[cursor_].bytes;
    const std::size_t n = std::min(out.size() - got, block.size() - read_offset_);
    std::copy_n(block.begin() + static_cast<std::ptrdiff_t>(read_offset_), n,
                out.begin() + static_cast<std::ptrdiff_t>(got));
    got += n;
    read_offset_ += n;
    if (read_offset_ == block.size()) {
      ++cursor_;
      read_offset_ = 0;
    }
  }
  // Drained: the next block that comes due is announced again.
  if (got < out.size()) announced_ = false;
  return got;
}

void ReplaySocket::Close() {
  connected_ = false;
  announced_ = false;
  pending_.clear();
  read_offset_ = 0;
  // Skips the rest of the current connection's records, so a later Connect starts from the
  // following Open.
  cursor_ = NextOpen();
}

std::optional<SocketEvent> ReplaySocket::Poll() {
  // Events queued by Connect are delivered first, even while disconnected.
  if (!pending_.empty()) {
    SocketEvent e = std::move(pending_.front());
    pending_.pop_front();
    return e;
  }
  if (!connected_) return std::nullopt;
  PassClientRecords();
  const std::size_t i = cursor_;
  if (i == events_.size() || !Due(i)) return std::nullopt;
  // DataArrived is raised once per readable stretch; Read clears announced_ when it has drained
  // what is due.
  if (events_[i].kind == RecordKind::Server && !announced_) {
    announced_ = true;
    return SocketEvent{SocketEventKind::DataArrived, 0, {}};
  }
  // An End by the client raises nothing here; the connection stays open until the client closes
  // it.
  if (events_[i].kind == RecordKind::End && events_[i].bytes[0] == kEndedByServer) {
    connected_ = false;
    announced_ = false;
    cursor_ = i + 1;
    return SocketEvent{SocketEventKind::Closed, 0, {}};
  }
  return std::nullopt;
}

bool ReplaySocket::NextConnectionWaiting() const {
  const std::size_t open = NextOpen();
  // The next Open is offered only once the current connection is spent and the recorded gap since
  // the first connection has passed.
  return CurrentSpent() && open < events_.size() && OpenDue(open);
}

// Ignores the clock: it asks only that the current connection is spent and no Open remains after
// the cursor.
bool ReplaySocket::Finished() const { return CurrentSpent() && NextOpen() == events_.size(); }

}  // namespace qv

namespace qv {

// Decodes the block message by message and stops at the first that does not decode Ok, so a
// trailing partial or unknown message is ignored.
void ApplyRecordedClientBlock(std::span<const std::uint8_t> client_block, UserState& user,
                              const std::function<void(int heading)>& own_step) {
  // Fields of the account requests: three version Bytes, the keyword, the
  // account, then (for all but Recover) the password and the character.
  constexpr std::size_t kAccountField = 4, kCharacterField = 6;
  while (!client_block.empty()) {
    const DecodedClientMessage m = DecodeClientMessage(client_block);
    if (m.status != DecodeStatus::Ok) return;
    client_block = client_block.subspan(m.size);
    // Layouts are compared by address, so a message matches an id only when it decoded with that
    // id's own layout.
    const auto is = [&](ClientMessageId id) { return m.layout == &LayoutOf(id); };
    if (is(ClientMessageId::Walk)) {
      if (own_step) own_step(m.fields[0].number);
      continue;
    }
    // Several account requests share one message number; those not mapped to a LoginRequest below
    // leave the user state unchanged.
    if (m.layout->number != kAccountMessage) continue;
    const auto request = [&]() -> std::optional<LoginRequest> {
      if (is(ClientMessageId::AccountLogin)) return LoginRequest::AccountLogin;
      if (is(ClientMessageId::AccountCreate)) return LoginRequest::AccountCreate;
      if (is(ClientMessageId::AccountLoginChar)) return LoginRequest::AccountLoginChar;
      if (is(ClientMessageId::AccountCreateChar)) return LoginRequest::AccountCreateChar;
      return std::nullopt;
    }();
    if (!request) continue;
    user.LoginState = *request;
    user.AccountData.Name = m.fields[kAccountField].text;
    // The character name is taken only for the two requests whose layout carries a character field
    // at index 6.
    if (*request == LoginRequest::AccountLoginChar || *request == LoginRequest::AccountCreateChar)
      user.CharacterName = m.fields[kCharacterField].text;
  }
}

}  // namespace qv
