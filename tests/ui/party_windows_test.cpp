// The party, quest, trainer and duel windows through the headless driver on
// the main window's fixture: the server's messages open and fill them, the
// player's clicks and typing go through the controls by name, and what they
// send is compared with the message writers. The share and duel checks are
// tables.
#include <gtest/gtest.h>

#include "main_fixture.h"
#include "net/server_message_table.h"
#include "ui/party_rules.h"
#include "ui/party_windows.h"

namespace qv::ui::main_test {
namespace {

using F = ServerField;

// Each row gives the two five-box columns as typed and the ten bytes expected. The bytes alternate
// a box of e with the same row's box of g: row one sends 50,100 and then 50,0. Columns are sent
// even when they do not sum to 100 (110 and 90 in row two). 300 is clamped to 255, and "50abc", ""
// and "x" read as 50, 0 and 0.
TEST(PartyRules, SharesAreSentAsTheBoxesReadThemWhateverTheirSums) {
  using Column = std::array<std::string, 5>;
  struct Row {
    Column e, g;
    std::array<std::uint8_t, 10> bytes;
  } rows[] = {
      {{"50", "50", "0", "0", "0"}, {"100", "0", "0", "0", "0"}, {50, 100, 50, 0, 0, 0, 0, 0, 0, 0}},
      {{"60", "50", "0", "0", "0"}, {"90", "0", "0", "0", "0"}, {60, 90, 50, 0, 0, 0, 0, 0, 0, 0}},
      {{"50", "50", "0", "0", "0"}, {"300", "0", "0", "0", "0"}, {50, 255, 50, 0, 0, 0, 0, 0, 0, 0}},
      {{"50abc", "50", "", "x", "0"}, {"100", "0", "0", "0", "0"}, {50, 100, 50, 0, 0, 0, 0, 0, 0, 0}},
  };
  // The streamed first boxes name the row that failed.
  for (const Row& r : rows) EXPECT_EQ(PartySharesToSend(r.e, r.g), r.bytes) << r.e[0] << "/" << r.g[0];
  // Leading spaces are skipped and digits are read up to the first non-digit.
  EXPECT_EQ(LeadingNumber("  12abc"), 12);
  // A digit run too long for an int gives 2147483647, the largest 32-bit int, instead of wrapping.
  EXPECT_EQ(LeadingNumber("99999999999999"), 2147483647);
}

// Each refusal row breaks one rule, so the message returned is the first failed check. The limits
// are inclusive: 30000 and 50000000 pass, and one more is refused.
TEST(DuelRules, TheChallengeIsCheckedInOrderBeforeItIsSent) {
  struct Row {
    // The form's first two boxes come out swapped in the request: form {"30000", "50000000", "5",
    // ...} gives DuelRequest{50000000, 30000, 5, ...}.
    DuelForm form;
    // This holds either the request to send or the text of the refusal shown to the player.
    std::variant<DuelRequest, std::string> result;
  } rows[] = {
      {{"30000", "50000000", "5", false, "", "Leo"}, DuelRequest{50000000, 30000, 5, "Leo"}},
      {{"30001", "0", "0", false, "", "Leo"}, std::string("No puedes elegir m\xE1s de 30.000 MQP")},
      {{"0", "50000001", "0", false, "", "Leo"},
       std::string("No puedes elegir m\xE1s de 50.000.000 monedas de oro.")},
      {{"0", "0", "0", false, "", ""}, std::string("Debes elegir a tu/s enemigo/s")},
      {{"0", "0", "0", false, "", "Leo-Eva"},
       std::string("Si lo que buscas es realizar un enfrentamiento 1vs1 no hace falta poner el '-'")},
      {{"0", "0", "0", true, "", "Leo-Eva"}, std::string("Selecciona a tu/s compa\xF1" "ero/s")},
      {{"0", "0", "0", true, "Ana-Bea-Cid", "Leo-Eva-Gus-Hal"}, std::string("El m\xE1ximo de luchas es de 3vs3")},
      {{"0", "0", "0", true, "Ana", "Leo"},
       std::string("Recuerda y ten encuenta que por cada compa\xF1" "ero que elijas, deber\xE1s poner un enemigo m\xE1s.")},
      {{"0", "7", "0", true, "Ana", "Leo-Eva"}, DuelRequest{7, 0, 0, "Leo-Eva-Ana"}},
      {{"0", "0", "0", true, "Ana-Bea", "Leo-Eva-Gus"}, DuelRequest{0, 0, 0, "Leo-Eva-Gus-Ana-Bea"}},
  };
  // Variant equality compares which alternative is held as well as its value.
  for (const Row& r : rows) EXPECT_EQ(CheckDuelChallenge(r.form), r.result) << r.form.opponents << " / " << r.form.companions;
}

class PartyWindowTest : public MainWindowFixture {
 protected:
  // Two frames pass after the bytes arrive, before the test reads any control.
  void Message(ServerMessage id, std::initializer_list<F> fields) {
    Receive(BuildServerMessage(id, fields));
    driver.Frame(2);
  }
  void Members() {
    // There are five rows of a name and two bytes, then four flags. Ana has 50/100 and Leo has
    // 50/0. Only the first flag is true.
    Message(ServerMessage::PartyMemberInfo,
            {F::String("Ana"), F::Byte(50), F::Byte(100), F::String("Leo"), F::Byte(50), F::Byte(0), F::String(""),
             F::Byte(0), F::Byte(0), F::String(""), F::Byte(0), F::Byte(0), F::String(""), F::Byte(0), F::Byte(0),
             F::Boolean(true), F::Boolean(false), F::Boolean(false), F::Boolean(false)});
  }
  // Types `answer` into the share box of the label and accepts it.
  void EditShare(const std::string& label, const std::string& answer) {
    // An ASSERT here returns only from this helper, and the calling test goes on after a failure.
    ASSERT_TRUE(driver.Press("frmParty." + label));
    ASSERT_TRUE(windows.MessageBoxOpen());
    ASSERT_TRUE(driver.Set("MsgBox.Text", answer));
    ASSERT_TRUE(driver.AnswerMessageBox("OK"));
  }
  // The address has the form window.control, with an index in brackets for control arrays.
  std::string Text(std::string_view address) { return driver.Text(address); }
};

TEST_F(PartyWindowTest, PartyShowsMembersAndBonusesAndSendsTheSharesTheLeaderTypes) {
  Members();
  ASSERT_TRUE(windows.IsVisible("frmParty"));
  // Index 1 is the second row of the member message, which holds Leo.
  EXPECT_EQ(Text("frmParty.lblUser(1)"), "Leo");
  EXPECT_EQ(Text("frmParty.lblOro(0)"), "100");
  // The first bonus flag is true and shows SI.JPG. The second is false and shows NO.JPG.
  EXPECT_EQ(Text("frmParty.imgBons(0)"), "\\Recursos\\Grupos\\SI.JPG");
  EXPECT_EQ(Text("frmParty.imgBons(1)"), "\\Recursos\\Grupos\\NO.JPG");

  EditShare("lblExp(0)", "70");
  // An empty text means no box was left open after the answer was accepted.
  EXPECT_EQ(windows.MessageBoxText(), "");
  EditShare("lblExp(1)", "30 puntos");
  // Only the leading number of "30 puntos" is kept.
  EXPECT_EQ(Text("frmParty.lblExp(1)"), "30");
  // This drains earlier output so the next Sent() holds only what the save writes.
  Sent();
  ASSERT_TRUE(driver.Press("frmParty.lblSavePorcentaje"));
  // The untouched boxes keep the member message's values: 100,0,0,0,0 in the second column.
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::PartyShare(q, {70, 30, 0, 0, 0}, {100, 0, 0, 0, 0}); }));
  // Text that is not a number reads as 0: the column no longer makes 100,
  // and the server is asked all the same; its refusal and the shares in
  // force put the window back as it was saved.
  EditShare("lblOro(0)", "todo");
  EXPECT_EQ(Text("frmParty.lblOro(0)"), "0");
  ASSERT_TRUE(driver.Press("frmParty.lblSavePorcentaje"));
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::PartyShare(q, {70, 30, 0, 0, 0}, {0, 0, 0, 0, 0}); }));
  Members();
  EXPECT_EQ(Text("frmParty.lblOro(0)"), "100");
  // 50 is Ana's first byte in the member message, so the typed 70 is gone as well.
  EXPECT_EQ(Text("frmParty.lblExp(0)"), "50");
}

