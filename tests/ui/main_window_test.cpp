// The main window through the headless driver: what the status panel and the
// console show of what the server said, the chat line's keyboard rules, and
// what the panel's controls send.
#include <gtest/gtest.h>

#include <limits>

#include "main_fixture.h"

namespace qv::ui::main_test {
namespace {

using MainWindowTest = MainWindowFixture;

// The stats give 50 of 200 health, full mana and no stamina, the hunger-thirst message leaves one
// bar at 25 of 100, and the inventory message puts 25 of object 10 in slot 3; one Frame lets the
// panel read them all.
TEST_F(MainWindowTest, PanelShowsWhatTheStatusMessagesSay) {
  server::UserStats stats;
  stats.max_health = 200;
  stats.health = 50;
  stats.max_mana = 100;
  stats.mana = 100;
  stats.max_stamina = 40;
  stats.stamina = 0;
  stats.gold = 1234;
  stats.level = 12;
  stats.exp_to_next = 1000;
  stats.experience = 250;
  stats.char_index = kOwn;
  Receive(server::UpdateUserStats(stats));
  Receive(server::HungerThirst(100, 25, 100, 100));
  server::InventoryItem apples;
  apples.object_number = 10;
  apples.amount = 25;
  apples.graphic = 500;
  apples.object_type = 1;
  Receive(server::InventorySlot(3, apples));
  driver.Frame();

  // Every copy of an outlined value carries the same text.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(Shown(Indexed("lblVida", i)), "50/200") << i;
    EXPECT_EQ(Shown(Indexed("lvllbl", i)), "12") << i;
  }
  EXPECT_EQ(Shown("GldLbl(0)"), "1234");

  struct Bar {
    const char* name;
    float width;
  };
  // Full width is 95, so 50/200 health and 25/100 water both give 23.75, 100/100 fills mana and
  // food, and 0/40 empties stamina; the 0.6 tolerance accepts 23.75 whether kept as is or rounded
  // to 24.
  for (const Bar& bar : {Bar{"Hpshp", 95.0f / 4}, Bar{"MANShp", 95.0f}, Bar{"STAShp", 0.0f}, Bar{"AGUAsp", 95.0f / 4},
                         Bar{"COMIDAsp", 95.0f}}) {
    const ControlInfo* info = driver.Find(kMainWindow, bar.name);
    ASSERT_NE(info, nullptr) << bar.name;
    EXPECT_NEAR(info->rect.w, bar.width, 0.6f) << bar.name;
  }
  EXPECT_EQ(inventory.Amount(3), 25);
  // The slot's text takes its name from object 10 and its count from the amount.
  EXPECT_NE(Shown("picInv").find("Manzana x25"), std::string::npos) << Shown("picInv");
}

// These fields are set on the user directly, not through a message, so the panel clamps on its
// own: health far over its maximum fills exactly kBarWidth, and negative mana or a negative
// maximum gives zero width.
TEST_F(MainWindowTest, BarsStayInsideTheirFrameWhateverTheServerSends) {
  user.MaxHealth = 100, user.Health = 30000;
  user.MaxMana = 100, user.Mana = -40;
  user.MaxStamina = -5, user.Stamina = 5;
  driver.Frame();
  EXPECT_FLOAT_EQ(driver.Find(kMainWindow, "Hpshp")->rect.w, StatusPanel::kBarWidth);
  EXPECT_FLOAT_EQ(driver.Find(kMainWindow, "MANShp")->rect.w, 0.0f);
  EXPECT_FLOAT_EQ(driver.Find(kMainWindow, "STAShp")->rect.w, 0.0f);
}

TEST_F(MainWindowTest, ConsoleShowsServerLinesAndOpensOnlyItsLinks) {
  // The fields after the tildes become the first run's style, checked below as colour 0,255,0 with
  // the first flag true and the second false.
  Receive(server::ConsoleLine("Bienvenido~0~255~0~1~0", 3));
  console.Append("Visita https://quorvane.example.org/foro hoy", 255, 255, 0, false, true, true);
  // FindLinks takes no file: scheme, so the console has a single link and no link(1) is drawn;
  // clicking link(0) passes exactly its span's text to the opener.
  console.Append("o file:///etc/passwd", 255, 0, 0, true, false, true);
  driver.Frame(2);

  EXPECT_EQ(Shown("RecTxt"), console.PlainText());
  EXPECT_EQ(console.Lines().front().runs.front().style, (TextStyle{0, 255, 0, true, false}));
  ASSERT_TRUE(driver.Click(kMainWindow, "RecTxt.link(0)"));
  EXPECT_EQ(opened_links, std::vector<std::string>{"https://quorvane.example.org/foro"});
  EXPECT_FALSE(driver.Drawn(kMainWindow, "RecTxt.link(1)"));
}

TEST(ConsoleLinks, FoundAtWordStartsUpToTheNextBlank) {
  struct Case {
    const char* text;
    std::vector<LinkSpan> links;
  };
  const Case cases[] = {
      {"sin enlaces", {}},
      {"http://a.b", {{0, 10}}},
      {"ver HTTPS://A.b/x?y=1 y http://c", {{4, 21}, {24, 32}}},
      {"xhttp://a.b", {}},  // not at a word start
      {"ftp://a.b file:///x", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(FindLinks(c.text), c.links) << c.text;
}

TEST_F(MainWindowTest, TypingInTheChatLineNeverActsAndEnterSpeaks) {
  // Outside a text box the pick-up key acts.
  Key('A');
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::PickUpItem(q); }));

