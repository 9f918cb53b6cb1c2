// The windowed session shows a tip on the first entry into the game when the
// start-up's tip switch is on, and the tip window's check box changes it.
#include <gtest/gtest.h>

#include "world/graphic_index.h"
#include "engine/part_table_writer.h"
#include "login_fixture.h"
#include "net/server_messages.h"
#include "app/client_app.h"
#include "app/client_session.h"

namespace qv::ui::test {
namespace {

struct SessionTips : ::testing::Test {
  qv::test::TempDir dir;
  ClientFolder folder{dir.path()};
  UserState user;
  CharList chars;
  MapGrid map;
  FakeClock clock{1000};
  RecordingSound sound;
  NullPictureSource pictures;
  ClientState tables;
  NullConsoleSink console;
  NullEngineEvents engine;
  ScriptedSocket* game = nullptr;
  GraphicIndex graphics;
  PartTables parts;
  std::string tip_switch = "1";
  std::unique_ptr<ClientSession> session;
  std::unique_ptr<UiTestDriver> driver;

  void Start(const std::vector<std::string>& tips) {
    driver.reset();  // it works on the windows of the session it replaces
    if (!tips.empty()) parts.tips = DecodeTips(EncodeTips(tips));
    auto game_socket = std::make_unique<ScriptedSocket>();
    game = game_socket.get();
    ClientSessionSetup setup{user,   chars, map,   graphics, parts, folder, clock, tables, "127.0.0.1",
                             7666,   console, sound, engine, pictures, {},  {},     {},    {},     {},
                             {},     {}};
    setup.set_tip_switch = [this](std::string_view text) { tip_switch = text; };
    setup.tip_switch_text = [this] { return tip_switch; };
    session = std::make_unique<ClientSession>(std::move(setup), std::move(game_socket),
                                              std::make_unique<ScriptedSocket>(),
                                              std::make_unique<MemorySecretStore>());
    driver = std::make_unique<UiTestDriver>(session->Windows());
    session->ShowConnectWindow();
    driver->Frame();
    driver->Type(kConnectWindow, "txtNombre", "Pepe");
    driver->Type(kConnectWindow, "txtPasswd", "secreta");
    driver->Click(kConnectWindow, "imgConectar");
    session->FlushOutgoing();
  }

  void EnterGame() {
    game->Receive(server::LoggedIn());
    session->FlushOutgoing();
    driver->Frame();
  }
};

TEST_F(SessionTips, FirstEntryShowsAStartUpTipAndTheBoxTurnsTipsOff) {
  Start({"Consejo uno", "Consejo dos"});
  EnterGame();
  ASSERT_TRUE(session->Windows().IsLoaded(kTipWindow));
  // The stored padding is not part of the text.
  const std::string shown = driver->Text(kTipWindow, "tip");
  EXPECT_TRUE(shown == "Consejo uno" || shown == "Consejo dos") << shown;
  EXPECT_FALSE(user.FirstLoginSinceStart);

  driver->Click(kTipWindow, "chkMostrar");
  driver->Click(kTipWindow, "Aceptar");
  EXPECT_EQ(tip_switch, "0");
  EXPECT_FALSE(session->Windows().IsLoaded(kTipWindow));
}

TEST_F(SessionTips, AcceptingWithTheBoxTickedKeepsTipsOn) {
  Start({"Consejo uno"});
  EnterGame();
  EXPECT_EQ(driver->Text(kTipWindow, "tip"), "Consejo uno");
  driver->Click(kTipWindow, "Aceptar");
  EXPECT_EQ(tip_switch, "1");
}

TEST_F(SessionTips, NoTipWindowWhenSwitchedOffWithoutTipsOrOnALaterEntry) {
  struct Case {
    const char* name;
    std::string tip_switch;
    std::vector<std::string> tips;
  };
  for (const Case& c : {Case{"switch off", "0", {"Consejo uno"}}, Case{"switch not a number", "", {"Consejo uno"}},
                        Case{"no tip file", "1", {}}}) {
    SCOPED_TRACE(c.name);
    user = UserState{};
    tip_switch = c.tip_switch;
    parts = PartTables{};
    Start(c.tips);
    EnterGame();
    EXPECT_FALSE(session->Windows().IsLoaded(kTipWindow));
  }

  // A second entry in the same run, after the first one showed its tip.
  user = UserState{};
  tip_switch = "1";
  Start({"Consejo uno"});
  EnterGame();
  driver->Click(kTipWindow, "Aceptar");
  ASSERT_FALSE(session->Windows().IsLoaded(kTipWindow));
  EnterGame();
  EXPECT_FALSE(session->Windows().IsLoaded(kTipWindow));
}

}  // namespace
}  // namespace qv::ui::test
