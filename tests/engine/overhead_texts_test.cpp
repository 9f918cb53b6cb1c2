// Speech bubbles, the clan overlay and damage numbers.
#include "engine/overhead_texts.h"

#include "engine_fixture.h"

namespace qv::engine_test {
namespace {

// WrapChat breaks at blanks into lines of at most 18 characters and keeps a longer word whole on
// its own line. It pads a single line shorter than 18 with (18 - length) / 2 + 1 leading blanks.
TEST(Bubbles, ChatsWrapAtEighteenCharacters) {
  struct Case {
    const char* chat;
    std::vector<std::string> lines;
  } cases[] = {
      {"hola", {"        hola"}},  // (18 - 4) / 2 + 1 blanks
      {"aaaaaa bbbbbb cccccc dddddd", {"aaaaaa bbbbbb", "cccccc dddddd"}},
      {"abcdefghijklmnopqrstuvwxyz corto", {"abcdefghijklmnopqrstuvwxyz", "corto"}},
      {"exactamente diecio", {"exactamente diecio"}},  // 18 characters: no padding
      {"a  b", {"        a  b"}},  // two blanks make an empty word
  };
  for (const Case& c : cases) EXPECT_EQ(clsDialogs::WrapChat(c.chat), c.lines) << c.chat;
}

TEST(Bubbles, KeptInCharacterOrderOnePerCharacterAtMostAHundred) {
  FakeClock clock(1000);
  clsDialogs dialogs(clock);
  std::vector<std::pair<int, std::string>> last_chats;
  dialogs.SetLastChatHook([&](int c, std::string_view t) { last_chats.emplace_back(c, std::string(t)); });
  // Characters 12, 3 and 40 are added out of order and come back sorted by char_index.
  for (int c : {12, 3, 40}) dialogs.CreateDialog("hola", c, kWhite);
  ASSERT_EQ(dialogs.dialogs().size(), 3u);
  EXPECT_EQ(dialogs.dialogs()[0].char_index, 3);
  EXPECT_EQ(dialogs.dialogs()[1].char_index, 12);
  EXPECT_EQ(dialogs.dialogs()[2].char_index, 40);
  // A one-line bubble lives 5400 ms; the two-line one in the next test lives 7700 ms.
  EXPECT_EQ(dialogs.dialogs()[0].lifetime, 5400);

  clock.Advance(500);
  dialogs.CreateDialog("otra cosa", 12, Colour{1, 2, 3});  // replaces and restarts
  EXPECT_EQ(dialogs.dialogs().size(), 3u);
  EXPECT_EQ(dialogs.dialogs()[1].start_time, 1500);
  EXPECT_EQ(dialogs.dialogs()[1].colour, (Colour{1, 2, 3}));

  // Fill up to 100 bubbles with characters from 100 upward; the next new character is then
  // dropped, and 9999 would have sorted last.
  for (int c = 100; dialogs.dialogs().size() < 100; ++c) dialogs.CreateDialog("x", c, kWhite);
  dialogs.CreateDialog("uno mas", 9999, kWhite);
  EXPECT_EQ(dialogs.dialogs().size(), 100u);
  EXPECT_NE(dialogs.dialogs().back().char_index, 9999);
  dialogs.CreateDialog("si", 3, kWhite);  // an existing one is still replaced when full
  EXPECT_EQ(dialogs.dialogs()[0].lines[0], "         si");  // (18 - 2) / 2 + 1

  last_chats.clear();
  dialogs.RemoveDialog(12);
  EXPECT_EQ(dialogs.dialogs().size(), 99u);
  // Removing a bubble reports an empty last chat for that character through the hook.
  EXPECT_EQ(last_chats, (std::vector<std::pair<int, std::string>>{{12, ""}}));
}

TEST(Bubbles, DrawnOnlyWhereTheirCharacterWasAndUntilTheirTimeIsUp) {
  FakeClock clock(0);
  clsDialogs dialogs(clock);
  RecordingText text;
  dialogs.CreateDialog("aaaaaa bbbbbb cccccc dddddd", 5, Colour{9, 9, 9});  // two lines, 7700 ms
  dialogs.Render(text);
  EXPECT_TRUE(text.calls.empty()) << "its character was not drawn this frame";

  dialogs.UpdateDialogPos(300, 400, 5);
  dialogs.Render(text);
  ASSERT_EQ(text.calls.size(), 4u);  // shadow and colour for each line
  EXPECT_EQ(text.calls[1].text, "aaaaaa bbbbbb");
  EXPECT_EQ(text.calls[1].x, 273);
  EXPECT_EQ(text.calls[1].y, 397 - 10);  // -(8.25 + 2) rounded
  // Shadow and colour calls alternate, so calls 1 and 3 are the coloured first and second lines.
  EXPECT_EQ(text.calls[3].y, 397 + 3);   // then 13.25 lower, rounded
  EXPECT_EQ(text.calls[0].colour, kBlack);

  // A bubble is removed once elapsed time reaches its lifetime: 7699 ms keeps it and 7700 drops
  // it.
  clock.Advance(7699);
  dialogs.Render(text);
  EXPECT_EQ(dialogs.dialogs().size(), 1u);
  clock.Advance(1);
  dialogs.Render(text);
  EXPECT_TRUE(dialogs.dialogs().empty());
}

TEST(ClanOverlay, LinesFillFromTheTopAndAgeOut) {
  clsGuildDlg guild;
  RecordingText text;
  for (int i = 1; i <= 5; ++i) guild.PushBackText("linea " + std::to_string(i), text);
  // The overlay holds five lines, so a sixth push drops "linea 1" and puts "nueva" last.
  guild.PushBackText("nueva", text);
  EXPECT_EQ(guild.lines()[0].text, "linea 2");
  EXPECT_EQ(guild.lines()[4].text, "nueva");

  guild.Draw(text);
  // Five lines, each drawn as a shadow and then in colour, make 10 calls.
  ASSERT_EQ(text.calls.size(), 10u);
  EXPECT_EQ(text.calls[1].x, 260);
  EXPECT_EQ(text.calls[1].y, 615);
  EXPECT_EQ(text.calls[1].colour, (Colour{0, 255, 0}));

  // A line lasts eight timer passes: after seven "nueva" remains, and after the eighth it is
  // cleared.
  for (int pass = 0; pass < 7; ++pass) guild.PassTimer();
  EXPECT_EQ(guild.lines()[4].text, "nueva");
  guild.PassTimer();
  EXPECT_TRUE(guild.lines()[4].text.empty());

  // Once every line has aged out, a new text goes to the top slot again.
  guild.PushBackText("sola", text);
  EXPECT_EQ(guild.lines()[0].text, "sola");
  // Setting 0 still leaves CantidadDialogos at 5, and setting 2 keeps the existing top line.
  guild.SetCantidadDialogos(0);
  EXPECT_EQ(guild.CantidadDialogos(), 5);
  guild.SetCantidadDialogos(2);
  EXPECT_EQ(guild.lines()[0].text, "sola");
}

TEST(ClanOverlay, WideTextsAreCutAtBlanksIntoLines) {
  clsGuildDlg guild;
  RecordingText text;  // 6 pixels a character: 83 characters fit in 500
  const std::string unbroken(120, 'x');
  guild.PushBackText(unbroken, text);
  EXPECT_EQ(guild.lines()[0].text, unbroken) << "no blank: added whole";

  guild.RemoveDialogs();
  const std::string word(50, 'a');
  // 50 + 1 + 50 = 101 characters exceed the 83 that fit, so the text is split at each blank into
  // three lines.
  guild.PushBackText(word + " " + word + " " + word, text);
  EXPECT_EQ(guild.lines()[0].text, word);
  EXPECT_EQ(guild.lines()[1].text, word);
  EXPECT_EQ(guild.lines()[2].text, word);

  // With Activo false, Draw outputs nothing even though lines are held.
  guild.Activo = false;
  text.calls.clear();
  guild.Draw(text);
  EXPECT_TRUE(text.calls.empty());
}

TEST(DamageNumbers, RiseDarkenAndEndAfter57DrawnFrames) {
  MapGrid grid;
  RecordingText text;
  ShowDamage(grid, 10, 10, 0, 42, 2);
  // x 0 is off the map, so this call changes nothing.
  ShowDamage(grid, 0, 10, 0, 42, 2);  // off the map: ignored
  DamageDisplay& d = grid.At(10, 10).damage;
  for (int step = 1; step <= 10; ++step) DrawDamage(d, 100, 200, text);
  ASSERT_EQ(text.calls.size(), 10u);
  EXPECT_EQ(text.calls.back().colour, (Colour{225, 0, 0}));
  // After 10 draws the number has risen 5 pixels and darkened to {225, 0, 0}. Its x is 6 left of
  // 100, half the 12-pixel width of "42" at 6 pixels a character.
  EXPECT_EQ(text.calls.back().y, 195);
  EXPECT_EQ(text.calls.back().text, "42");
  EXPECT_EQ(text.calls.back().x, 100 - 6);
  for (int step = 11; step <= 57; ++step) DrawDamage(d, 100, 200, text);
  EXPECT_EQ(text.calls.size(), 57u);
  EXPECT_EQ(text.calls.back().y, 200 - 28);
  // The 57th draw ends it: it is inactive after rising 28 pixels, and a further draw outputs
  // nothing.
  EXPECT_FALSE(d.active);
  DrawDamage(d, 100, 200, text);
  EXPECT_EQ(text.calls.size(), 57u);

  EXPECT_EQ(DamageColour(1, 30), (Colour{255, 255, 184}));
  EXPECT_EQ(DamageColour(7, 30), kBlack);
}

TEST(DamageNumbers, WaitWhileCombatEffectsAreOff) {
  EngineFixture f;
  f.engine->ShowDamage(50, 50, 0, 7, 1);
  // With combat effects off, a frame leaves step_counter at 0, so the number waits; the next frame
  // with effects on advances it to 1.
  f.engine->options().combat_effects = false;
  f.Frame();
  EXPECT_EQ(f.map.At(50, 50).damage.step_counter, 0);
  f.engine->options().combat_effects = true;
  f.Frame();
  EXPECT_EQ(f.map.At(50, 50).damage.step_counter, 1);
  ASSERT_FALSE(f.text.calls.empty());
  EXPECT_EQ(f.text.calls[0].x, 512 + 17 - 3);
  EXPECT_EQ(f.text.calls[0].y, 448 + 2 - 0);  // a rise of 0.5 rounds to 0
}

}  // namespace
}  // namespace qv::engine_test
