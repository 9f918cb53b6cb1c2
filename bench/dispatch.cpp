// Decoding speed of the server stream: a recorded stream of a million mixed
// messages (steps, character creations, console lines, stats) fed in
// 1460-byte blocks through the dispatcher, against the same stream decoded
// the literal way: a queue that keeps its bytes at the front and moves them
// down on every removal, and a fresh working copy of the incoming queue made
// and copied back for every message that carries strings. Both sides run the
// same handlers on every message, so the difference is the queue and
// dispatch technique.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "base/clock.h"
#include "base/settings_files.h"
#include "base/support_log.h"
#include "world/char_list.h"
#include "world/graphic_index.h"
#include "world/map_grid.h"
#include "net/dispatch.h"
#include "net/game_context.h"

namespace {

using namespace qv;
using Bytes = std::vector<std::uint8_t>;

constexpr int kMessages = 1'000'000;
constexpr std::size_t kBlock = 1460;
constexpr int kCharacters = 32;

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

// The recorded stream; the first messages create the characters.
const Bytes& Stream() {
  static const Bytes stream = [] {
    Bytes out;
    out.reserve(20u * kMessages);
    Writer w(out);
    std::mt19937 rng(7);
    const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int i = 1; i <= kCharacters; ++i) CharacterCreate(w, i, 20 + i, 20 + i);
    for (int m = kCharacters; m < kMessages; ++m) {
      const int kind = pick(0, 99);
      if (kind < 40) {
        w.B(43).I(pick(2, kCharacters)).B(pick(10, 90)).B(pick(10, 90));
      } else if (kind < 50) {
        CharacterCreate(w, pick(2, kCharacters), pick(10, 90), pick(10, 90));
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
  }();
  return stream;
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

template <bool kLiteral>
void Decode(benchmark::State& state) {
  SetSupportLogObserver([](std::string_view) {});
  const Bytes& stream = Stream();
  std::int64_t messages = 0;
  for (auto _ : state) {
    Bench b;
    LiteralSide side;
    clsByteQueue handed;  // one message at a time, for the shared handlers
    if constexpr (kLiteral) b.ctx.incoming = &handed;
    for (std::size_t off = 0; off < stream.size(); off += kBlock) {
      const std::size_t n = std::min(kBlock, stream.size() - off);
      if constexpr (kLiteral) {
        side.incoming.Append(stream.data() + off, static_cast<int>(n));
        messages += HandleLiteral(b, side, handed);
      } else {
        b.incoming.WriteBlock(std::span<const std::uint8_t>(stream.data() + off, n));
        HandleIncomingData(b.ctx, &messages);
      }
    }
    const int left = kLiteral ? side.incoming.Length() + handed.Length() : b.incoming.Length();
    if (left != 0) state.SkipWithError("stream not decoded whole");
    benchmark::DoNotOptimize(b.user.Health);
    benchmark::DoNotOptimize(side.digest);
  }
  state.SetItemsProcessed(messages);
  SetSupportLogObserver({});
}

void BM_Dispatch(benchmark::State& state) { Decode<false>(state); }
void BM_DispatchLiteral(benchmark::State& state) { Decode<true>(state); }

BENCHMARK(BM_Dispatch)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DispatchLiteral)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
