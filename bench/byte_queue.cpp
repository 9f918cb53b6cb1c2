// Reading a stream of server messages through the byte queue: the checkpoint
// way the client reads (straight from the incoming queue, rolled back on a
// short read) against the working-copy way (a fresh queue per message with
// strings: copy the incoming queue, read the copy, copy it back).
//
// The stream mixes three message shapes of realistic size: a character
// appearing (numbers and a name), a console line (a text and a style byte)
// and a position update (numbers only). Messages are written in groups that
// fill most of the queue, as one received block would.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "net/byte_queue.h"

namespace qv {
namespace {

constexpr std::uint8_t kCharacterCreate = 29;
constexpr std::uint8_t kConsoleMessage = 24;
constexpr std::uint8_t kPosUpdate = 15;

void WriteMessage(clsByteQueue& q, int i) {
  switch (i % 3) {
    case 0:
      q.WriteByte(kCharacterCreate);
      for (int field = 0; field < 10; ++field) q.WriteInteger(static_cast<std::int16_t>(i + field));
      q.WriteByte(3);
      q.WriteASCIIString("Aventurero n\xFAmero " + std::to_string(i));
      q.WriteByte(1);
      q.WriteByte(0);
      break;
    case 1:
      q.WriteByte(kConsoleMessage);
      q.WriteASCIIString("El lobo te ha pegado en la cabeza por " + std::to_string(i % 97) + " puntos de vida.");
      q.WriteByte(static_cast<std::uint8_t>(i % 29));
      break;
    default:
      q.WriteByte(kPosUpdate);
      q.WriteByte(static_cast<std::uint8_t>(i % 100));
      q.WriteByte(static_cast<std::uint8_t>((i * 7) % 100));
      break;
  }
}

// Writes as many messages as fit a received block of about 8 KB.
int FillBlock(clsByteQueue& q, int first) {
  int i = first;
  while (q.Length() < 8000) WriteMessage(q, i++);
  return i - first;
}

// What a handler does with the fields; keeps the reads from being optimised out.
struct Sink {
  std::int64_t sum = 0;
  void Take(std::int64_t v) { sum += v; }
  void Take(const std::string& s) { sum += static_cast<std::int64_t>(s.size()); }
};

void ReadFields(clsByteQueue& q, Sink& sink) {
  switch (q.ReadByte()) {
    case kCharacterCreate:
      for (int field = 0; field < 10; ++field) sink.Take(q.ReadInteger());
      sink.Take(q.ReadByte());
      sink.Take(q.ReadASCIIString());
      sink.Take(q.ReadByte());
      sink.Take(q.ReadByte());
      break;
    case kConsoleMessage:
      sink.Take(q.ReadASCIIString());
      sink.Take(q.ReadByte());
      break;
    default:
      sink.Take(q.ReadByte());
      sink.Take(q.ReadByte());
      break;
  }
}

void BM_CheckpointReads(benchmark::State& state) {
  clsByteQueue incoming;
  Sink sink;
  std::int64_t messages = 0;
  for (auto _ : state) {
    const int n = FillBlock(incoming, static_cast<int>(messages));
    while (incoming.Length() > 0) {
      clsByteQueue::Checkpoint cp(incoming);
      ReadFields(incoming, sink);
      cp.Commit();
    }
    messages += n;
  }
  benchmark::DoNotOptimize(sink.sum);
  state.SetItemsProcessed(messages);
}

void BM_WorkingCopyReads(benchmark::State& state) {
  clsByteQueue incoming;
  Sink sink;
  std::int64_t messages = 0;
  for (auto _ : state) {
    const int n = FillBlock(incoming, static_cast<int>(messages));
    while (incoming.Length() > 0) {
      if (incoming.PeekByte() == kPosUpdate) {
        // Fixed size: read straight from the incoming queue after a size test.
        if (incoming.Length() < 3) break;
        ReadFields(incoming, sink);
        continue;
      }
      clsByteQueue buffer;  // a new queue per message
      buffer.CopyBuffer(incoming);
      ReadFields(buffer, sink);
      incoming.CopyBuffer(buffer);
    }
    messages += n;
  }
  benchmark::DoNotOptimize(sink.sum);
  state.SetItemsProcessed(messages);
}

BENCHMARK(BM_CheckpointReads);
BENCHMARK(BM_WorkingCopyReads);

}  // namespace
}  // namespace qv

BENCHMARK_MAIN();
