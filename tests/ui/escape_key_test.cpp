// Esc on the game windows: it acts as the topmost window's close, cancel or
// exit control (so the server hears what that control sends), answers a
// message box as its Cancel or No, leaves the amount window without
// dropping, and only with none of these open is it a key of the game.
#include <gtest/gtest.h>

#include "main_fixture.h"
#include "net/server_message_table.h"
#include "ui/escape_controls.h"

namespace qv::ui::main_test {
namespace {

class EscapeKeyTest : public MainWindowFixture {
 protected:
  EscapeKeyTest() { keys.SetBindedKey(static_cast<int>(BoundAction::PickUp), vk::kEscape); }
  // Esc as the window system delivers it: the key goes down, the windows'
  // frame sees it, and it comes up a few frames later.
  void Escape() {
    main.KeyDown(vk::kEscape, true);
    driver.Press(TestKey::Escape);
    driver.Frame(2);
    main.KeyUp(vk::kEscape, 0);
    driver.Frame();
  }
  Bytes PickUp() { return Expect([](clsByteQueue& q) { msg::PickUpItem(q); }); }
};

TEST_F(EscapeKeyTest, WithNoWindowOpenTheBindingsHaveIt) {
  Escape();
  EXPECT_EQ(Sent(), PickUp());
}

TEST_F(EscapeKeyTest, ClosesTheMerchantAsItsCrossDoesOnceUntilTheServerAnswers) {
  Receive(BuildServerMessage(ServerMessage::NpcTradeOpened, {}));
  driver.Frame(2);
  ASSERT_TRUE(windows.IsVisible("frmComerciar"));
  Sent();
  Escape();
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::NpcTradeClose(q); }));
  // The window waits for the server's word; another Esc neither asks again
  // nor falls through to the game's keys.
  Escape();
  EXPECT_TRUE(Sent().empty());
  Receive(BuildServerMessage(ServerMessage::NpcTradeClosed, {}));
  driver.Frame(2);
  EXPECT_FALSE(windows.IsLoaded("frmComerciar"));
}

TEST_F(EscapeKeyTest, LeavesTheAmountWindowWithoutDropping) {
  user.InventorySlots[1] = ItemSlot{10, "Manzana", 500, 5, 1, 0, 0, 0, 0, 1.0f};
  main.TakeWorldTables();
  inventory.MouseUp(MouseButton::Left, 1, 1);
  Key(int{'T'});
  ASSERT_TRUE(windows.IsVisible("FrmCantidad"));
  ASSERT_TRUE(driver.Set("FrmCantidad.Text1", "3"));
  Sent();
  Escape();
  EXPECT_FALSE(windows.IsLoaded("FrmCantidad"));
  EXPECT_TRUE(Sent().empty()) << "nothing dropped, nothing picked up";
}

TEST_F(EscapeKeyTest, AnswersMessageBoxesAsNoOrCancelOneAtATime) {
  std::vector<std::string> answers;
  windows.AskYesNo("\xBF" "Seguro?", "", [&](bool yes) { answers.push_back(yes ? "yes" : "no"); });
  windows.InputBox("Nombre", "", "Ana", [&](std::optional<std::string> text) { answers.push_back(text.value_or("-")); });
  driver.Frame();
  Escape();
  EXPECT_EQ(answers, (std::vector<std::string>{"no"}));
  Escape();
  EXPECT_EQ(answers, (std::vector<std::string>{"no", "-"}));
  EXPECT_TRUE(Sent().empty());
}

TEST_F(EscapeKeyTest, TheTopmostWindowGoesFirst) {
  windows.Show(kOptionsWindow);
  windows.Show(kRankingWindow);
  driver.Frame(2);
  Escape();
  EXPECT_FALSE(windows.IsLoaded(kRankingWindow));
  EXPECT_TRUE(windows.IsVisible(kOptionsWindow));
  Escape();
  EXPECT_FALSE(windows.IsLoaded(kOptionsWindow));
  EXPECT_TRUE(Sent().empty());
}

// Every control the table names is drawn by its window under that name.
TEST_F(EscapeKeyTest, EveryEscapeControlIsOneItsWindowDraws) {
  int checked = 0;
  for (const auto& [window, control] : EscapeControls()) {
    if (!windows.IsRegistered(window) || control == Form::kEscapeUnloads) continue;
    SCOPED_TRACE(std::string(window));
    windows.Show(window);
    driver.Frame(2);
    if (!windows.IsVisible(window)) continue;  // a window that cannot open here (no picture)
    EXPECT_TRUE(driver.Drawn(window, control)) << control;
    windows.Unload(window);
    driver.Frame();
    ++checked;
  }
  EXPECT_GT(checked, 20);
}

}  // namespace
}  // namespace qv::ui::main_test
