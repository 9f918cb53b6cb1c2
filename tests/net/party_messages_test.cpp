// The party, quest, trainer, duel, event-panel and bet messages: what each
// leaves in the world picture, which windows it opens or refills and what it
// sends, the same whether the bytes arrive whole, split anywhere or one byte
// at a time; and the quest text built from a sheet.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <sstream>

#include "base/clock.h"
#include "net/client_messages.h"
#include "net/dispatch.h"
#include "net/game_context.h"
#include "net/server_message_table.h"
#include "world/char_list.h"
#include "world/map_grid.h"

namespace qv {
namespace {

using Bytes = std::vector<std::uint8_t>;
using F = ServerField;

// Records each Open and Refill in call order as "open X;" or "refill X;". IsOpen answers only from
// ids that Open added or that a case's setup inserted; Refill never marks a window open. The log
// is part of State, so the order of window calls counts.
class RecordingWindows final : public WindowEvents {
 public:
  void Open(WindowId id) override {
    log += "open " + std::string(WindowName(id)) + ";";
    open.insert(id);
  }
  bool IsOpen(WindowId id) const override { return open.count(id) != 0; }
  void Refill(WindowId id) override { log += "refill " + std::string(WindowName(id)) + ";"; }
  std::string log;
  std::set<WindowId> open;
};

// Gives each run its own complete context. The constructor points every GameContext member at this
// object's own fields, so ctx is only valid inside the Session that built it, and a moved Session
// would still point into the old one.
struct Session {
  Session() {
    ctx.incoming = &incoming;
    ctx.outgoing = &outgoing;
    ctx.user = &user;
    ctx.chars = chars.get();
    ctx.map = map.get();
    ctx.clock = &clock;
    ctx.console = &console;
    ctx.sound = &sound;
    ctx.windows = &windows;
    ctx.engine = &engine;
    ctx.connection = &connection;
  }
  // Appends the bytes, then runs the dispatcher once. The split and byte-at-a-time runs depend on
  // an incomplete message waiting in the queue until a later Feed completes it.
  void Feed(std::span<const std::uint8_t> bytes) {
    incoming.WriteBlock(bytes);
    HandleIncomingData(ctx);
  }
  // What the messages may change, as one comparable text.
  std::string State() {
    std::ostringstream o;
    const UserState& u = user;
    o << "windows=" << windows.log << "\n";
    for (const PartyMemberRow& r : u.PartyMembers) o << "member " << r.Name << " " << r.ExperienceShare << "/" << r.GoldShare << "\n";
    o << "bonuses";
    for (bool b : u.PartyBonuses) o << " " << b;
    o << "\nrequests";
    for (const auto& n : u.PartyRequestNames) o << " [" << n << "]";
    o << "\nearned " << u.PartyExperienceEarned << " " << u.PartyGoldEarned << "\nbook";
    for (const auto& n : u.QuestNames) o << " [" << n << "]";
    // An absent chosen quest prints "-", so it is not confused with a chosen quest whose sheet is
    // empty.
    o << "\nchosen " << (u.ChosenQuest ? QuestText(*u.ChosenQuest) : "-") << "\noffer " << QuestText(u.OfferedQuest);
    o << "\ntrainer";
    for (const auto& n : u.TrainerPending) o << " [" << n << "]";
    // Always prints three placings. A missing placing leaves an empty field between or after the
    // '|' separators.
    o << "\nduel " << u.DuelPlacings[0] << "|" << u.DuelPlacings[1] << "|" << u.DuelPlacings[2] << "\nevents";
    for (int e : u.RunningEvents) o << " " << e;
    const RunningEventInfo& r = u.RunningEvent;
    o << " info " << r.Entrants << "/" << r.Places << " " << r.MinLevel << "-" << r.MaxLevel << " " << r.GoldPool << " "
      << r.CoinPool;
    for (const auto& n : r.EntrantNames) o << " [" << n << "]";
    o << "\nbets " << u.BetCoins << " " << u.BetGold;
    for (const auto& n : u.Bettors) o << " bettor[" << n << "]";
    for (const auto& n : u.BetsPending) o << " bet[" << n << "]";
    // The size is read before ReadBlock, and the guard skips the read when nothing was sent. The
    // sent bytes are part of State, so runs must also send the same bytes.
    Bytes sent(static_cast<std::size_t>(outgoing.Length()));
    if (!sent.empty()) outgoing.ReadBlock(sent, outgoing.Length());
    o << "\nsent";
    for (std::uint8_t b : sent) o << " " << int(b);
    return o.str();
  }

