// Key releases turned into game actions, the chat lines, walking and the
// work macro, driven with a fake clock and checked on the queued bytes.
#include <gtest/gtest.h>

#include <string>

#include "input_fixture.h"
#include "net/chat_parser.h"
#include "ui/status_panel.h"

namespace qv::input_test {
namespace {

using Q = clsByteQueue;

class Keyboard : public InputFixture {
 protected:
  // What the command parser queues for a typed line.
  Bytes Parsed(const std::string& text) {
    clsByteQueue q;
    GameContext copy = game;
    copy.outgoing = &q;
    ParseChatLine(copy, text);
    return Drain(q);
  }
};

struct KeyCase {
  const char* name;
  int key;
  std::function<void(Q&)> expect;
  std::vector<std::string> console;
};

TEST_F(Keyboard, KeyReleaseTable) {
  const std::vector<KeyCase> cases = {
      // The fixed F5 and the duel action (also on F5) ask for one duel.
      {"F5", vk::kF5, [](Q& q) { msg::DuelKey(q); }, {}},
      // End is fixed Meditate and the bound second safety toggle.
      {"End", vk::kEnd, [](Q& q) { msg::MeditateRequest(q), msg::SecondSafetySwitch(q); }, {}},
      {"F1", vk::kF1, [](Q& q) { msg::LevelKey(q); }, {}},
      {"F2", vk::kF2, [](Q& q) { msg::ResetKey(q); }, {"console Reloguea para ver los cambios. (255,255,255,bold)"}},
      {"F3", vk::kF3, [](Q& q) { msg::PartyCommand(q, 5); }, {}},
      {"F6 meditate", 117, [](Q& q) { msg::MeditateRequest(q); }, {}},
      {"F7 party panel", 118, [](Q& q) { msg::PartyCommand(q, 1); }, {}},
      {"F4 quit", 115, [](Q& q) { msg::QuitGame(q); }, {}},
      {"A pick up", 'A', [](Q& q) { msg::PickUpItem(q); }, {}},
      {"D tame", 'D', [](Q& q) { msg::UseSkill(q, 17); }, {}},
      {"R steal", 'R', [](Q& q) { msg::UseSkill(q, 2); }, {}},
      {"O hide", 'O', [](Q& q) { msg::UseSkill(q, 7); }, {}},
      {"numpad * on the spell tab", vk::kNumpadMultiply, [](Q& q) { msg::SafetySwitch(q); }, {}},
      {"C combat", 'C', [](Q& q) { msg::CombatStanceSwitch(q); }, {}},
      {"L key eight", 'L', [](Q& q) { msg::KeyEight(q); }, {}},
      {"B is for game masters only", 'B', nullptr, {}},
      {"an unbound letter", 'K', nullptr, {}},
      {"Z floating clan console", 'Z', nullptr, {"console Consola flotante de clanes activada. (255,200,200)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log.lines.clear();
    Press(c.key);
    EXPECT_EQ(Sent(), Expect(c.expect));
    std::vector<std::string> console_lines;
    for (const auto& l : log.lines)
      if (l.rfind("console ", 0) == 0) console_lines.push_back(l);
    EXPECT_EQ(console_lines, c.console);
  }
  EXPECT_TRUE(user.CombatStance);
  // The key-eight request beeps, and waits 2000 ms before it goes again.
  log.lines.clear();
  Press('L');
  EXPECT_TRUE(Sent().empty());
  clock.Advance(2000);
  Press('L');
  EXPECT_EQ(Sent(), Expect([](Q& q) { msg::KeyEight(q); }));
  EXPECT_TRUE(log.Has("beep"));
}

TEST_F(Keyboard, DuelRequestIsOnePerPressWhereverTheBindingGoes) {
  // Moved off F5, the binding asks on its own key and F5 still asks by itself.
  ASSERT_TRUE(keys.SetBindedKey(29, 'K'));
  Press('K');
  EXPECT_EQ(Sent(), Expect([](Q& q) { msg::DuelKey(q); }));
  Press(vk::kF5);
  EXPECT_EQ(Sent(), Expect([](Q& q) { msg::DuelKey(q); }));
}

TEST_F(Keyboard, NothingWithoutAPhysicalPressOrWhenAnotherWindowHasTheKeys) {
  keyboard.KeyDown(vk::kF1, false);  // synthesised by another program
  keyboard.KeyUp(vk::kF1, 0);
  EXPECT_TRUE(Sent().empty());
  ctx.state.main_window_focused = false;  // typing in another window's text box
  Press(vk::kF1);
  Press('A');
  EXPECT_TRUE(Sent().empty());
  ctx.state.main_window_focused = true;
  Press(vk::kF1);
  EXPECT_EQ(Sent(), Expect([](Q& q) { msg::LevelKey(q); }));
}

TEST_F(Keyboard, DeadPlayerRefusalsAndTheSafetyIcon) {
  user.Dead = 1;
  for (int key : {int{'A'}, int{'D'}, int{'R'}, int{'O'}, 117, int{'E'}, int{'T'}}) Press(key);
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "console \xA1\xA1" "Est\xE1s muerto!! (65,190,156)"), 7);

  host.safety_icon = true;  // the inventory tab is shown
  Press(vk::kNumpadMultiply);
  EXPECT_TRUE(Sent().empty());
  EXPECT_TRUE(log.Has("console Escribe /SEG para quitar el seguro (65,190,156)"));
}

TEST_F(Keyboard, PhotoReport) {
  Press(vk::kF10);
  EXPECT_TRUE(Sent().empty());
  EXPECT_TRUE(log.Has("console Nadie te esta insultando. Las FotoDenuncias solo sirven para denunciar agravios. "
                      "(0,200,200)"));
  host.photo_text = "Pepe: insulto";
  Press(vk::kF10);
  EXPECT_EQ(Sent(), Expect([](Q& q) { msg::Denounce(q, "[FOTODENUNCIAS] : Pepe: insulto"); }));
  host.photo_allowed = false;
  log.lines.clear();
  Press(vk::kF10);
  EXPECT_TRUE(Sent().empty());
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("FotoDenuncia por minuto"), std::string::npos);
}

TEST_F(Keyboard, GameMasterKeys) {
  Press('I');
  EXPECT_TRUE(Sent().empty());
  MakeGameMaster();
  Press('I');
  EXPECT_EQ(Sent(), Parsed("/INVISIBLE"));
  Press('B');
  EXPECT_TRUE(log.Has("show window " + std::to_string(static_cast<int>(GameWindow::Search))));

  // With the amount window open, G does not open its line.
  host.visible.insert(GameWindow::Amount);
  Press('G');
  EXPECT_FALSE(keyboard.SendGms().visible);
  host.visible.clear();

  // Q opens the global line; Enter in it sends the text through the parser.
  Press('Q');
  EXPECT_TRUE(keyboard.SendRmstxt().visible);
  EXPECT_EQ(keyboard.Focus(), InputFocus::GlobalLine);
  keyboard.GmLineChanged("hola a todos");
  Press(vk::kEnter);
  EXPECT_EQ(Sent(), Parsed("/RMSG hola a todos"));
  EXPECT_FALSE(keyboard.SendRmstxt().visible);
}

TEST_F(Keyboard, DigitRowSendsPredefinedMessages) {
  host.predefined[0] = "hola";
  host.predefined[9] = "\\Pepe secreto";
  host.predefined[2] = "/cMsG al clan";
  Press('1');
  EXPECT_EQ(Sent(), Parsed("hola"));
  Press('0');  // a whisper is never sent from the digit row
  Press('3');  // nor a clan line, in any letter case
  Press('5');  // an empty message
  EXPECT_TRUE(Sent().empty());
}

TEST_F(Keyboard, OpenChatLineStopsTheFixedAndBoundKeysButNotTheSecondBlock) {
  Press(vk::kEnter);
  ASSERT_TRUE(keyboard.SendTxt().visible);
  Press(vk::kF5);  // fixed F5 and the duel action are both in the first block
  Press('A');
  EXPECT_TRUE(Sent().empty());
  Press(117);  // F6 meditates from the second block
  EXPECT_EQ(Sent(), Expect([](Q& q) { msg::MeditateRequest(q); }));
}

TEST_F(Keyboard, KeysThatEditTheLineActOnNothingElse) {
  ASSERT_TRUE(keys.SetBindedKey(19, 'K'));  // strike moved to a letter
  Press(vk::kEnter);
  ASSERT_EQ(keyboard.Focus(), InputFocus::ChatLine);
  Press('K');
  Press(vk::kDelete);  // clan talk by default
  EXPECT_TRUE(Sent().empty());
  EXPECT_FALSE(ctx.state.ClanChatMode);
  Press(117);  // F6 writes nothing into the line and still meditates
  EXPECT_EQ(Sent(), Expect([](Q& q) { msg::MeditateRequest(q); }));
  keyboard.SetFocus(InputFocus::World);  // the line is open but the view has the keys
  Press('K');
  EXPECT_EQ(Sent(), Expect([](Q& q) { msg::Attack(q); }));
}

TEST_F(Keyboard, ChatLineSendsSpeechAndCloses) {
  Press(vk::kEnter);
  ASSERT_EQ(keyboard.Focus(), InputFocus::ChatLine);
  keyboard.KeyDown('H', true);
  keyboard.ChatLineChanged("ho\x01la");  // a control character is taken out
  EXPECT_EQ(keyboard.SendTxt().text, "hola");
  Press(vk::kEnter);
  EXPECT_EQ(Sent(), Parsed("hola"));
  EXPECT_FALSE(keyboard.SendTxt().visible);
  EXPECT_TRUE(keyboard.SendTxt().text.empty());
  EXPECT_EQ(keyboard.Focus(), InputFocus::InventoryOrSpells);
}

TEST_F(Keyboard, OverlongChatLineIsNeverSent) {
  Press(vk::kEnter);
  keyboard.ChatLineChanged(std::string(161, 'a'));
  EXPECT_TRUE(keyboard.PendingChatText().empty());
  ctx.state.PartyChatMode = true;
  Press(vk::kEnter);
  EXPECT_TRUE(Sent().empty());
  keyboard.KeyDown('A', false);
  keyboard.ChatLineChanged("sin tecla");  // an edit without a key held is ignored
  EXPECT_TRUE(keyboard.PendingChatText().empty());
}

TEST_F(Keyboard, PartyAndClanModes) {
  ctx.state.PartyChatMode = true;
  ctx.state.ClanChatMode = true;
  Press(vk::kEnter);
  keyboard.ChatLineChanged("vamos");
  Press(vk::kEnter);
  EXPECT_EQ(Sent(), Parsed("/PMSG vamos"));  // the party only

  // Action 21 opens the line for one clan line.
  ctx.state.PartyChatMode = false;
  ctx.state.ClanChatMode = false;
  Press(vk::kDelete);
  EXPECT_TRUE(ctx.state.ClanChatMode && ctx.state.ClanChatOnce);
  keyboard.ChatLineChanged("hola clan");
  Press(vk::kEnter);
  EXPECT_EQ(Sent(), Parsed("/CMSG hola clan"));
  EXPECT_FALSE(ctx.state.ClanChatMode);
  EXPECT_FALSE(keyboard.SendTxt().visible);
}

TEST_F(Keyboard, TalkStaysClosedWhileTradingOrAWindowIsOpen) {
  user.Trading = true;
  Press(vk::kEnter);
  EXPECT_FALSE(keyboard.SendTxt().visible);
  user.Trading = false;
  host.visible.insert(GameWindow::Statistics);
  Press(vk::kEnter);
  EXPECT_FALSE(keyboard.SendTxt().visible);
}

TEST_F(Keyboard, StrikeTimers) {
  const Bytes attack = Expect([](Q& q) { msg::Attack(q); });
  Press(vk::kControl, modifier::kShift);  // Control with Shift held
  EXPECT_TRUE(Sent().empty());
  Press(vk::kControl);
  EXPECT_EQ(Sent(), attack);
  clock.Advance(1199);
  Press(vk::kControl);
  EXPECT_TRUE(Sent().empty());
  clock.Advance(1);
  Press(vk::kControl);
  EXPECT_EQ(Sent(), attack);

  // A spell restarts the spell and switch timers: no strike until the
  // spell's 1000 ms have passed, then the melee rule again.
  clock.Advance(5000);
  ASSERT_TRUE(timers.Check(ActionTimer::kSpell, true));
  clock.Advance(999);
  Press(vk::kControl);
  EXPECT_TRUE(Sent().empty());
  clock.Advance(1);
  user.Resting = true;
  Press(vk::kControl);
  EXPECT_TRUE(Sent().empty());
  user.Resting = false;
  user.CombatStance = true;
  Press(vk::kControl);  // the refused strike still restarted the strike timer
  EXPECT_TRUE(Sent().empty());
  clock.Advance(1200);
  Press(vk::kControl);
  EXPECT_EQ(Sent(), attack);
  EXPECT_TRUE(chars.At(kOwn).WeaponStrikeStarted);
  EXPECT_TRUE(chars.At(kOwn).ShieldStrikeStarted);
}

TEST_F(Keyboard, UseEquipAndDropTheSelectedItem) {
  user.EchoValues[0] = 77;
  PutItem(3, 5);
  PutItem(4, 1);
  inventory.MouseUp(MouseButton::Left, 64 + 5, 5);  // slot 3
  ASSERT_EQ(inventory.SelectedItem(), 3);
  Press('U');
  EXPECT_EQ(Sent(), Expect([](Q& q) { msg::UseItem(q, 3, 0, 77); }));
  Press('U');  // the Use key's 435 ms
  EXPECT_TRUE(Sent().empty());
  Press('E');
  EXPECT_EQ(Sent(), Expect([](Q& q) { msg::EquipItem(q, 3); }));
  Press('T');  // more than one: the amount window asks how many
  EXPECT_TRUE(Sent().empty());
  EXPECT_TRUE(log.Has("show window " + std::to_string(static_cast<int>(GameWindow::Amount))));
  inventory.MouseUp(MouseButton::Left, 96 + 5, 5);  // slot 4 holds one
  Press('T');
  EXPECT_EQ(Sent(), Expect([](Q& q) { msg::DropItem(q, 4, 1); }));

  // Dead, only type 31 may be used.
  user.Dead = 1;
  clock.Advance(1000);
  Press('U');
  EXPECT_TRUE(Sent().empty());
  PutItem(4, 1, 31);
  clock.Advance(1000);
  Press('U');
  EXPECT_EQ(Sent(), Expect([](Q& q) { msg::UseItem(q, 4, 0, 77); }));
}

// ---- Walking ----------------------------------------------------------------

TEST_F(Keyboard, WalkingKeyPriorityAndTheWaitForTheScroll) {
  host.held = {vk::kUp, vk::kRight};
  keyboard.PollMovementKeys();
  EXPECT_EQ(Sent(), Expect([](Q& q) { msg::Walk(q, 1); }));
  EXPECT_EQ(user.PosY, 49);
  EXPECT_EQ(chars.At(kOwn).PosY, 49);
  // The panel's place labels follow the step.
  EXPECT_EQ(ui::StatusLabels(user).Text("Coord"), "Mapa 7 [50,49]");
  EXPECT_EQ(ui::StatusLabels(user).Text("lblmapaname"), "Bosque");

  // Held keys give one step per finished scroll, at most one poll per 53 ms.
  clock.Advance(60);
  keyboard.PollMovementKeys();
  EXPECT_TRUE(Sent().empty());
  host.scrolling = false;
  clock.Advance(52);
  keyboard.PollMovementKeys();
  EXPECT_TRUE(Sent().empty());
  clock.Advance(1);
  keyboard.PollMovementKeys();
  EXPECT_EQ(Sent(), Expect([](Q& q) { msg::Walk(q, 1); }));

  // Down before left.
  host.scrolling = false;
  host.held = {vk::kLeft, vk::kDown};
  clock.Advance(100);
  keyboard.PollMovementKeys();
  EXPECT_EQ(Sent(), Expect([](Q& q) { msg::Walk(q, 3); }));
}

TEST_F(Keyboard, NoStepWhileInactiveOrHeldBack) {
  host.held = {vk::kUp};
  const std::vector<std::pair<const char*, std::function<void(bool)>>> stops = {
      {"inactive window", [&](bool on) { host.active = !on; }},
      {"trading", [&](bool on) { user.Trading = on; }},
      {"movement paused", [&](bool on) { user.MovementPaused = on; }},
      {"movement locked", [&](bool on) { user.MovementLocked = on; }},
      {"travelling home", [&](bool on) { user.TravellingHome = on; }},
  };
  for (const auto& [name, set] : stops) {
    SCOPED_TRACE(name);
    set(true);
    clock.Advance(100);
    keyboard.PollMovementKeys();
    EXPECT_TRUE(Sent().empty());
    set(false);
  }
  clock.Advance(100);
  keyboard.PollMovementKeys();
  EXPECT_EQ(Sent(), Expect([](Q& q) { msg::Walk(q, 1); }));
}

TEST_F(Keyboard, BlockedParalysedAndResting) {
  map.At(50, 49).blocked = 1;
  chars.At(kOwn).Heading = 3;
  keyboard.StepInDirection(1);
  EXPECT_EQ(Sent(), Expect([](Q& q) { msg::TurnTo(q, 1); }));
  chars.At(kOwn).Heading = 1;  // the server turned the character
  keyboard.StepInDirection(1);
  EXPECT_TRUE(Sent().empty());

  user.Paralysed = true;
  keyboard.StepInDirection(2);
  EXPECT_EQ(Sent(), Expect([](Q& q) { msg::TurnTo(q, 2); }));
  EXPECT_EQ(user.PosX, 50);

  user.Paralysed = false;
  user.Resting = true;
  user.Meditating = true;
  keyboard.StepInDirection(2);
  EXPECT_EQ(Sent(), Expect([](Q& q) { msg::Walk(q, 2); }));
  EXPECT_EQ(user.PosX, 50);  // sent, but not moved here
  EXPECT_FALSE(user.Meditating);
}

TEST_F(Keyboard, DizzyStepsAtRandom) {
  user.Dizzy = true;
  double r = 0.0;
  ctx.random = [&r] { return r; };
  host.held = {vk::kUp};
  r = 0.5;  // 1 + 3 * 0.5 rounds to 3: south
  keyboard.PollMovementKeys();
  EXPECT_EQ(Sent(), Expect([](Q& q) { msg::Walk(q, 3); }));
  host.held.clear();
  host.scrolling = false;
  clock.Advance(100);
  log.lines.clear();
  keyboard.PollMovementKeys();
  EXPECT_TRUE(Sent().empty());
  EXPECT_TRUE(log.Has("listener 50,51"));
  EXPECT_EQ(ui::StatusLabels(user).Text("Coord"), "Mapa 7 [50,51]");
}

TEST_F(Keyboard, NoWalkingWhileTyping) {
  ctx.options.walk_while_typing_off = true;
  Press(vk::kEnter);
  for (const char* blank : {"", " ", "  "}) {
    keyboard.SendTxt().text = blank;
    keyboard.StepInDirection(2);
    EXPECT_EQ(Sent(), Expect([](Q& q) { msg::Walk(q, 2); })) << '"' << blank << '"';
  }
  keyboard.SendTxt().text = "a";
  keyboard.StepInDirection(2);
  EXPECT_TRUE(Sent().empty());
}

// ---- Work macro ---------------------------------------------------------------

TEST_F(Keyboard, WorkMacroRepeatsTheSkillOnTheChosenTile) {
  user.CombatStance = true;
  Press(119);  // F8
  EXPECT_FALSE(keyboard.WorkMacroRunning());
  EXPECT_TRUE(log.Has("console No puedes trabajar en modo combate. (255,0,0,bold)"));
  user.CombatStance = false;
  Press(119);
  ASSERT_TRUE(keyboard.WorkMacroRunning());

  PutItem(1, 1);
  ctx.state.tX = 52;
  ctx.state.tY = 48;
  user.TargetSkill = 12;  // fishing asked by the server
  clock.Advance(899);
  keyboard.UpdateTimers();
  EXPECT_TRUE(Sent().empty());
  clock.Advance(1);
  keyboard.UpdateTimers();
  EXPECT_EQ(Sent(), Expect([](Q& q) { msg::SkillOnTile(q, 52, 48, 12), msg::UseItem(q, 1, 0, 0); }));
  EXPECT_EQ(user.TargetSkill, 0);

  // A step stops it.
  keyboard.StepInDirection(2);
  EXPECT_FALSE(keyboard.WorkMacroRunning());
  EXPECT_TRUE(log.Has("console Dejas de trabajar (0,200,200)"));
}

TEST_F(Keyboard, WorkMacroStopsWithoutASelectionOrWhenInactive) {
  Press(119);
  inventory.DeselectItem();
  clock.Advance(900);
  keyboard.UpdateTimers();
  EXPECT_FALSE(keyboard.WorkMacroRunning());
  EXPECT_TRUE(Sent().empty());
}

}  // namespace
}  // namespace qv::input_test
