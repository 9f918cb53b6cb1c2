#pragma once
// A whole world picture (user, characters, map grid on a real map file) with
// sinks that write every call into one event log, for the tests of the
// dispatcher, the login and world messages and the connection. The end state
// of a run is one comparable text, so a stream fed whole, split at every byte
// or one byte at a time can be checked to end the same.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <span>
#include <sstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/log_watch.h"
#include "base/temp_dir.h"
#include "world/char_list.h"
#include "world/graphic_index.h"
#include "world/map_grid.h"
#include "engine/map_writer.h"
#include "net/byte_queue.h"
#include "net/dispatch.h"
#include "net/game_context.h"
#include "net/world_access.h"
#include "base/client_folder.h"
#include "status_fixture.h"

namespace qv::net_test {

using status_test::Join;
using status_test::Msg;
using Bytes = std::vector<std::uint8_t>;

// Every sink call, in order, as text.
struct EventLog {
  std::vector<std::string> events;
  void Add(std::string e) { events.push_back(std::move(e)); }
  bool Has(std::string_view e) const {
    for (const auto& x : events)
      if (x == e) return true;
    return false;
  }
};

class LogConsole final : public ConsoleSink {
 public:
  explicit LogConsole(EventLog& log) : log_(log) {}
  void ConsoleAppend(std::string_view text, std::uint8_t r, std::uint8_t g, std::uint8_t b, bool bold,
                     bool italic) override {
    std::ostringstream os;
    os << "console " << text << " (" << int(r) << "," << int(g) << "," << int(b) << (bold ? ",bold" : "")
       << (italic ? ",italic" : "") << ")";
    log_.Add(os.str());
  }
  void ClearConsole() override { log_.Add("console cleared"); }

 private:
  EventLog& log_;
};

class LogSound final : public SoundSink {
 public:
  explicit LogSound(EventLog& log) : log_(log) {}
  void PlayWave(int n, int x, int y) override {
    log_.Add("wave " + std::to_string(n) + " at " + std::to_string(x) + "," + std::to_string(y));
  }
  void PlayMidi(int n, int loops) override { log_.Add("midi " + std::to_string(n) + " x" + std::to_string(loops)); }
  void StopAllSounds() override { log_.Add("stop sounds"); }

 private:
  EventLog& log_;
};

class LogWindows final : public WindowEvents {
 public:
  explicit LogWindows(EventLog& log) : log_(log) {}
  void ShowNotice(std::string_view text, std::function<void()> on_closed) override {
    log_.Add("notice " + std::string(text));
    if (keep_notices_open) {
      pending_close = std::move(on_closed);
    } else if (on_closed) {
      on_closed();
    }
  }
  // The windows themselves are state: which are open, and how often each
  // was told to take its rows again.
  void Open(WindowId id) override { open.insert(id); }
  void Close(WindowId id) override { open.erase(id); }
  bool IsOpen(WindowId id) const override { return open.count(id) > 0; }
  void CloseAllExcept(std::initializer_list<WindowId> keep) override {
    std::set<WindowId> kept;
    for (WindowId id : keep)
      if (open.count(id)) kept.insert(id);
    open = std::move(kept);
  }
  void Refill(WindowId id) override { ++refills[id]; }
  void SetSecondTimer(bool enabled) override { log_.Add(enabled ? "second timer on" : "second timer off"); }
  void StopWorkMacro() override { log_.Add("stop work macro"); }

  std::set<WindowId> open;
  std::map<WindowId, int> refills;
  bool keep_notices_open = false;
  std::function<void()> pending_close;

 private:
  EventLog& log_;
};

class LogEngine final : public EngineEvents {
 public:
  explicit LogEngine(EventLog& log) : log_(log) {}
  void ShowDamage(int x, int y, int colour, int amount, int kind) override {
    log_.Add("damage " + std::to_string(amount) + " kind " + std::to_string(kind) + " at " + std::to_string(x) +
             "," + std::to_string(y) + " colour " + std::to_string(colour));
  }
  void RemoveDialog(int c) override { log_.Add("remove bubble " + std::to_string(c)); }
  void RemoveAllDialogs() override { log_.Add("remove all bubbles"); }
  void ClearClanMessages() override { log_.Add("clear clan messages"); }
  void StartViewScroll(int dx, int dy) override {
    log_.Add("scroll " + std::to_string(dx) + "," + std::to_string(dy));
  }
  void PlayStepSound(int c) override { log_.Add("step sound " + std::to_string(c)); }
  bool CombatEffectsOn() const override { return combat_effects; }
  bool combat_effects = true;

 private:
  EventLog& log_;
};

class LogConnection final : public ConnectionControl {
 public:
  explicit LogConnection(EventLog& log) : log_(log) {}
  void Disconnect() override { log_.Add("disconnect"); }

 private:
  EventLog& log_;
};

// Map 1: the roofed tile (50, 50) and a blocked tile (10, 10).
inline Bytes TestMapFile() {
  MapFileData map;
  map.At(50, 50).Trigger = 1;
  map.At(10, 10).Blocked = true;
  for (auto& t : map.Tiles) t.Layers[0] = 1;
  return EncodeMapFile(map);
}

class World {
 public:
  World() : folder(tmp.path()) {
    folder.WriteFile(MapFilePath(1), TestMapFile());
    // As if map 1 were loaded: its roofed tile.
    map->At(50, 50).trigger = 1;
    ctx.incoming = &incoming;
    ctx.outgoing = &outgoing;
    ctx.user = &user;
    ctx.chars = &chars;
    ctx.map = map.get();
    ctx.folder = &folder;
    ctx.graphics = &graphics;
    ctx.clock = &clock;
    ctx.console = &console;
    ctx.sound = &sound;
    ctx.windows = &windows;
    ctx.engine = &engine;
    ctx.connection = &connection;
    ctx.objects = &objects;
  }
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  DispatchStop Feed(std::span<const std::uint8_t> bytes) {
    incoming.WriteBlock(bytes);
    return HandleIncomingData(ctx);
  }

