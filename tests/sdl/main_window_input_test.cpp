// A script played through the SDL window: the Enter key opens the chat line,
// the typed text lands in it, Enter sends it as speech, a label of the main
// window is pressed by name, and quit ends the loop; the same paths the
// player's own keys and pointer take. And the windows as the dump lists them.
#include "platform/sdl/main_window_input.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <random>

#include "base/clock.h"
#include "world/char_list.h"
#include "world/map_grid.h"
#include "net/chat_parser.h"
#include "platform/sdl/script_events.h"
#include "platform/sdl/sdl_host.h"
#include "app/window_records.h"
#include "ui/script_runner.h"
#include "ui/ui_test_driver.h"

namespace qv::sdl {
namespace {

class WindowsLayer final : public UiLayer {
 public:
  explicit WindowsLayer(ui::WindowManager& windows) : windows_(windows) {}
  bool Visible() const override { return windows_.AnyVisible(); }
  void Draw() override { windows_.Draw(); }

 private:
  ui::WindowManager& windows_;
};

std::vector<std::uint8_t> Drain(clsByteQueue& q) {
  std::vector<std::uint8_t> b(static_cast<std::size_t>(q.Length()));
  if (!b.empty()) q.ReadBlock(b, q.Length());
  return b;
}

TEST(MainWindowScript, PlaysKeysAndTextThroughTheWindow) {
  std::random_device rd;
  const auto dir = std::filesystem::temp_directory_path() / ("qv_main_script_" + std::to_string(rd()));
  std::filesystem::create_directories(dir);
  {
    SdlHost host;
    std::string error;
    ASSERT_TRUE(host.Open(SdlHostOptions{true}, &error)) << error;
    const ClientFolder folder(dir);
    FakeClock clock(1'000'000);
    clsTimer timers(clock);
    timers.SetUpActionTimers();
    clsByteQueue incoming, outgoing;
    UserState user;
    CharList chars;
    MapGrid map;
    NullSoundSink sound;
    NullEngineEvents engine;
    NullConnectionControl connection;
    NullWindowEvents window_events;
    GameContext game;
    game.incoming = &incoming;
    game.outgoing = &outgoing;
    game.user = &user;
    game.chars = &chars;
    game.map = &map;
    game.clock = &clock;
    game.sound = &sound;
    game.engine = &engine;
    game.connection = &connection;
    game.windows = &window_events;
    ui::NullPictureSource pictures;
    ui::WindowManager windows(sound, pictures);
    bool ended = false;
    ConsoleModel console;
    game.console = &console;
    MainWindowInput input(MainWindowInput::Setup{host, folder, clock, game, console, windows, [&timers] { return &timers; },
                                                 [&ended] { ended = true; }});
    const InputScript script = ParseInputScript(
        "0 key 13\n100 text hola \xC3\xB1u\n200 key 13\n+0 press frmMain.Label6\n+0 quit\n");
    ASSERT_TRUE(script.ok()) << script.error;
    std::string failure;
    ui::ScriptRunner runner(script.actions,
                            ui::ScriptRunner::Services{
                                windows, clock, {},
                                [&](const ScriptAction& a) { PlayRawScriptAction(host, a, [&ended] { ended = true; }); },
                                [&failure](int, const std::string& message) { failure = message; }});
    host.SetFrameHooks([&runner] { runner.BeforeFrame(); }, [&runner](bool drew) { runner.AfterFrame(drew); });
    WindowsLayer layer(windows);
    host.AddUiLayer(&layer);
    host.SetEventObserver([&input](const SDL_Event& e) { input.OnEvent(e); });
    input.Main().ShowMainWindow();
    input.MainWindowShown();

    for (int pass = 0; pass < 80 && !ended; ++pass) {
      host.PumpEvents(0);
      input.PollMovementKeys();
      clock.Advance(20);
    }
    host.SetFrameHooks({}, {});
    host.SetEventObserver({});
    EXPECT_EQ(failure, "");
    host.RemoveUiLayer(&layer);

    EXPECT_TRUE(ended);
    GameContext expected_ctx = game;
    clsByteQueue expected;
    expected_ctx.outgoing = &expected;
    ParseChatLine(expected_ctx, "hola \xF1u");
    ParseChatLine(expected_ctx, "/ONLINE");  // what the label sends
    EXPECT_EQ(Drain(outgoing), Drain(expected));
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

class LoginLikeForm final : public ui::Form {
 public:
  LoginLikeForm() : Form("frmPrueba", ui::UiRect{0, 0, 400, 300}) {
    password.masked = true;
    list.AddItem("Ana");
    list.AddItem("Eva");
    list.ListIndex = 1;
  }
  void DrawBody(ui::FormCanvas& ui) override {
    ui.TextBox("txtNombre", {10, 10, 100, 20}, name);
    ui.TextBox("txtPasswd", {10, 40, 100, 20}, password);
    ui.ListBox("lstPjs", {10, 70, 100, 60}, list);
    if (panel) ui.Label("lblPanel", {10, 140, 100, 20}, "panel");
  }
  ui::TextBox name, password;
  ui::ListBox list;
  bool panel = true;
};

TEST(WindowRecords, ListEveryOpenWindowWithItsControlsAndNeverAPassword) {
  NullSoundSink sound;
  ui::NullPictureSource pictures;
  ui::WindowManager windows(sound, pictures);
  ui::UiTestDriver driver(windows);
  windows.Register("frmPrueba", [] { return std::make_unique<LoginLikeForm>(); });
  auto* form = static_cast<LoginLikeForm*>(windows.Show("frmPrueba"));
  driver.Frame();
  ASSERT_TRUE(driver.Set("frmPrueba.txtNombre", "Ana"));
  ASSERT_TRUE(driver.Set("frmPrueba.txtPasswd", "secreto"));
  form->panel = false;
  windows.MsgBox("Hola");
  driver.Frame();

  const auto records = DescribeWindows(windows);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].name, "frmPrueba");
  EXPECT_EQ(records[1].name, "MsgBox");
  std::map<std::string, ControlRecord> controls;
  for (const ControlRecord& c : records[0].controls) controls[c.name] = c;
  EXPECT_EQ(controls.size(), 4u) << "rows belong to their list";
  EXPECT_EQ(controls["txtNombre"].text, "Ana");
  EXPECT_EQ(controls["txtNombre"].kind, "text_box");
  EXPECT_FALSE(controls["txtNombre"].enabled) << "the message box holds the window";
  EXPECT_EQ(form->password.text, "secreto");
  EXPECT_EQ(controls["txtPasswd"].text, "");
  EXPECT_EQ(controls["lstPjs"].rows, (std::vector<std::string>{"Ana", "Eva"}));
  EXPECT_EQ(controls["lstPjs"].selected, 1);
  EXPECT_FALSE(controls["lblPanel"].visible);
  EXPECT_TRUE(controls["txtNombre"].visible);

  windows.Unload("frmPrueba");
  driver.AnswerMessageBox("OK");
  EXPECT_TRUE(DescribeWindows(windows).empty());
}

}  // namespace
}  // namespace qv::sdl
