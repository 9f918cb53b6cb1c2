// Arbitrary server bytes, in arbitrary chunk sizes, through the connection and
// the dispatcher with every handler: nothing may crash, overrun or hang.
// Input: the first byte picks the chunk pattern. With its high bit clear the
// rest is the stream; with it set, each further byte picks a message of the
// server message table, built well-formed from random values seeded by the
// input, so every assigned number (those read by the table alone included)
// is reached with messages that get past the first field.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <random>
#include <vector>

#include "base/clock.h"
#include "base/settings_files.h"
#include "base/support_log.h"
#include "world/char_list.h"
#include "world/graphic_index.h"
#include "world/map_grid.h"
#include "net/connection.h"
#include "net/dispatch.h"
#include "net/game_context.h"
#include "net/server_message_table.h"

namespace {

using namespace qv;

class ChunkSocket final : public GameSocket {
 public:
  void Connect(std::string_view, std::uint16_t) override { connected = true; }
  bool IsConnected() const override { return connected; }
  bool IsWritable() const override { return connected; }
  bool IsConnecting() const override { return false; }
  std::size_t Write(std::span<const std::uint8_t> bytes) override { return bytes.size(); }
  std::size_t Read(std::span<std::uint8_t> out) override {
    const std::size_t n = std::min(out.size(), inbound.size());
    std::copy_n(inbound.begin(), n, out.begin());
    inbound.erase(inbound.begin(), inbound.begin() + static_cast<std::ptrdiff_t>(n));
    return n;
  }
  void Close() override {
    connected = false;
    inbound.clear();
  }
  std::optional<SocketEvent> Poll() override {
    if (!pending) return std::nullopt;
    pending = false;
    return SocketEvent{SocketEventKind::DataArrived, 0, {}};
  }
  bool connected = false;
  bool pending = false;
  std::deque<std::uint8_t> inbound;
};

struct Tables {
  PartTables parts;
  GraphicIndex graphics;
  std::vector<SpellTexts> spells = std::vector<SpellTexts>(40);
  std::vector<ObjectNames> objects = std::vector<ObjectNames>(200);
  std::vector<NpcTexts> npcs = std::vector<NpcTexts>(200);
  Tables() {
    parts.bodies.resize(100);
    parts.heads.resize(600);
    parts.helmets.resize(20);
    parts.weapons.resize(20);
    parts.shields.resize(20);
    parts.effects.resize(60);
    graphics.Reset(100);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Tables tables;
  static bool quiet = [] {
    SetSupportLogObserver([](std::string_view) {});
    return true;
  }();
  (void)quiet;
  if (size < 1) return 0;
  const std::uint8_t pattern = data[0];
  ++data, --size;
  std::vector<std::uint8_t> built;
  if (pattern & 0x80) {
    std::mt19937 random(size);
    for (std::size_t i = 0; i < size; ++i) {
      random.seed(random() ^ data[i]);
      const auto id = static_cast<ServerMessage>(kServerMessageRows[data[i] % kServerMessageCount].number);
      const std::vector<std::uint8_t> m = BuildServerMessage(id, RandomServerFields(id, random));
      built.insert(built.end(), m.begin(), m.end());
    }
    data = built.data();
    size = built.size();
  }

  clsByteQueue incoming, outgoing;
  UserState user;
  // The big tables live across runs and are emptied, not rebuilt.
  static const auto chars = std::make_unique<CharList>();
  static const auto map = std::make_unique<MapGrid>();
  chars->Reset();
  for (int y = 1; y <= kMapHeight; ++y)
    for (int x = 1; x <= kMapWidth; ++x) map->At(x, y) = MapBlock{};
  map->area = AreaWindow{};
  FakeClock clock{1000};
  NullConsoleSink console;
  NullSoundSink sound;
  NullWindowEvents windows;
  NullEngineEvents engine;
  GameContext ctx;
  ctx.incoming = &incoming;
  ctx.outgoing = &outgoing;
  ctx.user = &user;
  ctx.chars = chars.get();
  ctx.map = map.get();
  ctx.graphics = &tables.graphics;
  ctx.parts = &tables.parts;
  ctx.spells = &tables.spells;
  ctx.objects = &tables.objects;
  ctx.npcs = &tables.npcs;
  ctx.clock = &clock;
  ctx.console = &console;
  ctx.sound = &sound;
  ctx.windows = &windows;
  ctx.engine = &engine;
  ChunkSocket socket;
  Connection conn(socket, ctx);
  conn.Open("fuzz", 7666);

  // Chunk sizes cycle through a pattern chosen by the first byte: from one
  // byte at a time up to whole network blocks.
  const std::size_t sizes[] = {1, 2, 3, 7, 64, 1460, 4096, 20000};
  std::size_t offset = 0;
  unsigned step = pattern;
  while (offset < size) {
    const std::size_t chunk = std::min(size - offset, sizes[step % 8]);
    step = step * 5 + 3;
    if (!socket.connected) conn.Open("fuzz", 7666);
    socket.inbound.insert(socket.inbound.end(), data + offset, data + offset + chunk);
    socket.pending = true;
    offset += chunk;
    conn.Poll();
    conn.FlushOutgoing();
  }
  return 0;
}
