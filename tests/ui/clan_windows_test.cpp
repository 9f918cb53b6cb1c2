// The clan windows through the headless driver on the main window's
// fixture: the server's clan messages open them, the player's clicks and
// typing go through the controls by name, and what they send is compared
// with the message writers.
#include <gtest/gtest.h>

#include "main_fixture.h"
#include "net/server_message_table.h"

namespace qv::ui::main_test {
namespace {

using F = ServerField;

// Joins items with a NUL between them and none after, as the server's lists come: {"Ana", "Beto"}
// gives "Ana\0Beto", one item gives itself and an empty list gives "".
std::string Nul(std::initializer_list<std::string_view> items) {
  std::string s;
  for (const std::string_view* i = items.begin(); i != items.end(); ++i) {
    if (i != items.begin()) s += '\0';
    s += *i;
  }
  return s;
}

// Each helper that changes the windows runs driver frames afterwards, so the windows have reacted
// before the next check.
class ClanWindowTest : public MainWindowFixture {
 protected:
  // Builds the message from its fields with the table's writer, feeds it in as if the server sent
  // it, then runs two frames so the window it opens is shown.
  void Message(ServerMessage id, std::initializer_list<F> fields) {
    Receive(BuildServerMessage(id, fields));
    driver.Frame(2);
  }
  // Fields in order: the clan list, the member list, the news with \xBA where a line break shows,
  // and the applicants, one "Caro" unless given.
  void LeaderPanel(std::string_view applicants = "Caro") {
    Message(ServerMessage::GuildLeaderPanel, {F::String(Nul({"Lobos", "Osos", "Gatos"})),
                                              F::String(Nul({"Ana", "Beto"})), F::String("Hola\xBA" "todos"),
                                              F::String(applicants)});
  }
  void SheetOf(std::string_view name) {
    Message(ServerMessage::GuildSheet,
            {F::String(name), F::String("Ana"), F::String("hoy"), F::String("Ana"), F::String("web"), F::Integer(2),
             F::Boolean(false), F::String("Neutral"), F::Integer(0), F::Integer(0), F::String(""),
             F::String(Nul({"a", "b", "c", "d", "", "", "", ""})), F::String("Lobos\xBA" "grises")});
  }
  // The reputation field picks the status line: 0 shows " Criminal" and the default 5 shows "
  // Ciudadano".
  void CharSheet(std::string_view name, std::int32_t reputation = 5) {
    Message(ServerMessage::CharacterSheet,
            {F::String(name), F::Byte(1), F::Byte(1), F::Byte(2), F::Byte(30), F::Long(10), F::Long(20),
             F::Long(reputation), F::String("Lobos"), F::String(""), F::String(""), F::Boolean(true),
             F::Boolean(false), F::Long(1), F::Long(2)});
  }
  // Returns whether the driver found and pressed the control; the frames run either way.
  bool Press(std::string_view address) {
    const bool pressed = driver.Press(address);
    driver.Frame(2);
    return pressed;
  }
  // A control counts as visible only when the driver finds it, which is how hidden buttons are
  // checked.
  bool Visible(std::string_view address) { return driver.Find(address) != nullptr; }
  std::string Text(std::string_view address) { return driver.Text(address); }
  // A control that is not found gives no rows, so it compares equal to an empty list.
  std::vector<std::string> Rows(std::string_view address) {
    const ControlInfo* c = driver.Find(address);
    return c ? c->rows : std::vector<std::string>{};
  }
};

// Filters match anywhere in a name, without regard to case: "os" keeps all three clans, since
// Gatos ends in it, "lO" keeps only Lobos, "" keeps all and "x" none.
TEST_F(ClanWindowTest, LeaderPanelFiltersAsksForSheetsAndSendsNews) {
  LeaderPanel();
  ASSERT_TRUE(windows.IsVisible("frmGuildLeader"));
  EXPECT_EQ(Text("frmGuildLeader.Miembros"), "Miembros: 2");
  EXPECT_EQ(Text("frmGuildLeader.txtguildnews"), "Hola\ntodos");
  EXPECT_EQ(Rows("frmGuildLeader.solicitudes"), std::vector<std::string>{"Caro"});

  const struct {
    const char* filter;
    std::vector<std::string> rows;
  } filters[] = {{"os", {"Lobos", "Osos", "Gatos"}}, {"lO", {"Lobos"}}, {"GAT", {"Gatos"}}, {"", {"Lobos", "Osos", "Gatos"}}, {"x", {}}};
  for (const auto& f : filters) {
    ASSERT_TRUE(driver.Set("frmGuildLeader.txtFiltrarClanes", f.filter));
    driver.Frame();
    EXPECT_EQ(Rows("frmGuildLeader.guildslist"), f.rows) << f.filter;
  }
  ASSERT_TRUE(driver.Set("frmGuildLeader.txtFiltrarMiembros", "be"));
  driver.Frame();
  EXPECT_EQ(Rows("frmGuildLeader.members"), std::vector<std::string>{"Beto"});

  // Member details need a choice; the clan details go as they stand.
  Sent();
  // With no member chosen, the details button sends nothing.
  ASSERT_TRUE(Press("frmGuildLeader.imgDetallesMiembros"));
  EXPECT_TRUE(Sent().empty());
  ASSERT_TRUE(driver.Select("frmGuildLeader.members", 0));
  ASSERT_TRUE(Press("frmGuildLeader.imgDetallesMiembros"));
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::ClanMemberInfo(q, "Beto"); }));
  // The kind recorded here decides which buttons the character sheet shows when it arrives.
  EXPECT_EQ(user.CharSheetKind, CharSheetView::Member);
  ASSERT_TRUE(driver.Select("frmGuildLeader.solicitudes", 0));
  ASSERT_TRUE(Press("frmGuildLeader.imgDetallesSolicitudes"));
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::ClanMemberInfo(q, "Caro"); }));
  EXPECT_EQ(user.CharSheetKind, CharSheetView::Applicant);
  // The filter is cleared so that row 1 is Osos again.
  ASSERT_TRUE(driver.Set("frmGuildLeader.txtFiltrarClanes", ""));
  driver.Frame();
  ASSERT_TRUE(driver.Select("frmGuildLeader.guildslist", 1));
  ASSERT_TRUE(Press("frmGuildLeader.imgDetallesClan"));
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::ClanDetails(q, "Osos"); }));
  EXPECT_TRUE(user.ClanSheetAsLeader);

  // The news goes back with its line breaks turned into \xBA, the reverse of how it was shown, and
  // the window stays open.
  ASSERT_TRUE(Press("frmGuildLeader.imgActualizar"));
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::ClanNews(q, "Hola\xBA" "todos"); }));
  EXPECT_TRUE(windows.IsVisible("frmGuildLeader"));
  ASSERT_TRUE(Press("frmGuildLeader.imgPropuestasPaz"));
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::ClanPeaceList(q); }));
}

