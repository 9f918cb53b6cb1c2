#pragma once
// A recorded session, for bug reports: what the server sent, block by block,
// and what the client sent, each with its time, so `--replay` can play the
// same session back into a client with no network.
//
// The file: the header line "QVREC 1\n" (magic, space, format version,
// line feed), then records, each
//   Byte kind     'O' a connection opened, 'S' bytes from the server,
//                 'C' client messages, 'W' client bytes left out,
//                 'E' the connection ended
//   Long time     milliseconds by the client's monotonic clock: for 'O'
//                 since the first connection opened, for the others since
//                 their own connection opened (never decreasing within it)
//   Long length   bytes that follow (at most kMaxRecordBytes)
//   the bytes     'S': as received; 'C': whole client messages as sent, with
//                 every password and PIN emptied (a String of length 0);
//                 'W': Long count of client bytes that did not read as
//                 messages and were left out; 'E': one Byte, 1 when the
//                 server (or the network) ended it, 0 when the client did;
//                 'O': nothing
// All numbers little-endian. Every record after the header belongs to the
// last 'O' before it; a file with a record before any 'O' is damaged.
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class Clock;

inline constexpr std::string_view kRecordingMagic = "QVREC";
inline constexpr int kRecordingVersion = 1;
// Far above any block the client reads at once (4 KiB) or a pass sends; a
// larger length is a damaged file, not something to allocate.
inline constexpr std::uint32_t kMaxRecordBytes = 16u * 1024 * 1024;

enum class RecordKind : std::uint8_t {
  Open = 'O',
  Server = 'S',
  Client = 'C',
  Withheld = 'W',
  End = 'E',
};

struct RecordedEvent {
  RecordKind kind = RecordKind::Open;
  std::uint32_t time_ms = 0;
  std::vector<std::uint8_t> bytes;
  bool operator==(const RecordedEvent&) const = default;
};

// The 'E' record's byte.
inline constexpr std::uint8_t kEndedByClient = 0;
inline constexpr std::uint8_t kEndedByServer = 1;

std::string RecordingHeader();
// Appends one record in the file's layout.
void AppendRecord(std::vector<std::uint8_t>& out, const RecordedEvent& event);
// A whole file: the header and the records.
std::vector<std::uint8_t> EncodeRecording(std::span<const RecordedEvent> events);

struct RecordingReadResult {
  std::vector<RecordedEvent> events;
  // Empty when the whole file was read; otherwise what is wrong and where,
  // and `events` holds nothing.
  std::string error;
  bool ok() const { return error.empty(); }
};

// Reads a whole recording. Every length, kind, size and time is checked
// before it is used; a damaged or cut file gives an error, never a partial
// list that would replay a different session.
RecordingReadResult ReadRecording(std::span<const std::uint8_t> bytes);
RecordingReadResult ReadRecordingFile(const std::filesystem::path& file);

// The client messages at the front of `bytes` with their passwords and PINs
// emptied (by client_message_table.h's kSecretClientFields).
struct BlankedClientBytes {
  std::vector<std::uint8_t> messages;  // whole messages, blanked
  std::size_t consumed = 0;            // bytes of `bytes` they came from
  // The bytes from `consumed` on do not begin a client message (unknown or
  // malformed); an incomplete message at the end is not unreadable, it
  // waits for the rest.
  bool unreadable = false;
};
BlankedClientBytes BlankClientSecrets(std::span<const std::uint8_t> bytes);

// Writes a recording as the session goes: the header at once, then one
// record per call, flushed, so a client that dies still leaves a readable
// file up to its last block. Times come from the clock.
class SessionRecorder {
 public:
  SessionRecorder(std::ostream& out, const Clock& clock);

  void ConnectionOpened();
  void ServerBytes(std::span<const std::uint8_t> bytes);
  // Bytes the socket took: recorded as whole messages with secrets blanked;
  // the start of a message cut by a short write waits for its end.
  void ClientBytes(std::span<const std::uint8_t> bytes);
  // Once per connection; later calls for the same one do nothing.
  void ConnectionEnded(bool by_server);

  // False after a write failed (the disk filled up); nothing more is written.
  bool ok() const { return ok_; }

 private:
  void Write(RecordKind kind, std::uint32_t time_ms, std::span<const std::uint8_t> bytes);
  std::uint32_t SinceConnection() const;

  std::ostream& out_;
  const Clock& clock_;
  bool ok_ = true;
  bool started_ = false;
  bool open_ = false;
  std::int64_t first_open_ms_ = 0;
  std::int64_t open_ms_ = 0;
  std::vector<std::uint8_t> pending_client_;
};

}  // namespace qv
