// The window toolkit: picture buttons, dragging, text boxes, lists, message
// boxes and the window manager, driven through the UI's input as a player
// would.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/game_sounds.h"
#include "net/game_context.h"
#include <imgui.h>

#include <stdexcept>

#include "base/log_watch.h"
#include "ui/ui_test_driver.h"
#include "ui/window_manager.h"

namespace qv::ui {
namespace {

// Collects the file name of every wave played, in order, so a check can see which sounds a control
// asked for and how many times.
class RecordingSound final : public SoundSink {
 public:
  void PlayWaveFile(std::string_view file) override { played.emplace_back(file); }
  std::vector<std::string> played;
};

using Look = clsGraphicalButton::Look;

// Buttons sharing one owner hand the highlight over: rolling onto b sets a back to Normal, and the
// owner's LastPressed follows the button last rolled over. A release returns the look to RollOver
// rather than Normal, since the mouse is still on the button.
TEST(GraphicalButton, HighlightMovesFromButtonToButtonAndLeavesOverTheBareWindow) {
  ButtonOwner window;
  clsGraphicalButton a, b;
  a.Initialize("a", {}, ButtonPicturesFor("a"), &window);
  b.Initialize("b", {}, ButtonPicturesFor("b"), &window);
  a.MouseMove();
  EXPECT_EQ(a.CurrentLook(), Look::RollOver);
  b.MouseMove();
  EXPECT_EQ(a.CurrentLook(), Look::Normal);
  EXPECT_EQ(b.CurrentLook(), Look::RollOver);
  EXPECT_EQ(window.LastPressed, &b);
  b.MouseDown();
  EXPECT_EQ(b.CurrentLook(), Look::Pressed);
  b.MouseUp();
  EXPECT_EQ(b.CurrentLook(), Look::RollOver);
  // ToggleToNormal, reached through the owner's pointer, resets the very button that pointer
  // names, here b.
  window.LastPressed->ToggleToNormal();
  EXPECT_EQ(b.CurrentLook(), Look::Normal);
  // The roll-over picture path is built from the button's name, so "b" gives b_over.bmp under the
  // buttons folder.
  EXPECT_EQ(b.PicturePath(Look::RollOver), "\\RECURSOS\\Botones\\b_over.bmp");
}

// A button that starts disabled takes no mouse event. It keeps its Disabled look, Click reports
// false and plays nothing, and the button never becomes the owner's LastPressed.
TEST(GraphicalButton, DisabledButtonIgnoresTheMouseAndMakesNoSound) {
  ButtonOwner window;
  RecordingSound sound;
  clsGraphicalButton button;
  button.Initialize("b", {}, {}, &window, "", /*StartDisabled=*/true);
  EXPECT_EQ(button.CurrentLook(), Look::Disabled);
  button.MouseMove();
  button.MouseDown();
  EXPECT_EQ(button.CurrentLook(), Look::Disabled);
  EXPECT_FALSE(button.Click(sound));
  EXPECT_TRUE(sound.played.empty());
  EXPECT_EQ(window.LastPressed, nullptr);

  // Enabling sets the look to Normal. After that, Click returns true and plays the click sound
  // exactly once.
  button.EnableButton(true);
  EXPECT_EQ(button.CurrentLook(), Look::Normal);
  EXPECT_TRUE(button.Click(sound));
  EXPECT_EQ(sound.played, std::vector<std::string>{std::string(kClickSound)});
}

// Enabling a button that is already enabled keeps its roll-over state. Disabling clears that state
// and shows the Disabled look.
TEST(GraphicalButton, EnableWithTheSameStateKeepsTheRollOver) {
  ButtonOwner window;
  clsGraphicalButton button;
  button.Initialize("b", {}, {}, &window);
  button.MouseMove();
  button.EnableButton(true);
  EXPECT_TRUE(button.RolledOver());
  EXPECT_EQ(button.CurrentLook(), Look::RollOver);
  button.EnableButton(false);
  EXPECT_FALSE(button.RolledOver());
  EXPECT_EQ(button.CurrentLook(), Look::Disabled);
}

// Each case presses at (10, press_y) and moves to (40, press_y + 5), so a drag shifts the window
// at 100,100 by 30 and 5, to 130,105. With a limit of 30, a press at 20 drags but a press at 40
// leaves the window at 100,100. A limit of 0 drags from anywhere.
TEST(FormMovement, DragsFromTheBodyOrOnlyAboveTheLimitAndStaysInTheClientArea) {
  struct Case {
    const char* name;
    int limit;
    float press_y;
    float expect_x, expect_y;
  };
  const Case cases[] = {
      {"no limit, press anywhere", 0, 150, 130, 105},
      {"limit, press within", 30, 20, 130, 105},
      {"limit, press below", 30, 40, 100, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UiRect window{100, 100, 200, 200};
    clsFormMovementManager mover;
    mover.Initialize(&window, c.limit);
    mover.MouseDown(10, c.press_y);
    mover.MouseMove(40, c.press_y + 5, true);
    EXPECT_EQ(window.x, c.expect_x);
    EXPECT_EQ(window.y, c.expect_y);
  }
  UiRect window{100, 100, 200, 200};
  clsFormMovementManager mover;
  mover.Initialize(&window);
  mover.MouseDown(10, 10);
  // A move of 4990 across and 5010 up is clamped. x stops at kClientWidth - 200, which keeps the
  // 200-wide window inside the client area, and y stops at 0.
  mover.MouseMove(5000, -5000, true);
  EXPECT_EQ(window.x, kClientWidth - 200);
  EXPECT_EQ(window.y, 0);
  mover.MouseMove(10, 10, false);  // no button held: no move
  EXPECT_EQ(window.x, kClientWidth - 200);
}

// A window with one of each control.
class SampleForm final : public Form {
 public:
  // The name box holds at most five characters and the digits box takes digits only. The list rows
  // carry item data 10 and 20, which are read back through ListIndex.
  SampleForm() : Form("frmSample", UiRect{100, 100, 400, 300}, {}, "Muestra") {
    name.max_length = 5;
    password.masked = true;
    digits.digits_only = true;
    list.AddItem("uno", 10);
    list.AddItem("dos", 20);
    combo.AddItem("Humano");
    combo.AddItem("Elfo");
  }
  // Dragging is enabled only for presses in the window's top 40. The window drag check shows a
  // press 20 below the top moving it and a press 200 below leaving it.
  void Form_Load() override {
    InitButton(ok, "imgOk", UiRect{10, 250, 80, 24}, "OK");
    EnableDragging(40);
  }
  // All controls are drawn by name every frame. Each counter records one event returned by the
  // canvas, so a check can tell how many times it fired. ListBox returns the clicked row, or a
  // negative value when no row was clicked.
  void DrawBody(FormCanvas& ui) override {
    if (ui.TextBox("txtName", {10, 50, 150, 20}, name).enter) ++enters;
    ui.TextBox("txtPass", {10, 80, 150, 20}, password);
    ui.TextBox("txtDigits", {10, 110, 150, 20}, digits);
    if (const int row = ui.ListBox("lstItems", {200, 50, 150, 60}, list); row >= 0) clicked_rows.push_back(row);
    if (ui.ComboBox("cmbRace", {200, 120, 150, 20}, combo)) ++chosen;
    ui.CheckBox("chkRemember", {10, 140, 150, 20}, "Recordar", remember);
    const SliderEvents e = ui.Slider("sldVolume", {10, 170, 150, 20}, volume);
    if (e.changing) ++changing;
    if (e.released) ++released;
    if (ui.Button(ok)) ++clicks;
    ui.Label("lblShown", {10, 200, 150, 20}, shown);
  }
  ui::TextBox name, password, digits;
  ui::ListBox list;
  ui::ComboBox combo;
  ui::Slider volume;
  bool remember = false;
  clsGraphicalButton ok;
  std::string shown = "Buen d\xED" "a";
  int enters = 0, chosen = 0, clicks = 0, changing = 0, released = 0;
  std::vector<int> clicked_rows;
};

// Each case gets its own recorder, window manager and driver. SetUp registers the sample window's
// factory, shows the window and draws two frames before the case acts.
struct ToolkitFixture : ::testing::Test {
  RecordingSound sound;
  NullPictureSource pictures;
  WindowManager windows{sound, pictures};
  UiTestDriver driver{windows};
  SampleForm* form = nullptr;

  void SetUp() override {
    windows.Register("frmSample", [] { return std::make_unique<SampleForm>(); });
    // Show returns the base window pointer. The cast holds because the factory registered under
    // this name builds a SampleForm.
    form = static_cast<SampleForm*>(windows.Show("frmSample"));
    driver.Frame(2);
  }
};

// Typed input arrives as UTF-8 and is stored as Windows-1252 bytes. Characters the code page holds
// are converted, others are dropped, and the five-character cap cuts off whatever comes after.
TEST_F(ToolkitFixture, TextBoxesKeepWindows1252AndRefuseWhatTheyCannotHold) {
  driver.Type("frmSample", "txtName", "Ñandú€xyz");
  EXPECT_EQ(form->name.text, "\xD1" "and\xFA");  // capped at five characters
  driver.Type("frmSample", "txtName", "a\xE2\x82\xAC" "b");  // the euro sign is in Windows-1252
  EXPECT_EQ(form->name.text, "a\x80" "b");
  driver.Type("frmSample", "txtName", "x\xE4\xB8\xAD" "y");  // a Chinese letter is refused
  EXPECT_EQ(form->name.text, "xy");
  // The digits box drops the letter and the dash, keeping 123.
  driver.Type("frmSample", "txtDigits", "1a2-3");
  EXPECT_EQ(form->digits.text, "123");
  driver.Type("frmSample", "txtPass", "secreto");
  EXPECT_EQ(form->password.text, "secreto");
  // Enter reaches only the focused box. After typing into the password box, the name box's enter
  // count stays at zero until the name box is clicked.
  driver.Press(TestKey::Enter);
  EXPECT_EQ(form->enters, 0);  // Enter in another box
  driver.Click("frmSample", "txtName");
  driver.Press(TestKey::Enter);
  EXPECT_EQ(form->enters, 1);
  EXPECT_EQ(driver.Text("frmSample", "lblShown"), "Buen d\xED" "a");
}

TEST_F(ToolkitFixture, ButtonsListsCombosAndCheckBoxes) {
  // A click through the driver counts once, plays the click sound and leaves the button rolled
  // over, because the mouse is still on it.
  ASSERT_TRUE(driver.Click("frmSample", "imgOk"));
  EXPECT_EQ(form->clicks, 1);
  EXPECT_EQ(sound.played, std::vector<std::string>{std::string(kClickSound)});
  EXPECT_EQ(form->ok.CurrentLook(), Look::RollOver);
  driver.MoveMouse(400, 300);  // the bare window
  EXPECT_EQ(form->ok.CurrentLook(), Look::Normal);

  // "lstItems#1" addresses the list's second row. The form records row 1, and ListIndex then
  // indexes item_data to reach that row's data, 20.
  ASSERT_TRUE(driver.Click("frmSample", "lstItems#1"));
  EXPECT_EQ(form->clicked_rows, std::vector<int>{1});
  EXPECT_EQ(form->list.item_data[static_cast<std::size_t>(form->list.ListIndex)], 20);

  // Choosing index 1 fires the combo's change once and shows "Elfo".
  ASSERT_TRUE(driver.Choose("frmSample", "cmbRace", 1));
  EXPECT_EQ(form->combo.ListIndex, 1);
  EXPECT_EQ(form->chosen, 1);
  EXPECT_EQ(driver.Text("frmSample", "cmbRace"), "Elfo");

  driver.Click("frmSample", "chkRemember");
  EXPECT_TRUE(form->remember);

  // The disabled state takes effect when the next frame is drawn, so the click after it leaves the
  // count at one.
  form->ok.EnableButton(false);
  driver.Frame();
  driver.Click("frmSample", "imgOk");
  EXPECT_EQ(form->clicks, 1);
}

// The press starts near the slider's left end and the move ends near its right end. changing fires
// while the button is held, and released fires once, only when the button is let go.
TEST_F(ToolkitFixture, SliderReportsDraggingAndReleaseApart) {
  const ControlInfo* slider = driver.Find("frmSample", "sldVolume");
  ASSERT_NE(slider, nullptr);
  driver.MoveMouse(slider->rect.x + 10, slider->rect.CentreY());
  driver.MouseButton(true);
  driver.MoveMouse(slider->rect.x + slider->rect.w - 5, slider->rect.CentreY());
  EXPECT_GT(form->changing, 0);
  EXPECT_EQ(form->released, 0);
  driver.MouseButton(false);
  EXPECT_EQ(form->released, 1);
  EXPECT_GT(form->volume.value, 80);
}

// The window starts at 100,100 and drags only from its top 40. A press 20 below the top, moved by
// 30 and 10, puts the window at 130,110. A press 200 below the top does not drag.
TEST_F(ToolkitFixture, WindowDragsByItsBodyAboveTheLimit) {
  driver.MoveMouse(300, 120);  // 20 below the window's top
  driver.MouseButton(true);
  driver.MoveMouse(330, 130);
  driver.MouseButton(false);
  EXPECT_EQ(form->Rect().x, 130);
  EXPECT_EQ(form->Rect().y, 110);
  driver.MoveMouse(300, 300);  // below the limit
  driver.MouseButton(true);
  driver.MoveMouse(350, 350);
  driver.MouseButton(false);
  EXPECT_EQ(form->Rect().x, 130);
}

// The three boxes are queued and shown one at a time, and while any of them is open, clicks on
// other windows are dropped. Each answer runs its callback in order: OK, then No passed as false,
// then the typed text replacing the input box's default.
TEST_F(ToolkitFixture, MessageBoxesBlockTheWindowsAndCallBackWhenAnswered) {
  std::vector<std::string> answers;
  windows.MsgBox("Hola", "", [&] { answers.push_back("ok"); });
  windows.AskYesNo("\xBF" "Seguro?", "", [&](bool yes) { answers.push_back(yes ? "yes" : "no"); });
  windows.InputBox("Nombre", "", "Pepe", [&](std::optional<std::string> a) { answers.push_back(a.value_or("-")); });
  driver.Frame();
  EXPECT_EQ(driver.Text(kMessageBoxWindow, "Prompt"), "Hola");
  driver.Click("frmSample", "imgOk");  // blocked
  EXPECT_EQ(form->clicks, 0);
  driver.AnswerMessageBox("OK");
  driver.AnswerMessageBox("No");
  driver.Frame();
  EXPECT_EQ(driver.Text(kMessageBoxWindow, "Text"), "Pepe");
  driver.Type(kMessageBoxWindow, "Text", "PEPE");
  driver.Press(TestKey::Enter);
  EXPECT_EQ(answers, (std::vector<std::string>{"ok", "no", "PEPE"}));
  EXPECT_FALSE(windows.MessageBoxOpen());
  driver.Click("frmSample", "imgOk");
  EXPECT_EQ(form->clicks, 1);
}

// While the modal window is shown, clicks on the sample window do nothing.
TEST_F(ToolkitFixture, ModalWindowKeepsTheOthersAndUnloadForgetsState) {
  struct Modal final : Form {
    Modal() : Form("frmModal", UiRect{500, 400, 200, 100}) {}
    void DrawBody(FormCanvas& ui) override {
      // The window unloads itself from inside its own DrawBody, and it is gone once the next frame
      // has been drawn.
      if (ui.ClickLabel("lblClose", {10, 10, 80, 20}, "Cerrar")) Windows().Unload(Name());
    }
  };
  windows.Register("frmModal", [] { return std::make_unique<Modal>(); });
  windows.Show("frmModal", ShowMode::Modal);
  driver.Frame();
  driver.Click("frmSample", "imgOk");
  EXPECT_EQ(form->clicks, 0);
  driver.Click("frmModal", "lblClose");  // unloads itself while drawing
  driver.Frame();
  EXPECT_FALSE(windows.IsLoaded("frmModal"));
  driver.Click("frmSample", "imgOk");
  EXPECT_EQ(form->clicks, 1);

  form->name.text = "abc";
  // Unload discards the window object, so the next Show builds a new one through the factory with
  // its fields at their defaults.
  windows.Unload("frmSample");
  auto* fresh = static_cast<SampleForm*>(windows.Show("frmSample"));
  EXPECT_EQ(fresh->name.text, "");
}

}  // namespace
}  // namespace qv::ui

namespace qv::ui {
namespace {

// A window whose controls throw halfway, inside a list and a disabled span:
// the frame still ends whole, the next frames draw the other windows, and
// the support log hears of it once.
class FailingForm final : public Form {
 public:
  FailingForm() : Form("frmFailing", UiRect{10, 10, 200, 200}) {}
  // The throw happens while a disabled span, a pushed ID and a child area are still open. The
  // manager must close all three so that the frame still ends whole.
  void DrawBody(FormCanvas& ui) override {
    ui.Label("lblBefore", {4, 4, 100, 20}, "antes");
    ImGui::BeginDisabled(true);
    ImGui::PushID("inner");
    ImGui::BeginChild("area", ImVec2(50, 50), true);
    if (fail) throw std::runtime_error("sin datos");
    ImGui::EndChild();
    ImGui::PopID();
    ImGui::EndDisabled();
  }
  bool fail = true;
};

// Across five frames, the failing window is logged exactly once, by name. The label drawn before
// the throw is still recorded, and the other window keeps drawing. Once the throwing stops, no
// further lines are logged.
TEST(WindowManagerErrors, AWindowThatThrowsWhileDrawingEndsNothing) {
  RecordingSound sound;
  NullPictureSource pictures;
  WindowManager windows{sound, pictures};
  UiTestDriver driver{windows};
  windows.Register("frmFailing", [] { return std::make_unique<FailingForm>(); });
  windows.Register("frmSample", [] { return std::make_unique<SampleForm>(); });
  test::LogWatch log;
  auto* failing = static_cast<FailingForm*>(windows.Show("frmFailing"));
  windows.Show("frmSample");
  driver.Frame(5);
  EXPECT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines.at(0).find("frmFailing"), std::string::npos);
  EXPECT_EQ(driver.Text("frmFailing", "lblBefore"), "antes");
  EXPECT_TRUE(driver.Drawn("frmSample", "txtName"));
  failing->fail = false;
  driver.Frame(2);
  EXPECT_EQ(log.lines.size(), 1u);
}

}  // namespace
}  // namespace qv::ui