// Either answer closes the leader window; only "Yes" sends the election request.
TEST_F(ClanWindowTest, ElectionsCloseTheLeaderWindowOnEitherAnswerAndOnlyYesSends) {
  for (const char* answer : {"No", "Yes"}) {
    SCOPED_TRACE(answer);
    LeaderPanel();
    Sent();
    ASSERT_TRUE(Press("frmGuildLeader.ImgElecciones"));
    EXPECT_EQ(windows.MessageBoxText(), "\xBF" "Est\xE1s seguro de abrir elecciones?");
    ASSERT_TRUE(driver.AnswerMessageBox(answer));
    driver.Frame(2);
    EXPECT_FALSE(windows.IsLoaded("frmGuildLeader"));
    EXPECT_EQ(Sent(), std::string(answer) == "Yes" ? Expect([](clsByteQueue& q) { msg::ClanElections(q); }) : Bytes{});
  }
}

// One empty clan name still fills one row; choosing that row counts as no choice, and with a
// single clan the search box leaves the list alone.
TEST_F(ClanWindowTest, DirectoryAndMemberWindowsFilterOnlyWithMoreThanOneClan) {
  Message(ServerMessage::GuildDirectory, {F::String("")});
  ASSERT_TRUE(windows.IsVisible("frmGuildAdm"));
  EXPECT_EQ(Rows("frmGuildAdm.GuildsList"), std::vector<std::string>{""});
  // An empty row chosen counts as none.
  ASSERT_TRUE(driver.Select("frmGuildAdm.GuildsList", 0));
  ASSERT_TRUE(Press("frmGuildAdm.imgDetalles"));
  EXPECT_EQ(windows.MessageBoxText(), "Debes seleccionar un clan para ver sus detalles.");
  driver.AnswerMessageBox("OK");
  ASSERT_TRUE(driver.Set("frmGuildAdm.txtBuscar", "zz"));
  driver.Frame();
  EXPECT_EQ(Rows("frmGuildAdm.GuildsList"), std::vector<std::string>{""});

  // One member name gives a count of 1; with two clans the filter works, and "so" keeps only Osos,
  // as Lobos holds "os" but not "so".
  Message(ServerMessage::GuildMemberPanel, {F::String(Nul({"Lobos", "Osos"})), F::String("Ana")});
  ASSERT_TRUE(windows.IsVisible("frmGuildMember"));
  EXPECT_EQ(Text("frmGuildMember.lblCantMiembros"), "Miembros: 1");
  ASSERT_TRUE(driver.Set("frmGuildMember.txtSearch", "so"));
  driver.Frame();
  EXPECT_EQ(Rows("frmGuildMember.lstClanes"), std::vector<std::string>{"Osos"});
  Sent();
  ASSERT_TRUE(driver.Select("frmGuildMember.lstClanes", 0));
  ASSERT_TRUE(Press("frmGuildMember.imgDetalles"));
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::ClanDetails(q, "Osos"); }));
  // Details asked from the member window open the sheet as a non-leader, unlike from the leader
  // window.
  EXPECT_FALSE(user.ClanSheetAsLeader);
  ASSERT_TRUE(Press("frmGuildMember.imgNoticias"));
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::ClanNewsShow(q); }));
}

