// The market, travel, map, profile and notice windows through the headless
// driver on the main window's fixture: the server's messages open and fill
// them, the player's clicks go through the controls by name, and what they
// send is compared with the message writers. Texts and rules are tables.
#include <gtest/gtest.h>

#include "main_fixture.h"
#include "base/text_encoding.h"
#include "net/server_message_table.h"
#include "ui/game_lists.h"
#include "ui/market_texts.h"
#include "ui/market_windows.h"

namespace qv::ui::main_test {
namespace {

using F = ServerField;
using std::string_literals::operator""s;

// Each row pairs a produced text with the expected one. MarketPriceText groups thousands with dots
// and shows 0 as empty; MarketPriceLabel gives the exchange text when both flags are set and the
// ungrouped amounts otherwise; an achievement number past the table gives an empty text.
TEST(MarketTexts, OffersPricesAndLabels) {
  struct Row {
    std::string got, want;
  } rows[] = {
      {OfferMadeText({"cuentab", "PEPE-LUIS"}), "A cuenta cuentab ofreciste a pjs PEPE-LUIS+ Mqp + Oro"},
      {OfferMadeText({"cuentab", ""}), "A cuenta cuentabsolo das mqp+oro que pide la publicaci\xF3n"},
      {OfferReceivedText({"cuentac", "ANA"}), "La cuenta cuentac te ofrece pjs ANA+ Mqp + Oro"},
      {OfferReceivedText({"cuentac", ""}), "La cuenta cuentac te ofrece comprarlo solo por Mqp+Oro publicado."},
      {MarketPriceText(0), ""},
      {MarketPriceText(999), "999"},
      {MarketPriceText(1000), "1.000"},
      {MarketPriceText(1234567), "1.234.567"},
      {MarketPriceLabel({}), ""},
      {MarketPriceLabel({true, true, 5, 6}), "X CAMBIO"},
      {MarketPriceLabel({true, false, 5000, 30}), "ORO: 5000, MQP: 30"},
      {PublishedRow(""), "(Vacio)"},
      {PublishedRow("Ana"), "Ana"},
      {std::string(TravelDestinations[3].price), "15.000"},
      {std::string(TravelDestinations[2].price), "15.000"},
      {std::string(TravelDestinations[4].name), "Fortaleza del Rey Pretoriano"},
      {AchievementText(2), "FUNDADOR\nLogro otorgado por haber fundado un clan.\n"},
      {AchievementText(0),
       "REGISTRADO\nLogro otorgado como agradecimiento por jugar QuorvaneKV\nRecompensa: 10.000 monedas de oro"},
      {AchievementText(1).substr(0, 13), "NIVEL M\xC1XIMO\n"},
      {AchievementText(24), ""},
  };
  for (const Row& r : rows) EXPECT_EQ(r.got, r.want);
}

// PublishRefusal checks in a fixed order: the character count first, even when prices and title
// are also wrong, then gold, then Mqp, then a title of at least eight characters. No refusal means
// the publication may go, compared here as an empty string.
TEST(MarketTexts, PublishRefusalsInTheirOrder) {
  const std::string_view none = "", pick = "Tienes que seleccionar al menos 1 personaje",
                         gold = "El valor de las Monedas de Oro debe ser positivo o cero.",
                         coins = "El valor de las monedas Mqp debe ser positivo o cero.",
                         title = "El t\xEDtulo debe contener 8 car\xE1" "cteres como m\xEDnimo. Ten en cuenta que es una "
                                 "linea por publicaci\xF3n.";
  struct Row {
    std::size_t characters;
    std::int64_t gold, coins;
    const char* title;
    std::string_view refusal;
  } rows[] = {
      {1, 0, 0, "12345678", none},  {1, 0, 0, "1234567", title}, {0, -1, -1, "", pick},
      {2, -1, -1, "", gold},        {2, 0, -1, "", coins},       {2, 10, 5, "Vendo pj", none},
  };
  for (const Row& r : rows) {
    const auto got = PublishRefusal(r.characters, r.gold, r.coins, r.title);
    EXPECT_EQ(got.value_or(""), r.refusal) << r.characters << " " << r.gold << " " << r.coins << " " << r.title;
  }
  struct Typed {
    const char* text;
    std::int64_t value;
  } typed[] = {{"0", 0}, {"", 0}, {"-5", -5}, {"12abc", 12}, {"abc", 0}, {" 7", 7}, {"99999999999", 9999999999}};
  // TypedPrice reads the leading digits after blanks and a sign, stops at the first other
  // character and gives 0 when there are none; eleven nines come back as ten.
  for (const Typed& t : typed) EXPECT_EQ(TypedPrice(t.text), t.value) << t.text;
}

// The account gets three characters, one named 0, which the market's lists leave out, and a spell
// table where only entry 3 has a name, reached through game.spells for the character sheet.
class MarketWindowTest : public MainWindowFixture {
 protected:
  MarketWindowTest() {
    user.AccountCharacters[1].Name = "Eldran";
    user.AccountCharacters[2].Name = "0";
    user.AccountCharacters[3].Name = "Mora";
    spells.resize(5);
    spells[3].name = "Dardo m\xE1gico";
    game.spells = &spells;
  }
  // Builds a server message from typed fields, feeds it through the fixture and runs two frames
  // before the test reads any control.
  void Message(ServerMessage id, std::vector<F> fields) {
    Receive(BuildServerMessage(id, fields));
    driver.Frame(2);
  }
  void OpenMarket() {
    // The s suffix keeps the embedded NULs: the publications split on them into Ana-Vendo, an
    // empty one and Beto; the made offers are cuentab with PEPE, and the received ones cuentac
    // with no characters and cuentad with LUIS.
    Message(ServerMessage::MarketLists,
            {F::String("Ana-Vendo\0\0Beto"s), F::String("cuentab|PEPE"), F::String("cuentac|\0cuentad|LUIS"s)});
  }
  // A missing control fails the test but still returns a shared empty ControlInfo, so the caller
  // reads its rows without a null check.
  const ControlInfo& Control(std::string_view address) {
    const ControlInfo* c = driver.Find(address);
    EXPECT_NE(c, nullptr) << address;
    static const ControlInfo none;
    return c ? *c : none;
  }
  std::string Box() { return windows.MessageBoxText(); }
  // Answers the open box with OK and runs a frame so that any next box or window change is in
  // place.
  void CloseBox() {
    driver.AnswerMessageBox("OK");
    driver.Frame();
  }
  std::vector<SpellTexts> spells;
};

TEST_F(MarketWindowTest, MarketListsTheAccountAndPublishesAfterItsChecks) {
  OpenMarket();
  ASSERT_TRUE(windows.IsVisible("FrmPjsMkv"));
  EXPECT_EQ(Control("FrmPjsMkv.lstMercado").rows, (std::vector<std::string>{"Ana-Vendo", "(Vacio)", "Beto"}));
  EXPECT_EQ(Control("FrmPjsMkv.lstPjs").rows, (std::vector<std::string>{"Eldran", "Mora"}));
  EXPECT_EQ(driver.Text("FrmPjsMkv.txtGld"), "0");

  // Double clicks append in click order, Mora from row 1 and then Eldran from row 0, so the copy
  // list does not follow the account's order.
  ASSERT_TRUE(driver.DoubleClick("FrmPjsMkv.lstPjs#1"));
  ASSERT_TRUE(driver.DoubleClick("FrmPjsMkv.lstPjs#0"));
  EXPECT_EQ(Control("FrmPjsMkv.lstCopyPjs").rows, (std::vector<std::string>{"Mora", "Eldran"}));
  // The same character again, whatever its case: refused with a box.
  ASSERT_TRUE(driver.DoubleClick("FrmPjsMkv.lstPjs#1"));
  EXPECT_EQ(Box(), "El personaje ya est\xE1 agregado");
  CloseBox();
  EXPECT_EQ(Control("FrmPjsMkv.lstCopyPjs").rows.size(), 2u);

  // Six title characters fall short of eight, so the refusal comes as a box and nothing is sent;
  // the Sent before drains what opening the market queued.
  ASSERT_TRUE(driver.Set("FrmPjsMkv.txtTittle", "Vendo2"));
  Sent();
  ASSERT_TRUE(driver.Press("FrmPjsMkv.ImgAddMkv"));
  EXPECT_NE(Box().find("8 car"), std::string::npos);
  CloseBox();
  EXPECT_TRUE(Sent().empty());

  // Removing one by double click; then exactly eight characters go.
  ASSERT_TRUE(driver.DoubleClick("FrmPjsMkv.lstCopyPjs#1"));
  ASSERT_TRUE(driver.DoubleClick("FrmPjsMkv.lstPjs#0"));
  ASSERT_TRUE(driver.Set("FrmPjsMkv.txtTittle", "Vendo pj"));
  ASSERT_TRUE(driver.Set("FrmPjsMkv.txtGld", "150000"));
  ASSERT_TRUE(driver.Press("FrmPjsMkv.ImgAddMkv"));
  EXPECT_EQ(Box(), "");
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::MarketPublish(q, 150000, 0, "Mora-Eldran", "Vendo pj"); }));
  EXPECT_FALSE(windows.IsLoaded("FrmPjsMkv"));
}

