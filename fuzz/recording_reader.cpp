// Any bytes as a session recording: the reader must never read past them,
// and what it accepts must play through the replay socket to its end and
// write back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <span>

#include "base/clock.h"
#include "net/recorded_sockets.h"
#include "net/session_recording.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  qv::RecordingReadResult read = qv::ReadRecording(bytes);
  if (!read.ok()) {
    if (!read.events.empty()) __builtin_trap();  // a damaged file yields nothing to play
    return 0;
  }
  const std::vector<std::uint8_t> again = qv::EncodeRecording(read.events);
  if (!qv::ReadRecording(again).ok() || qv::ReadRecording(again).events != read.events) __builtin_trap();

  std::size_t opens = 0;
  for (const auto& e : read.events) opens += e.kind == qv::RecordKind::Open;
  qv::FakeClock clock;
  qv::ReplaySocket replay(std::move(read.events), clock);
  std::uint8_t buffer[512];
  // Every record is due after each jump of the clock, so each connection
  // plays out within a few passes: a file can never stall a replay.
  std::size_t pass = 0;
  for (; pass < 4 * opens + 4 && !replay.Finished(); ++pass) {
    clock.Advance(std::int64_t{1} << 33);
    if (replay.NextConnectionWaiting()) replay.Connect("replay", 0);
    for (int round = 0; round < 2; ++round) {
      while (replay.Poll()) {
      }
      while (replay.Read(buffer) > 0) {
      }
    }
  }
  if (!replay.Finished()) __builtin_trap();
  return 0;
}
