/*
 * Builds a gtest fixture that links a game context, action timers, key bindings, an inventory and
 * a fake host into one input context, so that keyboard and mouse input can be driven in tests.
 * Tests compare the bytes that input left on the outgoing queue (via Sent, which uses Drain) with
 * what Expect gets by running the message writers on a fresh queue. The fake host, console and
 * sound sink all append text lines to one shared Log, which tests read back with Has. Members are
 * built in declaration order, so each one comes after everything its constructor uses.
 */
#pragma once
// A player standing on (50, 50) of an open map, with the action timers on a
// fake clock, the default key bindings, a 30-slot inventory, and a host and
// console that write every call into one log. The bytes the input queued
// are compared with what the message writers produce for the same calls.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/timers.h"
#include "world/char_list.h"
#include "world/map_grid.h"
#include "net/byte_queue.h"
#include "net/client_messages.h"
#include "net/game_context.h"
#include "net/world_access.h"
#include "ui/graphical_inventory.h"
#include "ui/input_context.h"
#include "ui/key_bindings.h"
#include "ui/keyboard_input.h"
#include "ui/mouse_input.h"

namespace qv::input_test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes Drain(clsByteQueue& q) {
  // The vector is sized from Length so that ReadBlock fills every byte. An empty queue skips the
  // read and returns an empty vector.
  Bytes b(static_cast<std::size_t>(q.Length()));
  if (!b.empty()) q.ReadBlock(b, q.Length());
  return b;
}

// The bytes the writers called in `write` put on a fresh queue.
inline Bytes Expect(const std::function<void(clsByteQueue&)>& write) {
  clsByteQueue q;
  // A null writer, as the tests pass for keys that must send nothing, yields an empty vector.
  if (write) write(q);
  return Drain(q);
}

struct Log {
  std::vector<std::string> lines;
  // Matches whole lines only, so callers must give the exact formatted line, not a fragment.
  bool Has(const std::string& s) const {
    for (const auto& l : lines)
      if (l == s) return true;
    return false;
  }
};

class LogConsole final : public ConsoleSink {
 public:
  explicit LogConsole(Log& log) : log_(log) {}
  void ConsoleAppend(std::string_view text, std::uint8_t r, std::uint8_t g, std::uint8_t b, bool bold,
                     bool italic) override {
    // For example, text "hola" in 255,255,255 with bold gives "console hola (255,255,255,bold)".
    // Italic adds ",italic" after that.
    log_.lines.push_back("console " + std::string(text) + " (" + std::to_string(r) + "," + std::to_string(g) + "," +
                         std::to_string(b) + (bold ? ",bold" : "") + (italic ? ",italic" : "") + ")");
  }

 private:
  Log& log_;
};

class LogSound final : public SoundSink {
 public:
  explicit LogSound(Log& log) : log_(log) {}
  void PlayWaveFile(std::string_view file) override { log_.lines.push_back("sound " + std::string(file)); }

 private:
  Log& log_;
};

// The engine's part of a step: the player's tile moves at once and the
// view scrolls until the test says it has finished.
class FakeHost final : public InputHost {
 public:
  FakeHost(Log& log, UserState& user) : log_(log), user_(user) {}
  bool IsClientActive() const override { return active; }
  bool IsKeyDown(int vk) const override { return held.count(vk) != 0; }
  bool WindowVisible(GameWindow w) const override { return visible.count(w) != 0; }
  void ShowWindow(GameWindow w) override {
    log_.lines.push_back("show window " + std::to_string(static_cast<int>(w)));
  }
  bool ViewScrolling() const override { return scrolling; }
  // Moves the user's tile by the heading's step at once, so heading 1 takes PosY from 50 to 49. It
  // then leaves scrolling true until a test clears it, and that holds back the next step.
  void ScrollView(int heading) override {
    const HeadingStep s = StepOfHeading(heading);
    user_.PosX += s.dx;
    user_.PosY += s.dy;
    scrolling = true;
    log_.lines.push_back("scroll " + std::to_string(heading));
  }
  // Flips the flag and returns its new value.
  bool ToggleClanConsole() override { return clan_console = !clan_console; }
  bool PhotoReportAllowed() override { return photo_allowed; }
  std::optional<std::string> TakePhotoReport() override { return photo_text; }
  bool SafetyIconVisible() const override { return safety_icon; }
  std::string PredefinedMessage(int n) const override {
    // Any index outside 0 to 9 returns an empty string instead of indexing the array.
    return n >= 0 && n < 10 ? predefined[static_cast<std::size_t>(n)] : "";
  }
  void Beep() override { log_.lines.push_back("beep"); }
  void MoveAudioListener(int x, int y) override {
    log_.lines.push_back("listener " + std::to_string(x) + "," + std::to_string(y));
  }

