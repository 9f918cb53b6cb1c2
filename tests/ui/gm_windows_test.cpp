// The game master's windows through the headless driver on the main
// window's fixture: each button is pressed by its control's name and what
// leaves the outgoing queue is compared byte for byte with the message
// writers (or with the parser given the command line); the questions and
// input boxes are answered through the message box's controls.
#include <gtest/gtest.h>

#include "main_fixture.h"
#include "net/server_message_table.h"
#include "ui/gm_windows.h"

namespace qv::ui::main_test {
namespace {

using F = ServerField;
using Writer = std::function<void(clsByteQueue&)>;

// Drives the game master windows on the main window fixture. The constructor gives the own
// character rank 3, the name "Eldran" and map 34, values the expected messages below repeat.
class GmWindowTest : public MainWindowFixture {
 protected:
  GmWindowTest() {
    chars.At(kOwn).Rank = 3;
    user.CharacterName = "Eldran";
    user.MapNumber = 34;
  }
  void Message(ServerMessage id, std::initializer_list<F> fields) {
    // Two frames after each message let the window react and redraw.
    Receive(BuildServerMessage(id, fields));
    driver.Frame(2);
  }
  // The panel shown with a user list, `chosen` picked from it.
  void OpenPanel(bool with_users = true) {
    windows.Show("frmPanelGm");
    driver.Frame(2);
    Sent();
    if (with_users) Message(ServerMessage::GmPanelUserList, {F::String(std::string("Zoe\0aldo\0Bruno", 14))});
  }
  void Tab(int tab) {
    // A tab is pressed through its "#index" address on the tab strip, and one frame draws the new
    // page.
    ASSERT_TRUE(driver.Press("frmPanelGm.TabStrip1#" + std::to_string(tab)));
    driver.Frame();
  }
  Bytes Parsed(const std::string& line) {
    // Runs the chat parser on a copy of the game context that writes to a local queue. This gives
    // the bytes a typed command would send without touching the fixture's outgoing queue.
    clsByteQueue q;
    GameContext copy = game;
    copy.outgoing = &q;
    ParseChatLine(copy, line);
    return Drain(q);
  }
  // Answers the open box: text for an input box (OK), or a button.
  void Answer(std::string_view button, std::string_view text = {}) {
    // The text is typed only when non-empty, so an empty answer leaves the input box's own text.
    ASSERT_TRUE(windows.MessageBoxOpen());
    if (!text.empty()) {
      ASSERT_TRUE(driver.Set("MsgBox.Text", text));
    }
    ASSERT_TRUE(driver.AnswerMessageBox(button));
    driver.Frame(2);
  }
  std::string Text(std::string_view address) { return driver.Text(address); }
};

TEST_F(GmWindowTest, PanelOpensOnTheServersWordShowsTheFirstTabAndAsksForTheUserList) {
  Message(ServerMessage::GmPanelShow, {});
  ASSERT_TRUE(windows.IsVisible("frmPanelGm"));
  // The panel asks for the user list as soon as it opens.
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::UserListRequest(q); }));
  EXPECT_EQ(Text("frmPanelGm.TabStrip1"), "Message");
  EXPECT_TRUE(driver.Drawn("frmPanelGm", "cmdGMSG"));
  // Only the first tab's controls are drawn; cmdIRA belongs to the player tab.
  EXPECT_FALSE(driver.Drawn("frmPanelGm", "cmdIRA"));
  // The window's height follows the tab's frame.
  const float message_height = windows.Find<GmPanelWindow>("frmPanelGm")->Rect().h;
  Tab(GmPanelWindow::Player);
  EXPECT_GT(windows.Find<GmPanelWindow>("frmPanelGm")->Rect().h, message_height);
}

TEST_F(GmWindowTest, UserListIsSortedFirstChosenAndOnlyTakenWhileThePanelIsVisible) {
  // A list that arrives while the panel is hidden is dropped.
  Message(ServerMessage::GmPanelUserList, {F::String("Nadie")});
  EXPECT_TRUE(user.GmUserList.empty());
  OpenPanel();
  Tab(GmPanelWindow::Player);
  const ControlInfo* combo = driver.Find("frmPanelGm.cboListaUsus");
  ASSERT_NE(combo, nullptr);
  // The order ignores case: plain byte order would put "aldo" after "Zoe".
  EXPECT_EQ(combo->rows, (std::vector<std::string>{"aldo", "Bruno", "Zoe"}));
  EXPECT_EQ(combo->text, "aldo");
  // Refresh asks the server again for the list.
  ASSERT_TRUE(driver.Press("frmPanelGm.cmdActualizar"));
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::UserListRequest(q); }));
}