// Gold keeps its default of 0 and passes, so the negative Mqp is the first check to fail.
TEST_F(MarketWindowTest, PublishRefusesANegativePrice) {
  OpenMarket();
  ASSERT_TRUE(driver.DoubleClick("FrmPjsMkv.lstPjs#0"));
  ASSERT_TRUE(driver.Set("FrmPjsMkv.txtTittle", "Titulo largo"));
  ASSERT_TRUE(driver.Set("FrmPjsMkv.txtMqp", "-3"));
  Sent();
  ASSERT_TRUE(driver.Press("FrmPjsMkv.ImgAddMkv"));
  EXPECT_EQ(Box(), "El valor de las monedas Mqp debe ser positivo o cero.");
  EXPECT_TRUE(Sent().empty());
}

// Row 1 is the empty publication and is refused; row 2 goes out as publication 3, one past its
// index, and the market window unloads.
TEST_F(MarketWindowTest, InformationNeedsAPublicationThatIsNotEmpty) {
  OpenMarket();
  Sent();
  ASSERT_TRUE(driver.Press("FrmPjsMkv.ImgInfo"));
  EXPECT_EQ(Box(), "Selecciona una publicaci\xF3n previamente. Tambi\xE9n podes utilizar Doble Click.");
  CloseBox();
  ASSERT_TRUE(driver.Select("FrmPjsMkv.lstMercado", 1));
  ASSERT_TRUE(driver.Press("FrmPjsMkv.ImgInfo"));
  EXPECT_EQ(Box(), "Selecciona una publicaci\xF3n que no est\xE9 vac\xED" "a");
  CloseBox();
  EXPECT_TRUE(Sent().empty());
  ASSERT_TRUE(driver.Select("FrmPjsMkv.lstMercado", 2));
  ASSERT_TRUE(driver.Press("FrmPjsMkv.ImgInfo"));
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::MarketCharInfo(q, 3); }));
  EXPECT_FALSE(windows.IsLoaded("FrmPjsMkv"));

  // The answer: the publication with its "##,##" prices.
  Message(ServerMessage::MarketAccountInfo,
          {F::String("Vendo dos guerreros"), F::String("BETO-CARLA"), F::Long(1500000), F::Long(0), F::Byte(0)});
  // The 1500000 gold shows grouped and the 0 Mqp as empty; the characters split on the dash, and
  // lstAccount lists the own account without the character named 0.
  ASSERT_TRUE(windows.IsVisible("FrmInfoMkv"));
  EXPECT_EQ(driver.Text("FrmInfoMkv.lblTitle"), "Vendo dos guerreros");
  EXPECT_EQ(driver.Text("FrmInfoMkv.lblGld"), "1.500.000");
  EXPECT_EQ(driver.Text("FrmInfoMkv.lblMqp"), "");
  EXPECT_EQ(Control("FrmInfoMkv.lstPjs").rows, (std::vector<std::string>{"BETO", "CARLA"}));
  EXPECT_EQ(Control("FrmInfoMkv.lstAccount").rows, (std::vector<std::string>{"Eldran", "Mora"}));

  // Confirming with nothing offered sends an empty list.
  ASSERT_TRUE(driver.Press("FrmInfoMkv.imgConfirm"));
  // The confirmation carries publication 3 from the earlier information request.
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::MarketConfirm(q, 3, ""); }));
  EXPECT_FALSE(windows.IsLoaded("FrmInfoMkv"));
}