TEST_F(PartyWindowTest, PartyRequestsEarningsAndLeaving) {
  Members();
  Sent();
  ASSERT_TRUE(driver.Press("frmParty.imgSolicitudes"));
  // Requests list the people asking to join.
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::PartyCommand(q, 2); }));
  // Ten name slots are sent. Empty names are left out of the list, so row 1 is Gus, not the empty
  // second slot.
  Message(ServerMessage::PartyRequests, {F::String("Eva"), F::String(""), F::String("Gus"), F::String(""),
                                         F::String(""), F::String(""), F::String(""), F::String(""), F::String(""),
                                         F::String("")});
  ASSERT_TRUE(driver.Press("frmParty.imgAceptar"));
  // Accept with no row selected writes no message at all.
  EXPECT_TRUE(Sent().empty()) << "nothing chosen, nothing sent";
  ASSERT_TRUE(driver.Select("frmParty.lstRequest", 1));
  ASSERT_TRUE(driver.Press("frmParty.imgRechazar"));
  // Rejecting sends reply kind 2 with the selected name and closes the window.
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::PartyReply(q, 2, "Gus"); }));
  EXPECT_FALSE(windows.IsVisible("frmParty"));

  Members();
  ASSERT_TRUE(driver.Press("frmParty.imgReward"));
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::PartyCommand(q, 3); }));
  // The earnings message carries two longs that fill the two labels as plain numbers.
  Message(ServerMessage::PartyEarnings, {F::Long(1500), F::Long(20)});
  EXPECT_EQ(Text("frmParty.lblExpObtenida"), "1500");
  EXPECT_EQ(Text("frmParty.lblOroObtenido"), "20");
  ASSERT_TRUE(driver.Press("frmParty.imgVolverObtenido"));
  // Leaving sends command 4 and closes the window.
  ASSERT_TRUE(driver.Press("frmParty.imgAbandonate"));
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::PartyCommand(q, 4); }));
  EXPECT_FALSE(windows.IsVisible("frmParty"));

  // "X" forgets the rows and sends nothing.
  Members();
  ASSERT_TRUE(driver.Press("frmParty.Label1"));
  EXPECT_TRUE(Sent().empty());
  // "<Vacio>" marks an emptied member row.
  EXPECT_EQ(user.PartyMembers[0].Name, "<Vacio>");
}

