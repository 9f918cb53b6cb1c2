// Decoding speed of the server stream: a recorded stream of a million mixed
// messages (steps, character creations, console lines, stats) fed in
// 1460-byte blocks through the dispatcher, with 32 and with 1000 characters
// on the map, against two others:
// - the limit: a loop that only walks the same stream in the same blocks,
//   reading each message's fields into locals by its row of the server
//   message table (strings copied into one reused local), and acts on none;
// - the literal way: a queue that keeps its bytes at the front and moves them
//   down on every removal, and a fresh working copy of the incoming queue made
//   and copied back for every message that carries strings, running the same
//   handlers as the dispatcher.
// BM_DispatchRatios times the dispatch and the walk of both streams in turns
// of 64 blocks (thread processor time, so other programs on the machine weigh
// less) and reports the crowd ratio (1000 characters against 32, limit 1.5)
// and the dispatcher against the walk (limit 3).
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/settings_files.h"
#include "base/support_log.h"
#include "world/char_list.h"
#include "world/graphic_index.h"
#include "world/map_grid.h"
#include "net/dispatch.h"
#include "net/game_context.h"
#include "net/server_message_table.h"

namespace {

using namespace qv;
using Bytes = std::vector<std::uint8_t>;

constexpr int kMessages = 1'000'000;
constexpr std::size_t kBlock = 1460;

class Writer {
 public:
  explicit Writer(Bytes& out) : out_(out) {}
  Writer& B(int v) { out_.push_back(static_cast<std::uint8_t>(v)); return *this; }
  Writer& I(int v) { B(v & 0xFF); return B((v >> 8) & 0xFF); }
  Writer& L(std::int32_t v) { I(v & 0xFFFF); return I((v >> 16) & 0xFFFF); }
  Writer& S(std::string_view s) {
    I(static_cast<int>(s.size()));
    out_.insert(out_.end(), s.begin(), s.end());
    return *this;
  }

 private:
  Bytes& out_;
};

void CharacterCreate(Writer& w, int index, int x, int y) {
  w.B(40).I(index).I(1).I(2).B(3).B(x).B(y).I(0).I(0).I(0).I(0).I(0).S("Guardia <Ullathorpe>").B(0).B(0);
}

// The recorded stream with `characters` on the map; the first messages
// create them, 80 to a row from tile (10, 10). The rest is the same mix for
// any crowd: steps and re-creations of random characters to random tiles,
// console lines, health and whole stats.
Bytes MakeStream(int characters) {
  Bytes out;
  out.reserve(20u * kMessages);
  Writer w(out);
  std::mt19937 rng(7);
  const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int i = 1; i <= characters; ++i) CharacterCreate(w, i, 10 + (i - 1) % 80, 10 + (i - 1) / 80);
  for (int m = characters; m < kMessages; ++m) {
    const int kind = pick(0, 99);
    if (kind < 40) {
      w.B(43).I(pick(2, characters)).B(pick(10, 90)).B(pick(10, 90));
    } else if (kind < 50) {
      CharacterCreate(w, pick(2, characters), pick(10, 90), pick(10, 90));
    } else if (kind < 75) {
      w.B(35).S("Has ganado 120 puntos de experiencia.").B(pick(0, 28));
    } else if (kind < 90) {
      w.B(28).I(pick(0, 300));
    } else {
      w.B(56).I(300).I(pick(1, 300)).I(200).I(pick(0, 200)).I(150).I(pick(0, 150)).L(pick(0, 100000)).B(20)
          .L(500000).L(pick(0, 500000)).B(0).B(0).I(1);
    }
  }
  return out;
}

const Bytes& Stream(int characters) {
  static std::map<int, Bytes> streams;
  auto it = streams.find(characters);
  if (it == streams.end()) it = streams.emplace(characters, MakeStream(characters)).first;
  return it->second;
}