TEST_F(MarketWindowTest, PublicationOffersCharactersAndShowsACharacterSheet) {
  // The chosen publication is set on the user, and the sheet request and the confirmation later
  // carry it as 1.
  user.MarketChosenPublication = 1;
  Message(ServerMessage::MarketAccountInfo,
          {F::String("Vendo"), F::String("Beto"), F::Long(5), F::Long(7), F::Byte(0)});
  ASSERT_TRUE(driver.DoubleClick("FrmInfoMkv.lstAccount#1"));
  ASSERT_TRUE(driver.DoubleClick("FrmInfoMkv.lstAccount#0"));
  // Half a second later, so the UI sees a new double click and not a triple.
  driver.Frame(30);
  // Eldran is already offered, so the repeated double click is refused with the same box as in the
  // market.
  ASSERT_TRUE(driver.DoubleClick("FrmInfoMkv.lstAccount#0"));
  EXPECT_EQ(Box(), "El personaje ya est\xE1 agregado");
  CloseBox();
  Sent();
  // A double click on a character for sale asks for its sheet by its name and the publication.
  ASSERT_TRUE(driver.DoubleClick("FrmInfoMkv.lstPjs#0"));
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::MarketCharSheet(q, "Beto", 1); }));

  // The leading fields come back as level 45, the CRIMINAL status and the NO and SI labels checked
  // below.
  std::vector<F> sheet = {F::Byte(45), F::Byte(1), F::Byte(1), F::Byte(7), F::Integer(320), F::Integer(90),
                          F::Long(1234), F::Long(2), F::Long(3), F::Boolean(true), F::Boolean(true), F::Byte(0),
                          F::Byte(1)};
  // Of the 65 inventory triples only the first is filled: object 10 with amount 4, shown as
  // Manzana with 4.
  for (int i = 0; i < 65; ++i) {
    sheet.push_back(F::Integer(i == 0 ? 10 : 0));
    sheet.push_back(F::Integer(i == 0 ? 4 : 0));
    sheet.push_back(F::Integer(i == 0 ? 3 : 0));
  }
  // 22 skill values with the first at 55, then 35 spell numbers where 4 picks spells[3], so they
  // count from 1 and 0 shows (Vacio), then five attribute bytes of 18.
  for (int i = 0; i < 22; ++i) sheet.push_back(F::Byte(i == 0 ? 55 : 0));
  for (int i = 0; i < 35; ++i) sheet.push_back(F::Byte(i == 0 ? 4 : 0));
  for (int i = 0; i < 5; ++i) sheet.push_back(F::Byte(18));
  Message(ServerMessage::MarketCharacterSheet, sheet);
  ASSERT_TRUE(windows.IsVisible("FrmInfoMkvPjs"));
  EXPECT_EQ(driver.Text("FrmInfoMkvPjs.lblName"), "BETO");
  EXPECT_EQ(driver.Text("FrmInfoMkvPjs.lblLvl"), "45");
  EXPECT_EQ(driver.Text("FrmInfoMkvPjs.lblStatus"), "CRIMINAL");
  EXPECT_EQ(driver.Text("FrmInfoMkvPjs.lblUserOro"), "NO");
  EXPECT_EQ(driver.Text("FrmInfoMkvPjs.lblUserPremium"), "SI");
  EXPECT_EQ(driver.Text("FrmInfoMkvPjs.lblAT(5)"), "18");
  const ControlInfo& skills = Control("FrmInfoMkvPjs.lstSkill");
  ASSERT_EQ(skills.rows.size(), 22u);
  EXPECT_EQ(skills.rows[0], std::string(SkillName(1)) + ": 55");
  const ControlInfo& spell_list = Control("FrmInfoMkvPjs.lstSpell");
  ASSERT_EQ(spell_list.rows.size(), 35u);
  EXPECT_EQ(spell_list.rows[0], "Dardo m\xE1gico");
  EXPECT_EQ(spell_list.rows[1], "(Vacio)");
  const ControlInfo& inv = Control("FrmInfoMkvPjs.picInv");
  ASSERT_FALSE(inv.slots.empty());
  EXPECT_EQ(inv.slots[0].name, "Manzana");
  EXPECT_EQ(inv.slots[0].amount, 4);

  // Back to the publication, whose offered characters are still there.
  ASSERT_TRUE(driver.Press("FrmInfoMkvPjs.Image1"));
  EXPECT_FALSE(windows.IsLoaded("FrmInfoMkvPjs"));
  ASSERT_TRUE(windows.IsVisible("FrmInfoMkv"));
  EXPECT_EQ(Control("FrmInfoMkv.lstCopyAccount").rows, (std::vector<std::string>{"Mora", "Eldran"}));
  ASSERT_TRUE(driver.Press("FrmInfoMkv.imgConfirm"));
  // The confirmation joins the kept characters with a dash and carries publication 1.
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::MarketConfirm(q, 1, "Mora-Eldran"); }));
}