// The diplomacy buttons are shown only while ClanSheetAsLeader is set. The sheet takes its
// election text, codex lines and description, with \xBA shown as a line break, from the message.
TEST_F(ClanWindowTest, SheetShowsDiplomacyOnlyToTheLeaderAndSendsOffersApplicationsAndWar) {
  SheetOf("Osos");
  ASSERT_TRUE(windows.IsVisible("frmGuildBrief"));
  EXPECT_EQ(Text("frmGuildBrief.nombre"), "Osos");
  EXPECT_EQ(Text("frmGuildBrief.eleccion"), "CERRADA");
  EXPECT_EQ(Text("frmGuildBrief.Codex(3)"), "d");
  EXPECT_EQ(Text("frmGuildBrief.Desc"), "Lobos\ngrises");
  for (const char* b : {"ImgOfrecerPaz", "ImgOfrecerAlianza", "ImgDeclararGuerra"})
    EXPECT_FALSE(Visible(std::string("frmGuildBrief.") + b)) << b;

  // An application: commas become ";" and line breaks "º".
  ASSERT_TRUE(Press("frmGuildBrief.imgSolicitarIngreso"));
  ASSERT_TRUE(windows.IsVisible("frmGuildSol"));
  // In an application, commas become ";" and line breaks \xBA, so "a,b\nc" is sent as "a;b\xBAc".
  ASSERT_TRUE(driver.Set("frmGuildSol.Text1", "a,b\nc"));
  Sent();
  ASSERT_TRUE(Press("frmGuildSol.imgEnviar"));
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::ClanApply(q, "Osos", "a;b\xBA" "c"); }));
  EXPECT_FALSE(windows.IsLoaded("frmGuildSol"));

  // Setting the flag and running a frame is enough to show the leader's buttons on the open sheet.
  user.ClanSheetAsLeader = true;
  driver.Frame();
  ASSERT_TRUE(Press("frmGuildBrief.ImgOfrecerPaz"));
  ASSERT_TRUE(windows.IsVisible("frmCommet"));
  // An empty offer is refused with a message naming the clan, and nothing is sent.
  ASSERT_TRUE(Press("frmCommet.imgEnviar"));
  EXPECT_EQ(windows.MessageBoxText(), "Debes redactar un mensaje solicitando la paz o alianza al l\xED" "der de Osos");
  driver.AnswerMessageBox("OK");
  driver.Frame();
  ASSERT_TRUE(driver.Set("frmCommet.Text1", "paz\nya"));
  ASSERT_TRUE(Press("frmCommet.imgEnviar"));
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::ClanPeaceOffer(q, "Osos", "paz\xBAya"); }));
  EXPECT_FALSE(windows.IsLoaded("frmCommet"));

  ASSERT_TRUE(Press("frmGuildBrief.ImgOfrecerAlianza"));
  ASSERT_TRUE(driver.Set("frmCommet.Text1", "juntos"));
  ASSERT_TRUE(Press("frmCommet.imgEnviar"));
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::ClanAllianceOffer(q, "Osos", "juntos"); }));

  // War is declared at once, without a text, and the sheet closes.
  ASSERT_TRUE(Press("frmGuildBrief.ImgDeclararGuerra"));
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::ClanDeclareWar(q, "Osos"); }));
  EXPECT_FALSE(windows.IsLoaded("frmGuildBrief"));
}

