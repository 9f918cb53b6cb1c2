// Decoding speed of the server stream: a recorded stream of a million mixed
// messages (steps, character creations, console lines, stats) fed in
// 1460-byte blocks through the dispatcher, against the same stream decoded
// the literal way, with a fresh working copy of the incoming queue made and
// copied back for every message that carries strings. Both run the same
// handlers, so the difference is the decoding alone.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "core/clock.h"
#include "core/settings_files.h"
#include "core/support_log.h"
#include "engine/char_list.h"
#include "engine/graphic_index.h"
#include "engine/map_grid.h"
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

// Sizes of the fixed messages of the stream, for the literal size test.
int FixedSize(std::uint8_t number) {
  switch (number) {
    case 43: return 5;
    case 28: return 3;
    case 56: return 30;
    default: return -1;  // carries strings
  }
}

// One decoding pass of the literal way.
std::int64_t HandleLiteral(Bench& b) {
  const HandlerTable& table = ServerHandlers();
  clsByteQueue& in = b.incoming;
  std::int64_t handled = 0;
  while (in.Length() > 0) {
    const std::uint8_t number = in.PeekByte();
    const int fixed = FixedSize(number);
    if (fixed > 0) {
      if (in.Length() < fixed) break;
      table[number].handler(b.ctx);
    } else {
      clsByteQueue copy;  // a new working copy for every message
      copy.CopyBuffer(in);
      b.ctx.incoming = &copy;
      try {
        table[number].handler(b.ctx);
      } catch (const NotEnoughDataError&) {
        b.ctx.incoming = &in;
        break;
      }
      b.ctx.incoming = &in;
      in.CopyBuffer(copy);
    }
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
    for (std::size_t off = 0; off < stream.size(); off += kBlock) {
      const std::size_t n = std::min(kBlock, stream.size() - off);
      b.incoming.WriteBlock(std::span<const std::uint8_t>(stream.data() + off, n));
      if constexpr (kLiteral) {
        messages += HandleLiteral(b);
      } else {
        HandleIncomingData(b.ctx, &messages);
      }
    }
    if (b.incoming.Length() != 0) state.SkipWithError("stream not decoded whole");
    benchmark::DoNotOptimize(b.user.Health);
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