TEST_F(GmWindowTest, EachButtonWritesItsMessage) {
  OpenPanel();
  // "Bruno" is row 1 of the sorted list, which the loop selects before every player-tab button.
  const std::string u = "Bruno";
  struct Row {
    int tab;
    const char* control;
    Writer write;
  } rows[] = {
      {GmPanelWindow::Message, "cmdHORA", [](clsByteQueue& q) { msg::ServerTime(q); }},
      {GmPanelWindow::Message, "cmdMOTDCAMBIA", [](clsByteQueue&) {}},
      {GmPanelWindow::Info, "cmdONLINEREAL", [](clsByteQueue& q) { msg::OnlineRoyal(q); }},
      {GmPanelWindow::Info, "cmdONLINECAOS", [](clsByteQueue& q) { msg::OnlineChaos(q); }},
      {GmPanelWindow::Info, "cmdSHOWSOS", [](clsByteQueue& q) { msg::SosList(q); }},
      {GmPanelWindow::Info, "cmdTRABAJANDO", [](clsByteQueue& q) { msg::WorkingList(q); }},
      {GmPanelWindow::Info, "cmdOCULTANDO", [](clsByteQueue& q) { msg::HidingList(q); }},
      {GmPanelWindow::Info, "cmdONLINEGM", [](clsByteQueue& q) { msg::OnlineGMs(q); }},
      {GmPanelWindow::Info, "cmdONLINEMAP", [](clsByteQueue& q) { msg::OnlineInMap(q, 34); }},
      {GmPanelWindow::Player, "cmdIRCERCA", [u](clsByteQueue& q) { msg::GoNear(q, u); }},
      {GmPanelWindow::Player, "cmdDONDE", [u](clsByteQueue& q) { msg::WhereIs(q, u); }},
      {GmPanelWindow::Player, "cmdPENAS", [u](clsByteQueue& q) { msg::PenaltyList(q, u); }},
      {GmPanelWindow::Player, "cmdSILENCIAR", [u](clsByteQueue& q) { msg::SilenceUser(q, u); }},
      {GmPanelWindow::Player, "cmdIRA", [u](clsByteQueue& q) { msg::GoToUser(q, u); }},
      {GmPanelWindow::Player, "cmdINFO", [u](clsByteQueue& q) { msg::UserInfo(q, u); }},
      {GmPanelWindow::Player, "cmdSTAT", [u](clsByteQueue& q) { msg::UserStats(q, u); }},
      {GmPanelWindow::Player, "cmdBAL", [u](clsByteQueue& q) { msg::UserGold(q, u); }},
      {GmPanelWindow::Player, "cmdINV", [u](clsByteQueue& q) { msg::UserInventory(q, u); }},
      {GmPanelWindow::Player, "cmdBOV", [u](clsByteQueue& q) { msg::UserBank(q, u); }},
      {GmPanelWindow::Player, "cmdSKILLS", [u](clsByteQueue& q) { msg::UserSkills(q, u); }},
      {GmPanelWindow::Player, "cmdREVIVIR", [u](clsByteQueue& q) { msg::ReviveUser(q, u); }},
      {GmPanelWindow::Player, "cmdPERDON", [u](clsByteQueue& q) { msg::PardonUser(q, u); }},
      {GmPanelWindow::Player, "cmdECHAR", [u](clsByteQueue& q) { msg::KickUser(q, u); }},
      {GmPanelWindow::Player, "cmdSUM", [u](clsByteQueue& q) { msg::SummonUser(q, u); }},
      {GmPanelWindow::Player, "cmdNICK2IP", [u](clsByteQueue& q) { msg::UserIP(q, u); }},
      {GmPanelWindow::Player, "cmdESTUPIDO", [u](clsByteQueue& q) { msg::StupidOn(q, u); }},
      {GmPanelWindow::Player, "cmdNOESTUPIDO", [u](clsByteQueue& q) { msg::StupidOff(q, u); }},
      {GmPanelWindow::Player, "cmdLASTIP", [u](clsByteQueue& q) { msg::LastIP(q, u); }},
      {GmPanelWindow::Player, "cmdLASTEMAIL", [u](clsByteQueue& q) { msg::UserMail(q, u); }},
      {GmPanelWindow::Player, "cmdCONSULTA", [](clsByteQueue& q) { msg::Consultation(q); }},
      {GmPanelWindow::Me, "cmdSHOWNAME", [](clsByteQueue& q) { msg::ShowNameSwitch(q); }},
      {GmPanelWindow::Me, "cmdINVISIBLE", [](clsByteQueue& q) { msg::InvisibleSwitch(q); }},
      {GmPanelWindow::Me, "cmdNAVE", [](clsByteQueue& q) { msg::SailingSwitchGM(q); }},
      {GmPanelWindow::Me, "cmdIGNORADO", [](clsByteQueue& q) { msg::IgnoredSwitch(q); }},
      {GmPanelWindow::World, "cmdCC", [](clsByteQueue& q) { msg::CreatureListRequest(q); }},
      {GmPanelWindow::World, "cmdLIMPIAR", [](clsByteQueue& q) { msg::CleanWorld(q); }},
      {GmPanelWindow::World, "cmdLLUVIA", [](clsByteQueue& q) { msg::RainSwitch(q); }},
      {GmPanelWindow::World, "cmdPISO", [](clsByteQueue& q) { msg::FloorItems(q); }},
      {GmPanelWindow::Admin, "cmdBANIPLIST", [](clsByteQueue& q) { msg::BanIPList(q); }},
      {GmPanelWindow::Admin, "cmdBANIPRELOAD", [](clsByteQueue& q) { msg::BanIPReload(q); }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.control);
    // The tab is pressed again for every row so the button is drawn and can be pressed.
    Tab(r.tab);
    if (r.tab == GmPanelWindow::Player) {
      ASSERT_TRUE(driver.Select("frmPanelGm.cboListaUsus", 1));
    }
    ASSERT_TRUE(driver.Press(std::string("frmPanelGm.") + r.control));
    // None of these buttons asks anything first; they send straight away.
    EXPECT_FALSE(windows.MessageBoxOpen());
    EXPECT_EQ(Sent(), Expect(r.write));
  }
}