  // Enter opens the chat line; from then on letters, the pick-up key A among them, and the digit 1
  // only reach the box and send nothing.
  Key(vk::kEnter);
  ASSERT_TRUE(keyboard.SendTxt().visible);
  ASSERT_TRUE(driver.Type(kMainWindow, "SendTxt", "hola a todos"));
  EXPECT_FALSE(main.AnotherTextBoxHasKeys()) << "the chat line's own box";
  for (int key : {int{'H'}, int{'O'}, int{'L'}, int{'A'}, int{'S'}, int{'D'}, int{'M'}, vk::kDigit0 + 1}) Key(key);
  EXPECT_TRUE(Sent().empty());

  // Releasing Enter sends the line. The expected bytes come from ParseChatLine run on a copy of
  // the game context whose outgoing queue is redirected, so nothing extra lands in the fixture's
  // queue. The line then hides and the keyboard goes back to the inventory or spells.
  main.KeyUp(vk::kEnter, 0);
  GameContext expected_ctx = game;
  clsByteQueue expected;
  expected_ctx.outgoing = &expected;
  ParseChatLine(expected_ctx, "hola a todos");
  EXPECT_EQ(Sent(), Drain(expected));
  EXPECT_FALSE(keyboard.SendTxt().visible);
  EXPECT_EQ(keyboard.Focus(), InputFocus::InventoryOrSpells);
}

// Each line stops at 160 characters as the player types: Enter says what
// the box shows instead of nothing at all.
TEST_F(MainWindowTest, ChatAndGameMasterLinesStopAt160Characters) {
  // Of 200 typed characters only the first kChatLineMax stay in the box, and Enter sends exactly
  // those.
  const std::string typed(200, 'x'), kept(KeyboardInput::kChatLineMax, 'x');
  Key(vk::kEnter);
  ASSERT_TRUE(driver.Type(kMainWindow, "SendTxt", typed));
  EXPECT_EQ(Shown("SendTxt"), kept);
  main.KeyUp(vk::kEnter, 0);
  GameContext expected_ctx = game;
  clsByteQueue expected;
  expected_ctx.outgoing = &expected;
  ParseChatLine(expected_ctx, kept);
  EXPECT_EQ(Sent(), Drain(expected));

  driver.Frame(2);  // the closed line's box lets the keyboard go
  // Raising the own character's rank makes G open the game master line, which keeps the same limit
  // and holds its text as pending.
  chars.At(kOwn).Rank = 1;  // a game master
  Key('G');
  ASSERT_TRUE(driver.Type(kMainWindow, "SendGms", typed));
  EXPECT_EQ(Shown("SendGms"), kept);
  EXPECT_EQ(keyboard.PendingGmText(), kept);
}

