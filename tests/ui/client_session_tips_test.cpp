// The windowed session shows a tip on the first entry into the game when the
// start-up's tip switch is on, and the tip window's check box changes it.
#include <gtest/gtest.h>

#include "world/graphic_index.h"
#include "engine/part_table_writer.h"
#include "login_fixture.h"
#include "net/server_messages.h"
#include "app/client_app.h"
#include "app/client_session.h"
#include "base/support_log.h"
#include "packs/player_notice.h"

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

  std::optional<LoginWithoutWindows> login;
  std::vector<std::string> reported;

  void Start(const std::vector<std::string>& tips) {
    driver.reset();  // it works on the windows of the session it replaces
    if (!tips.empty()) parts.tips = DecodeTips(EncodeTips(tips));
    auto game_socket = std::make_unique<ScriptedSocket>();
    game = game_socket.get();
    ClientSessionSetup setup{user,   chars, map,   graphics, parts, folder, clock, tables, "127.0.0.1",
                             7666,   console, sound, engine, pictures, {},  {},     {},    {},     {},
                             {},     {},      {}};
    setup.set_tip_switch = [this](std::string_view text) { tip_switch = text; };
    setup.tip_switch_text = [this] { return tip_switch; };
    setup.login = login;
    setup.report_error = [this](std::string_view text) { reported.emplace_back(text); };
    session = std::make_unique<ClientSession>(std::move(setup), std::move(game_socket),
                                              std::make_unique<ScriptedSocket>(),
                                              std::make_unique<MemorySecretStore>());
    driver = std::make_unique<UiTestDriver>(session->Windows());
    if (login) {
      session->PrepareSocket();
      session->FlushOutgoing();
      return;
    }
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

// --login: a notice before the world ends the run with the server's text
// and no box; after the world, a lost connection ends a run without a
// display, while with one the player is back at the connect window.
TEST_F(SessionTips, LoginWithoutWindowsEndsWhenRefusedOrLostWithoutADisplay) {
  struct Case {
    const char* name;
    bool headless;
    bool enter;  // the server lets the character in before the end
    int status;
    bool connect_window;  // the connection's own handling, whether or not the run ends
  };
  for (const Case& c : {Case{"refused", true, false, kExitLoginRefused, false},
                        Case{"refused with a display", false, false, kExitLoginRefused, false},
                        Case{"lost", true, true, kExitConnectionLost, true},
                        Case{"lost with a display", false, true, 0, true}}) {
    SCOPED_TRACE(c.name);
    user = UserState{};
    reported.clear();
    login = LoginWithoutWindows{"cuenta", "clave", "Pepe", c.headless};
    Start({});
    if (c.enter) {
      game->Receive(server::LoggedIn());
      session->FlushOutgoing();
      ASSERT_TRUE(user.InGame);
      game->PeerCloses();
    } else {
      game->Receive(server::ErrorNotice("Cuenta o contrase\xF1" "a incorrecta."));
    }
    session->FlushOutgoing();
    driver->Frame();
    EXPECT_EQ(session->ExitStatus(), c.status);
    EXPECT_EQ(reported.size(), c.status != 0 ? 1u : 0u);
    if (!c.enter) {
      EXPECT_EQ(reported.at(0), "Cuenta o contrase\xF1" "a incorrecta.");
    }
    EXPECT_FALSE(session->Windows().MessageBoxOpen());
    EXPECT_EQ(session->Windows().IsVisible(kConnectWindow), c.connect_window);
  }
}

// What the client's own readers must tell the player (a damaged graphics
// pack) is one line for support and one message box, or without a display
// one console line.
TEST_F(SessionTips, AClientNoticeIsShownOnceAndLoggedOnce) {
  std::vector<std::string> logged;
  SetSupportLogObserver([&](std::string_view line) { logged.emplace_back(line); });
  Start({});
  ShowPlayerNotice("Archivo de recursos da\xF1" "ado. Graficos.KV", "Error", true);
  EXPECT_EQ(session->Windows().MessageBoxText(), "Archivo de recursos da\xF1" "ado. Graficos.KV");
  EXPECT_EQ(logged, (std::vector<std::string>{"Error: Archivo de recursos da\xF1" "ado. Graficos.KV"}));
  driver.reset();
  session.reset();
  logged.clear();
  ShowPlayerNotice("sin sesi\xF3n");
  EXPECT_EQ(logged, (std::vector<std::string>{"sin sesi\xF3n"})) << "no session: kept for support only";
  SetSupportLogObserver({});
}

// A server that takes the connection and never answers: the --login run
// is given up at its time limit, with or without a display, and says so
// once; one that lets the character in on time is never timed out.
TEST_F(SessionTips, LoginWithoutWindowsGivesUpASilentServerAtItsTimeLimit) {
  for (const bool headless : {true, false}) {
    SCOPED_TRACE(headless ? "headless" : "with a display");
    user = UserState{};
    reported.clear();
    login = LoginWithoutWindows{"cuenta", "clave", "Pepe", headless};
    Start({});
    clock.Advance(kLoginTimeLimitMs);
    session->FlushOutgoing();
    EXPECT_EQ(session->ExitStatus(), 0) << "not before the limit";
    clock.Advance(1);
    session->FlushOutgoing();
    EXPECT_EQ(session->ExitStatus(), kExitLoginTimedOut);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_NE(reported[0].find("30 segundos"), std::string::npos) << reported[0];
  }
  user = UserState{};
  reported.clear();
  login = LoginWithoutWindows{"cuenta", "clave", "Pepe", true};
  Start({});
  EnterGame();
  clock.Advance(10 * kLoginTimeLimitMs);
  session->FlushOutgoing();
  EXPECT_EQ(session->ExitStatus(), 0);
  EXPECT_TRUE(reported.empty());
}

}  // namespace
}  // namespace qv::ui::test

namespace qv::ui::test {
namespace {

// The main window's ping timer runs in the session: a ping left unanswered
// past two ticks is given up, one tick at a time however late the pass.
TEST_F(SessionTips, PingTimerGivesUpAnUnansweredPing) {
  Start({});
  EnterGame();
  user.PingSentAt = 900;
  session->FlushOutgoing();   // the timer starts
  clock.Advance(1010 * 2);    // a late pass fires once: tick 1
  session->FlushOutgoing();
  clock.Advance(1010);
  session->FlushOutgoing();   // tick 2
  EXPECT_EQ(user.PingSentAt, 900);
  clock.Advance(1009);
  session->FlushOutgoing();   // not yet due
  EXPECT_EQ(user.PingSentAt, 900);
  clock.Advance(1);
  session->FlushOutgoing();   // tick 3: given up
  EXPECT_EQ(user.PingSentAt, 0);
}

}  // namespace
}  // namespace qv::ui::test
