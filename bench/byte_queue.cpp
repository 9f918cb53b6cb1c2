// Reading a stream of server messages through the byte queue: the checkpoint
// way the client reads (straight from the incoming queue, rolled back on a
// short read) against the working-copy way (a fresh queue per message with
// strings: copy the incoming queue, read the copy, copy it back).
//
// The stream mixes three message shapes of realistic size: a character
// appearing (numbers and a name), a console line (a text and a style byte)
// and a position update (numbers only). The messages are built once, before
// timing, as one received block of about 8 KB; each iteration hands a batch
// of incoming queues that block with the clock stopped and times only the
// reading of them.
#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdint>
#include <string>
#include <vector>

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

// The received block, built once.
const std::vector<std::uint8_t>& Block() {
  static const std::vector<std::uint8_t> block = [] {
    clsByteQueue q;
    FillBlock(q, 0);
    const auto bytes = q.Bytes();
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
  }();
  return block;
}

int MessagesInBlock() {
  static const int count = [] {
    clsByteQueue q;
    return FillBlock(q, 0);
  }();
  return count;
}

// Queues filled with the block while the clock is stopped, so that an
// iteration times reading alone.
constexpr int kBatch = 32;

void Refill(benchmark::State& state, std::vector<clsByteQueue>& queues) {
  state.PauseTiming();
  for (clsByteQueue& q : queues) {
    q.Clear();
    q.WriteBlock(Block());
  }
  state.ResumeTiming();
}

void ReadCheckpointWay(std::vector<clsByteQueue>& queues, Sink& sink) {
  for (clsByteQueue& incoming : queues) {
    while (incoming.Length() > 0) {
      clsByteQueue::Checkpoint cp(incoming);
      ReadFields(incoming, sink);
      cp.Commit();
    }
  }
}

void ReadWorkingCopyWay(std::vector<clsByteQueue>& queues, Sink& sink) {
  for (clsByteQueue& incoming : queues) {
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
  }
}

void BM_CheckpointReads(benchmark::State& state) {
  std::vector<clsByteQueue> queues(kBatch);
  Sink sink;
  for (auto _ : state) {
    Refill(state, queues);
    ReadCheckpointWay(queues, sink);
  }
  benchmark::DoNotOptimize(sink.sum);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kBatch * MessagesInBlock());
}

void BM_WorkingCopyReads(benchmark::State& state) {
  std::vector<clsByteQueue> queues(kBatch);
  Sink sink;
  for (auto _ : state) {
    Refill(state, queues);
    ReadWorkingCopyWay(queues, sink);
  }
  benchmark::DoNotOptimize(sink.sum);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kBatch * MessagesInBlock());
}

// Time of the calling thread on the processor, in seconds.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Both ways on the same batch in every iteration, each timed on the thread's
// processor clock around its reads only: copy_x is the working-copy way's
// time over the checkpoint way's.
void BM_ReadRatio(benchmark::State& state) {
  std::vector<clsByteQueue> queues(kBatch);
  Sink sink;
  double checkpoint = 0, copy = 0;
  for (auto _ : state) {
    for (clsByteQueue& q : queues) q.WriteBlock(Block());
    double start = ThreadSeconds();
    ReadCheckpointWay(queues, sink);
    checkpoint += ThreadSeconds() - start;
    for (clsByteQueue& q : queues) q.WriteBlock(Block());
    start = ThreadSeconds();
    ReadWorkingCopyWay(queues, sink);
    copy += ThreadSeconds() - start;
  }
  benchmark::DoNotOptimize(sink.sum);
  const double messages = static_cast<double>(state.iterations()) * kBatch * MessagesInBlock();
  state.counters["Mmsg/s_checkpoint"] = messages / checkpoint / 1e6;
  state.counters["Mmsg/s_copy"] = messages / copy / 1e6;
  state.counters["copy_x"] = copy / checkpoint;
}

BENCHMARK(BM_CheckpointReads);
BENCHMARK(BM_WorkingCopyReads);
BENCHMARK(BM_ReadRatio);

}  // namespace
}  // namespace qv

BENCHMARK_MAIN();