// The first step needs the name and web address, then an alignment. Each alignment option sends
// its choice as soon as it is pressed (Option3 sends 1, Option2 sends 2), and only then does
// "next" open the details window.
TEST_F(ClanWindowTest, FoundingNeedsDataAndAlignmentThenFourCodexLinesAndSendsAllEight) {
  Message(ServerMessage::GuildFoundationStart, {});
  ASSERT_TRUE(windows.IsVisible("frmGuildFoundation"));
  ASSERT_TRUE(Press("frmGuildFoundation.imgSiguiente"));
  EXPECT_EQ(windows.MessageBoxText(), "Debe rellenar todos los datos");
  driver.AnswerMessageBox("OK");
  ASSERT_TRUE(driver.Set("frmGuildFoundation.txtClanName", "Lobos"));
  ASSERT_TRUE(driver.Set("frmGuildFoundation.txtWeb", "lobos.example"));
  ASSERT_TRUE(Press("frmGuildFoundation.imgSiguiente"));
  EXPECT_EQ(windows.MessageBoxText(), "Debes elegir alguna alineaci\xF3n");
  driver.AnswerMessageBox("OK");
  Sent();
  ASSERT_TRUE(Press("frmGuildFoundation.Option3"));
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::ClanFoundAlignment(q, 1); }));
  ASSERT_TRUE(Press("frmGuildFoundation.Option2"));
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::ClanFoundAlignment(q, 2); }));
  ASSERT_TRUE(Press("frmGuildFoundation.imgSiguiente"));
  EXPECT_FALSE(windows.IsLoaded("frmGuildFoundation"));
  ASSERT_TRUE(windows.IsVisible("frmGuildDetails"));

  // Limits: the description keeps 520 characters, a codex line 100.
  ASSERT_TRUE(driver.Set("frmGuildDetails.txtDesc", std::string(521, 'd')));
  ASSERT_TRUE(driver.Set("frmGuildDetails.txtCodex1(0)", std::string(600, 'x')));
  driver.Frame();
  EXPECT_EQ(Text("frmGuildDetails.txtDesc").size(), 520u);
  EXPECT_EQ(Text("frmGuildDetails.txtCodex1(0)"), std::string(100, 'x'));
  ASSERT_TRUE(driver.Set("frmGuildDetails.txtDesc", "Somos\nlobos"));
  for (int i = 1; i <= 2; ++i) ASSERT_TRUE(driver.Set("frmGuildDetails.txtCodex1(" + std::to_string(i) + ")", "c"));
  ASSERT_TRUE(Press("frmGuildDetails.imgConfirmar"));
  EXPECT_EQ(windows.MessageBoxText(), "Debes definir al menos cuatro mandamientos.");
  driver.AnswerMessageBox("OK");
  EXPECT_TRUE(Sent().empty());
  ASSERT_TRUE(driver.Set("frmGuildDetails.txtCodex1(0)", "a"));
  ASSERT_TRUE(driver.Set("frmGuildDetails.txtCodex1(5)", "f"));
  ASSERT_TRUE(Press("frmGuildDetails.imgConfirmar"));
  const std::vector<std::string> lines = {"a", "c", "c", "", "", "f", "", ""};
  EXPECT_EQ(Sent(), Expect([&](clsByteQueue& q) {
              msg::ClanFoundDetails(q, "Somos\xBAlobos", "Lobos", "lobos.example", msg::JoinClanCodex(lines));
            }));
  EXPECT_FALSE(user.ClanFounding);
  EXPECT_FALSE(windows.IsLoaded("frmGuildDetails"));

  // Opened by GuildFoundationShow the same confirm rewrites the codex.
  Message(ServerMessage::GuildFoundationShow, {});
  ASSERT_TRUE(driver.Set("frmGuildFoundation.txtClanName", "Lobos"));
  ASSERT_TRUE(Press("frmGuildFoundation.Option1"));
  ASSERT_TRUE(Press("frmGuildFoundation.imgSiguiente"));
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(driver.Set("frmGuildDetails.txtCodex1(" + std::to_string(i) + ")", "r"));
  Sent();
  ASSERT_TRUE(Press("frmGuildDetails.imgConfirmar"));
  const std::vector<std::string> four = {"r", "r", "r", "r", "", "", "", ""};
  EXPECT_EQ(Sent(), Expect([&](clsByteQueue& q) { msg::ClanCodex(q, "", msg::JoinClanCodex(four)); }));
}