struct Bench {
  clsByteQueue incoming, outgoing;
  UserState user;
  std::unique_ptr<CharList> chars = std::make_unique<CharList>();
  std::unique_ptr<MapGrid> map = std::make_unique<MapGrid>();
  GraphicIndex graphics;
  FakeClock clock{1000};
  NullConsoleSink console;
  NullSoundSink sound;
  NullWindowEvents windows;
  NullEngineEvents engine;
  NullConnectionControl connection;
  GameContext ctx;

  Bench() {
    ctx.incoming = &incoming;
    ctx.outgoing = &outgoing;
    ctx.user = &user;
    ctx.chars = chars.get();
    ctx.map = map.get();
    ctx.graphics = &graphics;
    ctx.clock = &clock;
    ctx.console = &console;
    ctx.sound = &sound;
    ctx.windows = &windows;
    ctx.engine = &engine;
    ctx.connection = &connection;
    map->area = AreaWindow{1, 100, 1, 100};
    user.CharIndex = 1;
    user.PosX = user.PosY = 50;
  }
};

// The byte queue as the literal client keeps it: the queued bytes always at
// the front of a 10240-byte storage, every removal moves the rest down to
// index 0, and CopyBuffer allocates a fresh storage of the source's capacity
// and copies the source's bytes in through a temporary.
class LiteralQueue {
 public:
  static constexpr int kCapacity = 10240;
  struct ShortRead {};

  LiteralQueue() : data_(kCapacity), capacity_(kCapacity) {}

  int Length() const { return length_; }
  const std::uint8_t* Front() const { return data_.data(); }

  int Append(const std::uint8_t* bytes, int n) {
    if (capacity_ - length_ - n < 0) return 0;
    std::memcpy(data_.data() + length_, bytes, static_cast<std::size_t>(n));
    length_ += n;
    return n;
  }

  void CopyFront(void* out, int n) const {
    if (length_ < n) throw ShortRead{};
    std::memcpy(out, data_.data(), static_cast<std::size_t>(n));
  }

  int DropFront(int n) {
    const int k = std::min(n, length_);
    if (k != capacity_) std::memmove(data_.data(), data_.data() + k, static_cast<std::size_t>(length_ - k));
    length_ -= k;
    return k;
  }

  // One fixed-width field: copy it out, then drop it from the front.
  template <typename T>
  T Read() {
    T value;
    CopyFront(&value, sizeof(T));
    DropFront(sizeof(T));
    return value;
  }

  // Integer length, then that many bytes; nothing is removed until the whole
  // string is there.
  std::string ReadASCIIString() {
    if (length_ < 2) throw ShortRead{};
    std::int16_t n;
    CopyFront(&n, 2);
    if (length_ < n + 2) throw ShortRead{};
    DropFront(2);
    if (n <= 0) return {};
    std::string text(static_cast<std::size_t>(n), '\0');
    CopyFront(text.data(), n);
    DropFront(n);
    return text;
  }

  void CopyBuffer(const LiteralQueue& source) {
    if (source.length_ == 0) {
      DropFront(length_);
      return;
    }
    capacity_ = source.capacity_;
    data_ = std::vector<std::uint8_t>(static_cast<std::size_t>(capacity_));
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(source.length_));
    source.CopyFront(bytes.data(), source.length_);
    length_ = 0;
    Append(bytes.data(), source.length_);
  }

 private:
  std::vector<std::uint8_t> data_;
  int capacity_;
  int length_ = 0;
};

// Field layouts of the stream's messages, number Byte first: B Byte, I
// Integer, L Long, S string. Fixed ones are read straight from the incoming
// queue after a size test; ones with strings through a working copy.
struct LiteralLayout {
  const char* fields;
  int fixed_size;  // 0 = carries strings
};

LiteralLayout LayoutOf(std::uint8_t number) {
  switch (number) {
    case 28: return {"BI", 3};
    case 35: return {"BSB", 0};
    case 40: return {"BIIIBBBIIIIISBB", 0};
    case 43: return {"BIBB", 5};
    case 56: return {"BIIIIIILBLLBBI", 30};
    default: return {"", -1};
  }
}