// With the chat line open, new console text pulls the keyboard from the world back to that line.
TEST_F(MainWindowTest, ConsoleChangeSendsTheKeyboardToTheOpenLine) {
  Key(vk::kEnter);
  keyboard.SetFocus(InputFocus::World);
  console.Append("x", 255, 255, 255, false, false, true);
  driver.Frame();
  EXPECT_EQ(keyboard.Focus(), InputFocus::ChatLine);

  // With no line open, a trading player keeps the keyboard where it is.
  main.KeyUp(vk::kEnter, 0);
  keyboard.SetFocus(InputFocus::World);
  user.Trading = true;
  console.Append("y", 255, 255, 255, false, false, true);
  driver.Frame();
  EXPECT_EQ(keyboard.Focus(), InputFocus::World);
}

// Slot 0 means nothing is selected and goes out as 255; a selected slot goes out as its own
// number. Only the first three bytes of the PanelTabSwitch message are compared.
TEST_F(MainWindowTest, SpellTabSendsTheSelectedSlotOr255) {
  struct Case {
    int selected;
    std::uint8_t sent;
  };
  for (const Case c : {Case{0, 255}, Case{3, 3}}) {
    inventory.SetItem(3, 10, 5, false, 500, 1, 0, 0, 0, 0, 1.0f, "Manzana");
    // Cells are 32 units wide, so x = 2*32+1 lands in the third cell, slot 3, the one just filled.
    if (c.selected == 0)
      inventory.DeselectItem();
    else
      inventory.MouseUp(MouseButton::Left, 2 * 32 + 1, 1);  // third cell of the first row
    ASSERT_EQ(inventory.SelectedItem(), c.selected);
    ASSERT_TRUE(driver.Click(kMainWindow, "Label7"));
    const Bytes sent = Sent();
    ASSERT_GE(sent.size(), 3u);
    const Bytes head(sent.begin(), sent.begin() + 3);
    const Bytes want = Expect([&](clsByteQueue& q) { msg::PanelTabSwitch(q, 1, c.sent, 0, 0); });
    EXPECT_EQ(head, Bytes(want.begin(), want.begin() + 3)) << c.selected;
    EXPECT_TRUE(driver.Drawn(kMainWindow, "hlst"));
    EXPECT_FALSE(driver.Drawn(kMainWindow, "picInv"));
    // Label4 brings the inventory back; the Sent below drains its message so the next case starts
    // with an empty queue.
    ASSERT_TRUE(driver.Click(kMainWindow, "Label4"));
    Sent();
    EXPECT_TRUE(driver.Drawn(kMainWindow, "picInv"));
  }
}

// cmdMoverHechi(0) moves down and (1) moves up, and at either end nothing is sent. Moving row 1 up
// sends slot 2, one past the index, swaps the two names and keeps the selection on the moved
// spell, now at row 0.
TEST_F(MainWindowTest, SpellsMoveWithinTheListOnly) {
  user.SpellListRows = {"Dardo", "Curar", "Tormenta"};
  ASSERT_TRUE(driver.Click(kMainWindow, "Label7"));
  Sent();
  ListBox& list = main.Panel().hlst;

  list.ListIndex = 2;  // the bottom row cannot go down
  ASSERT_TRUE(driver.Click(kMainWindow, "cmdMoverHechi(0)"));
  list.ListIndex = 0;  // nor the top one up
  ASSERT_TRUE(driver.Click(kMainWindow, "cmdMoverHechi(1)"));
  EXPECT_TRUE(Sent().empty());

  list.ListIndex = 1;
  ASSERT_TRUE(driver.Click(kMainWindow, "cmdMoverHechi(1)"));
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::SpellMove(q, true, 2); }));
  EXPECT_EQ(list.items, (std::vector<std::string>{"Curar", "Dardo", "Tormenta"}));
  EXPECT_EQ(list.ListIndex, 0);
}

