// A script played through the SDL window: the Enter key opens the chat line,
// the typed text lands in it, Enter sends it as speech, a label of the main
// window is pressed by name, and quit ends the loop; the same paths the
// player's own keys and pointer take. And the windows as the dump lists them.
#include "platform/sdl/main_window_input.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <cstdio>

#include "base/clock.h"
#include "base/text_encoding.h"
#include "world/char_list.h"
#include "world/map_grid.h"
#include "net/chat_parser.h"
#include "net/client_messages.h"
#include "platform/sdl/script_events.h"
#include "platform/sdl/sdl_keymap.h"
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

// The main window in a headless SDL window, fed through SDL's own event
// queue as the player's keys are.
class MainWindowEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    dir = std::filesystem::temp_directory_path() / ("qv_main_events_" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    folder = std::make_unique<ClientFolder>(dir);
    std::string error;
    ASSERT_TRUE(host.Open(SdlHostOptions{true}, &error)) << error;
    timers.SetUpActionTimers();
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
    game.console = &console;
    input = std::make_unique<MainWindowInput>(MainWindowInput::Setup{
        host, *folder, clock, game, console, windows, [this] { return &timers; }, [this] { ended = true; }});
    host.AddUiLayer(&layer);
    host.SetEventObserver([this](const SDL_Event& e) { input->OnEvent(e); });
    input->Main().ShowMainWindow();
    input->MainWindowShown();
    Pass();
  }
  void TearDown() override {
    host.SetFrameHooks({}, {});
    host.SetEventObserver({});
    host.RemoveUiLayer(&layer);
    input.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  // One pass of the main loop: the events queued so far, then one frame.
  void Pass(int count = 1) {
    for (int i = 0; i < count && !ended; ++i) {
      host.PumpEvents(0);
      input->PollMovementKeys();
      clock.Advance(20);
    }
  }
  void Push(Uint32 type, int vk) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = SDL_GetWindowID(host.window());
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = VirtualKeyToScancode(vk);
    e.key.keysym.sym = SDL_GetKeyFromScancode(e.key.keysym.scancode);
    SDL_PushEvent(&e);
  }
  void Type(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = SDL_GetWindowID(host.window());
    std::snprintf(e.text.text, sizeof e.text.text, "%s", text);
    SDL_PushEvent(&e);
  }
  std::vector<std::uint8_t> Said(std::string_view line) {
    GameContext expected_ctx = game;
    clsByteQueue expected;
    expected_ctx.outgoing = &expected;
    ParseChatLine(expected_ctx, line);
    return Drain(expected);
  }

  std::filesystem::path dir;
  std::unique_ptr<ClientFolder> folder;
  SdlHost host;
  FakeClock clock{1'000'000};
  clsTimer timers{clock};
  clsByteQueue incoming, outgoing;
  UserState user;
  CharList chars;
  MapGrid map;
  NullSoundSink sound;
  NullEngineEvents engine;
  NullConnectionControl connection;
  NullWindowEvents window_events;
  ConsoleModel console;
  GameContext game;
  ui::NullPictureSource pictures;
  ui::WindowManager windows{sound, pictures};
  WindowsLayer layer{windows};
  bool ended = false;
  std::unique_ptr<MainWindowInput> input;
};

TEST_F(MainWindowEvents, PlaysAScriptThroughTheWindow) {
  const InputScript script = ParseInputScript(
      "0 key 13\n100 text hola \xC3\xB1u\n200 key 13\n+0 press frmMain.Label6\n+0 quit\n");
  ASSERT_TRUE(script.ok()) << script.error;
  std::string failure;
  ui::ScriptRunner runner(script.actions,
                          ui::ScriptRunner::Services{
                              windows, clock, {},
                              [&](const ScriptAction& a) { PlayRawScriptAction(host, a, [this] { ended = true; }); },
                              [&failure](int, const std::string& message) { failure = message; }});
  host.SetFrameHooks([&runner] { runner.BeforeFrame(); }, [&runner](bool drew) { runner.AfterFrame(drew); });
  Pass(80);
  EXPECT_EQ(failure, "");
  EXPECT_TRUE(ended);
  std::vector<std::uint8_t> expected = Said("hola \xF1u");
  const auto label = Said("/ONLINE");  // what the label sends
  expected.insert(expected.end(), label.begin(), label.end());
  EXPECT_EQ(Drain(outgoing), expected);
}

