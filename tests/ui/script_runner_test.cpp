// The script player on a window of the toolkit: named actions act through
// the UI's input as a player's hand would, waits hold the script, relative
// times count from the end of the line before, and a control or window that
// is not there stops the script with its line number.
#include <gtest/gtest.h>

#include <imgui.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/clock.h"
#include "net/game_context.h"
#include "ui/graphical_inventory.h"
#include "ui/script_runner.h"
#include "ui/ui_test_driver.h"

namespace qv::ui {
namespace {

class FormSounds final : public SoundSink {
 public:
  // Each file played is recorded, so a test can count click sounds.
  void PlayWaveFile(std::string_view file) override { played.emplace_back(file); }
  std::vector<std::string> played;
};

// A window with a capped name box, a digit box, a list, a combo box, a
// button that asks for a name, a panel that is not shown, and a grid.
class OrderForm final : public Form {
 public:
  OrderForm() : Form("frmPedido", UiRect{50, 50, 500, 400}, {}, "Pedido") {
    // The cap counts characters after the typed UTF-8 is converted: "\xC3\x91" "and\xC3\xBA" "xyz"
    // keeps five single-byte characters.
    name.max_length = 5;
    amount.digits_only = true;
    items.AddItem("pan");
    items.AddItem("vino");
    sizes.AddItem("chico");
    sizes.AddItem("grande");
    InventoryLayout layout;
    layout.picture_width = 96;
    layout.picture_height = 64;
    grid.Initialize(layout);
    // Only slot 2 holds an item; the failure table uses slot 7 as a slot the grid lacks.
    grid.SetItem(2, 7, 3, true, 11, 1, 0, 0, 0, 0, 0, "Espada");
  }
  void Form_Load() override { InitButton(ask, "imgPedir", UiRect{10, 300, 100, 24}, "Pedir"); }
  // Controls are registered again on each frame as they are drawn. A control drawn before but
  // skipped now is reported as not shown, not as missing.
  void DrawBody(FormCanvas& ui) override {
    ui.TextBox("txtNombre", {10, 40, 150, 20}, name);
    ui.TextBox("txtCantidad", {10, 70, 150, 20}, amount);
    ui.ListBox("lstItems", {200, 40, 150, 60}, items);
    ui.ComboBox("cmbSize", {200, 120, 150, 20}, sizes);
    if (ui.Button(ask))
      Windows().InputBox("\xBFQui\xE9n?", "", "", [this](std::optional<std::string> a) { answer = a.value_or("-"); });
    if (panel_shown) ui.TextBox("txtOculto", {10, 100, 150, 20}, hidden);
    // The grid as the main window draws its inventory.
    const UiRect r{300, 200, 96, 64};
    ImGui::SetCursorScreenPos(ImVec2(Rect().x + r.x, Rect().y + r.y));
    ImGui::InvisibleButton("picInv", ImVec2(r.w, r.h));
    if (ImGui::IsItemClicked()) {
      const ImVec2 m = ImGui::GetIO().MousePos;
      // The click is turned into grid-local pixels before SlotAt maps it to a slot number.
      picked = grid.SlotAt(static_cast<int>(m.x - Rect().x - r.x), static_cast<int>(m.y - Rect().y - r.y));
    }
    // Registering the grid as an ItemGrid with its slot rectangles lets the driver and scripts
    // select by slot number.
    ControlInfo info{Name(), "picInv", UiRect{Rect().x + r.x, Rect().y + r.y, r.w, r.h}, {}, true};
    info.kind = ControlKind::ItemGrid;
    info.slots = GridSlots(grid, info.rect.x, info.rect.y);
    Windows().Controls().Add(std::move(info));
  }
  TextBox name, amount, hidden;
  ListBox items;
  ComboBox sizes;
  clsGrapchicalInventory grid;
  clsGraphicalButton ask;
  bool panel_shown = false;
  std::string answer;
  int picked = 0;
};

// status is set only when the runner stops the script; raw records the actions handed to the
// raw-input callback.
struct Outcome {
  std::optional<int> status;
  std::string message;
  std::vector<ScriptActionKind> raw;
};

struct ScriptFixture : ::testing::Test {
  FormSounds sound;
  NullPictureSource pictures;
  WindowManager windows{sound, pictures};
  UiTestDriver driver{windows};
  // Time starts at 1000 ms and moves only by clock.Advance.
  FakeClock clock{1000};
  std::vector<std::string> console;
  Outcome outcome;
  OrderForm* form = nullptr;