// An empty address sends nothing; either way the window closes.
TEST_F(ClanWindowTest, WebPageSendsOnlyWhenFilledAndClosesEitherWay) {
  for (const char* url : {"", "lobos.example"}) {
    LeaderPanel();
    ASSERT_TRUE(Press("frmGuildLeader.imgEditarURL"));
    ASSERT_TRUE(windows.IsVisible("frmGuildURL"));
    ASSERT_TRUE(driver.Set("frmGuildURL.txtUrl", url));
    Sent();
    ASSERT_TRUE(Press("frmGuildURL.imgAceptar"));
    EXPECT_FALSE(windows.IsLoaded("frmGuildURL"));
    EXPECT_EQ(Sent(), *url ? Expect([&](clsByteQueue& q) { msg::ClanWebsite(q, url); }) : Bytes{}) << url;
  }
}

// The applicant list holds "Caro" twice to show that rejection drops only one of the two.
TEST_F(ClanWindowTest, CharacterSheetViewsAdmitExpelAndRejectionRemovesOnlyTheFirstApplicantOfThatName) {
  // The member view: only expel.
  LeaderPanel(Nul({"Caro", "Dani", "Caro"}));
  user.CharSheetKind = CharSheetView::Member;
  CharSheet("Beto", 0);
  ASSERT_TRUE(windows.IsVisible("frmCharInfo"));
  EXPECT_EQ(Text("frmCharInfo.status"), " Criminal");
  EXPECT_EQ(Text("frmCharInfo.ejercito"), "Armada Real");
  EXPECT_EQ(Text("frmCharInfo.Genero"), "Mujer");
  for (const char* b : {"imgAceptar", "imgRechazar", "imgPeticion"})
    EXPECT_FALSE(Visible(std::string("frmCharInfo.") + b)) << b;
  Sent();
  // Expelling sends the expel and then asks for the leader panel again, and closes both the sheet
  // and the leader window.
  ASSERT_TRUE(Press("frmCharInfo.imgEchar"));
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) {
              msg::ClanExpel(q, "Beto");
              msg::AskClanPanel(q);
            }));
  EXPECT_FALSE(windows.IsLoaded("frmCharInfo"));
  EXPECT_FALSE(windows.IsLoaded("frmGuildLeader"));

  // The applicant view: accept, reject, application; no expel.
  LeaderPanel(Nul({"Caro", "Dani", "Caro"}));
  user.CharSheetKind = CharSheetView::Applicant;
  CharSheet("Caro");
  EXPECT_EQ(Text("frmCharInfo.status"), " Ciudadano");
  EXPECT_FALSE(Visible("frmCharInfo.imgEchar"));
  ASSERT_TRUE(Press("frmCharInfo.imgPeticion"));
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::ClanApplicantInfo(q, "Caro"); }));
  // The application text arrives with \xBA and is shown with a line break.
  Message(ServerMessage::GuildApplicationShow, {F::String("Quiero\xBA" "entrar")});
  ASSERT_TRUE(windows.IsVisible("frmUserRequest"));
  EXPECT_EQ(Text("frmUserRequest.Text1"), "Quiero\nentrar");
  ASSERT_TRUE(Press("frmUserRequest.Command1"));
  EXPECT_FALSE(windows.IsLoaded("frmUserRequest"));

  ASSERT_TRUE(Press("frmCharInfo.imgRechazar"));
  ASSERT_TRUE(windows.IsVisible("frmCommet"));
  ASSERT_TRUE(Press("frmCommet.imgEnviar"));
  EXPECT_EQ(windows.MessageBoxText(), "Debes indicar el motivo por el cual rechazas la membres\xED" "a de Caro");
  driver.AnswerMessageBox("OK");
  // The rejection reason turns commas and line breaks into spaces, unlike the application's ";"
  // and \xBA.
  ASSERT_TRUE(driver.Set("frmCommet.Text1", "no,gracias\nadios"));
  ASSERT_TRUE(Press("frmCommet.imgEnviar"));
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::ClanRejectApplicant(q, "Caro", "no gracias adios"); }));
  EXPECT_FALSE(windows.IsLoaded("frmCommet"));
  EXPECT_FALSE(windows.IsLoaded("frmCharInfo"));
  // Of {"Caro", "Dani", "Caro"}, only the first "Caro" goes, leaving {"Dani", "Caro"}.
  EXPECT_EQ(Rows("frmGuildLeader.solicitudes"), (std::vector<std::string>{"Dani", "Caro"}));

  CharSheet("Dani");
  // Admitting, like expelling, is followed by a new request for the leader panel.
  ASSERT_TRUE(Press("frmCharInfo.imgAceptar"));
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) {
              msg::ClanAdmit(q, "Dani");
              msg::AskClanPanel(q);
            }));
}