// Enter opens the chat line, the text goes in, Enter speaks: however the
// presses and releases fall between the passes of the loop. A press and its
// release within one pass never reach the UI as a held key, and a release
// one pass later lets the UI's box see Enter first; the line speaks either
// way, once, and the letters after it are game keys again.
TEST_F(MainWindowEvents, EnterSpeaksHoweverShortThePress) {
  struct Case {
    const char* name;
    int passes_held;  // passes between the press and the release; 0: in the same pass
    bool text_with_enter;  // the text typed in the very pass Enter opened the line
    int passes_before_text = 2;  // otherwise, passes after the line showed
  };
  for (const Case c : {Case{"press and release in one pass", 0, false},
                       Case{"release one pass later", 1, false}, Case{"held for a few passes", 4, false},
                       Case{"text typed in the pass that opened the line", 0, true},
                       Case{"text typed in the pass after the line showed", 0, false, 0}}) {
    SCOPED_TRACE(c.name);
    const auto enter = [&] {
      Push(SDL_KEYDOWN, vk::kEnter);
      if (c.passes_held > 0) Pass(c.passes_held);
      Push(SDL_KEYUP, vk::kEnter);
    };
    enter();
    if (c.text_with_enter) Type("hola");
    Pass();
    ASSERT_TRUE(input->Main().Services().keyboard.SendTxt().visible);
    if (!c.text_with_enter) {
      Pass(c.passes_before_text);
      Type("hola");
    }
    Pass(2);
    enter();
    Pass(2);
    EXPECT_EQ(Drain(outgoing), Said("hola"));
    EXPECT_FALSE(input->Main().Services().keyboard.SendTxt().visible);
    // The next letter is a game key again: A picks up.
    Push(SDL_KEYDOWN, 'A');
    Push(SDL_KEYUP, 'A');
    Pass(2);
    clsByteQueue pick_up;
    msg::PickUpItem(pick_up);
    EXPECT_EQ(Drain(outgoing), Drain(pick_up));
  }
}

// F5 asks for one duel per press, pressed and let go in one pass or not.
TEST_F(MainWindowEvents, OneDuelRequestPerF5Press) {
  for (int held : {0, 2}) {
    Push(SDL_KEYDOWN, vk::kF5);
    Pass(held);
    Push(SDL_KEYUP, vk::kF5);
    Pass(2);
    clsByteQueue once;
    msg::DuelKey(once);
    EXPECT_EQ(Drain(outgoing), Drain(once)) << "held " << held << " passes";
  }
}

// The hover texts follow the pointer as the window's motion events move it:
// an item's name while the pointer is over its cell, the coordinates while
// it is over the map's name, and neither once it has gone.
TEST_F(MainWindowEvents, HoverTextsFollowThePointer) {
  ItemSlot sword;
  sword.ObjectNumber = 7, sword.Name = "Espada", sword.GraphicIndex = 3, sword.Amount = 1;
  user.InventorySlots[1] = sword;
  user.MapNumber = 1, user.MapName = "Bosque", user.PosX = 50, user.PosY = 40;
  const auto move = [&](int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = SDL_GetWindowID(host.window());
    e.motion.x = x, e.motion.y = y;
    SDL_PushEvent(&e);
    Pass(2);
  };
  const auto tooltip = [] {
    const ImGuiWindow* w = ImGui::FindWindowByName("##Tooltip_00");
    return w && w->Active ? std::string(w->DrawList->CmdBuffer.empty() ? "" : "shown") : std::string();
  };
  // Coord answers by name either way; what the pointer changes is the face drawn.
  const auto coordinates_shown = [&] {
    const auto* main_form = windows.Find<ui::frmMain>(ui::kMainWindow);
    return main_form && main_form->ShowsCoordinates();
  };
  const ui::UiRect& grid = ui::kPicInv;
  move(static_cast<int>(grid.x) + 16, static_cast<int>(grid.y) + 16);  // cell 1
  EXPECT_EQ(tooltip(), "shown");
  EXPECT_FALSE(coordinates_shown());
  move(static_cast<int>(grid.x) + 16 + 32, static_cast<int>(grid.y) + 16);  // cell 2, empty
  EXPECT_EQ(tooltip(), "");
  move(576, 530);  // the map's name
  EXPECT_TRUE(coordinates_shown());
  EXPECT_EQ(windows.Controls().Find(ui::kMainWindow, "Coord")->text, "Mapa 1 [50,40]");
  move(300, 300);  // the world view
  EXPECT_FALSE(coordinates_shown());
  EXPECT_EQ(tooltip(), "");
}

// Every caption of the main window's buttons fits inside its button in the
// font the client draws with.
TEST_F(MainWindowEvents, ButtonCaptionsFitTheirButtons) {
  int buttons = 0;
  for (const ui::ControlInfo* c : windows.Controls().InWindow(ui::kMainWindow)) {
    if (c->kind != ui::ControlKind::Button || !c->visible) continue;
    ++buttons;
    const std::string caption = Cp1252ToUtf8(c->text);
    EXPECT_LE(ImGui::CalcTextSize(caption.c_str()).x + 4, c->rect.w) << c->name << " \"" << caption << "\"";
  }
  EXPECT_GE(buttons, 10);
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