TEST_F(MarketWindowTest, OffersAcceptAfterThePinAndGoBackToTheMarket) {
  OpenMarket();
  // Opening the offers replaces the market; each row comes from OfferMadeText or OfferReceivedText
  // for one name|characters entry.
  ASSERT_TRUE(driver.Press("FrmPjsMkv.imgOffer"));
  ASSERT_TRUE(windows.IsVisible("FrmOfferMkv"));
  EXPECT_FALSE(windows.IsLoaded("FrmPjsMkv"));
  EXPECT_EQ(Control("FrmOfferMkv.lstOfferSend").rows,
            (std::vector<std::string>{"A cuenta cuentab ofreciste a pjs PEPE+ Mqp + Oro"}));
  EXPECT_EQ(Control("FrmOfferMkv.lstOfferReceive").rows,
            (std::vector<std::string>{"La cuenta cuentac te ofrece comprarlo solo por Mqp+Oro publicado.",
                                      "La cuenta cuentad te ofrece pjs LUIS+ Mqp + Oro"}));
  Sent();
  // With no offer selected, accepting opens no box and sends nothing.
  ASSERT_TRUE(driver.Press("FrmOfferMkv.imgAccept"));
  EXPECT_FALSE(windows.MessageBoxOpen());

  ASSERT_TRUE(driver.Select("FrmOfferMkv.lstOfferReceive", 1));
  ASSERT_TRUE(driver.Press("FrmOfferMkv.imgAccept"));
  // Accepting asks for the PIN in a box; confirming it empty brings a second box, and a typed 4321
  // goes out with the selected row 1.
  EXPECT_EQ(Box(), "Escribe la clave PIN de la cuenta para confirmar.");
  CloseBox();
  EXPECT_EQ(Box(), "No puede estar vac\xEDo");
  CloseBox();
  ASSERT_TRUE(driver.Press("FrmOfferMkv.imgAccept"));
  ASSERT_TRUE(driver.Set("MsgBox.Text", "4321"));
  CloseBox();
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::MarketAcceptOffer(q, "4321", 1); }));

  // Leaving the offers asks the server for the market lists again.
  ASSERT_TRUE(driver.Press("FrmOfferMkv.ImgUnload"));
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::MarketListRequest(q); }));
  EXPECT_FALSE(windows.IsLoaded("FrmOfferMkv"));
}