// Reads one message field by field the literal way; returns a digest of the
// values so the reads cannot be dropped.
std::int64_t ReadFieldsLiteral(LiteralQueue& q, const char* fields) {
  std::int64_t digest = 0;
  for (const char* f = fields; *f; ++f) {
    switch (*f) {
      case 'B': digest += q.Read<std::uint8_t>(); break;
      case 'I': digest += q.Read<std::int16_t>(); break;
      case 'L': digest += q.Read<std::int32_t>(); break;
      case 'S': digest += static_cast<std::int64_t>(q.ReadASCIIString().size()); break;
    }
  }
  return digest;
}

struct LiteralSide {
  LiteralQueue incoming;
  std::int64_t digest = 0;
};

// One decoding pass of the literal way. The queue work is the literal
// client's: a size test, then each field copied out and removed with the
// rest moved to the front; a message with strings is read from a new working
// copy of the incoming queue, which is copied back over it once the message
// is complete (two full copies). The message's bytes are then handed to the
// same handler the dispatcher runs, so both sides act on every message alike.
std::int64_t HandleLiteral(Bench& b, LiteralSide& side, clsByteQueue& handed) {
  const HandlerTable& table = ServerHandlers();
  LiteralQueue& in = side.incoming;
  std::int64_t handled = 0;
  while (in.Length() > 0) {
    const std::uint8_t number = in.Front()[0];
    const LiteralLayout layout = LayoutOf(number);
    try {
      if (layout.fixed_size > 0) {
        if (in.Length() < layout.fixed_size) throw LiteralQueue::ShortRead{};
        handed.WriteBlock(std::span<const std::uint8_t>(in.Front(), static_cast<std::size_t>(layout.fixed_size)));
        side.digest += ReadFieldsLiteral(in, layout.fields);
      } else {
        if (in.Length() < table[number].min_size) throw LiteralQueue::ShortRead{};
        LiteralQueue copy;
        copy.CopyBuffer(in);
        side.digest += ReadFieldsLiteral(copy, layout.fields);
        const int size = in.Length() - copy.Length();
        handed.WriteBlock(std::span<const std::uint8_t>(in.Front(), static_cast<std::size_t>(size)));
        in.CopyBuffer(copy);
      }
    } catch (const LiteralQueue::ShortRead&) {
      break;  // the message waits, whole, for the next block
    }
    table[number].handler(b.ctx);
    ++handled;
  }
  return handled;
}

// The limit: the stream walked field by field by the rows of the server
// message table, in the same blocks, with nothing done with the values but a
// digest. A message is read only once its last byte has arrived, as the
// dispatcher reads it.
class FieldWalker {
 public:
  FieldWalker() {
    for (const ServerMessageRow& row : kServerMessageRows) {
      std::string kinds;
      bool flat = true;
      for (std::size_t at = 0; at < row.layout.size();) {
        const std::size_t end = std::min(row.layout.find(' ', at), row.layout.size());
        const std::string_view token = row.layout.substr(at, end - at);
        if (token.size() >= 2 && token[1] == ':' && std::string_view("bioslf").find(token[0]) != std::string_view::npos &&
            token.find_first_of("(){}") == std::string_view::npos) {
          kinds += token[0];
        } else if (!token.empty()) {
          flat = false;  // groups and cases: not in the recorded stream
        }
        at = end + 1;
      }
      if (flat) kinds_[row.number] = kinds;
      known_[row.number] = flat;
    }
  }