TEST_F(GmWindowTest, ButtonsNamingAUserDoNothingWithoutOne) {
  // No user list arrives, so the user combo is empty and no player is chosen.
  OpenPanel(false);
  Tab(GmPanelWindow::Player);
  int pressed = 0;
  for (const ControlInfo* c : windows.Controls().InWindow("frmPanelGm")) {
    // Hidden controls, non-buttons, and the refresh and close buttons are skipped; every other
    // button is pressed once.
    if (!c->visible || c->kind != ControlKind::Button || c->name == "cmdActualizar" || c->name == "cmdCerrar") continue;
    SCOPED_TRACE(c->name);
    ++pressed;
    ASSERT_TRUE(driver.Press("frmPanelGm." + c->name));
    EXPECT_FALSE(windows.MessageBoxOpen());
    // Consultation names no user, so it is the only button here that still sends.
    if (c->name == "cmdCONSULTA")
      EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::Consultation(q); }));
    else
      EXPECT_TRUE(Sent().empty());
  }
  // The count keeps the loop from passing by pressing nothing.
  EXPECT_EQ(pressed, 36);  // every button of the tab
}

TEST_F(GmWindowTest, QuestionsAndInputBoxesSendOnlyWhatTheyWereAnswered) {
  OpenPanel();
  // With the list loaded, the first sorted name is already chosen, and each question below names
  // it.
  Tab(GmPanelWindow::Player);  // "aldo" chosen
  const auto press = [&](const char* control) { ASSERT_TRUE(driver.Press(std::string("frmPanelGm.") + control)); };

  // A question: No sends nothing, Yes sends.
  press("cmdEJECUTAR");
  EXPECT_EQ(windows.MessageBoxText(), "\xBFSeguro desea ejecutar a aldo?");
  // "No" closes the question without sending anything.
  Answer("No");
  EXPECT_TRUE(Sent().empty());
  press("cmdNOCAOS");
  EXPECT_EQ(windows.MessageBoxText(), "\xBFSeguro desea expulsar a aldo de la legi\xF3n oscura?");
  Answer("Yes");
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::ChaosExpel(q, "aldo"); }));

  // "/BAN": cancelling the reason asks nothing more; No to the question sends nothing.
  press("cmdBAN");
  // Cancelling the reason box ends the command before the confirmation question.
  Answer("Cancel");
  EXPECT_FALSE(windows.MessageBoxOpen());
  press("cmdBAN");
  Answer("OK", "spam");
  EXPECT_EQ(windows.MessageBoxText(), "\xBFSeguro desea banear a aldo?");
  Answer("No");
  EXPECT_TRUE(Sent().empty());
  press("cmdBAN");
  Answer("OK", "spam");
  Answer("Yes");
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::BanUser(q, "aldo", "spam"); }));

  // "/CARCEL" joins name, reason and minutes; an empty reason stops before the time.
  press("cmdCARCEL");
  Answer("OK");
  EXPECT_FALSE(windows.MessageBoxOpen());
  press("cmdCARCEL");
  Answer("OK", "robo");
  EXPECT_EQ(windows.MessageBoxText(), "Indique el tiempo de condena (entre 0 y 60 minutos).");
  Answer("OK", "10");
  // Name, reason and minutes are joined with '@' and handed to the chat parser, so the expected
  // bytes come from parsing the same line.
  EXPECT_EQ(Sent(), Parsed("/CARCEL aldo@robo@10"));

  press("cmdBORRARPENA");
  // The penalty number typed here reappears in the question and in the parsed line.
  Answer("OK", "2");
  EXPECT_EQ(windows.MessageBoxText(), "\xBFSeguro desea borrar la pena 2 a aldo?");
  Answer("Yes");
  EXPECT_EQ(Sent(), Parsed("/BORRARPENA aldo@2"));

  Tab(GmPanelWindow::Message);
  press("cmdGMSG");
  Answer("OK", "hola a todos");
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::GMChat(q, "hola a todos"); }));

  // "/CHATCOLOR" goes to the parser even with an empty answer.
  Tab(GmPanelWindow::Me);
  // The colour command passes through the parser even when the answer is empty, leaving only the
  // trailing space.
  press("cmdCHATCOLOR");
  Answer("OK");
  EXPECT_EQ(Sent(), Parsed("/CHATCOLOR "));

  // "/BANIP" asks both texts even when the first is empty, then stops.
  Tab(GmPanelWindow::Admin);
  // The reason is asked even after an empty address; with no address nothing is sent and no
  // question follows.
  press("cmdBANIP");
  Answer("OK");
  EXPECT_EQ(windows.MessageBoxText(), "Escriba el motivo del ban.");
  Answer("OK", "abuso");
  EXPECT_FALSE(windows.MessageBoxOpen());
  EXPECT_TRUE(Sent().empty());
  press("cmdBANIP");
  Answer("OK", "1.2.3.4");
  Answer("OK", "abuso");
  EXPECT_EQ(windows.MessageBoxText(), "\xBFSeguro desea banear la ip 1.2.3.4?");
  Answer("Yes");
  // Address and reason are joined with a space into a parsed command.
  EXPECT_EQ(Sent(), Parsed("/BANIP 1.2.3.4 abuso"));

  Tab(GmPanelWindow::World);
  // Destroying tile items confirms with a question before sending.
  press("cmdDEST");
  Answer("Yes");
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::DestroyTileItems(q); }));
}

