// Scripted input: the parser (a good script, each kind of bad line with its
// number). The player is tested in script_runner_test.cpp.
#include <gtest/gtest.h>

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
      "700 quit\n"
      "+0 press frmConnect.imgConectar # log in\n"
      "+25 set frmConnect.txtNombre  Ana # Mar\xC3\xAD" "a\n"
      "+0 set frmConnect.txtPasswd\n"
      "800 select FrmCuenta.lstPjs 2\n"
      "+0 dblclick frmMain.lblVida(0)\n"
      "+0 wait window MsgBox 3000\n"
      "+0 wait text Bienvenido a Quorvane\n"
      "+0 wait text \"Nivel 5\" 200\n"
      "+0 wait text Nivel 5\n");
  ASSERT_TRUE(s.ok()) << s.error;
  // 20 lines minus one comment line and one blank line leave 18 actions.
  ASSERT_EQ(s.actions.size(), 18u);
  const auto& a = s.actions;
  EXPECT_EQ(a[0].kind, ScriptActionKind::Down);
  EXPECT_EQ(a[0].key, 38);
  EXPECT_EQ(a[0].line, 3);
  EXPECT_EQ(a[1].at_ms, 250);
  EXPECT_EQ(a[1].kind, ScriptActionKind::Up);
  EXPECT_EQ(a[2].kind, ScriptActionKind::Key);
  EXPECT_EQ(a[3].text, "hola # mundo \xC3\xA1");  // text keeps "#"
  EXPECT_EQ(a[4].kind, ScriptActionKind::Click);
  EXPECT_EQ(a[4].x, 10);
  EXPECT_EQ(a[4].y, 20);
  EXPECT_FALSE(a[4].right);
  EXPECT_TRUE(a[5].right);
  EXPECT_EQ(a[6].kind, ScriptActionKind::DoubleClick);
  EXPECT_EQ(a[7].text, "out/view.PNG");
  EXPECT_EQ(a[8].kind, ScriptActionKind::Quit);
  // A plain time is absolute. In the lines below, "+25" keeps at_ms = 25, so a relative action
  // stores its offset and not the sum.
  EXPECT_FALSE(a[8].relative);

  EXPECT_EQ(a[9].kind, ScriptActionKind::Press);
  EXPECT_TRUE(a[9].relative);
  EXPECT_EQ(a[9].window, "frmConnect");
  EXPECT_EQ(a[9].control, "imgConectar");
  EXPECT_EQ(a[10].at_ms, 25);
  EXPECT_EQ(a[10].text, " Ana # Mar\xC3\xAD" "a");  // one blank parts it from the control; "#" is text
  EXPECT_EQ(a[11].kind, ScriptActionKind::Set);
  EXPECT_EQ(a[11].text, "");  // clears the box
  EXPECT_EQ(a[12].kind, ScriptActionKind::Select);
  EXPECT_EQ(a[12].n, 2);
  EXPECT_EQ(a[13].kind, ScriptActionKind::DoubleClickControl);
  EXPECT_EQ(a[13].control, "lblVida(0)");
  EXPECT_EQ(a[14].kind, ScriptActionKind::WaitWindow);
  EXPECT_EQ(a[14].window, "MsgBox");
  EXPECT_EQ(a[14].limit_ms, 3000);
  EXPECT_EQ(a[15].text, "Bienvenido a Quorvane");
  // A "wait" with no time limit gets kDefaultWaitMs.
  EXPECT_EQ(a[15].limit_ms, kDefaultWaitMs);
  EXPECT_EQ(a[16].text, "Nivel 5");
  EXPECT_EQ(a[16].limit_ms, 200);
  EXPECT_EQ(a[17].text, "Nivel");  // unquoted, a last number is the limit: quotes keep it
  EXPECT_EQ(a[17].limit_ms, 5);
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
      {"+x quit", "bad time"},
      {"100 press", "too few"},
      {"100 press frmMain", "bad control"},
      {"100 press .imgX", "bad control"},
      {"100 press frmMain.", "bad control"},
      {"100 press frm-Main.imgX", "bad control"},
      {"100 press frmMain.lblVida(x)", "bad control"},
      {"100 press frmMain.lblVida(1", "bad control"},
      {"100 press frmMain.lblVida(1)x", "bad control"},
      {"100 press frmMain.imgX extra", "too many"},
      {"100 select frmMain.hlst", "too few"},
      {"100 select frmMain.hlst -1", "bad row"},
      {"100 set frmConnect", "bad control"},
      {"100 set frmConnect.txtNombre \xC3", "UTF-8"},
      {"100 wait", "wait for what"},
      {"100 wait door", "wait for what"},
      {"100 wait window", "missing window"},
      {"100 wait window frm.Main", "bad window"},
      {"100 wait window frmMain soon", "bad time limit"},
      {"100 wait window frmMain 10 20", "too many"},
      {"100 wait text", "without a text"},
      {"100 wait text \"abc", "unclosed"},
      {"100 wait text \"abc\" x", "bad time limit"},
  };
  for (const auto& c : cases) {
    // The trailing "60 quit" checks that parsing stops at the first error and does not go on to
    // report a later line.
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

}  // namespace
}  // namespace qv