  // Walks every whole message in bytes [pos, end); returns where it stopped
  // (at a message not all there yet); `failed` is set at a number it cannot
  // walk.
  std::size_t Walk(const Bytes& stream, std::size_t pos, std::size_t end, std::int64_t& messages, bool& failed) {
    const std::uint8_t* data = stream.data();
    while (pos < end) {
      const std::uint8_t number = data[pos];
      if (!known_[number]) {
        failed = true;
        return pos;
      }
      std::size_t at = pos + 1;
      bool whole = true;
      for (const char kind : kinds_[number]) {
        const std::size_t width = kind == 'i' ? 2 : (kind == 'l' || kind == 'f') ? 4 : kind == 's' ? 2 : 1;
        if (end - at < width) {
          whole = false;
          break;
        }
        switch (kind) {
          case 'b': case 'o': digest_ += data[at]; break;
          case 'i': {
            std::int16_t v;
            std::memcpy(&v, data + at, 2);
            digest_ += v;
            break;
          }
          case 'l': case 'f': {
            std::int32_t v;
            std::memcpy(&v, data + at, 4);
            digest_ += v;
            break;
          }
          case 's': {
            std::int16_t n;
            std::memcpy(&n, data + at, 2);
            const std::size_t size = n > 0 ? static_cast<std::size_t>(n) : 0;
            if (end - at - 2 < size) {
              whole = false;
              break;
            }
            text_.assign(reinterpret_cast<const char*>(data + at + 2), size);
            digest_ += static_cast<std::int64_t>(text_.size()) + (size ? text_[0] : 0);
            at += size;
            break;
          }
        }
        if (!whole) break;
        at += width;
      }
      if (!whole) break;
      pos = at;
      ++messages;
    }
    return pos;
  }

  std::int64_t digest() const { return digest_; }

 private:
  std::array<std::string, 256> kinds_;
  std::array<bool, 256> known_{};
  std::string text_;
  std::int64_t digest_ = 0;
};

// Time of the calling thread on the processor, in seconds.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The dispatcher over the stream's blocks from byte `from` up to `to`.
void DispatchBlocks(Bench& b, const Bytes& stream, std::size_t from, std::size_t to, std::int64_t& messages) {
  for (std::size_t off = from; off < to; off += kBlock) {
    const std::size_t n = std::min(kBlock, stream.size() - off);
    b.incoming.WriteBlock(std::span<const std::uint8_t>(stream.data() + off, n));
    HandleIncomingData(b.ctx, &messages);
  }
}

// One pass of the dispatcher over the stream; false when it did not end whole.
bool DispatchPass(Bench& b, const Bytes& stream, std::int64_t& messages) {
  DispatchBlocks(b, stream, 0, stream.size(), messages);
  return b.incoming.Length() == 0;
}

// The walk over the stream's blocks from byte `from` up to `to`, going on
// from `pos`; returns where it stopped.
std::size_t WalkBlocks(FieldWalker& walker, const Bytes& stream, std::size_t pos, std::size_t from, std::size_t to,
                       std::int64_t& messages, bool& failed) {
  for (std::size_t off = from; off < to && !failed; off += kBlock) {
    pos = walker.Walk(stream, pos, std::min(off + kBlock, stream.size()), messages, failed);
  }
  return pos;
}

// One pass of the walk over the stream in the same blocks.
bool WalkPass(FieldWalker& walker, const Bytes& stream, std::int64_t& messages) {
  bool failed = false;
  const std::size_t pos = WalkBlocks(walker, stream, 0, 0, stream.size(), messages, failed);
  return !failed && pos == stream.size();
}

void BM_Dispatch(benchmark::State& state) {
  SetSupportLogObserver([](std::string_view) {});
  const Bytes& stream = Stream(static_cast<int>(state.range(0)));
  std::int64_t messages = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto b = std::make_unique<Bench>();
    state.ResumeTiming();
    if (!DispatchPass(*b, stream, messages)) state.SkipWithError("stream not decoded whole");
    benchmark::DoNotOptimize(b->user.Health);
    state.PauseTiming();
    b.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(messages);
  SetSupportLogObserver({});
}

void BM_FieldWalk(benchmark::State& state) {
  const Bytes& stream = Stream(static_cast<int>(state.range(0)));
  FieldWalker walker;
  std::int64_t messages = 0;
  for (auto _ : state) {
    if (!WalkPass(walker, stream, messages)) state.SkipWithError("stream not walked whole");
  }
  benchmark::DoNotOptimize(walker.digest());
  state.SetItemsProcessed(messages);
}

