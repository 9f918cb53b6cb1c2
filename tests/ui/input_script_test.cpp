// Scripted input: the parser (a good script, each kind of bad line with its
// number) and the player handing out actions as a fake clock moves.
#include <gtest/gtest.h>

#include "core/clock.h"
#include "ui/input_script.h"

namespace qv {
namespace {

TEST(InputScript, GoodScript) {
  const auto s = ParseInputScript(
      "# walk north, talk, look around\r\n"
      "\n"
      "0 down 38\n"
      "  250 up 38   # a quarter of a second\n"
      "300 key 13\n"
      "310 text hola # mundo \xC3\xA1\n"
      "400 click 10 20\n"
      "400 click 30 40 right\n"
      "500 dblclick 0 0\n"
      "600 shot out/view.PNG\n"
      "700 quit");
  ASSERT_TRUE(s.ok()) << s.error;
  ASSERT_EQ(s.actions.size(), 9u);
  const auto& a = s.actions;
  EXPECT_EQ(a[0], (ScriptAction{0, ScriptActionKind::Down, 38, "", 0, 0, false, 3}));
  EXPECT_EQ(a[1], (ScriptAction{250, ScriptActionKind::Up, 38, "", 0, 0, false, 4}));
  EXPECT_EQ(a[2].kind, ScriptActionKind::Key);
  EXPECT_EQ(a[3].text, "hola # mundo \xC3\xA1");  // text keeps "#"
  EXPECT_EQ(a[4], (ScriptAction{400, ScriptActionKind::Click, 0, "", 10, 20, false, 7}));
  EXPECT_TRUE(a[5].right);
  EXPECT_EQ(a[6].kind, ScriptActionKind::DoubleClick);
  EXPECT_EQ(a[7].text, "out/view.PNG");
  EXPECT_EQ(a[8], (ScriptAction{700, ScriptActionKind::Quit, 0, "", 0, 0, false, 11}));
}

TEST(InputScript, MalformedLinesNameTheirLine) {
  const struct {
    const char* bad;
    const char* says;
  } cases[] = {
      {"abc key 13", "bad time"},
      {"-5 key 13", "bad time"},
      {"99999999999999999999 quit", "bad time"},
      {"100", "missing action"},
      {"100 jump", "unknown action"},
      {"100 key", "too few"},
      {"100 key 13 14", "too many"},
      {"100 key 0", "bad key code"},
      {"100 key 256", "bad key code"},
      {"100 key 0x0D", "bad key code"},
      {"100 text", "text without"},
      {"100 text \xC3", "UTF-8"},
      {"100 click 10", "too few"},
      {"100 click 10 y", "bad position"},
      {"100 click 10 20 middle", "unknown button"},
      {"100 dblclick 1 2 right", "too many"},
      {"100 shot view.bmp", ".png"},
      {"100 quit now", "too many"},
      {"5 quit", "time goes back"},
  };
  for (const auto& c : cases) {
    const auto s = ParseInputScript(std::string("# header\n50 key 13\n\n") + c.bad + "\n60 quit\n");
    EXPECT_FALSE(s.ok()) << c.bad;
    EXPECT_EQ(s.error_line, 4) << c.bad;
    EXPECT_NE(s.error.find("line 4"), std::string::npos) << s.error;
    EXPECT_NE(s.error.find(c.says), std::string::npos) << c.bad << ": " << s.error;
    EXPECT_TRUE(s.actions.empty());
  }
}

TEST(InputScript, MissingFile) {
  const auto s = LoadInputScript("/nonexistent/qv/script.txt");
  EXPECT_FALSE(s.ok());
  EXPECT_EQ(s.error_line, 0);
}

TEST(InputScript, PlayerHandsOutDueActionsOnce) {
  const auto s = ParseInputScript("0 key 38\n100 key 40\n100 text a\n250 quit\n");
  ASSERT_TRUE(s.ok());
  FakeClock clock(5000);
  InputScriptPlayer player(s.actions, clock);
  EXPECT_TRUE(player.TakeDue().empty());  // before the main window shows
  clock.Advance(1000);
  player.Start();
  auto due = player.TakeDue();
  ASSERT_EQ(due.size(), 1u);
  EXPECT_EQ(due[0].key, 38);
  clock.Advance(99);
  EXPECT_TRUE(player.TakeDue().empty());
  clock.Advance(1);
  due = player.TakeDue();
  ASSERT_EQ(due.size(), 2u);
  EXPECT_EQ(due[1].kind, ScriptActionKind::Text);
  EXPECT_FALSE(player.Finished());
  clock.Advance(1000);
  EXPECT_EQ(player.TakeDue().size(), 1u);
  EXPECT_TRUE(player.Finished());
  EXPECT_TRUE(player.TakeDue().empty());
}

}  // namespace
}  // namespace qv