TEST_F(GmWindowTest, TeleportPanelSendsTheOwnCharacterToItsCities) {
  windows.Show("frmPanelGMS");
  driver.Frame(2);
  // The city button's caption is checked first, so the press below is known to be the "Vell"
  // button.
  ASSERT_EQ(Text("frmPanelGMS.cmdCiudad(1)"), "Vell");
  ASSERT_TRUE(driver.Press("frmPanelGMS.cmdCiudad(1)"));
  // The teleport names the fixture's own character, not a user from the list.
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::TeleportUser(q, true, "Eldran", 34, 26, 72); }));
  // With no name in the combo, the captions button sends nothing.
  ASSERT_TRUE(driver.Press("frmPanelGMS.cmdCAPTIONS"));
  EXPECT_TRUE(Sent().empty());
  ASSERT_TRUE(driver.Set("frmPanelGMS.Combo1", "Aldo"));
  ASSERT_TRUE(driver.Press("frmPanelGMS.cmdVERPROCESO"));
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::ViewUserProcesses(q, "Aldo"); }));
  // The fall command goes through the chat parser as "/caer".
  ASSERT_TRUE(driver.Press("frmPanelGMS.cmdCaer"));
  EXPECT_EQ(Sent(), Parsed("/caer"));
}

TEST_F(GmWindowTest, HelpRequestsAppendAndTheMenuActsOnTheChosenSender) {
  const std::string first("12:00:01 Aldo-Pide ayuda");
  // Each message appends its NUL-separated entries, so the second message adds two rows to the
  // first one's one, making three.
  Message(ServerMessage::SosEntries, {F::String(first)});
  Message(ServerMessage::SosEntries, {F::String(first + std::string(1, '\0') + "12:00:09 Bruno Gil-Ayuda")});
  ASSERT_TRUE(windows.IsVisible("frmMSG"));
  EXPECT_EQ(driver.Find("frmMSG.List1")->rows.size(), 3u);

  auto* w = windows.Find<HelpRequestsWindow>("frmMSG");
  // The context menu is opened by setting its flag; the next frame draws its items so they can be
  // pressed.
  w->menu.open = true;
  driver.Frame();
  // With no row chosen, the delete item sends nothing.
  ASSERT_TRUE(driver.Press("frmMSG.mnuBorrar"));  // nothing chosen
  EXPECT_TRUE(Sent().empty());
  // Row 2 is "12:00:09 Bruno Gil-Ayuda". The sender is the text after the time and before '-',
  // which keeps the space in "Bruno Gil".
  ASSERT_TRUE(driver.Select("frmMSG.List1", 2));
  w->menu.open = true;
  driver.Frame();
  ASSERT_TRUE(driver.Press("frmMSG.mnuTraer"));
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::SummonUser(q, "Bruno Gil"); }));
  w->menu.open = true;
  driver.Frame();
  ASSERT_TRUE(driver.Press("frmMSG.mnuBorrar"));
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::SosRemove(q, "Bruno Gil"); }));
  // Removing a request also deletes its row from the list.
  EXPECT_EQ(driver.Find("frmMSG.List1")->rows.size(), 2u);

  // "short-x" yields an empty name, and a line without '-' gives everything after the time.
  EXPECT_EQ(HelpRequestUser("short-x"), "");
  EXPECT_EQ(HelpRequestUser("12:00:01 Aldo"), "Aldo");

  // Closing empties the list, so a later message reopens the window with only its own entry.
  ASSERT_TRUE(driver.Press("frmMSG.cmdCerrar"));
  EXPECT_FALSE(windows.IsVisible("frmMSG"));
  Message(ServerMessage::SosEntries, {F::String(first)});
  EXPECT_EQ(driver.Find("frmMSG.List1")->rows.size(), 1u);
}