// The four runs (dispatch of 32 and of 1000 characters, the walk of each
// stream) take turns every 64 blocks, each turn timed on the thread's
// processor clock, so that a burst of load from other programs falls on all
// of them alike and the ratios compare runs under the same conditions.
void BM_DispatchRatios(benchmark::State& state) {
  SetSupportLogObserver([](std::string_view) {});
  const Bytes& few = Stream(32);
  const Bytes& crowd = Stream(1000);
  constexpr std::size_t kTurn = 64 * kBlock;
  FieldWalker walker;
  double t_few = 0, t_crowd = 0, t_walk_few = 0, t_walk_crowd = 0;
  std::int64_t messages = 0;
  const auto timed = [](double& total, auto&& run) {
    const double start = ThreadSeconds();
    run();
    total += ThreadSeconds() - start;
  };
  for (auto _ : state) {
    auto b_few = std::make_unique<Bench>();
    auto b_crowd = std::make_unique<Bench>();
    std::size_t pos_few = 0, pos_crowd = 0;
    bool failed = false;
    const std::size_t longest = std::max(few.size(), crowd.size());
    for (std::size_t from = 0; from < longest; from += kTurn) {
      const std::size_t to_few = std::min(from + kTurn, few.size());
      const std::size_t to_crowd = std::min(from + kTurn, crowd.size());
      timed(t_few, [&] { DispatchBlocks(*b_few, few, from, to_few, messages); });
      timed(t_crowd, [&] { DispatchBlocks(*b_crowd, crowd, from, to_crowd, messages); });
      timed(t_walk_few, [&] { pos_few = WalkBlocks(walker, few, pos_few, from, to_few, messages, failed); });
      timed(t_walk_crowd, [&] { pos_crowd = WalkBlocks(walker, crowd, pos_crowd, from, to_crowd, messages, failed); });
    }
    if (failed || pos_few != few.size() || pos_crowd != crowd.size() || b_few->incoming.Length() != 0 ||
        b_crowd->incoming.Length() != 0) {
      state.SkipWithError("a stream did not end whole");
    }
  }
  benchmark::DoNotOptimize(walker.digest());
  const double n = static_cast<double>(state.iterations()) * kMessages;
  state.counters["Mmsg/s_32"] = n / t_few / 1e6;
  state.counters["Mmsg/s_1000"] = n / t_crowd / 1e6;
  state.counters["Mmsg/s_walk"] = n / t_walk_few / 1e6;
  // Limits: crowd_x <= 1.5, vs_walk_32 and vs_walk_1000 <= 3.
  state.counters["crowd_x"] = t_crowd / t_few;
  state.counters["vs_walk_32"] = t_few / t_walk_few;
  state.counters["vs_walk_1000"] = t_crowd / t_walk_crowd;
  SetSupportLogObserver({});
}

void BM_DispatchLiteral(benchmark::State& state) {
  SetSupportLogObserver([](std::string_view) {});
  const Bytes& stream = Stream(static_cast<int>(state.range(0)));
  std::int64_t messages = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto b = std::make_unique<Bench>();
    state.ResumeTiming();
    LiteralSide side;
    clsByteQueue handed;  // one message at a time, for the shared handlers
    b->ctx.incoming = &handed;
    for (std::size_t off = 0; off < stream.size(); off += kBlock) {
      const std::size_t n = std::min(kBlock, stream.size() - off);
      side.incoming.Append(stream.data() + off, static_cast<int>(n));
      messages += HandleLiteral(*b, side, handed);
    }
    if (side.incoming.Length() + handed.Length() != 0) state.SkipWithError("stream not decoded whole");
    benchmark::DoNotOptimize(b->user.Health);
    benchmark::DoNotOptimize(side.digest);
    state.PauseTiming();
    b.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(messages);
  SetSupportLogObserver({});
}

BENCHMARK(BM_Dispatch)->ArgName("chars")->Arg(32)->Arg(1000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FieldWalk)->ArgName("chars")->Arg(32)->Arg(1000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DispatchRatios)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DispatchLiteral)->ArgName("chars")->Arg(32)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