// Peace and alliance offers share one window; each row of the table gives that kind's writers for
// the offer's text, acceptance and rejection. With no clan chosen, accepting sends nothing. Image2
// asks for the text, Image3 accepts, Image4 rejects, and either answer closes the window.
TEST_F(ClanWindowTest, OffersWindowAnswersByItsKindAndNeedsAChoice) {
  const struct {
    ServerMessage id;
    void (*text)(clsByteQueue&, msg::Text);
    void (*accept)(clsByteQueue&, msg::Text);
    void (*reject)(clsByteQueue&, msg::Text);
  } kinds[] = {
      {ServerMessage::PeaceOffers, msg::ClanPeaceText, msg::ClanPeaceAccept, msg::ClanPeaceReject},
      {ServerMessage::AllianceOffers, msg::ClanAllianceText, msg::ClanAllianceAccept, msg::ClanAllianceReject},
  };
  for (const auto& k : kinds) {
    for (int answer = 0; answer < 2; ++answer) {
      Message(k.id, {F::String(Nul({"Osos", "Gatos"}))});
      ASSERT_TRUE(windows.IsVisible("frmPeaceProp"));
      Sent();
      ASSERT_TRUE(Press("frmPeaceProp.Image3"));
      EXPECT_TRUE(Sent().empty());
      ASSERT_TRUE(driver.Select("frmPeaceProp.lista", 1));
      ASSERT_TRUE(Press("frmPeaceProp.Image2"));
      EXPECT_EQ(Sent(), Expect([&](clsByteQueue& q) { k.text(q, "Gatos"); }));
      ASSERT_TRUE(Press(answer == 0 ? "frmPeaceProp.Image3" : "frmPeaceProp.Image4"));
      EXPECT_EQ(Sent(), Expect([&](clsByteQueue& q) { (answer == 0 ? k.accept : k.reject)(q, "Gatos"); }));
      EXPECT_FALSE(windows.IsLoaded("frmPeaceProp"));
    }
  }
}

// Each clan at war or allied takes a line ending in a line break, so the list ends with one.
TEST_F(ClanWindowTest, NewsBoardListsWarsAndAllies) {
  Message(ServerMessage::GuildNewsBoard,
          {F::String("Guerra\xBA" "total"), F::String(Nul({"Osos", "Gatos"})), F::String("Lobos")});
  ASSERT_TRUE(windows.IsVisible("frmGuildNews"));
  EXPECT_EQ(Text("frmGuildNews.news"), "Guerra\ntotal");
  EXPECT_EQ(Text("frmGuildNews.txtClanesGuerra"), "Osos\nGatos\n");
  EXPECT_EQ(Text("frmGuildNews.txtClanesAliados"), "Lobos\n");
  ASSERT_TRUE(Press("frmGuildNews.imgAceptar"));
  EXPECT_FALSE(windows.IsLoaded("frmGuildNews"));
}

}  // namespace
}  // namespace qv::ui::main_test
