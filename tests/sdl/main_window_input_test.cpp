// A script played through the SDL window: the Enter key opens the chat line,
// the typed text lands in it, Enter sends it as speech, and quit ends the
// loop; the same path the player's own keys take.
#include "platform/sdl/main_window_input.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "core/clock.h"
#include "engine/char_list.h"
#include "engine/map_grid.h"
#include "net/chat_parser.h"
#include "platform/sdl/sdl_host.h"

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
    MainWindowInput input(MainWindowInput::Setup{host, folder, clock, game, windows, [&timers] { return &timers; },
                                                 [&ended] { ended = true; }});
    const InputScript script = ParseInputScript("0 key 13\n100 text hola \xC3\xB1u\n200 key 13\n300 quit\n");
    ASSERT_TRUE(script.ok()) << script.error;
    input.SetScript(script.actions);
    WindowsLayer layer(windows);
    host.AddUiLayer(&layer);
    host.SetEventObserver([&input](const SDL_Event& e) { input.OnEvent(e); });
    input.Main().ShowMainWindow();
    input.MainWindowShown();

    for (int pass = 0; pass < 40 && !ended; ++pass) {
      host.PumpEvents(0);
      input.PollMovementKeys();
      host.RenderFrame();
      clock.Advance(20);
    }
    host.SetEventObserver({});
    host.RemoveUiLayer(&layer);

    EXPECT_TRUE(ended);
    GameContext expected_ctx = game;
    clsByteQueue expected;
    expected_ctx.outgoing = &expected;
    ParseChatLine(expected_ctx, "hola \xF1u");
    EXPECT_EQ(Drain(outgoing), Drain(expected));
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

}  // namespace
}  // namespace qv::sdl