TEST_F(GmWindowTest, SpawnListAppendsAndSummonsByPosition) {
  Message(ServerMessage::SpawnCatalogue, {F::String(std::string("Lobo\0Oso", 8))});
  // Catalogue messages append, and a repeated name gets its own row.
  Message(ServerMessage::SpawnCatalogue, {F::String("Lobo")});
  ASSERT_TRUE(windows.IsVisible("frmSpawnList"));
  EXPECT_EQ(driver.Find("frmSpawnList.lstCriaturas")->rows, (std::vector<std::string>{"Lobo", "Oso", "Lobo"}));
  // The request carries the list position plus one: row 1 gives 2, and with no row chosen it gives
  // 0.
  ASSERT_TRUE(driver.Press("frmSpawnList.cmdInvocar"));
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::SpawnCreature(q, 0); }));
  ASSERT_TRUE(driver.Select("frmSpawnList.lstCriaturas", 1));
  ASSERT_TRUE(driver.Press("frmSpawnList.cmdInvocar"));
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::SpawnCreature(q, 2); }));
}

TEST_F(GmWindowTest, FinderSearchesListsResultsAndCreatesFromTheNumbers) {
  Message(ServerMessage::SearchWindowOpen, {});
  ASSERT_TRUE(windows.IsVisible("frmBuscar"));
  // The amount box starts at 9999.
  EXPECT_EQ(Text("frmBuscar.txtCant"), "9999");
  ASSERT_TRUE(driver.Set("frmBuscar.Objetos", "espada"));
  ASSERT_TRUE(driver.Press("frmBuscar.cmdBuscarObj"));
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::SearchObject(q, "espada"); }));
  // Each result line carries a number, a flag that tells objects from creatures, and the row text.
  // All three rows go to the main list, but number 0 joins neither creation list.
  Message(ServerMessage::SearchResultLine, {F::Integer(2), F::Boolean(true), F::String("2 - Espada larga")});
  Message(ServerMessage::SearchResultLine, {F::Integer(0), F::Boolean(true), F::String("nada")});
  Message(ServerMessage::SearchResultLine, {F::Integer(12), F::Boolean(false), F::String("12 - Lobo")});
  EXPECT_EQ(driver.Find("frmBuscar.List1")->rows.size(), 3u);
  EXPECT_EQ(driver.Find("frmBuscar.ListCrearObj")->rows, (std::vector<std::string>{"2"}));
  EXPECT_EQ(driver.Find("frmBuscar.ListCrearNpcs")->rows, (std::vector<std::string>{"12"}));

  auto* w = windows.Find<FinderWindow>("frmBuscar");
  struct Row {
    const char* amount;
    bool chosen;
    const char* box;  // nullptr: sent
  } rows[] = {{"0", true, "Cantidad Incorrecta."}, {"5", false, "Error, seleccione un OBJETO."}, {"5", true, nullptr}};
  for (const Row& r : rows) {
    ASSERT_TRUE(driver.Set("frmBuscar.txtCant", r.amount));
    // The list's selection is set directly; -1 leaves no object chosen.
    w->ListCrearObj.ListIndex = r.chosen ? 0 : -1;
    w->object_menu.open = true;
    driver.Frame();
    ASSERT_TRUE(driver.Press("frmBuscar.mnuCrearObj"));
    if (r.box) {
      EXPECT_EQ(windows.MessageBoxText(), r.box);
      Answer("OK");
      EXPECT_TRUE(Sent().empty());
    } else {
      EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::CreateObject(q, 2, 5); }));
    }
  }
  ASSERT_TRUE(driver.Select("frmBuscar.ListCrearNpcs", 0));
  w->npc_menu.open = true;
  driver.Frame();
  ASSERT_TRUE(driver.Press("frmBuscar.mnuCrearNpc"));
  // A chosen creature's number is created through the parser as "/ACC 12".
  EXPECT_EQ(Sent(), Parsed("/ACC 12"));
  // Clearing empties the result list.
  ASSERT_TRUE(driver.Press("frmBuscar.cmdLimpiar"));
  EXPECT_TRUE(driver.Find("frmBuscar.List1")->rows.empty());
}

