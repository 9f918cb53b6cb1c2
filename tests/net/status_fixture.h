/*
 * Tests of status and console messages run through this harness. Msg builds a message with the
 * byte queue's writers, and StatusWorld points a GameContext at its own state and recording sinks
 * and runs HandleIncomingData on each Feed. Result snapshots the console lines, window and engine
 * records, a text picture of UserState, the log and the queue length into an Outcome compared by
 * value. ExpectSameAtEverySplit and ExpectSameOneByteAtATime feed the same bytes in pieces to
 * fresh worlds and require the Outcome of a whole feed, and RunCase adds a whole-feed check before
 * the split check. Each fresh world is prepared by the same setup function, so the comparisons
 * assume that setup gives the same state every time.
 */
#pragma once
// A game context with recording sinks for the tests of the status and console
// messages: messages are built byte by byte, fed through the real dispatcher,
// and what the handlers did (the world picture, console lines, window events)
// is kept in comparable records.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <span>
#include <map>
#include <set>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/settings_files.h"
#include "base/log_watch.h"
#include "world/char_list.h"
#include "net/byte_queue.h"
#include "net/dispatch.h"
#include "net/game_context.h"
#include "world/user_state.h"

namespace qv::status_test {

// Builds one message with the byte queue's own writers.
class Msg {
 public:
  // The message number is the first byte; the chained writers append fields in call order.
  explicit Msg(std::uint8_t number) { q_.WriteByte(number); }
  // The comma operator writes first, then yields *this so calls can be chained.
  Msg& Byte(std::uint8_t v) { return q_.WriteByte(v), *this; }
  Msg& Bool(bool v) { return q_.WriteBoolean(v), *this; }
  Msg& Int(std::int16_t v) { return q_.WriteInteger(v), *this; }
  Msg& Long(std::int32_t v) { return q_.WriteLong(v), *this; }
  Msg& Single(float v) { return q_.WriteSingle(v), *this; }
  Msg& Str(std::string_view v) { return q_.WriteASCIIString(v), *this; }
  // Copies the queued bytes, so a Msg can stand wherever a byte vector is expected, as in Join.
  operator std::vector<std::uint8_t>() const { return {q_.Bytes().begin(), q_.Bytes().end()}; }