  // Everything observable, as text.
  std::string State() const {
    std::ostringstream os;
    const UserState& u = user;
    os << "user " << u.CharIndex << " " << u.PosX << "," << u.PosY << " map " << u.MapNumber << " " << u.MapName
       << " roof " << u.UnderRoof << " hidden " << int(u.HiddenMarker) << " ingame " << u.InGame << " names "
       << u.ShowNames << " fps " << u.ShowFps << " echo " << u.EchoValues[0] << "," << u.EchoValues[1] << ","
       << u.EchoValues[2] << " exch " << u.ExchangePointsValue << " attrs";
    for (auto a : u.Attributes) os << " " << int(a);
    os << " ready " << u.AttributesReady << " newchar " << u.NewCharGender << "," << u.NewCharRace << "\n";
    os << status_test::DescribeUser(u) << "\n";
    for (int i = 1; i <= chars.HighestIndex(); ++i) {
      const Char& c = chars.At(i);
      if (!c.Active && c.Name.empty()) continue;
      os << "char " << i << " a" << c.Active << " " << c.PosX << "," << c.PosY << " h" << c.Heading << " b"
         << c.BodyNumber << " hd" << c.HeadNumber << " w" << c.WeaponNumber << " s" << c.ShieldNumber << " hm"
         << c.HelmetNumber << " fx" << c.EffectNumber << "x" << c.EffectLoops << " n[" << c.Name << "] cr"
         << int(c.Criminal) << " f" << int(c.FactionMark) << " r" << int(c.Rank) << " inv" << c.Invisible << " "
         << c.HiddenCountdown << "/" << c.VisibleCount << " dead" << c.Dead << " mv" << c.Moving << " "
         << c.WalkOffsetX << "," << c.WalkOffsetY << " strike" << c.Striking << c.WeaponStrikeStarted
         << c.ShieldStrikeStarted << "\n";
    }
    for (int y = 1; y <= 100; ++y)
      for (int x = 1; x <= 100; ++x) {
        const MapBlock& t = map->At(x, y);
        if (t.char_index || t.object.grh_index || t.blocked)
          os << "tile " << x << "," << y << " c" << t.char_index << " o" << t.object.grh_index << " b"
             << int(t.blocked) << "\n";
      }
    os << "highest " << chars.HighestIndex() << " area " << map->area.min_x << ".." << map->area.max_x << ","
       << map->area.min_y << ".." << map->area.max_y << "\n";
    for (const auto& e : log.events) os << "event " << e << "\n";
    for (const auto& l : support_log) os << "log " << l << "\n";
    os << "left " << incoming.Length() << " out";
    for (auto b : outgoing.Bytes()) os << " " << int(b);
    return os.str();
  }

  // A character standing on the map, as CharacterCreate would leave it.
  void Place(int index, int x, int y, int body = 1, int head = 1) {
    MapCharacterWorld w(ctx);
    chars.PlaceCharacter(w, index, body, head, 3, x, y, 0, 0, 0);
  }

  test::TempDir tmp;
  ClientFolder folder;
  clsByteQueue incoming, outgoing;
  UserState user;
  CharList chars;
  std::unique_ptr<MapGrid> map = std::make_unique<MapGrid>();
  GraphicIndex graphics;
  std::vector<ObjectNames> objects = std::vector<ObjectNames>(20, ObjectNames{"Daga"});
  FakeClock clock{5000};
  EventLog log;
  LogConsole console{log};
  LogSound sound{log};
  LogWindows windows{log};
  LogEngine engine{log};
  LogConnection connection{log};
  test::LogWatch log_watch;
  std::vector<std::string>& support_log = log_watch.lines;
  GameContext ctx;
};

using Setup = std::function<void(World&)>;

// Feeds the bytes whole, split in two at every position, and one byte at a
// time: every way must end in the same state. Returns that state.
inline std::string ExpectSameEveryWay(const Setup& setup, const Bytes& bytes) {
  World whole;
  if (setup) setup(whole);
  whole.Feed(bytes);
  const std::string expected = whole.State();
  for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
    World w;
    if (setup) setup(w);
    w.Feed(std::span(bytes).first(cut));
    w.Feed(std::span(bytes).subspan(cut));
    EXPECT_EQ(w.State(), expected) << "split at " << cut << " of " << bytes.size();
    if (w.State() != expected) break;
  }
  World bytewise;
  if (setup) setup(bytewise);
  for (std::uint8_t b : bytes) bytewise.Feed(std::span(&b, 1));
  EXPECT_EQ(bytewise.State(), expected) << "one byte at a time";
  return expected;
}

// One message (or a few) with its expected effect.
struct MessageCase {
  const char* name;
  Setup setup;
  Bytes bytes;
  std::function<void(const World&)> check;
};

// Each case fed whole must be consumed whole and pass its check, then end the
// same when split anywhere or fed one byte at a time.
template <std::size_t N>
void RunCases(const MessageCase (&cases)[N]) {
  for (const MessageCase& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    if (c.setup) c.setup(w);
    w.Feed(c.bytes);
    EXPECT_EQ(w.incoming.Length(), 0) << "not consumed whole";
    c.check(w);
    ExpectSameEveryWay(c.setup, c.bytes);
  }
}

}  // namespace qv::net_test