  void SetUp() override {
    windows.Register("frmPedido", [] { return std::make_unique<OrderForm>(); });
    // frmOtro is registered but never shown. This separates "is not open" from "no window named".
    windows.Register("frmOtro", [] { return std::make_unique<OrderForm>(); });
  }
  void Show() {
    form = static_cast<OrderForm*>(windows.Show("frmPedido"));
    driver.Frame(2);
  }
  std::unique_ptr<ScriptRunner> Runner(std::string_view text) {
    InputScript script = ParseInputScript(text);
    EXPECT_TRUE(script.ok()) << script.error;
    return std::make_unique<ScriptRunner>(
        script.actions,
        ScriptRunner::Services{windows, clock,
                               [this](std::string_view t) {
                                 // A wait for text ends once any console line contains the text.
                                 for (const auto& line : console)
                                   if (line.find(t) != std::string::npos) return true;
                                 return false;
                               },
                               [this](const ScriptAction& a) { outcome.raw.push_back(a.kind); },
                               [this](int status, const std::string& message) {
                                 outcome.status = status;
                                 outcome.message = message;
                               }});
  }
  // Frames of the real loop, `step_ms` apart, until the script ends.
  void Play(ScriptRunner& runner, int step_ms = 16, int max_frames = 2000) {
    // The order is: the runner acts, one UI frame reads the input, the runner checks the outcome,
    // then time moves. Play stops on finishing, on failure or at the frame cap.
    for (int i = 0; i < max_frames && !runner.Finished() && !runner.Failed(); ++i) {
      runner.BeforeFrame();
      driver.Frame();
      runner.AfterFrame(true);
      clock.Advance(step_ms);
    }
  }
};

TEST_F(ScriptFixture, NamedActionsActAsThePlayersHand) {
  Show();
  auto runner = Runner(
      "0 set frmPedido.txtNombre \xC3\x91" "and\xC3\xBA" "xyz\n"
      "+0 set frmPedido.txtCantidad 1a2\n"
      "+0 select frmPedido.lstItems 1\n"
      "+0 select frmPedido.cmbSize 1\n"
      "+0 select frmPedido.picInv 2\n"
      "+0 press frmPedido.imgPedir\n"
      "+0 wait window MsgBox\n"
      "+0 set MsgBox.Text Ana\n"
      "+0 press MsgBox.OK\n"
      "+0 quit\n");
  Play(*runner);
  ASSERT_FALSE(outcome.status) << outcome.message;
  EXPECT_TRUE(runner->Finished());
  // Eight typed characters are cut to five by the box's cap.
  EXPECT_EQ(form->name.text, "\xD1" "and\xFA");  // the box's own cap
  EXPECT_EQ(form->amount.text, "12");            // and its own filter
  EXPECT_EQ(form->items.ListIndex, 1);
  EXPECT_EQ(form->sizes.ListIndex, 1);
  EXPECT_EQ(form->picked, 2);
  EXPECT_EQ(sound.played.size(), 1u) << "the button's click sound";
  EXPECT_EQ(form->answer, "Ana");
  // Named actions go through the controls, so only quit reaches the raw sink.
  EXPECT_EQ(outcome.raw, std::vector<ScriptActionKind>{ScriptActionKind::Quit});
}

TEST_F(ScriptFixture, TimeStartsWithTheFirstWindowAndRelativeTimesFollowTheLineBefore) {
  // Counting the first frame with the window as 0 ms, at 50 ms a frame, the first key falls at
  // 100. The second falls 500 ms later, at 600. The wait then starts. Quit comes 200 ms after the
  // console line ends the wait.
  auto runner = Runner("100 key 13\n+500 key 27\n+0 wait text hola 5000\n+200 quit\n");
  Play(*runner, 50, 10);
  // Before any window is shown, no time is counted and nothing runs.
  EXPECT_FALSE(runner->Started());
  EXPECT_TRUE(outcome.raw.empty());
  Show();
  Play(*runner, 50, 3);  // 0..100 ms after the window
  EXPECT_EQ(outcome.raw.size(), 1u);
  Play(*runner, 50, 9);
  EXPECT_EQ(outcome.raw.size(), 1u) << "500 ms after the key, not before";
  Play(*runner, 50, 2);
  EXPECT_EQ(outcome.raw.size(), 2u);
  Play(*runner, 50, 20);  // a second of waiting
  EXPECT_EQ(outcome.raw.size(), 2u);
  console.push_back("Pepe: hola");
  Play(*runner, 50, 4);
  EXPECT_EQ(outcome.raw.size(), 2u) << "200 ms after the wait ended";
  Play(*runner, 50, 2);
  EXPECT_EQ(outcome.raw.size(), 3u);
  EXPECT_FALSE(outcome.status);
}

// The UI reads its input once a frame: each key, text or click has a frame
// of its own, and a double click's second click comes once the first one
// was pressed and released, or the UI would see a single click.
TEST_F(ScriptFixture, RawInputTakesAFrameEachAndADoubleClickTwoClicksApart) {
  // A double click comes out as a click, an empty frame for the release, then the second click.
  auto runner = Runner("0 key 13\n+0 text /online\n+0 key 13\n+0 dblclick 10 20\n+0 click 30 40\n+0 quit\n");
  Show();
  std::vector<std::vector<ScriptActionKind>> frames;
  for (int i = 0; i < 10 && !runner->Finished(); ++i) {
    const std::size_t before = outcome.raw.size();
    runner->BeforeFrame();
    driver.Frame();
    runner->AfterFrame(true);
    clock.Advance(16);
    // This keeps only the kinds added during this frame.
    frames.emplace_back(outcome.raw.begin() + static_cast<std::ptrdiff_t>(before), outcome.raw.end());
  }
  using K = ScriptActionKind;
  const std::vector<std::vector<K>> expected{{K::Key}, {K::Text}, {K::Key}, {K::Click}, {}, {K::DoubleClick}, {K::Click}, {K::Quit}};
  EXPECT_EQ(frames, expected);
  EXPECT_TRUE(runner->Finished());
}

TEST_F(ScriptFixture, MissingOrUnsuitableTargetsStopTheScriptWithTheirLine) {
  const struct {
    const char* line;
    int status;
    const char* says;
  } cases[] = {
      {"press frmPedido.imgNada", kScriptActionFailedStatus, "has no control imgNada"},
      {"set frmPedido.txtOculto x", kScriptActionFailedStatus, "txtOculto is not shown"},
      {"press frmOtro.imgPedir", kScriptActionFailedStatus, "frmOtro is not open"},
      {"press frmNinguna.imgPedir", kScriptActionFailedStatus, "no window named frmNinguna"},
      {"press MsgBox.OK", kScriptActionFailedStatus, "no message box is open"},
      {"set frmPedido.lstItems x", kScriptActionFailedStatus, "is a list, not a text box"},
      {"select frmPedido.lstItems 2", kScriptActionFailedStatus, "has no row 2 (it has 2)"},
      {"select frmPedido.picInv 7", kScriptActionFailedStatus, "has no slot 7"},
      {"select frmPedido.imgPedir 0", kScriptActionFailedStatus, "not a list"},
      {"wait window frmNinguna", kScriptActionFailedStatus, "no window named frmNinguna"},
      {"wait window frmOtro 300", kScriptWaitFailedStatus, "the window frmOtro to show"},
      {"wait text adios 300", kScriptWaitFailedStatus, "a console line with \"adios\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // Each case gets a fresh form. It is drawn once with the panel and once without, so txtOculto
    // is known but not shown.
    windows.Unload("frmPedido");
    driver.Frame();
    Show();
    form->panel_shown = true;
    driver.Frame();
    form->panel_shown = false;
    driver.Frame();
    outcome = {};
    auto runner = Runner(std::string("0 key 13\n+0 ") + c.line + "\n+0 quit\n");
    // Waits of 300 ms run out well within the 2000-frame cap at 50 ms a frame.
    Play(*runner, 50);
    ASSERT_TRUE(outcome.status);
    // Timeouts report kScriptWaitFailedStatus. A window name that is not registered fails at once
    // with kScriptActionFailedStatus.
    EXPECT_EQ(*outcome.status, c.status);
    EXPECT_NE(outcome.message.find("script line 2: "), std::string::npos) << outcome.message;
    EXPECT_NE(outcome.message.find(c.says), std::string::npos) << outcome.message;
    EXPECT_EQ(outcome.raw, std::vector<ScriptActionKind>{ScriptActionKind::Key}) << "nothing after the failed line";
  }
}

TEST_F(ScriptFixture, TestDriverTakesTheSameAddresses) {
  Show();
  EXPECT_TRUE(driver.Set("frmPedido.txtNombre", "Eva"));
  EXPECT_EQ(driver.Text("frmPedido.txtNombre"), "Eva");
  EXPECT_TRUE(driver.Select("frmPedido.lstItems", 0));
  EXPECT_EQ(form->items.ListIndex, 0);
  // An address without a control part is refused as badly formed.
  EXPECT_FALSE(driver.Press("frmPedido"));
  EXPECT_NE(driver.LastError().find("bad control address"), std::string::npos);
  EXPECT_FALSE(driver.Press("frmPedido.imgNada"));
  EXPECT_NE(driver.LastError().find("has no control imgNada"), std::string::npos);
}

}  // namespace
}  // namespace qv::ui
