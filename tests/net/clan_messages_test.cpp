// The clan messages: what each leaves in the clan table, which window it
// opens, and that a stream split anywhere ends the same as one fed whole.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "net_fixture.h"
#include "net/server_message_table.h"

namespace qv {
namespace {

using net_test::Bytes;
using net_test::World;
using F = ServerField;

// Joins the items with one zero byte between each pair and none at either end, so Nul({"a", "",
// "b"}) is four bytes: "a", zero, zero, "b".
std::string Nul(std::initializer_list<std::string_view> items) {
  std::string s;
  bool first = true;
  for (std::string_view i : items) {
    if (!first) s += '\0';
    s += i;
    first = false;
  }
  return s;
}

// Each item is followed by "|" inside the brackets, so an empty vector prints "[]" and a vector
// holding one empty string prints "[|]", which keeps those two cases apart in the state text.
std::string List(const std::vector<std::string>& items) {
  std::string s = "[";
  for (const std::string& i : items) s += i + "|";
  return s + "]";
}

// The clan table, the open windows and the support log as one text.
std::string ClanState(const World& w) {
  const ClanTable& c = w.user;
  std::ostringstream o;
  o << "clans" << List(c.ClanNames) << " members" << List(c.ClanMemberNames) << " applicants"
    << List(c.ClanApplicants) << " panel_news[" << c.ClanPanelNews << "] founding=" << c.ClanFounding << "\n";
  // Sheet fields are joined by "/" in a fixed order, and booleans print as 0 or 1, which is the
  // layout the clan sheet expectations below are written against.
  const ClanSheet& s = c.ClanSheetShown;
  o << "sheet " << s.Name << "/" << s.Founder << "/" << s.Created << "/" << s.Leader << "/" << s.Web << "/"
    << s.Members << "/" << s.ElectionsOpen << "/" << s.Alignment << "/" << s.Enemies << "/" << s.Allies << "/"
    << s.AntiFaction << " codex";
  for (const std::string& l : s.Codex) o << "[" << l << "]";
  o << " desc[" << s.Description << "]\n";
  const ClanCharacterSheet& p = c.CharSheet;
  // Byte fields are cast to int so they print as numbers rather than as raw characters.
  o << "char " << p.Name << " " << int(p.Race) << " " << int(p.Class) << " " << int(p.Gender) << " " << int(p.Level)
    << " " << p.Gold << " " << p.BankGold << " " << p.Reputation << " [" << p.Applications << "] " << p.Clan << " ["
    << p.ClanHistory << "] " << p.RoyalArmy << p.DarkLegion << " " << p.CitizensKilled << " " << p.CriminalsKilled
    << "\n";
  o << "news[" << c.ClanNewsText << "] wars" << List(c.ClanWars) << " allies" << List(c.ClanAllies) << " request["
    << c.ClanApplicationShown << "] offers" << List(c.ClanOffers) << " kind=" << int(c.ClanOfferKind) << "\n";
  // Windows are listed in the order they were opened, then each refill count, then every support
  // log line, so a message that opens a window twice or logs an error changes the text.
  for (WindowId id : w.windows.open) o << "open " << WindowName(id) << "\n";
  for (auto [id, n] : w.windows.refills) o << "refill " << WindowName(id) << " " << n << "\n";
  for (const std::string& l : w.support_log) o << "log " << l << "\n";
  // The bytes still waiting in the incoming queue end the text, so a message held back by a split
  // feed and never finished shows up as a difference.
  o << "left " << w.incoming.Length();
  return o.str();
}

// Fed whole, split in two at every byte and one byte at a time, the stream
// must end in the same clan state; returns it.
std::string SameEveryWay(const Bytes& bytes) {
  // The reference state comes from one Feed of the whole stream.
  World whole;
  whole.Feed(bytes);
  const std::string expected = ClanState(whole);
  // Every cut from 1 to size-1 is tried, so the split lands on each message boundary and inside
  // every length prefix and string.
  for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
    World w;
    w.Feed(std::span(bytes).first(cut));
    w.Feed(std::span(bytes).subspan(cut));
    EXPECT_EQ(ClanState(w), expected) << "split at " << cut;
    // Stops at the first failing cut, so one fault does not report once for every remaining cut.
    if (ClanState(w) != expected) break;
  }
  World bytewise;
  // Each byte is its own Feed call, the most fragmented way to deliver the stream.
  for (std::uint8_t b : bytes) bytewise.Feed(std::span(&b, 1));
  EXPECT_EQ(ClanState(bytewise), expected) << "one byte at a time";
  return expected;
}

// The thirteen fields are fixed except the codex text, which carries the lines under test; the
// expected sheet text in the last test shows which field lands in which slot.
Bytes Sheet(std::string_view codex) {
  return BuildServerMessage(ServerMessage::GuildSheet,
                            {F::String("Lobos"), F::String("Ana"), F::String("01/02/2026"), F::String("Ana"),
                             F::String("lobos.example"), F::Integer(3), F::Boolean(true), F::String("Neutral"),
                             F::Integer(1), F::Integer(2), F::String(""), F::String(codex),
                             F::String("Somos\xBA" "lobos")});
}

TEST(ClanNulLists, SplitAtEveryZeroByteAndAnEmptyTextIsOneEmptyItem) {
  const struct {
    const char* name;
    std::string text;
    std::vector<std::string> items;
  } cases[] = {
      {"empty", "", {""}},
      {"one", "Lobos", {"Lobos"}},
      {"two", Nul({"Lobos", "Osos"}), {"Lobos", "Osos"}},
      {"trailing separator", Nul({"Lobos", ""}), {"Lobos", ""}},
      {"empty middle", Nul({"a", "", "b"}), {"a", "", "b"}},
  };
  // The cases show that n zero bytes give n+1 items, so an empty text is one empty item and a
  // trailing zero adds an empty last item.
  for (const auto& c : cases) EXPECT_EQ(SplitNulList(c.text), c.items) << c.name;
}

TEST(ClanFilter, UpperCasedSubstringAndEmptyKeepsAll) {
  // The empty name is kept only by the empty filter, which returns the list unchanged.
  const std::vector<std::string> clans = {"Lobos", "Osos", "Los \xF1" "and\xFA" "es", ""};
  const struct {
    const char* filter;
    std::vector<std::string> kept;
  } cases[] = {
      {"", clans},
      {"lo", {"Lobos", "Los \xF1" "and\xFA" "es"}},
      {"OS", {"Lobos", "Osos", "Los \xF1" "and\xFA" "es"}},
      {"\xD1" "AND\xDA", {"Los \xF1" "and\xFA" "es"}},
      {"zz", {}},
  };
  // Matching ignores case and keeps the input order: "OS" keeps "Lobos", "Osos" and "Los ...",
  // because each contains "os" in some case, while "zz" keeps nothing.
  for (const auto& c : cases) EXPECT_EQ(FilterClanList(clans, c.filter), c.kept) << c.filter;
}

TEST(ClanMessages, DirectoryWithAnEmptyStringShowsOneEmptyRow) {
  // A directory whose one string is empty still yields one row, the empty item that SplitNulList
  // returns, and it opens the clan administration window.
  const std::string state = SameEveryWay(BuildServerMessage(ServerMessage::GuildDirectory, {F::String("")}));
  EXPECT_NE(state.find("clans[|]"), std::string::npos) << state;
  EXPECT_NE(state.find("open frmGuildAdm"), std::string::npos) << state;
}

TEST(ClanMessages, PanelsNewsOffersAndRequestsFillTheTable) {
  // Two zero-separated lists fill the clan and member names, and the last field fills the
  // applicant list.
  const Bytes leader = BuildServerMessage(
      ServerMessage::GuildLeaderPanel,
      {F::String(Nul({"Lobos", "Osos"})), F::String(Nul({"Ana", "Beto"})), F::String("Hola\xBA" "todos"),
       F::String("Caro")});
  const Bytes news = BuildServerMessage(
      ServerMessage::GuildNewsBoard, {F::String("Guerra\xBA" "ya"), F::String(Nul({"Osos", "Gatos"})), F::String("")});
  const Bytes offers = BuildServerMessage(ServerMessage::AllianceOffers, {F::String(Nul({"Osos"}))});
  const Bytes request = BuildServerMessage(ServerMessage::GuildApplicationShow, {F::String("Quiero\xBA" "entrar")});
  const Bytes founding = BuildServerMessage(ServerMessage::GuildFoundationStart, {});
  Bytes all;
  // The five messages form one stream, so SameEveryWay also cuts between one message and the next.
  for (const Bytes* b : {&leader, &news, &offers, &request, &founding}) all.insert(all.end(), b->begin(), b->end());
  const std::string state = SameEveryWay(all);
  // The empty allies field gives "[|]" rather than "[]", and frmGuildLeader's refill count of 1
  // comes only from the leader panel.
  for (const char* want : {"clans[Lobos|Osos|] members[Ana|Beto|] applicants[Caro|] panel_news[Hola\ntodos]",
                           "founding=1", "news[Guerra\nya] wars[Osos|Gatos|] allies[|]", "request[Quiero\nentrar]",
                           "offers[Osos|] kind=1", "open frmGuildLeader", "open frmGuildNews", "open frmPeaceProp",
                           "open frmUserRequest", "open frmGuildFoundation", "refill frmGuildLeader 1"})
    EXPECT_NE(state.find(want), std::string::npos) << want << "\n" << state;
}

TEST(ClanMessages, FoundationShowOpensWithoutTheFoundingFlagAndApplicationTextStaysHidden) {
  // FoundationShow opens its window but leaves the founding flag at 0, unlike FoundationStart in
  // the previous test.
  Bytes all = BuildServerMessage(ServerMessage::GuildFoundationShow, {});
  const Bytes text = BuildServerMessage(ServerMessage::GuildApplicationText, {F::String("hola")});
  all.insert(all.end(), text.begin(), text.end());
  const std::string state = SameEveryWay(all);
  EXPECT_NE(state.find("founding=0"), std::string::npos) << state;
  // Application text fills the same request slot as GuildApplicationShow, but it opens no request
  // window.
  EXPECT_NE(state.find("request[hola]"), std::string::npos) << state;
  EXPECT_EQ(state.find("open frmUserRequest"), std::string::npos) << state;
}

TEST(ClanMessages, CharacterSheetKeepsEveryField) {
  // The negative long must come back signed, and the two booleans print back to back as "01".
  const Bytes sheet = BuildServerMessage(
      ServerMessage::CharacterSheet,
      {F::String("Beto"), F::Byte(2), F::Byte(3), F::Byte(1), F::Byte(40), F::Long(1000), F::Long(-5), F::Long(0),
       F::String("Lobos\xBA" "Osos"), F::String("Lobos"), F::String("Gatos"), F::Boolean(false), F::Boolean(true),
       F::Long(7), F::Long(8)});
  const std::string state = SameEveryWay(sheet);
  EXPECT_NE(state.find("char Beto 2 3 1 40 1000 -5 0 [Lobos\nOsos] Lobos [Gatos] 01 7 8"), std::string::npos)
      << state;
  EXPECT_NE(state.find("open frmCharInfo"), std::string::npos) << state;
}

TEST(ClanMessages, ClanSheetWithEightCodexLinesFillsItAndFewerDropsItWhole) {
  // Eight lines fill the eight codex slots, the empty ones included.
  const std::string full =
      SameEveryWay(Sheet(Nul({"uno", "dos", "tres", "cuatro", "", "", "", ""})));
  EXPECT_NE(full.find("sheet Lobos/Ana/01/02/2026/Ana/lobos.example/3/1/Neutral/1/2/ codex[uno][dos][tres][cuatro]"
                      "[][][][] desc[Somos\nlobos]"),
            std::string::npos)
      << full;
  EXPECT_NE(full.find("open frmGuildBrief"), std::string::npos) << full;

  // Seven lines: the message is consumed and reported, nothing is shown, and
  // the next message is handled as usual.
  Bytes bytes = Sheet(Nul({"uno", "dos", "tres", "cuatro", "", "", ""}));
  const Bytes next = BuildServerMessage(ServerMessage::GuildDirectory, {F::String("Osos")});
  bytes.insert(bytes.end(), next.begin(), next.end());
  const std::string shortened = SameEveryWay(bytes);
  // With seven lines every sheet field stays at its default; the codex still prints eight empty
  // slots and no brief window opens.
  EXPECT_NE(shortened.find("sheet /////0/0//0/0/ codex[][][][][][][][] desc[]"), std::string::npos) << shortened;
  EXPECT_EQ(shortened.find("frmGuildBrief"), std::string::npos) << shortened;
  // The support log line carries the number of codex lines received.
  EXPECT_NE(shortened.find("7 codex lines en paquete 91"), std::string::npos) << shortened;
  // "left 0" and the directory that follows show that the short sheet was read to its end and not
  // left blocking the queue.
  EXPECT_NE(shortened.find("clans[Osos|]"), std::string::npos) << shortened;
  EXPECT_NE(shortened.find("left 0"), std::string::npos) << shortened;
}

}  // namespace
}  // namespace qv
