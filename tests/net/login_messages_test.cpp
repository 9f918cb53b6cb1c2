// Messages of the login state, account and character creation, and the whole
// login sequence delivered whole, split at every byte and one byte at a time.
#include "net/client_messages.h"
#include "net_fixture.h"

namespace qv::net_test {
namespace {

// Each name becomes a String followed by four Bytes: 9, the name's 1-based place in the list, 30
// and 2. The checks below read the place back as ClassNumber and the 30 as Level, so "Ana", fourth
// in the list, gets ClassNumber 4.
Bytes AccountList(std::initializer_list<const char*> names) {
  Msg m(139);
  int i = 0;
  // The comma operator keeps ++i inside the one-statement loop body. That makes i 0 for the first
  // name, so the Byte written is i + 1.
  for (const char* n : names) m.Str(n).Byte(9).Byte(static_cast<std::uint8_t>(i + 1)).Byte(30).Byte(2), ++i;
  return m;
}

// The expected reply bytes come from running the real writers on a fresh queue. They are copied
// out before the queue goes out of scope.
Bytes Written(const std::function<void(clsByteQueue&)>& write) {
  clsByteQueue q;
  write(q);
  return {q.Bytes().begin(), q.Bytes().end()};
}

// Each row holds a name, a setup applied to the World before feeding (nullptr for none), the bytes
// to feed and the checks run afterwards.
const MessageCase kCases[] = {
    {"character list with empty entries", nullptr,
     AccountList({"Pepe", "0", "0", "Ana", "0", "0", "0", "0"}),
     [](const World& w) {
       // Entries named "0" are kept as names in their own slots. The whole list refills the
       // account window exactly once.
       EXPECT_TRUE(w.windows.IsOpen(WindowId::FrmCuenta));
       EXPECT_EQ(w.windows.refills.at(WindowId::FrmCuenta), 1);
       EXPECT_EQ(w.user.AccountCharacters[1].Name, "Pepe");
       EXPECT_EQ(w.user.AccountCharacters[2].Name, "0");
       EXPECT_EQ(w.user.AccountCharacters[4].Name, "Ana");
       EXPECT_EQ(w.user.AccountCharacters[4].ClassNumber, 4);
       EXPECT_EQ(w.user.AccountCharacters[4].Level, 30);
     }},
    {"logged in twice shows the tip once",
     [](World& w) { w.ctx.tips_enabled = true; w.ctx.tip_count = 1; w.user.CharacterName = "Pepe"; w.user.MovementLocked = true; w.user.EchoValues = {1, 2, 3}; },
     Join({Msg(7), Msg(7)}),
     [](const World& w) {
       // The setup enables tips with one tip, locks movement and fills EchoValues. Feeding 7 twice
       // must refill the tip window only once, leaving TipNumber at 1 and FirstLoginSinceStart
       // cleared. Login also unlocks movement and zeroes EchoValues.
       EXPECT_TRUE(w.user.InGame);
       EXPECT_TRUE(w.user.ShowNames);
       EXPECT_TRUE(w.user.ShowFps);
       EXPECT_FALSE(w.user.MovementLocked);
       EXPECT_EQ(w.user.EchoValues[2], 0);
       EXPECT_TRUE(w.windows.IsOpen(WindowId::frmMain));
       // No character is placed at the user's index here, so Staff stays false. The next row
       // places one with Rank 2 and expects it true.
       EXPECT_FALSE(w.user.Staff);
       EXPECT_TRUE(w.windows.IsOpen(WindowId::frmtip));
       EXPECT_EQ(w.windows.refills.at(WindowId::frmtip), 1);
       EXPECT_EQ(w.user.TipNumber, 1);
       EXPECT_FALSE(w.user.FirstLoginSinceStart);
     }},
    {"a staff character sees the staff labels",
     [](World& w) { w.Place(3, 50, 50); w.chars.At(3).Rank = 2; w.user.CharIndex = 3; },
     Msg(7), [](const World& w) { EXPECT_TRUE(w.user.Staff); }},
    {"logged out by the server",
     [](World& w) {
       // The chained assignment sets all five flags true before message 13 arrives.
       w.user.CombatStance = w.user.Sailing = w.user.Dizzy = w.user.Trading = w.user.TravellingHome = true;
       w.user.FreeSkillPoints = 4; w.user.HiddenMarker = 1;
       w.Place(4, 10, 10); w.chars.At(4).Invisible = true;
     },
     Msg(13),
     [](const World& w) {
       EXPECT_EQ(w.windows.open, (std::set<WindowId>{WindowId::frmConnect}));
       EXPECT_EQ(w.user.InventorySlots[1].ObjectNumber, 0);
       EXPECT_FALSE(w.user.CombatStance);
       EXPECT_FALSE(w.user.Sailing);
       // Dizzy is the one flag from the setup that message 13 leaves as it was. The other flags,
       // the free skill points, the hidden marker and the invisibility of character 4 are all
       // reset, and only the connect window stays open.
       EXPECT_TRUE(w.user.Dizzy);
       EXPECT_FALSE(w.user.Trading);
       EXPECT_FALSE(w.user.TravellingHome);
       EXPECT_EQ(w.user.FreeSkillPoints, 0);
       EXPECT_EQ(w.user.HiddenMarker, 0);
       EXPECT_FALSE(w.chars.At(4).Invisible);
       EXPECT_TRUE(w.log.Has("disconnect"));
       EXPECT_TRUE(w.log.Has("console cleared"));
       EXPECT_TRUE(w.log.Has("midi 2 x-1"));
     }},
    {"attributes and dice", nullptr,
     Join({Msg(61).Byte(18).Byte(17).Byte(16).Byte(15).Byte(14), Msg(78).Byte(1).Byte(2).Byte(3).Byte(4).Byte(5)}),
     [](const World& w) {
       // Attributes[5] reads 5, the fifth Byte of message 78, not the 14 from message 61. The
       // creation window is refilled once for the pair.
       EXPECT_TRUE(w.user.AttributesReady);
       EXPECT_EQ(w.user.Attributes[5], 5);
       EXPECT_EQ(w.windows.refills.at(WindowId::frmCrearPersonaje), 1);
     }},
    {"error notice at the connect window ends the connection",
     [](World& w) { w.windows.Open(WindowId::frmConnect); },
     Msg(66).Str("Cuenta inexistente."),
     [](const World& w) {
       // With only the connect window open, the notice is logged, the connection is ended and
       // dispatch is not left held.
       EXPECT_TRUE(w.log.Has("notice Cuenta inexistente."));
       EXPECT_TRUE(w.log.Has("disconnect"));
       EXPECT_FALSE(w.ctx.dispatch_held);
     }},
    {"error notice with the creation window open keeps the connection",
     [](World& w) {
       // Having the creation window open on top of the connect window is what keeps the connection
       // alive for the same message.
       w.windows.Open(WindowId::frmConnect);
       w.windows.Open(WindowId::frmCrearPersonaje);
     },
     Msg(66).Str("Nombre invalido"),
     [](const World& w) { EXPECT_FALSE(w.log.Has("disconnect")); }},
    {"staff checks are answered with empty texts", nullptr, Join({Msg(102), Msg(111)}),
     [](const World& w) {
       // Messages 102 and 111 each queue one reply. The pinned bytes are 133, an empty String
       // (length 0, 0) and the Byte 0, then 20 and another empty String.
       const Bytes expected = Written([](clsByteQueue& q) {
         msg::CaptionsReply(q, "", 0);
         msg::ProcessListReply(q, "");
       });
       EXPECT_EQ(Bytes(w.outgoing.Bytes().begin(), w.outgoing.Bytes().end()), expected);
       EXPECT_EQ(expected, (Bytes{133, 0, 0, 0, 20, 0, 0}));
     }},
    {"captions list split at #", nullptr, Msg(103).Str("Pepe").Str("B#A#").Byte(4),
     [](const World& w) {
       // The count Byte 4 asks for four titles from "B#A#". They are taken as fields 1 to 4 with
       // wrap-round, which is where the second "B" comes from.
       EXPECT_EQ(w.user.CaptionsUser, "Pepe");
       EXPECT_EQ(w.user.CaptionsTitles, (std::vector<std::string>{"B", "A", "", "B"}));
       EXPECT_TRUE(w.windows.IsOpen(WindowId::Vercaptions));
     }},
    {"close order only shows its notice; the next message follows", nullptr,
     Join({Msg(126), Msg(127).Long(42)}),
     [](const World& w) {
       // Message 126 logs its notice but neither disconnects nor stops reading. The 127 that
       // follows therefore still stores its Long.
       EXPECT_TRUE(w.log.Has("notice Advertido"));
       EXPECT_FALSE(w.log.Has("disconnect"));
       EXPECT_EQ(w.user.ExchangePointsValue, 42);
     }},
    {"head window for race 0", nullptr, Msg(128).Byte(2).Byte(0),
     [](const World& w) {
       // Race 0 is stored as given, and the head window opens and is refilled once.
       EXPECT_EQ(w.user.NewCharGender, 2);
       EXPECT_EQ(w.user.NewCharRace, 0);
       EXPECT_TRUE(w.windows.IsOpen(WindowId::FrmNewCara));
       EXPECT_EQ(w.windows.refills.at(WindowId::FrmNewCara), 1);
     }},
    {"echo values", nullptr, Join({Msg(138).Byte(0).Long(-7), Msg(138).Byte(2).Long(99)}),
     [](const World& w) {
       // The Byte of each 138 picks the EchoValues index, and the Long is stored there, negative
       // values included.
       EXPECT_EQ(w.user.EchoValues[0], -7);
       EXPECT_EQ(w.user.EchoValues[2], 99);
     }},
    {"search window and results", nullptr,
     Join({Msg(140), Msg(141).Int(0).Bool(true).Str("Objetos:"), Msg(141).Int(12).Bool(false).Str("Lobo")}),
     [](const World& w) {
       // Message 140 opens the search window. Each 141 appends one line (an Integer number, a Bool
       // object flag and a text) and refills the window, hence two refills.
       EXPECT_TRUE(w.windows.IsOpen(WindowId::frmBuscar));
       ASSERT_EQ(w.user.SearchLines.size(), 2u);
       EXPECT_EQ(w.user.SearchLines[0].Number, 0);
       EXPECT_TRUE(w.user.SearchLines[0].IsObject);
       EXPECT_EQ(w.user.SearchLines[0].Text, "Objetos:");
       EXPECT_EQ(w.user.SearchLines[1].Number, 12);
       EXPECT_FALSE(w.user.SearchLines[1].IsObject);
       EXPECT_EQ(w.user.SearchLines[1].Text, "Lobo");
       EXPECT_EQ(w.windows.refills.at(WindowId::frmBuscar), 2);
     }},
};

TEST(LoginMessages, EachMessageActsAndEndsTheSameAtEverySplit) {
  RunCases(kCases);
}

TEST(LoginMessages, GetTextFieldWrapsRound) {
  // "B#A#" splits into "B", "A" and an empty last field. Numbers past the third wrap back to the
  // start, so 4 gives "B" and 5 gives "A".
  const std::pair<int, const char*> cases[] = {{1, "B"}, {2, "A"}, {3, ""}, {4, "B"}, {5, "A"}};
  for (auto [n, field] : cases) EXPECT_EQ(GetTextField("B#A#", n, '#'), field) << n;
  // A text with no separator in it is its own first field.
  EXPECT_EQ(GetTextField("solo", 1, '#'), "solo");
}

// The messages of a login, from the character list to the spell list.
Bytes LoginSequence() {
  // Character 3 is named "Pepe <Los Lobos>" and the test sets CharacterName to "Pepe" before
  // feeding. After the 39 makes CharIndex 3, the test expects ClanTag "<Los Lobos>".
  return Join({
      AccountList({"Pepe", "0", "0", "0", "0", "0", "0", "0"}),
      Msg(7),
      Msg(32).Int(1).Str("Ullathorpe").Int(1),
      Msg(40).Int(3).Int(1).Int(2).Byte(3).Byte(50).Byte(50).Int(0).Int(0).Int(0).Int(0).Int(0)
          .Str("Pepe <Los Lobos>").Byte(0).Byte(0),
      Msg(40).Int(8).Int(1).Int(2).Byte(1).Byte(52).Byte(50).Int(0).Int(0).Int(0).Int(0).Int(0)
          .Str("Lobo").Byte(1).Byte(0),
      Msg(39).Int(3),
      Msg(33).Byte(50).Byte(50),
      Msg(56).Int(120).Int(100).Int(50).Int(40).Int(90).Int(80).Long(1234).Byte(5).Long(2000).Long(1500)
          .Byte(0).Bool(false).Int(3),
      Msg(58).Byte(1).Int(17).Int(1).Bool(true).Int(500).Byte(2).Int(9).Int(4).Int(0).Int(0).Single(10.5f),
      Msg(58).Byte(2).Int(0).Int(0).Bool(false),
      Msg(60).Byte(1).Int(10).Str("Dardo m\xE1gico"),
  });
}

TEST(LoginMessages, LoginSequenceEndsTheSameWholeSplitAndBytewise) {
  const Bytes stream = LoginSequence();
  // ExpectSameEveryWay feeds the stream every way from the same setup and returns the resulting
  // state text. A fresh World fed whole must match that text, and the detailed checks are made on
  // that World.
  const std::string state = ExpectSameEveryWay([](World& w) { w.user.CharacterName = "Pepe"; }, stream);
  World w;
  w.user.CharacterName = "Pepe";
  // The whole stream must be consumed, with Feed stopping because the queue is empty.
  EXPECT_EQ(w.Feed(stream), DispatchStop::QueueEmpty);
  EXPECT_TRUE(w.user.InGame);
  EXPECT_EQ(w.user.MapName, "Ullathorpe");
  EXPECT_EQ(w.user.CharIndex, 3);
  EXPECT_EQ(w.map->At(50, 50).char_index, 3);
  EXPECT_EQ(w.map->At(52, 50).char_index, 8);
  EXPECT_TRUE(w.user.UnderRoof);
  EXPECT_EQ(w.user.Gold, 1234);
  EXPECT_EQ(w.user.Level, 5);
  EXPECT_EQ(w.user.WeaponSlot, 1);
  EXPECT_EQ(w.user.SpellNumber[1], 10);
  EXPECT_EQ(w.user.ClanTag, "<Los Lobos>");
  EXPECT_EQ(w.user.PosX, 50);
  EXPECT_EQ(w.user.PosY, 50);
  // No message in the sequence may leave a line in the support log.
  EXPECT_EQ(w.support_log, std::vector<std::string>{});
  EXPECT_EQ(w.State(), state);
}

}  // namespace
}  // namespace qv::net_test