TEST_F(PartyWindowTest, QuestBookShowsTheChosenQuestAndAsksBeforeAbandoning) {
  // With zero quests the window opens without asking for any details.
  Message(ServerMessage::QuestBook, {F::Byte(0)});
  ASSERT_TRUE(windows.IsVisible("frmQuests"));
  EXPECT_TRUE(Sent().empty());
  ASSERT_TRUE(driver.Press("frmQuests.CmdOptions(0)"));
  EXPECT_EQ(windows.MessageBoxText(), "\xA1No tienes ninguna misi\xF3n!");
  ASSERT_TRUE(driver.AnswerMessageBox("OK"));

  // Quest names arrive joined by '-'. On opening, the details of quest 1 are asked for at once,
  // because numbering starts at 1.
  Message(ServerMessage::QuestBook, {F::Byte(2), F::String("Babosas-Manzanas")});
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::QuestDetails(q, 1); }));
  ASSERT_TRUE(driver.Press("frmQuests.CmdOptions(0)"));
  EXPECT_EQ(windows.MessageBoxText(), "\xA1Primero debes seleccionar una misi\xF3n!");
  ASSERT_TRUE(driver.AnswerMessageBox("OK"));
  // The list row is zero-based and the quest number is one-based, so row 1 asks for quest 2.
  ASSERT_TRUE(driver.Select("frmQuests.lstQuests", 1));
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::QuestDetails(q, 2); }));
  // The first byte is 1, so the sheet fills the book already open. Compare the 0 in the next test,
  // which opens the offer window.
  Message(ServerMessage::QuestSheet, {F::Byte(1), F::String("Manzanas"), F::String("Trae tres."), F::Byte(1),
                                      F::Byte(0), F::Byte(1), F::Integer(3), F::String("Manzana roja"), F::Long(50),
                                      F::Long(100), F::Byte(0)});
  // The 3 and "Manzana roja" in the sheet make up this line of the info text.
  EXPECT_NE(Text("frmQuests.txtInfo").find("*) Conseguir 3 Manzana roja."), std::string::npos);
  ASSERT_TRUE(driver.Press("frmQuests.CmdOptions(0)"));
  EXPECT_EQ(windows.MessageBoxText(), "\xBF" "Est\xE1s seguro que deseas abandonar la misi\xF3n?");
  // "No" closes the box without sending anything.
  ASSERT_TRUE(driver.AnswerMessageBox("No"));
  EXPECT_TRUE(Sent().empty());
  ASSERT_TRUE(driver.Press("frmQuests.CmdOptions(0)"));
  ASSERT_TRUE(driver.AnswerMessageBox("Yes"));
  // The abandon message carries the selected quest number, 2.
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::QuestAbandon(q, 2); }));
  ASSERT_TRUE(driver.Press("frmQuests.CmdOptions(1)"));
  EXPECT_FALSE(windows.IsVisible("frmQuests"));
}