  // Public knobs that tests set directly to steer the host's answers.
  bool active = true;
  std::set<int> held;
  std::set<GameWindow> visible;
  bool scrolling = false;
  bool clan_console = false;
  bool photo_allowed = true;
  std::optional<std::string> photo_text;
  bool safety_icon = false;
  std::array<std::string, 10> predefined{};

 private:
  Log& log_;
  UserState& user_;
};

class InputFixture : public ::testing::Test {
 protected:
  static constexpr int kOwn = 1;

  // Initializers run in declaration order: clock comes before timers and item_uses, and log and
  // user come before host, console and sound, which keep references to them.
  InputFixture() : timers(clock), item_uses(clock), host(log, user), console(log), sound(log) {
    clock.Set(100000);
    timers.SetUpActionTimers();
    game.incoming = &incoming;
    game.outgoing = &out;
    game.user = &user;
    game.chars = &chars;
    game.map = &map;
    game.clock = &clock;
    game.console = &console;
    game.sound = &sound;
    game.windows = &windows;
    game.engine = &engine;
    game.connection = &connection;

    user.CharIndex = kOwn;
    user.PosX = 50;
    user.PosY = 50;
    user.MapNumber = 7;
    user.MapName = "Bosque";
    MapCharacterWorld world(game);
    // Puts the player's own character on the same tile, 50,50, that user holds.
    chars.PlaceCharacter(world, kOwn, 1, 1, 3, 50, 50, 0, 0, 0);

    InventoryLayout layout;
    layout.format_value = true;
    layout.drag_and_drop = true;
    inventory.Initialize(layout);
    inventory.SetGoldSource(&user);

    ctx.game = &game;
    ctx.timers = &timers;
    ctx.item_uses = &item_uses;
    ctx.keys = &keys;
    ctx.inventory = &inventory;
    ctx.host = &host;
  }

  // A physical press and release.
  void Press(int key, int modifiers = 0) {
    // True marks a physical press, which the keyboard tests show is needed before the release
    // acts. The release carries the modifiers.
    keyboard.KeyDown(key, true);
    keyboard.KeyUp(key, modifiers);
  }
  Bytes Sent() { return Drain(out); }
  // Rank 1 unlocks the keys that the tests expect only game masters to use.
  void MakeGameMaster() { chars.At(kOwn).Rank = 1; }
  void PutItem(int slot, std::int32_t amount, std::int16_t type = 2) {
    // Only slot, amount and type vary. The other item fields are fixed, so tests can pass type 31
    // to get the one item a dead player may use.
    inventory.SetItem(slot, 10, amount, false, 500, type, 0, 0, 0, 0, 1.0f, "Manzana");
  }

  FakeClock clock;
  clsTimer timers;
  ItemUseStamps item_uses;
  clsCustomKeys keys;
  clsGrapchicalInventory inventory;
  Log log;
  UserState user;
  CharList chars;
  MapGrid map;
  clsByteQueue incoming, out;
  FakeHost host;
  LogConsole console;
  LogSound sound;
  NullWindowEvents windows;
  NullEngineEvents engine;
  NullConnectionControl connection;
  GameContext game;
  InputContext ctx;
  // Declared after ctx so both get a fully set up context. Mouse also takes keyboard, so it must
  // come after it.
  KeyboardInput keyboard{ctx};
  MouseInput mouse{ctx, keyboard};
};

}  // namespace qv::input_test