TEST_F(MarketWindowTest, PriceFillsTheMarketLabel) {
  Message(ServerMessage::MarketPrice, {F::Boolean(false), F::Long(5000), F::Long(30)});
  ASSERT_TRUE(windows.IsVisible("FrmPjsMkv"));
  EXPECT_EQ(driver.Text("FrmPjsMkv.lblValor"), "ORO: 5000, MQP: 30");
  // An exchange price carries only its flag, and the label switches to X CAMBIO.
  Message(ServerMessage::MarketPrice, {F::Boolean(true)});
  EXPECT_EQ(driver.Text("FrmPjsMkv.lblValor"), "X CAMBIO");
}

TEST_F(MarketWindowTest, TravelShowsThePriceAndSendsTheChosenDestination) {
  Message(ServerMessage::TravelWindowOpen, {});
  ASSERT_TRUE(windows.IsVisible("FrmViajes"));
  ASSERT_EQ(Control("FrmViajes.lstDestinos").rows.size(), 5u);
  // Without a destination the price is blank and Image3 neither sends nor closes.
  EXPECT_EQ(driver.Text("FrmViajes.LblPrecio"), "");
  Sent();
  ASSERT_TRUE(driver.Press("FrmViajes.Image3"));
  EXPECT_TRUE(Sent().empty());
  EXPECT_TRUE(windows.IsVisible("FrmViajes"));
  // Each row shows its fixed price; the travel message carries the selected row, 1, and the window
  // unloads. Image4 later closes it with nothing chosen.
  ASSERT_TRUE(driver.Select("FrmViajes.lstDestinos", 3));
  EXPECT_EQ(driver.Text("FrmViajes.LblPrecio"), "15.000");
  ASSERT_TRUE(driver.Select("FrmViajes.lstDestinos", 1));
  EXPECT_EQ(driver.Text("FrmViajes.LblPrecio"), "7.000");
  ASSERT_TRUE(driver.Press("FrmViajes.Image3"));
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::Travel(q, 1); }));
  EXPECT_FALSE(windows.IsLoaded("FrmViajes"));
  Message(ServerMessage::TravelWindowOpen, {});
  ASSERT_TRUE(driver.Press("FrmViajes.Image4"));
  EXPECT_FALSE(windows.IsLoaded("FrmViajes"));
}

