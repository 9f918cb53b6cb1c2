#pragma once
// The network trace: one line per message received and sent, by name with
// its fields, decoded through the two message tables, written to
// "\Traza_Red.log" in the client folder next to the support log. It is off
// unless the player asks for it (--trace net, or QUORVANE_TRACE=net), and
// passwords and PINs show as "***". The support log stays for errors.
//
// Lines: "HH:MM:SS.mmm <dir> Name(number) fields", where <dir> is "S>C" for a
// server message, its fields as name=value, and "C>S" for a client message,
// its fields by position (an account request's version Bytes and keyword
// included). Texts are quoted, with quotes, backslashes and control bytes
// escaped; the file is Windows-1252 like the support log.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace qv {

class ClientFolder;
struct DecodedClientMessage;
struct DecodedServerMessage;

inline constexpr const char* kTraceVariable = "QUORVANE_TRACE";
inline constexpr std::string_view kNetTraceFile = "\\Traza_Red.log";

// Whether a --trace value or the environment variable's value names the
// network trace ("net"; several areas may be listed separated by commas).
bool TraceRequestsNet(std::string_view areas);

// Starts the trace into the client folder's trace file, emptied first.
void StartNetTrace(const ClientFolder& folder);
// Starts the trace without a file, for tests that watch the lines.
void StartNetTrace();
void StopNetTrace();
bool NetTraceOn();

// Tests can watch the lines; pass an empty function to stop watching.
void SetNetTraceObserver(std::function<void(std::string_view)> observer);

// One line for a server message read whole.
void TraceServerMessage(const DecodedServerMessage& message);
// One line per client message in a block about to be sent; bytes that do
// not begin a known message end the block with one line giving their count.
void TraceClientMessages(std::span<const std::uint8_t> bytes);

// The text after the direction, secret fields blanked.
std::string DescribeServerMessage(const DecodedServerMessage& message);
std::string DescribeClientMessage(const DecodedClientMessage& message);

}  // namespace qv
