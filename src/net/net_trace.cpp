/*
 * Turns decoded client and server messages into one text line each and hands it to an optional
 * observer and, when open, the trace file, but only while tracing is on. All state lives in one
 * function-local static, so every writer sees each start or stop at once. Server messages arrive
 * already decoded and are traced only when read whole. Outgoing client blocks are decoded here
 * from their raw bytes, one message after another.
 */
#include "net/net_trace.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>

#include "net/client_message_table.h"
#include "net/server_message_table.h"
#include "base/client_folder.h"
#include "base/private_file.h"

namespace qv {
namespace {

// The observer and the file are independent outputs, and either may be absent.
struct TraceState {
  bool on = false;
  std::ofstream file;
  std::function<void(std::string_view)> observer;
};

TraceState& State() {
  static TraceState state;
  return state;
}

// The milliseconds are the epoch milliseconds modulo 1000, so a line reads like 14:03:07.042.
std::string TimeOfDay() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%H:%M:%S", &local);
  char out[40];
  std::snprintf(out, sizeof out, "%s.%03d", buf, static_cast<int>(ms));
  return out;
}

// The observer gets the line without a timestamp. The file line gets a timestamp and CRLF, and is
// flushed on every write so the file stays current.
void Write(std::string_view direction, const std::string& text) {
  TraceState& state = State();
  if (!state.on) return;
  if (state.observer) state.observer(std::string(direction) + " " + text);
  if (state.file.is_open()) {
    state.file << TimeOfDay() << ' ' << direction << ' ' << text << "\r\n";
    state.file.flush();
  }
}

std::string Quoted(std::string_view text) {
  ServerField f = ServerField::String(text);
  std::string formatted = FormatServerFields(std::span<const ServerField>(&f, 1));
  return formatted.substr(1);  // FormatServerFields puts the (empty) name and '=' first
}

}  // namespace

// Each comma-separated piece is compared exactly: "net" and "gfx,net" match, but "net2" and " net"
// do not, and an empty value gives false.
bool TraceRequestsNet(std::string_view areas) {
  while (!areas.empty()) {
    const std::size_t comma = areas.find(',');
    if (areas.substr(0, comma) == "net") return true;
    if (comma == std::string_view::npos) break;
    areas.remove_prefix(comma + 1);
  }
  return false;
}

// Closing first lets a restart reopen and empty the file. If the open fails, tracing is still
// switched on and only the observer receives lines.
void StartNetTrace(const ClientFolder& folder) {
  TraceState& state = State();
  state.file.close();
  const auto file = folder.ResolveForWrite(kNetTraceFile);
  MakePrivateFile(file);
  state.file.open(file, std::ios::out | std::ios::trunc | std::ios::binary);
  state.on = true;
}

void StartNetTrace() { State().on = true; }

void StopNetTrace() {
  TraceState& state = State();
  state.on = false;
  state.file.close();
}

bool NetTraceOn() { return State().on; }

void SetNetTraceObserver(std::function<void(std::string_view)> observer) { State().observer = std::move(observer); }

std::string DescribeServerMessage(const DecodedServerMessage& message) {
  if (message.row == nullptr) return "?";
  std::string text = std::string(message.row->name) + "(" + std::to_string(message.row->number) + ")";
  if (!message.fields.empty()) text += " " + FormatServerFields(message.fields);
  return text;
}

std::string DescribeClientMessage(const DecodedClientMessage& message) {
  if (message.layout == nullptr) return "?";
  const ClientMessageLayout& layout = *message.layout;
  std::string text = std::string(layout.name) + "(" + std::to_string(layout.number);
  // A sub number is joined with a dot, as in "Name(12.3)".
  if (layout.sub != kNoSub) text += "." + std::to_string(layout.sub);
  text += ")";
  for (std::size_t i = 0; i < message.fields.size(); ++i) {
    const DecodedField& f = message.fields[i];
    text += ' ';
    // Secret fields are found by their position in the layout, not by their content.
    if (IsSecretClientField(layout, i)) {
      text += "***";
    } else if (f.kind == 's') {
      text += Quoted(f.text);
    } else {
      text += std::to_string(f.number);
    }
  }
  return text;
}

void TraceServerMessage(const DecodedServerMessage& message) {
  if (!NetTraceOn() || message.status != ServerDecodeStatus::Ok) return;
  Write("S>C", DescribeServerMessage(message));
}

void TraceClientMessages(std::span<const std::uint8_t> bytes) {
  if (!NetTraceOn()) return;
  while (!bytes.empty()) {
    const DecodedClientMessage message = DecodeClientMessage(bytes);
    if (message.status != DecodeStatus::Ok) {
      // Never print the bytes themselves: they may hold a secret the table
      // could not place.
      Write("C>S", "? " + std::to_string(bytes.size()) + " bytes not read as a client message (first byte " +
                       std::to_string(bytes[0]) + ")");
      return;
    }
    Write("C>S", DescribeClientMessage(message));
    // Moves past the decoded message's size to the next message in the same block.
    bytes = bytes.subspan(message.size);
  }
}

}  // namespace qv
