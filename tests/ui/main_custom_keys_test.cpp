// The key-binding window over the bindings model: a chosen box takes the
// next key instead of the game, a key held by another action is refused with
// a beep, and the window will not close while a box is empty.
#include <gtest/gtest.h>

#include "main_fixture.h"
#include "ui/frm_custom_keys.h"

namespace qv::ui::main_test {
namespace {

class BeepingHost final : public MainWindowInputHost {
 public:
  using MainWindowInputHost::MainWindowInputHost;
  void Beep() override { ++beeps; }
  int beeps = 0;
};

using CustomKeysWindowTest = MainWindowFixture;

TEST_F(CustomKeysWindowTest, ChosenBoxTakesTheKeyAndRefusesOneInUse) {
  BeepingHost beeping(main);
  input.host = &beeping;
  windows.Show(kCustomKeysWindow);
  driver.Frame();
  // Action 15's key is shown, but as a label the player cannot choose.
  const ControlInfo* fixed = driver.Find(kCustomKeysWindow, Indexed("Text1", CustomKeysEditor::kHiddenBox));
  ASSERT_NE(fixed, nullptr);
  EXPECT_EQ(fixed->kind, ControlKind::Label);
  const int pick_up = static_cast<int>(BoundAction::PickUp);
  EXPECT_EQ(driver.Text(kCustomKeysWindow, Indexed("Text1", pick_up)), "A");

  ASSERT_TRUE(driver.Click(kCustomKeysWindow, Indexed("Text1", pick_up)));
  main.KeyDown('J', true);
  main.KeyUp('J', 0);
  driver.Frame();
  EXPECT_EQ(keys.BindedKey(BoundAction::PickUp), 'J');
  EXPECT_EQ(driver.Text(kCustomKeysWindow, Indexed("Text1", pick_up)), "J");
  EXPECT_TRUE(Sent().empty());  // the key chose a binding; it did not pick anything up

  // F5 belongs to two other actions: the screenshot box empties and beeps.
  const int shot = static_cast<int>(BoundAction::Screenshot);
  const std::int16_t before = keys.BindedKey(BoundAction::Screenshot);
  ASSERT_TRUE(driver.Click(kCustomKeysWindow, Indexed("Text1", shot)));
  main.KeyDown(vk::kF5, true);
  driver.Frame();
  EXPECT_EQ(driver.Text(kCustomKeysWindow, Indexed("Text1", shot)), "");
  EXPECT_EQ(keys.BindedKey(BoundAction::Screenshot), before);
  EXPECT_GE(beeping.beeps, 1);

  ASSERT_TRUE(driver.Click(kCustomKeysWindow, "imgGuardar"));
  EXPECT_EQ(windows.MessageBoxText(), CustomKeysEditor::kInvalidKeysText);
  ASSERT_TRUE(driver.AnswerMessageBox("OK"));
  ASSERT_TRUE(driver.Click(kCustomKeysWindow, "imgDefaultKeys"));
  ASSERT_TRUE(driver.Click(kCustomKeysWindow, "imgGuardar"));
  EXPECT_FALSE(windows.IsLoaded(kCustomKeysWindow));
  EXPECT_EQ(keys.BindedKey(BoundAction::PickUp), 'A');
  input.host = &host;
}

// "Guardar" writes the table as it closes the window; a refused close
// writes nothing.
TEST_F(CustomKeysWindowTest, GuardarKeepsTheKeysInTheirFile) {
  main.Services().options_window.folder = &folder;
  windows.Show(kCustomKeysWindow);
  driver.Frame();
  const int pick_up = static_cast<int>(BoundAction::PickUp);
  ASSERT_TRUE(driver.Click(kCustomKeysWindow, Indexed("Text1", pick_up)));
  main.KeyDown('G', true);
  driver.Frame();
  const int shot = static_cast<int>(BoundAction::Screenshot);
  ASSERT_TRUE(driver.Click(kCustomKeysWindow, Indexed("Text1", shot)));
  main.KeyDown(vk::kF5, true);  // held by two other actions: the box empties
  driver.Frame();
  ASSERT_TRUE(driver.Click(kCustomKeysWindow, "imgGuardar"));
  ASSERT_TRUE(driver.AnswerMessageBox("OK"));
  EXPECT_FALSE(folder.Exists(clsCustomKeys::kFilePath));

  ASSERT_TRUE(driver.Click(kCustomKeysWindow, Indexed("Text1", shot)));
  main.KeyDown(vk::kF1 + 10, true);  // F11
  driver.Frame();
  ASSERT_TRUE(driver.Click(kCustomKeysWindow, "imgGuardar"));
  EXPECT_FALSE(windows.IsLoaded(kCustomKeysWindow));
  clsCustomKeys stored;
  ASSERT_TRUE(stored.LoadCustomKeys(folder));
  EXPECT_EQ(stored.BindedKey(BoundAction::PickUp), 'G');
  EXPECT_EQ(stored.BindedKey(BoundAction::Screenshot), vk::kF1 + 10);
}

}  // namespace
}  // namespace qv::ui::main_test
