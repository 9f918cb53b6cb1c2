// The predefined messages: which texts they hold, their file, and the window
// that edits them.
#include <gtest/gtest.h>

#include "main_fixture.h"

namespace qv::ui::main_test {
namespace {

// A message is valid when its trimmed text is at most 120 characters and holds no tab, byte 0x80
// or 0x7F; empty text, the two accented bytes and the tilde all pass.
TEST(PredefinedMessages, ValidityRules) {
  struct Case {
    std::string text;
    bool valid;
  };
  const Case cases[] = {
      {"", true},
      {std::string(120, 'a'), true},
      {std::string(121, 'a'), false},
      {"  " + std::string(120, 'a') + "  ", true},  // measured trimmed
      {"\xBFQu\xE9?", true},
      {"hola\tmundo", false},
      {"precio \x80", false},
      {"~tilde~", true},
      {"del\x7F", false},
  };
  for (const Case& c : cases) EXPECT_EQ(clsCustomMessages::IsValid(c.text), c.valid) << c.text;
}

TEST(PredefinedMessages, ReadsTenLinesAndWritesTen) {
  qv::test::TempDir dir;
  std::string file;
  // Twelve lines padded with spaces, the third holding a tab.
  for (int i = 0; i < 12; ++i) file += (i == 2 ? std::string("mal\tlinea") : "  msg" + std::to_string(i) + " ") + "\r\n";
  dir.Write("init/messages.txt", file);
  ClientFolder folder(dir.path());
  {
    clsCustomMessages messages(folder);
    EXPECT_EQ(messages.Message(0), "msg0");
    EXPECT_EQ(messages.Message(2), "");  // a damaged line stays empty
    EXPECT_EQ(messages.Message(9), "msg9");
    // Only ten slots are read, so the eleventh and twelfth lines are dropped.
    EXPECT_EQ(messages.Message(10), "");
    // An invalid text throws, while an index out of range is ignored without error.
    EXPECT_THROW(messages.SetMessage(1, "a\tb"), clsCustomMessages::InvalidMessage);
    messages.SetMessage(42, "ignored");
    ASSERT_TRUE(messages.Save());
  }
  const auto bytes = folder.ReadFile("/init/messages.txt");
  ASSERT_TRUE(bytes);
  const std::string saved(bytes->begin(), bytes->end());
  // The saved file has exactly ten trimmed lines with CRLF ends, the damaged one written empty.
  EXPECT_EQ(saved, "msg0\r\nmsg1\r\n\r\nmsg3\r\nmsg4\r\nmsg5\r\nmsg6\r\nmsg7\r\nmsg8\r\nmsg9\r\n");
}

TEST(PredefinedMessages, MissingFileGivesEmptyMessagesAndSaveCreatesTheFolder) {
  qv::test::TempDir dir;
  ClientFolder folder(dir.path());
  clsCustomMessages messages(folder);
  EXPECT_EQ(messages.Message(0), "");
  // Save creates the missing folder, and the text comes back trimmed when read again.
  messages.SetMessage(0, " hola ");
  ASSERT_TRUE(messages.Save());
  clsCustomMessages again(folder);
  EXPECT_EQ(again.Message(0), "hola");
}

using MessageWindowTest = MainWindowFixture;

TEST_F(MessageWindowTest, SaveStopsAtTheFirstInvalidMessage) {
  windows.Show(kMessageTxtWindow);
  driver.Frame();
  ASSERT_TRUE(driver.Type(kMessageTxtWindow, "messageTxt(0)", "Vendo pociones"));
  ASSERT_TRUE(driver.Type(kMessageTxtWindow, "messageTxt(1)", std::string(121, 'x')));
  ASSERT_TRUE(driver.Type(kMessageTxtWindow, "messageTxt(2)", "Compro lana"));
  // Save checks the boxes in order and stops at the first invalid one.
  ASSERT_TRUE(driver.Click(kMessageTxtWindow, "imgGuardar"));

  // Messages are numbered from 1, so box 1 is message 2; message 1 was stored before the check
  // failed and message 3 was not.
  EXPECT_EQ(windows.MessageBoxText(), "El Mensaje 2 es inv\xE1lido. Modifiquelo por favor.");
  EXPECT_EQ(messages.Message(0), "Vendo pociones");
  EXPECT_EQ(messages.Message(2), "");
  ASSERT_TRUE(driver.AnswerMessageBox("OK"));
  EXPECT_TRUE(windows.IsVisible(kMessageTxtWindow));

  // While the window's boxes have the keyboard the digit row only types;
  // once it is closed, digit 1 sends the first message through the parser.
  Key(vk::kDigit0 + 1);
  EXPECT_TRUE(Sent().empty());
  ASSERT_TRUE(driver.Click(kMessageTxtWindow, "imgCancelar"));
  driver.Frame(2);
  Key(vk::kDigit0 + 1);
  // The expected bytes come from the same parser run on a copy of the context writing to its own
  // queue, so the digit's traffic is compared byte for byte.
  GameContext expected_ctx = game;
  clsByteQueue expected;
  expected_ctx.outgoing = &expected;
  ParseChatLine(expected_ctx, "Vendo pociones");
  EXPECT_EQ(Sent(), Drain(expected));
}

}  // namespace
}  // namespace qv::ui::main_test