TEST_F(MarketWindowTest, ProfileCoversWhatIsNotEarnedAndTellsEachAchievement) {
  // The name field splits on its dash into name and clan, the clan shown in angle brackets; then
  // 24 achievement bytes, where 1 marks one earned, here 0 and 5.
  std::vector<F> f = {F::Byte(1), F::String("Eldran-Los Lobos"), F::Byte(1), F::Byte(1), F::Byte(40)};
  for (int i = 0; i < 24; ++i) f.push_back(F::Byte(i == 0 || i == 5 ? 1 : 0));
  Message(ServerMessage::ProfileSheet, f);
  ASSERT_TRUE(windows.IsVisible("frmPerfil"));
  EXPECT_EQ(driver.Text("frmPerfil.lblName"), "Eldran");
  EXPECT_EQ(driver.Text("frmPerfil.lblClan"), "<Los Lobos>");
  EXPECT_EQ(driver.Text("frmPerfil.lblClase"), Cp1252ToUpper(ClassName(1)));
  EXPECT_EQ(driver.Text("frmPerfil.lblElv"), "40");
  // The PicLogro cover is drawn only over unearned achievements, while ImgLogro can be hovered for
  // either kind.
  EXPECT_FALSE(driver.Drawn("frmPerfil", "PicLogro(0)"));
  EXPECT_FALSE(driver.Drawn("frmPerfil", "PicLogro(5)"));
  EXPECT_TRUE(driver.Drawn("frmPerfil", "PicLogro(2)"));
  EXPECT_TRUE(driver.Drawn("frmPerfil", "ImgLogro(2)"));

  // Hovering an achievement's cover or image writes its text into lblInfo after a frame, and
  // hovering any other control hides it.
  ASSERT_TRUE(driver.Hover("frmPerfil", "PicLogro(2)"));
  driver.Frame();
  EXPECT_EQ(driver.Text("frmPerfil.lblInfo"), AchievementText(2));
  ASSERT_TRUE(driver.Hover("frmPerfil", "ImgLogro(5)"));
  driver.Frame();
  EXPECT_EQ(driver.Text("frmPerfil.lblInfo"), AchievementText(5));
  ASSERT_TRUE(driver.Hover("frmPerfil", "lblName"));
  driver.Frame();
  EXPECT_FALSE(driver.Drawn("frmPerfil", "lblInfo"));

  // A profile without a clan shows no brackets.
  f[1] = F::String("Mora");
  // A name with no dash leaves the clan label empty instead of showing bare brackets.
  Message(ServerMessage::ProfileSheet, f);
  EXPECT_EQ(driver.Text("frmPerfil.lblClan"), "");
  ASSERT_TRUE(driver.Press("frmPerfil.Image1"));
  EXPECT_FALSE(windows.IsLoaded("frmPerfil"));
}

TEST_F(MarketWindowTest, NoticeShowsItsTextAndCloses) {
  Message(ServerMessage::NoticeWindow, {F::String("El castillo fue tomado.")});
  ASSERT_TRUE(windows.IsVisible("frmMensaje"));
  EXPECT_EQ(driver.Text("frmMensaje.msg"), "El castillo fue tomado.");
  ASSERT_TRUE(driver.Press("frmMensaje.Image1"));
  EXPECT_FALSE(windows.IsLoaded("frmMensaje"));
}

TEST_F(MarketWindowTest, WorldMapOpensFromTheCoordinatesAndWithoutItsPictureTellsTheErrorAndCloses) {
  // The map name turns into the coordinates under the pointer; a double
  // click there opens the map, whose picture this folder lacks.
  ASSERT_TRUE(driver.DoubleClick("frmMain.lblmapaname")) << driver.LastError();
  driver.Frame(2);
  // With the picture missing the map window never loads, and a box names the file it looked for.
  EXPECT_FALSE(windows.IsLoaded("frmMapa"));
  EXPECT_EQ(Box(), "No se encontr\xF3 el archivo \\RECURSOS\\frmMapa.bmp");
}

}  // namespace
}  // namespace qv::ui::main_test