TEST_F(GmWindowTest, FollowPanelShowsTheFiguresAndStopsFollowing) {
  Message(ServerMessage::FollowPanel, {F::Boolean(true)});
  // The figures arrive as maximum then current: 40 and 10 show as "10/40".
  Message(ServerMessage::FollowedStats, {F::Integer(40), F::Integer(10), F::Integer(20), F::Integer(20)});
  ASSERT_TRUE(windows.IsVisible("frmPanelSeguimiento"));
  EXPECT_EQ(Text("frmPanelSeguimiento.lblVida"), "10/40");
  // 94 × 10 / 40 = 23.5, which shows as 24.
  EXPECT_EQ(Text("frmPanelSeguimiento.ImgVida"), "24");  // a quarter of 94 pixels
  ASSERT_TRUE(driver.Press("frmPanelSeguimiento.cmdDejar"));
  // Stopping sends the follow message with "1", and the panel closes on the next frame.
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::FollowUser(q, "1"); }));
  driver.Frame();
  EXPECT_FALSE(windows.IsVisible("frmPanelSeguimiento"));

  // The captions arrive as one '#'-separated text, and each part becomes a row.
  Message(ServerMessage::CaptionsList, {F::String("Aldo"), F::String("Uno#Dos"), F::Byte(2)});
  ASSERT_TRUE(windows.IsVisible("Vercaptions"));
  EXPECT_EQ(Text("Vercaptions.Label1"), "Captions de Aldo");
  EXPECT_EQ(driver.Find("Vercaptions.List1")->rows, (std::vector<std::string>{"Uno", "Dos"}));
}

}  // namespace
}  // namespace qv::ui::main_test
