// Feeds arbitrary Windows-1252 lines to the chat parser. The first byte sets
// the player's state (dead, paralysed, trading, staff); the rest is the line.
// Whatever the line, the parser must not crash and must queue only whole
// client messages, each one the decoder recognises.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/clock.h"
#include "world/char_list.h"
#include "net/byte_queue.h"
#include "net/chat_parser.h"
#include "net/client_message_table.h"

namespace {

// Indexes tiles_ directly, so x and y must stay within 0..100; every tile counts as inside the
// area window, and the player's own character is index 1 standing at 50,50.
class TileWorld final : public qv::CharacterWorld {
 public:
  std::int16_t TileCharIndex(int x, int y) const override { return tiles_[x][y]; }
  void SetTileCharIndex(int x, int y, std::int16_t index) override { tiles_[x][y] = index; }
  bool InAreaWindow(int, int) const override { return true; }
  std::int16_t OwnCharIndex() const override { return 1; }
  int OwnPosX() const override { return 50; }
  int OwnPosY() const override { return 50; }

 private:
  std::int16_t tiles_[101][101]{};
};

// Five named characters, indexes 1 to 5, stand at x 40..44 on row 40; their names cover a plain
// name, one with a bracketed tag, a non-ASCII name and an empty one.
struct World {
  World() {
    // The literal is split so the hex escape ends before the 'a', which would otherwise be read as
    // one more hex digit.
    const char* names[] = {"Pepe", "Juan Perez <Los Lobos>", "Ana", ("\xD1" "and\xFA"), ""};
    for (int i = 0; i < 5; ++i) {
      chars.PlaceCharacter(tiles, i + 1, 1, 1, qv::kHeadingSouth, 40 + i, 40, 2, 2, 2);
      chars.At(i + 1).Name = names[i];
    }
    user.CharIndex = 1;
    user.MapNumber = 3;
    ctx.outgoing = &out;
    ctx.user = &user;
    ctx.chars = &chars;
    ctx.clock = &clock;
    ctx.console = &console;
    ctx.windows = &windows;
    ctx.connection = &connection;
  }
  qv::clsByteQueue out;
  qv::UserState user;
  qv::CharList chars;
  TileWorld tiles;
  qv::FakeClock clock{1000};
  qv::NullConsoleSink console;
  qv::NullWindowEvents windows;
  qv::NullConnectionControl connection;
  qv::GameContext ctx;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Built once and reused by every input: only the queue and the fields set below are reset each
  // run.
  static World w;
  if (size == 0) return 0;
  const std::uint8_t flags = data[0];
  // Clearing first means the check below sees only what this line queued.
  w.out.Clear();
  w.user.PingSentAt = 0;
  // Each low bit of the first byte sets one state, e.g. 0x21 gives a dead player of rank 1, level
  // 10 and 123456 gold.
  w.user.Dead = flags & 1;
  w.user.Paralysed = (flags & 2) != 0;
  w.user.Trading = (flags & 4) != 0;
  w.user.Level = (flags & 8) ? 50 : 10;
  w.user.Gold = (flags & 16) ? -5 : 123456;
  w.chars.At(1).Rank = (flags & 32) ? 1 : 0;

  const std::string_view line(reinterpret_cast<const char*>(data + 1), size - 1);
  qv::ParseChatLine(w.ctx, line);

  auto queued = w.out.Bytes();
  // Each message is decoded from the front and skipped by its decoded size; any status other than
  // Ok means a partial or unknown message was queued.
  while (!queued.empty()) {
    const auto decoded = qv::DecodeClientMessage(queued);
    if (decoded.status != qv::DecodeStatus::Ok) std::abort();
    queued = queued.subspan(decoded.size);
  }
  return 0;
}