  clsByteQueue incoming, outgoing;
  UserState user;
  std::unique_ptr<CharList> chars = std::make_unique<CharList>();
  std::unique_ptr<MapGrid> map = std::make_unique<MapGrid>();
  // Every Session starts its clock at the same value, so the whole, split and bytewise runs are
  // comparable.
  FakeClock clock{5000};
  NullConsoleSink console;
  NullSoundSink sound;
  RecordingWindows windows;
  NullEngineEvents engine;
  NullConnectionControl connection;
  // Declared last and filled in the constructor body, after every member it points to exists.
  GameContext ctx;
};

// Concatenates messages into one stream, so a case also checks that each message's end is found
// before the next begins.
Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Five rows of name, experience share and gold share, with only the first two named, followed by
// four bonus Booleans. The bonuses line therefore reads "1 0 0 0".
Bytes Members() {
  return BuildServerMessage(ServerMessage::PartyMemberInfo,
                            {F::String("Ana"), F::Byte(70), F::Byte(100), F::String("Leo"), F::Byte(30), F::Byte(0),
                             F::String(""), F::Byte(0), F::Byte(0), F::String(""), F::Byte(0), F::Byte(0),
                             F::String(""), F::Byte(0), F::Byte(0), F::Boolean(true), F::Boolean(false),
                             F::Boolean(false), F::Boolean(false)});
}

// The leading Byte 1 marks the quest as the player's own. The kill target Babosa carries a count
// of 2 and a killed count of 1; there are no items, 80 gold, 150 experience and no rewards.
Bytes OwnSheet() {
  return BuildServerMessage(ServerMessage::QuestSheet,
                            {F::Byte(1), F::String("Babosas"), F::String("Mata dos."), F::Byte(3), F::Byte(1),
                             F::Integer(2), F::String("Babosa"), F::Integer(1), F::Byte(0), F::Long(80), F::Long(150),
                             F::Byte(0)});
}

// A count of 0 sends only the count Byte and no names String, matching a layout where names follow
// only a nonzero count. Otherwise the names are joined by '-'.
Bytes Book(int count, const char* names) {
  if (count == 0) return BuildServerMessage(ServerMessage::QuestBook, {F::Byte(0)});
  return BuildServerMessage(ServerMessage::QuestBook, {F::Byte(count), F::String(names)});
}

// Encodes the request for quest 1 with the client's own writer, so the book case compares against
// the real encoding rather than hand-written numbers.
Bytes Details1() {
  clsByteQueue q;
  msg::QuestDetails(q, 1);
  return Bytes(q.Bytes().begin(), q.Bytes().end());
}

// setup may be empty and is skipped then; it runs on each fresh Session before feeding. check
// receives the whole run's Session and its State text.
struct Case {
  const char* name;
  std::function<void(Session&)> setup;
  Bytes bytes;
  std::function<void(Session&, const std::string&)> check;
};

// Searches for "\n"+key so that only a line starting with key matches; the first line has no
// newline before it, hence the starts_with fallback. It returns "" when nothing matches. Example:
// in "windows=x\nbonuses 1\n…", at is 9 and the result is substr(10, end-10), which is "bonuses
// 1".
std::string Line(const std::string& state, std::string_view key) {
  const auto at = state.find(std::string("\n") + std::string(key));
  if (at == std::string::npos) return state.starts_with(key) ? state.substr(0, state.find('\n')) : std::string();
  const auto end = state.find('\n', at + 1);
  return state.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
}

// Each case's state from one whole Feed is the reference; every two-part split and the
// byte-at-a-time run must reproduce it exactly, window log and sent bytes included.
TEST(PartyMessages, EachMessageLeavesTheSameWorldWholeSplitOrByteByByte) {
  const Case cases[] = {
      {"member rows and bonuses open the party window and refill it", {}, Members(),
       [](Session& s, const std::string& st) {
         // A closed window is opened first, then refilled.
         EXPECT_EQ(Line(st, "windows="), "windows=open frmParty;refill frmParty;");
         EXPECT_EQ(s.user.PartyMembers[1].Name, "Leo");
         EXPECT_EQ(s.user.PartyMembers[1].ExperienceShare, 30);
         EXPECT_EQ(Line(st, "bonuses"), "bonuses 1 0 0 0");
       }},
      {"an open party window is only refilled", [](Session& s) { s.windows.open.insert(WindowId::frmParty); }, Members(),
       [](Session&, const std::string& st) { EXPECT_EQ(Line(st, "windows="), "windows=refill frmParty;"); }},
      {"requests keep the non-empty names",
       {},
       BuildServerMessage(ServerMessage::PartyRequests,
                          {F::String(""), F::String("Leo"), F::String(""), F::String("Eva"), F::String(""),
                           F::String(""), F::String(""), F::String(""), F::String(""), F::String("")}),
       [](Session&, const std::string& st) { EXPECT_EQ(Line(st, "requests"), "requests [Leo] [Eva]"); }},
      {"earnings", {}, BuildServerMessage(ServerMessage::PartyEarnings, {F::Long(1234), F::Long(56)}),
       [](Session&, const std::string& st) { EXPECT_EQ(Line(st, "earned"), "earned 1234 56"); }},
      {"a book of two shows them and asks for the first", {}, Book(2, "Babosas-Manzanas"),
       [](Session&, const std::string& st) {
         EXPECT_EQ(Line(st, "book"), "book [Babosas] [Manzanas]");
         EXPECT_EQ(Line(st, "windows="), "windows=open frmQuests;refill frmQuests;");
         // The book of two must send exactly the details request for its first quest, nothing
         // more.
         std::string expected = "sent";
         for (std::uint8_t b : Details1()) expected += " " + std::to_string(b);
         EXPECT_EQ(Line(st, "sent"), expected);
       }},
      {"a book of none shows an empty window and sends nothing",
       [](Session& s) { s.user.QuestNames = {"Vieja"}; }, Book(0, ""),
       [](Session&, const std::string& st) {
         // The earlier "Vieja" is cleared, the window still opens and refills, and nothing is
         // sent.
         EXPECT_EQ(Line(st, "book"), "book");
         EXPECT_EQ(Line(st, "windows="), "windows=open frmQuests;refill frmQuests;");
         EXPECT_EQ(Line(st, "sent"), "sent");
       }},
      {"a book naming fewer quests than it counts is dropped whole, the next message still read",
       [](Session& s) { s.user.QuestNames = {"Vieja"}; },
       Join({Book(3, "Una-Dos"), BuildServerMessage(ServerMessage::PartyEarnings, {F::Long(1), F::Long(2)})}),
       [](Session&, const std::string& st) {
         // The old book stays and nothing is sent, yet the following earnings are applied, so the
         // reader still finds where the short book ends.
         EXPECT_EQ(Line(st, "book"), "book [Vieja]");
         EXPECT_EQ(Line(st, "earned"), "earned 1 2");
         EXPECT_EQ(Line(st, "sent"), "sent");
       }},
      {"an own quest's sheet goes to the book's text", {}, OwnSheet(),
       [](Session& s, const std::string& st) {
         ASSERT_TRUE(s.user.ChosenQuest.has_value());
         EXPECT_EQ(s.user.ChosenQuest->Kills.at(0).Killed, 1);
         // An own quest's sheet touches no window.
         EXPECT_EQ(Line(st, "windows="), "windows=");
       }},
      {"an offer's sheet shows the offer window",
       {},
       BuildServerMessage(ServerMessage::QuestSheet,
                          {F::Byte(0), F::String("Manzanas"), F::String("Trae tres."), F::Byte(1), F::Byte(0),
                           F::Byte(1), F::Integer(3), F::String("Manzana roja"), F::Long(50), F::Long(100), F::Byte(1),
                           F::Integer(1), F::String("Poci\xF3n roja")}),
       [](Session& s, const std::string& st) {
         // With leading Byte 0, kill targets carry no killed count; the sheet fills OfferedQuest
         // and opens frmQuestInfo.
         EXPECT_EQ(s.user.OfferedQuest.Items.at(0).Item, "Manzana roja");
         EXPECT_EQ(s.user.OfferedQuest.Rewards.at(0).Amount, 1);
         EXPECT_EQ(Line(st, "windows="), "windows=open frmQuestInfo;");
       }},
      {"the trainer's list appends",
       {},
       Join({BuildServerMessage(ServerMessage::TrainerCreatures, {F::String(std::string("Lobo\0Oso", 8))}),
             BuildServerMessage(ServerMessage::TrainerCreatures, {F::String(std::string("Lobo\0Oso", 8))})}),
       [](Session&, const std::string& st) { EXPECT_EQ(Line(st, "trainer"), "trainer [Lobo] [Oso] [Lobo] [Oso]"); }},
      {"duel placings are upper-cased, missing ones empty", {},
       BuildServerMessage(ServerMessage::SendRetos, {F::String("ana (2)-le\xF3n")}),
       [](Session&, const std::string& st) {
         // Names split at '-' are upper-cased, the byte 0xF3 included as 0xD3. The third placing
         // is absent and stays empty.
         EXPECT_EQ(Line(st, "duel"), "duel ANA (2)|LE\xD3N|");
         EXPECT_EQ(Line(st, "windows="), "windows=open FrmDuelos;");
       }},
      {"the running events and one's details",
       {},
       Join({BuildServerMessage(ServerMessage::TournamentPanel,
                                {F::Byte(1), F::Byte(3), F::Byte(0), F::Byte(11), F::Byte(0), F::Byte(10)}),
             BuildServerMessage(ServerMessage::TournamentPanel,
                                {F::Byte(2), F::Byte(2), F::Byte(8), F::Byte(5), F::Byte(40), F::Long(1000),
                                 F::Long(3), F::String("ana-leo")}),
             BuildServerMessage(ServerMessage::TournamentPanel, {F::Byte(7)})}),
       [](Session&, const std::string& st) {
         // Kind 1 keeps its five Bytes as the event list. Kind 2 fills the info and upper-cases
         // the '-'-split names. Kind 7 leaves all of this unchanged.
         EXPECT_EQ(Line(st, "events"), "events 3 0 11 0 10 info 2/8 5-40 1000 3 [ANA] [LEO]");
       }},
      {"bets: bettors, totals and options that append",
       {},
       Join({BuildServerMessage(ServerMessage::PacketGambleSv, {F::Byte(0), F::String("ana-leo")}),
             BuildServerMessage(ServerMessage::PacketGambleSv, {F::Byte(1), F::Long(5), F::Long(900)}),
             BuildServerMessage(ServerMessage::PacketGambleSv, {F::Byte(2), F::String("Rojo,Azul")}),
             BuildServerMessage(ServerMessage::PacketGambleSv, {F::Byte(2), F::String("Verde")}),
             BuildServerMessage(ServerMessage::PacketGambleSv, {F::Byte(9)})}),
       [](Session&, const std::string& st) {
         // Kind 0 splits bettors at '-' without changing case, kind 1 sets the coin and gold
         // totals, kind 2 appends options split at ',', and kind 9 carries nothing.
         EXPECT_EQ(Line(st, "bets"), "bets 5 900 bettor[ana] bettor[leo] bet[Rojo] bet[Azul] bet[Verde]");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session whole;
    if (c.setup) c.setup(whole);
    whole.Feed(c.bytes);
    // State drains the outgoing queue, so it is taken once per Session, and check reuses that
    // text.
    const std::string expected = whole.State();
    c.check(whole, expected);
    // Cuts run from 1 to size−1 so both parts are non-empty. ASSERT stops this case at the first
    // cut that differs.
    for (std::size_t cut = 1; cut < c.bytes.size(); ++cut) {
      Session split;
      if (c.setup) c.setup(split);
      split.Feed(std::span(c.bytes).first(cut));
      split.Feed(std::span(c.bytes).subspan(cut));
      ASSERT_EQ(split.State(), expected) << "split at " << cut;
    }
    Session bytewise;
    if (c.setup) c.setup(bytewise);
    // Feeds a one-byte span over the loop's copy of each byte.
    for (std::uint8_t b : c.bytes) bytewise.Feed(std::span(&b, 1));
    EXPECT_EQ(bytewise.State(), expected) << "one byte at a time";
  }
}

// The text is built line by line: headers, one objective line per kill and per item, gold and
// experience lines, then one "amount name" line per reward.
TEST(QuestText, BuiltLineByLineWithKillsOnlyOnOwnQuests) {
  QuestSheet q;
  q.Name = "Babosas";
  q.Details = "Mata dos.";
  q.RequiredLevel = 3;
  // Each kill entry holds the amount to kill, the target and the count already killed; the killed
  // count appears in the text only when Own is set.
  q.Kills = {{2, "Babosa", 1}};
  q.Items = {{3, "Manzana roja"}};
  q.Gold = 80;
  q.Experience = 150;
  q.Rewards = {{1, "Poci\xF3n roja"}, {2, "Pan"}};
  const std::string common_head = "Misi\xF3n: Babosas\nDetalles: Mata dos.\nNivel requerido: 3\n\nOBJETIVOS\n";
  const std::string common_tail =
      "*) Conseguir 3 Manzana roja.\n\nRECOMPENSAS\n*) Oro: 80 monedas de oro.\n*) Experiencia: 150 puntos de "
      "experiencia.\n*) 1 Poci\xF3n roja\n*) 2 Pan";
  EXPECT_EQ(QuestText(q), common_head + "*) Matar 2 Babosa.\n" + common_tail);
  q.Own = true;
  EXPECT_EQ(QuestText(q), common_head + "*) Matar 2 Babosa. (Has matado 1)\n" + common_tail);
  // An empty sheet still prints every header plus the zero gold and experience lines, with no
  // objective or reward lines.
  EXPECT_EQ(QuestText(QuestSheet{}),
            "Misi\xF3n: \nDetalles: \nNivel requerido: 0\n\nOBJETIVOS\n\nRECOMPENSAS\n*) Oro: 0 monedas de oro.\n"
            "*) Experiencia: 0 puntos de experiencia.");
}

}  // namespace
}  // namespace qv