TEST_F(PartyWindowTest, QuestOfferAcceptsAndTrainerAppendsAndSummons) {
  // A first byte of 0 makes the sheet an offer, shown in its own window.
  Message(ServerMessage::QuestSheet, {F::Byte(0), F::String("Babosas"), F::String("Mata dos."), F::Byte(1),
                                      F::Byte(1), F::Integer(2), F::String("Babosa"), F::Byte(0), F::Long(80),
                                      F::Long(150), F::Byte(0)});
  ASSERT_TRUE(windows.IsVisible("frmQuestInfo"));
  // The accented character is a single byte here, so the 15 characters span exactly "Misi\xF3n:
  // Babosas".
  EXPECT_EQ(Text("frmQuestInfo.txtInfo").substr(0, 15), "Misi\xF3n: Babosas");
  ASSERT_TRUE(driver.Press("frmQuestInfo.CmdAceptar"));
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::QuestAccept(q); }));
  EXPECT_FALSE(windows.IsVisible("frmQuestInfo"));

  // The explicit length keeps the embedded NUL that separates the names; a plain C string would
  // stop at "Lobo".
  const std::string list("Lobo\0Oso", 8);
  Message(ServerMessage::TrainerCreatures, {F::String(list)});
  // A second list arriving while the window is open is appended, giving four rows.
  Message(ServerMessage::TrainerCreatures, {F::String(list)});
  ASSERT_TRUE(windows.IsVisible("frmEntrenador"));
  EXPECT_EQ(driver.Find("frmEntrenador.lstCriaturas")->rows, (std::vector<std::string>{"Lobo", "Oso", "Lobo", "Oso"}));
  ASSERT_TRUE(driver.Select("frmEntrenador.lstCriaturas", 3));
  ASSERT_TRUE(driver.Press("frmEntrenador.Command1"));
  // Row 3 is zero-based and the pick is one-based, so it sends 4.
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::TrainerPick(q, 4); }));
  EXPECT_FALSE(windows.IsVisible("frmEntrenador"));
  // Opened again, the list starts afresh; nothing chosen sends 0.
  Message(ServerMessage::TrainerCreatures, {F::String("Lobo")});
  EXPECT_EQ(driver.Find("frmEntrenador.lstCriaturas")->rows, (std::vector<std::string>{"Lobo"}));
  ASSERT_TRUE(driver.Press("frmEntrenador.Command1"));
  // With no row selected the pick sends 0.
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::TrainerPick(q, 0); }));
}

TEST_F(PartyWindowTest, DuelWindowRefusesWithItsBoxAndSendsAWellFormedChallenge) {
  // The names arrive joined by '-', and the second one is shown in capitals.
  Message(ServerMessage::SendRetos, {F::String("ana-leo-eva")});
  ASSERT_TRUE(windows.IsVisible("FrmDuelos"));
  EXPECT_EQ(Text("FrmDuelos.lblSegundo"), "LEO");
  ASSERT_TRUE(driver.Press("FrmDuelos.imgSendSolicitud"));
  EXPECT_EQ(windows.MessageBoxText(), "Debes elegir a tu/s enemigo/s");
  ASSERT_TRUE(driver.AnswerMessageBox("OK"));
  ASSERT_TRUE(driver.Press("FrmDuelos.Image1"));
  // This button only shows a hint box and sends nothing.
  EXPECT_EQ(windows.MessageBoxText(), "Elije el nombre del lider del clan al que quieras enfrentar.");
  ASSERT_TRUE(driver.AnswerMessageBox("OK"));
  EXPECT_TRUE(Sent().empty());
  ASSERT_TRUE(driver.Set("FrmDuelos.txtEnemy", "Leo"));
  ASSERT_TRUE(driver.Set("FrmDuelos.txtOro", "250"));
  ASSERT_TRUE(driver.Press("FrmDuelos.imgSendSolicitud"));
  // Gold comes first in the message, in the same order as DuelRequest in the rule table.
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::DuelChallenge(q, 250, 0, 0, "Leo"); }));
  EXPECT_FALSE(windows.IsVisible("FrmDuelos"));
}

}  // namespace
}  // namespace qv::ui::main_test