 private:
  clsByteQueue q_;
};

// Appends the parts in the order given, so several messages can be fed as one stream.
inline std::vector<std::uint8_t> Join(std::initializer_list<std::vector<std::uint8_t>> parts) {
  std::vector<std::uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

struct Line {
  std::string text;
  TextStyle style;
  bool operator==(const Line&) const = default;
};

// Lets gtest print a Line in failure messages as "text" (r,g,b) with bold and italic added only
// when set.
inline std::ostream& operator<<(std::ostream& os, const Line& l) {
  return os << '"' << l.text << "\" (" << int(l.style.colour.r) << "," << int(l.style.colour.g) << "," << int(l.style.colour.b)
            << (l.style.bold ? ",bold" : "") << (l.style.italic ? ",italic" : "") << ")";
}

class RecordingConsole final : public ConsoleSink {
 public:
  void ConsoleAppend(std::string_view text, std::uint8_t r, std::uint8_t g, std::uint8_t b, bool bold,
                     bool italic) override {
    // Each append becomes one Line, with its style kept for comparison.
    lines.push_back({std::string(text), TextStyle{r, g, b, bold, italic}});
  }
  std::vector<Line> lines;
};

// Item fields that show in the windows, as one comparable text.
inline std::string DescribeItem(const ItemSlot& i) {
  std::ostringstream os;
  // Fields are joined with '|', so two items compare as one string and a mismatch prints readably.
  os << i.ObjectNumber << "|" << i.Name << "|" << i.GraphicIndex << "|" << i.Amount << "|" << i.ObjectType << "|"
     << i.MaxHit << "|" << i.MinHit << "|" << i.MaxDefence << "|" << i.MinDefence << "|" << i.Value << "|"
     << i.Equipped << "|" << i.PriceMqP << "|" << i.PriceDivevadu;
  return os.str();
}

// The window state the status messages leave: which windows are open and
// the one-off actions asked of the main window.
class RecordingWindows final : public WindowEvents {
 public:
  // The set ignores a second Open of the same window, and closing a window that is not open
  // changes nothing.
  void Open(WindowId id) override { open.insert(id); }
  void Close(WindowId id) override { open.erase(id); }
  bool IsOpen(WindowId id) const override { return open.count(id) > 0; }
  void StopWorkMacro() override { ++macro_stops; }
  void ShowTargetPointer() override { ++target_pointers; }

  bool operator==(const RecordingWindows& o) const {
    return macro_stops == o.macro_stops && target_pointers == o.target_pointers && open == o.open;
  }

  int macro_stops = 0;
  int target_pointers = 0;
  std::set<WindowId> open;
};

struct Bubble {
  std::string text;
  Colour colour;
  bool operator==(const Bubble&) const = default;
};

class RecordingEngine final : public EngineEvents {
 public:
  void CreateDialog(std::string_view text, int c, std::uint8_t r, std::uint8_t g, std::uint8_t b) override {
    // One bubble per character index: a new dialog for the same index replaces the old one.
    bubbles[c] = Bubble{std::string(text), Colour{r, g, b}};
  }
  void RemoveDialog(int c) override {
    bubbles.erase(c);
    // An index is recorded on every removal, even when no bubble existed.
    removed.push_back(c);
  }
  // Clearing all is counted but does not add to removed.
  void RemoveAllDialogs() override { bubbles.clear(), ++remove_all; }
  bool ClanMessagesActive() const override { return clan_active; }
  void PushBackClanText(std::string_view text) override { clan_texts.emplace_back(text); }
  void RequestScreenshot() override { ++screenshots; }

  bool operator==(const RecordingEngine& o) const {
    return bubbles == o.bubbles && removed == o.removed && remove_all == o.remove_all &&
           clan_texts == o.clan_texts && screenshots == o.screenshots;
  }

  std::map<int, Bubble> bubbles;
  std::vector<int> removed;
  int remove_all = 0;
  // A switch a test's setup can set; it is left out of operator==.
  bool clan_active = false;
  std::vector<std::string> clan_texts;
  int screenshots = 0;
};

// The fields of UserState the status and console messages write, as text.
inline std::string DescribeUser(const UserState& u) {
  std::ostringstream os;
  // Byte-sized fields go through int() so they print as numbers, not characters. Some values are
  // written with no separator between them, yet any change still shows up as a different string.
  os << u.MaxHealth << ' ' << u.Health << ' ' << u.MaxMana << ' ' << u.Mana << ' ' << u.MaxStamina << ' '
     << u.Stamina << ' ' << u.Gold << ' ' << u.Level << ' ' << u.ExpToNext << ' ' << u.Experience << ' '
     << int(u.HiddenMarker) << u.CombatStance << int(u.Dead) << ' ' << int(u.MaxThirst) << ' ' << int(u.Thirst)
     << ' ' << int(u.MaxHunger) << ' ' << int(u.Hunger) << ' ' << int(u.Strength) << ' ' << int(u.Agility) << ' '
     << u.FreeSkillPoints << ' ' << u.ClassNumber << " reported " << int(u.HealthReported)
     << int(u.GoldReported) << int(u.ExperienceReported) << " clan " << u.ClanTag << " staff " << u.Staff
     << " skills";
  // Skills are read from index 1 to kSkillCount.
  for (int s = 1; s <= kSkillCount; ++s) os << ' ' << int(u.SkillValue[s]) << '/' << int(u.SkillPercent[s]);
  os << " rep";
  for (auto f : u.ReputationFigures) os << ' ' << f;
  const KillFigureRecord& k = u.KillFigures;
  os << " kills " << k.CitizensKilled << ' ' << k.CriminalsKilled << ' ' << k.UsersKilled << ' '
     << k.CreaturesKilled << ' ' << k.ClassName << ' ' << k.JailTimeLeft << " slots " << int(u.WeaponSlot) << ' '
     << int(u.ArmourSlot) << ' ' << int(u.ShieldSlot) << ' ' << int(u.HelmetSlot) << " figures " << u.WeaponHit
     << ' ' << u.ArmourDefence << ' ' << u.ShieldDefence << ' ' << u.HelmetDefence << " followed "
     << u.FollowedMaxHealth << ' ' << u.FollowedHealth << ' ' << u.FollowedMaxMana << ' ' << u.FollowedMana << ' '
     << u.FollowedBarMaxHealth << ' ' << u.FollowedBarHealth << ' ' << u.FollowedBarMaxMana << ' '
     << u.FollowedBarMana << " spells";
  for (auto n : u.SpellNumber) os << ' ' << n;
  for (int i = 1; i <= kBankSlotCount; ++i) os << " b" << DescribeItem(u.BankSlots[i]);
  for (int i = 1; i <= kMerchantSlotCount; ++i) os << " m" << DescribeItem(u.MerchantSlots[i]);
  os << " flags " << u.Sailing << u.Mounted << int(u.MountSpeed) << u.Paralysed << u.Resting << u.Meditating
     << u.Blind << u.Dizzy << u.MovementPaused << u.MovementLocked << u.TravellingHome << ' ' << u.TargetSkill
     << u.SkillsReady << u.StatsReady << ' ' << u.ServerUserNumber << ' ' << u.DescribedNpc << ' ' << u.PingSentAt
     << " ind";
  for (bool b : u.StatusIndicators) os << b;
  for (bool b : u.StatusIndicatorsSet) os << b;
  return os.str();
}

// Everything a run of the dispatcher leaves behind.
struct Outcome {
  std::vector<Line> console;
  RecordingWindows windows;
  RecordingEngine engine;
  std::string user;
  std::vector<std::string> log;
  // The bytes still queued after the feeds; a whole message leaves 0.
  std::int32_t left_in_queue = 0;
  bool operator==(const Outcome&) const = default;
};

class StatusWorld {
 public:
  StatusWorld() {
    // The context holds pointers to these members, so copying is deleted below: a copy would keep
    // pointing into the original.
    ctx.incoming = &incoming;
    ctx.outgoing = &outgoing;
    ctx.user = &user;
    ctx.chars = &chars;
    ctx.clock = &clock;
    ctx.console = &console;
    ctx.sound = &sound;
    ctx.windows = &windows;
    ctx.engine = &engine;
    ctx.connection = &connection;
    ctx.spells = &spells;
    ctx.objects = &objects;
    ctx.npcs = &npcs;
    ctx.options = &options;
  }
  StatusWorld(const StatusWorld&) = delete;
  StatusWorld& operator=(const StatusWorld&) = delete;

  // A character in view with a name.
  void AddChar(int index, std::string name) {
    Char& c = chars.At(index);
    c.Active = true;
    c.Name = std::move(name);
  }

  // Bytes left in the queue from an earlier Feed stay there, so a message split over two Feeds
  // completes on the second.
  DispatchStop Feed(std::span<const std::uint8_t> bytes) {
    incoming.WriteBlock(bytes);
    return HandleIncomingData(ctx);
  }
  DispatchStop Feed(const std::vector<std::uint8_t>& bytes) { return Feed(std::span<const std::uint8_t>(bytes)); }

  Outcome Result() const {
    return Outcome{console.lines, windows, engine, DescribeUser(user), log, incoming.Length()};
  }

  clsByteQueue incoming, outgoing;
  UserState user;
  CharList chars;
  // The clock starts at 1000 in every world.
  FakeClock clock{1000};
  RecordingConsole console;
  NullSoundSink sound;
  RecordingWindows windows;
  RecordingEngine engine;
  NullConnectionControl connection;
  std::vector<SpellTexts> spells;
  std::vector<ObjectNames> objects;
  std::vector<NpcTexts> npcs;
  OptionsRecord options;
  test::LogWatch log_watch;
  // Refers to log_watch's lines. It is declared after log_watch, so log_watch is built first.
  std::vector<std::string>& log = log_watch.lines;
  GameContext ctx;
};

using SetupFn = std::function<void(StatusWorld&)>;

// Feeds the bytes whole, then split in two at every position: both parts must
// end exactly as the whole did. For a single message the first part alone
// must also change nothing.
inline Outcome ExpectSameAtEverySplit(const SetupFn& setup, const std::vector<std::uint8_t>& bytes,
                                      bool single_message = true) {
  StatusWorld whole;
  if (setup) setup(whole);
  const Outcome before = whole.Result();
  whole.Feed(bytes);
  const Outcome expected = whole.Result();
  for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
    StatusWorld w;
    if (setup) setup(w);
    w.Feed(std::span(bytes).first(cut));
    if (single_message) {
      const Outcome partial = w.Result();
      EXPECT_EQ(partial.console, before.console) << "cut at " << cut;
      EXPECT_EQ(partial.user, before.user) << "cut at " << cut;
      EXPECT_TRUE(partial.windows == before.windows) << "cut at " << cut;
      EXPECT_EQ(partial.log, before.log) << "cut at " << cut;
    }
    w.Feed(std::span(bytes).subspan(cut));
    EXPECT_TRUE(w.Result() == expected) << "cut at " << cut << " of " << bytes.size();
  }
  return expected;
}

// Feeds the bytes one at a time: the end is the same as fed whole.
inline void ExpectSameOneByteAtATime(const SetupFn& setup, const std::vector<std::uint8_t>& bytes) {
  StatusWorld whole, trickle;
  // The comma operator runs the setup on both worlds.
  if (setup) setup(whole), setup(trickle);
  whole.Feed(bytes);
  for (std::size_t i = 0; i < bytes.size(); ++i) trickle.Feed(std::span(bytes).subspan(i, 1));
  EXPECT_TRUE(trickle.Result() == whole.Result());
  // Compared again on their own, because Outcome has no printer while Line does, so a mismatch
  // here shows the lines.
  EXPECT_EQ(trickle.console.lines, whole.console.lines);
}

struct Case {
  const char* name;
  SetupFn setup;
  std::vector<std::uint8_t> bytes;
  std::function<void(const StatusWorld&)> check;
};

// Runs one case whole and checks its effect, then at every split.
inline void RunCase(const Case& c, bool single_message = true) {
  SCOPED_TRACE(c.name);
  StatusWorld w;
  if (c.setup) c.setup(w);
  w.Feed(c.bytes);
  EXPECT_EQ(w.incoming.Length(), 0) << "message not consumed whole";
  c.check(w);
  ExpectSameAtEverySplit(c.setup, c.bytes, single_message);
}

}  // namespace qv::status_test