// Outside combat, casting only writes a console line; in combat the (None) row sends nothing, and
// the real spell at row 1 sends CastSpell with slot 2 followed by UseSkill.
TEST_F(MainWindowTest, CastingNeedsCombatModeAndARealSpell) {
  user.SpellListRows = {"(None)", "Dardo"};
  ASSERT_TRUE(driver.Click(kMainWindow, "Label7"));
  Sent();
  ListBox& list = main.Panel().hlst;

  list.ListIndex = 0;
  ASSERT_TRUE(driver.Click(kMainWindow, "CmdLanzar"));
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(console.Lines().back().Text(), "\xA1\xA1No puedes lanzar hechizos si no estas en modo combate!!");

  user.CombatStance = true;
  ASSERT_TRUE(driver.Click(kMainWindow, "CmdLanzar"));
  EXPECT_TRUE(Sent().empty());

  list.ListIndex = 1;
  ASSERT_TRUE(driver.Click(kMainWindow, "CmdLanzar"));
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) {
              msg::CastSpell(q, 2);
              msg::UseSkill(q, 1);
            }));
}

// Experience shows with dot thousands and a percentage, 1500 of 6000 being 25%; from level 47 a
// fixed banner takes its place.
TEST_F(MainWindowTest, LevelLineShowsExperienceUpTo46AndTheBannerAbove) {
  user.Experience = 1500;
  user.ExpToNext = 6000;
  struct Case {
    std::int16_t level;
    std::string line;
  };
  for (const Case& c : {Case{46, "Nivel: 46 Experiencia: 1.500/6.000 (25%)"},
                        Case{47, "Nivel: 47 ^\\\\\\\\\\\\M\xE1ximo///////^"}}) {
    user.Level = c.level;
    ASSERT_TRUE(driver.Click(kMainWindow, "Label2"));
    EXPECT_EQ(console.Lines().back().Text(), c.line);
  }
}

// The staff labels stay hidden until the user is staff; Label5 then asks for the working list.
TEST_F(MainWindowTest, StaffLabelsOnlyForStaffAndCloseAsksFirst) {
  EXPECT_FALSE(driver.Drawn(kMainWindow, "Labelgm4"));
  user.Staff = true;
  driver.Frame();
  ASSERT_TRUE(driver.Click(kMainWindow, "Label5"));
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::WorkingList(q); }));

  // Closing asks first: No leaves the loop running, Yes ends it.
  ASSERT_TRUE(driver.Click(kMainWindow, "Cerrar"));
  EXPECT_EQ(windows.MessageBoxText(), "\xBF" "Desea cerrar Quorvane KV?");
  ASSERT_TRUE(driver.AnswerMessageBox("No"));
  EXPECT_FALSE(loop_ended);
  ASSERT_TRUE(driver.Click(kMainWindow, "Cerrar"));
  ASSERT_TRUE(driver.AnswerMessageBox("Yes"));
  EXPECT_TRUE(loop_ended);
}

// Party chat switches on freely; clan chat needs a clan in angle brackets in the own character's
// name, and without one it stays off with a console notice.
TEST_F(MainWindowTest, ChatModeSwitchesNeedAClanForClanChat) {
  ASSERT_TRUE(driver.Click(kMainWindow, "imgPMSG"));
  EXPECT_TRUE(input.state.PartyChatMode);
  ASSERT_TRUE(driver.Click(kMainWindow, "CMSG"));
  EXPECT_FALSE(input.state.ClanChatMode);
  EXPECT_EQ(console.Lines().back().Text(), "\xA1No perteneces a ning\xFAn clan!");

  chars.At(kOwn).Name = "Eldran <Lobos>";
  ASSERT_TRUE(driver.Click(kMainWindow, "CMSG"));
  EXPECT_TRUE(input.state.ClanChatMode);
  EXPECT_EQ(console.Lines().back().Text(), "Todo lo que digas sera escuchado por tu clan.");
}

}  // namespace
}  // namespace qv::ui::main_test
