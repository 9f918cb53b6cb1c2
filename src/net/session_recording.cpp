/*
 * Writes and reads the session recording format. AppendRecord lays out one record as a kind byte,
 * two 32-bit values written low byte first, and the payload; EncodeRecording puts the header line
 * in front. ReadRecording parses that layout back, checking each record's kind, length, payload
 * shape, connection order and times. SessionRecorder writes the file live: records other than 'O'
 * are only written between ConnectionOpened and ConnectionEnded. Client bytes first pass through
 * BlankClientSecrets; an incomplete message waits in pending_client_, and bytes that cannot be
 * decoded are replaced by a 'W' count.
 */
#include "net/session_recording.h"

#include <algorithm>
#include <ostream>
#include <limits>

#include "base/clock.h"
#include "base/client_folder.h"
#include "base/span_reader.h"
#include "base/support_log.h"
#include "net/client_message_table.h"

namespace qv {
namespace {

// The header line is short; a first line longer than this is not ours.
constexpr std::size_t kMaxHeaderLine = 32;
// This is the fixed part of every record, a kind byte plus two four-byte values, so 9 bytes come
// before the payload.
constexpr std::size_t kRecordHead = 1 + 4 + 4;

// The value is written low byte first, so 0x01020304 becomes the bytes 04 03 02 01.
void PutLong(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Any byte is cast to RecordKind; a byte matching none of the five letters falls out of the switch
// and returns false.
bool KnownKind(std::uint8_t kind) {
  switch (static_cast<RecordKind>(kind)) {
    case RecordKind::Open:
    case RecordKind::Server:
    case RecordKind::Client:
    case RecordKind::Withheld:
    case RecordKind::End: return true;
  }
  return false;
}

// What the payload of a kind must be; empty when it fits.
std::string CheckPayload(RecordKind kind, std::span<const std::uint8_t> bytes) {
  switch (kind) {
    case RecordKind::Open:
      if (!bytes.empty()) return "a connection record carries no bytes";
      break;
    case RecordKind::Withheld:
      if (bytes.size() != 4) return "a left-out record carries a 4-byte count";
      break;
    case RecordKind::End:
      // kEndedByServer is 1, so the end byte must be 0 or 1 and any higher value is refused.
      if (bytes.size() != 1 || bytes[0] > kEndedByServer) return "an end record carries one byte, 0 or 1";
      break;
    case RecordKind::Server:
    case RecordKind::Client:
      // Server and client records need at least one byte. The recorder drops empty input, so it
      // never writes such a record.
      if (bytes.empty()) return "an empty block";
      break;
  }
  return {};
}

// The result carries only the error and no events. Record numbers count from 1, and the offset
// counts from the start of the file, header included.
RecordingReadResult Damaged(std::size_t record, std::size_t offset, const std::string& what) {
  RecordingReadResult result;
  result.error = "record " + std::to_string(record) + " at byte " + std::to_string(offset) + ": " + what;
  return result;
}

// A negative difference becomes 0 and one past the uint32 range becomes its maximum, so the time
// field never wraps.
std::uint32_t ClampMs(std::int64_t ms) {
  if (ms < 0) return 0;
  return static_cast<std::uint32_t>(std::min<std::int64_t>(ms, std::numeric_limits<std::uint32_t>::max()));
}

}  // namespace

std::string RecordingHeader() { return std::string(kRecordingMagic) + " " + std::to_string(kRecordingVersion) + "\n"; }

void AppendRecord(std::vector<std::uint8_t>& out, const RecordedEvent& event) {
  out.push_back(static_cast<std::uint8_t>(event.kind));
  PutLong(out, event.time_ms);
  // The length is the payload size cut to 32 bits. Write splits large blocks so each record stays
  // within kMaxRecordBytes.
  PutLong(out, static_cast<std::uint32_t>(event.bytes.size()));
  out.insert(out.end(), event.bytes.begin(), event.bytes.end());
}

std::vector<std::uint8_t> EncodeRecording(std::span<const RecordedEvent> events) {
  const std::string header = RecordingHeader();
  std::vector<std::uint8_t> out(header.begin(), header.end());
  for (const RecordedEvent& e : events) AppendRecord(out, e);
  return out;
}

RecordingReadResult ReadRecording(std::span<const std::uint8_t> bytes) {
  RecordingReadResult bad;
  // Only the first kMaxHeaderLine bytes are searched for the line feed, so a foreign file is never
  // scanned whole.
  const std::size_t look = std::min(bytes.size(), kMaxHeaderLine);
  const auto newline = std::find(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(look), '\n');
  const std::string_view first(reinterpret_cast<const char*>(bytes.data()),
                               static_cast<std::size_t>(newline - bytes.begin()));
  const std::string magic = std::string(kRecordingMagic) + " ";
  // When no line feed was found, first spans the whole looked-at window. Testing the magic before
  // the missing line feed gives a foreign file the not-a-recording message.
  if (!first.starts_with(magic)) {
    bad.error = "not a session recording (no \"" + std::string(kRecordingMagic) + "\" header)";
    return bad;
  }
  // This is reached with the magic present but no line feed in the window, for example a file cut
  // right after "QVREC 1".
  if (newline == bytes.begin() + static_cast<std::ptrdiff_t>(look)) {
    bad.error = "the header line is cut or too long";
    return bad;
  }
  const std::string_view version = first.substr(magic.size());
  // The version is compared as exact text, so "01" or "1 " is refused.
  if (version != std::to_string(kRecordingVersion)) {
    bad.error = "recording format version '" + std::string(version) + "' is not known (this client reads " +
                std::to_string(kRecordingVersion) + ")";
    return bad;
  }

  RecordingReadResult result;
  // The +1 skips the line feed, so records begin right after it.
  const std::size_t header_size = first.size() + 1;
  SpanReader reader(bytes.subspan(header_size));
  bool in_connection = false;
  std::uint32_t last_open = 0, last_time = 0;
  for (std::size_t n = 1; reader.Remaining() > 0; ++n) {
    const std::size_t at = header_size + reader.Position();
    if (reader.Remaining() < kRecordHead)
      return Damaged(n, at, "cut short (" + std::to_string(reader.Remaining()) + " bytes where a record needs " +
                                std::to_string(kRecordHead) + ")");
    std::uint8_t kind = 0;
    std::int32_t time = 0, length = 0;
    reader.ReadByte(kind);
    reader.ReadLong(time);
    reader.ReadLong(length);
    if (!KnownKind(kind)) return Damaged(n, at, "unknown record kind " + std::to_string(kind));
    // The length is read signed. Casting to uint32 turns a negative value into a huge one, which
    // the limit check then catches.
    const auto size = static_cast<std::uint32_t>(length);
    if (size > kMaxRecordBytes)
      return Damaged(n, at, "length " + std::to_string(size) + " is over the limit of " +
                                std::to_string(kMaxRecordBytes));
    // Checking against the bytes that remain before Take means Take never reaches past the end.
    if (size > reader.Remaining())
      return Damaged(n, at, "cut short (" + std::to_string(size) + " bytes announced, " +
                                std::to_string(reader.Remaining()) + " left)");
    RecordedEvent event;
    event.kind = static_cast<RecordKind>(kind);
    event.time_ms = static_cast<std::uint32_t>(time);
    const auto payload = reader.Take(size);
    if (std::string problem = CheckPayload(event.kind, payload); !problem.empty()) return Damaged(n, at, problem);
    // Each 'O' time must not fall below the previous 'O' time. last_time resets because the other
    // records count from their own connection.
    if (event.kind == RecordKind::Open) {
      if (event.time_ms < last_open) return Damaged(n, at, "a connection opened before the one before it");
      last_open = event.time_ms;
      last_time = 0;
      in_connection = true;
    } else {
      if (!in_connection) return Damaged(n, at, "a record before any connection");
      if (event.time_ms < last_time) return Damaged(n, at, "time goes back");
      last_time = event.time_ms;
    }
    // The payload is copied only after every check has passed.
    event.bytes.assign(payload.begin(), payload.end());
    result.events.push_back(std::move(event));
  }
  return result;
}

RecordingReadResult ReadRecordingFile(const std::filesystem::path& file) {
  // A recording is held whole while it plays; one past this is not a session.
  constexpr std::uint64_t kMaxRecordingBytes = 256ull * 1024 * 1024;
  std::string why;
  const auto bytes = ReadRegularFile(file, kMaxRecordingBytes, &why);
  if (!bytes) {
    RecordingReadResult result;
    // A failed read with no reason is reported as no such file.
    result.error = "cannot read " + file.string() + (why.empty() ? std::string(": no such file") : ": " + why);
    return result;
  }
  return ReadRecording(*bytes);
}

BlankedClientBytes BlankClientSecrets(std::span<const std::uint8_t> bytes) {
  BlankedClientBytes out;
  // Messages are decoded one at a time from the front. An incomplete message stops the loop and
  // stays unconsumed; any other decode failure marks the rest unreadable.
  while (out.consumed < bytes.size()) {
    const auto rest = bytes.subspan(out.consumed);
    const DecodedClientMessage m = DecodeClientMessage(rest);
    if (m.status == DecodeStatus::Incomplete) break;
    if (m.status != DecodeStatus::Ok) {
      out.unreadable = true;
      break;
    }
    // Walk the fields as laid out on the wire, copying each one but the
    // secret Strings, which go out as a length of 0.
    std::vector<std::uint8_t> message(rest.begin(), rest.begin() + (m.layout->sub != kNoSub ? 2 : 1));
    std::size_t pos = message.size();
    for (std::size_t i = 0; i < m.fields.size(); ++i) {
      const DecodedField& f = m.fields[i];
      // A String is its 2-byte length plus its text, so "abc" takes 5 bytes; 'i' takes 2, 'l'
      // takes 4 and any other kind takes 1.
      const std::size_t width = f.kind == 's' ? 2 + f.text.size() : f.kind == 'i' ? 2 : f.kind == 'l' ? 4 : 1;
      // A field running past the decoded size means the walk and the table disagree. The message
      // is neither appended nor consumed.
      if (pos + width > m.size) {
        out.unreadable = true;
        return out;
      }
      if (f.kind == 's' && IsSecretClientField(*m.layout, i)) {
        // The secret becomes two zero bytes, a String of length 0, so the message shrinks by the
        // length of its text.
        message.insert(message.end(), {0, 0});
      } else {
        message.insert(message.end(), rest.begin() + static_cast<std::ptrdiff_t>(pos),
                       rest.begin() + static_cast<std::ptrdiff_t>(pos + width));
      }
      pos += width;
    }
    // The field widths must add up exactly to the decoded size, or the message is not recorded.
    if (pos != m.size) {
      out.unreadable = true;
      return out;
    }
    out.messages.insert(out.messages.end(), message.begin(), message.end());
    out.consumed += m.size;
  }
  return out;
}

// The header is written and flushed at once. If the stream has already failed, ok_ starts false
// and Write does nothing.
SessionRecorder::SessionRecorder(std::ostream& out, const Clock& clock) : out_(out), clock_(clock) {
  out_ << RecordingHeader();
  out_.flush();
  ok_ = static_cast<bool>(out_);
}

std::uint32_t SessionRecorder::SinceConnection() const { return ClampMs(clock_.NowMs() - open_ms_); }

void SessionRecorder::Write(RecordKind kind, std::uint32_t time_ms, std::span<const std::uint8_t> bytes) {
  if (!ok_) return;
  std::vector<std::uint8_t> record;
  // A block too large for one record (never read at once by the client)
  // goes out as several.
  do {
    const std::size_t n = std::min<std::size_t>(bytes.size(), kMaxRecordBytes);
    record.clear();
    AppendRecord(record, RecordedEvent{kind, time_ms, {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)}});
    out_.write(reinterpret_cast<const char*>(record.data()), static_cast<std::streamsize>(record.size()));
    bytes = bytes.subspan(n);
  } while (!bytes.empty());
  // Flushing after each call means a client that dies still leaves a file readable up to its last
  // block.
  out_.flush();
  if (!out_) {
    ok_ = false;
    LogError("No se pudo escribir la grabaci\xF3n de la sesi\xF3n; se deja de grabar.");
  }
}

// The first connection sets the base time, so its 'O' time is 0. Clearing pending_client_ drops
// any leftover from an earlier connection.
void SessionRecorder::ConnectionOpened() {
  const std::int64_t now = clock_.NowMs();
  if (!started_) {
    started_ = true;
    first_open_ms_ = now;
  }
  open_ = true;
  open_ms_ = now;
  pending_client_.clear();
  Write(RecordKind::Open, ClampMs(now - first_open_ms_), {});
}

void SessionRecorder::ServerBytes(std::span<const std::uint8_t> bytes) {
  // Bytes that arrive before any open or after the end are dropped, as are empty blocks, which the
  // reader would reject.
  if (!open_ || bytes.empty()) return;
  Write(RecordKind::Server, SinceConnection(), bytes);
}

void SessionRecorder::ClientBytes(std::span<const std::uint8_t> bytes) {
  if (!open_ || bytes.empty()) return;
  // The whole pending buffer is decoded again on each call, so a message split across calls is
  // written once its last byte arrives.
  pending_client_.insert(pending_client_.end(), bytes.begin(), bytes.end());
  const BlankedClientBytes blanked = BlankClientSecrets(pending_client_);
  const std::uint32_t now = SinceConnection();
  // The blanked messages are written before any withheld count, and both get the same time.
  if (!blanked.messages.empty()) Write(RecordKind::Client, now, blanked.messages);
  if (blanked.unreadable) {
    // Never write bytes the table could not place: they may hold a secret.
    std::vector<std::uint8_t> count;
    // Every byte from consumed on is dropped, and only their count is kept, so recording resumes
    // with the next call's bytes.
    PutLong(count, static_cast<std::uint32_t>(pending_client_.size() - blanked.consumed));
    Write(RecordKind::Withheld, now, count);
    pending_client_.clear();
    return;
  }
  // Only the incomplete tail stays pending.
  pending_client_.erase(pending_client_.begin(), pending_client_.begin() + static_cast<std::ptrdiff_t>(blanked.consumed));
}

void SessionRecorder::ConnectionEnded(bool by_server) {
  // Clearing open_ first makes a second call for the same connection do nothing.
  if (!open_) return;
  open_ = false;
  // A leftover incomplete message is recorded as a 'W' count before the 'E' record.
  if (!pending_client_.empty()) {
    // The start of a message whose end was never sent.
    std::vector<std::uint8_t> count;
    PutLong(count, static_cast<std::uint32_t>(pending_client_.size()));
    Write(RecordKind::Withheld, SinceConnection(), count);
    pending_client_.clear();
  }
  const std::uint8_t who = by_server ? kEndedByServer : kEndedByClient;
  Write(RecordKind::End, SinceConnection(), std::span<const std::uint8_t>(&who, 1));
}

}  // namespace qv
