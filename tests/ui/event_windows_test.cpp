// The event panel and the bet windows: their lists, the checks before they
// send as tables, and the windows driven by control names.
#include <gtest/gtest.h>

#include "main_fixture.h"
#include "net/server_message_table.h"
#include "ui/event_rules.h"
#include "ui/event_windows.h"

namespace qv::ui::main_test {
namespace {

using F = ServerField;

// Every combo chosen: modality 3, places "2", levels "1" and "47", team "1",
// fees "0", start and cancel as the panel loads them (1 and 8 minutes).
EventForm AllChosen() {
  // Every combo starts at its own initial choice. Modality and quotas start at -1, which counts as
  // unchosen, so they must be set here or CheckEventForm refuses the form.
  EventForm f;
  for (int c = 0; c < kEventComboCount; ++c) f.chosen[c] = EventComboInitial(static_cast<EventCombo>(c));
  f.chosen[kModality] = 2;
  f.chosen[kQuotas] = 0;
  return f;
}

// The combos' fixed entries and which entry each selects when the panel loads.
TEST(EventRules, TheCombosHoldTheirEntriesAndLoadWithTheirChoices) {
  EXPECT_EQ(EventComboEntries(kModality).front(), "Castle Mode");
  EXPECT_EQ(EventComboEntries(kQuotas).size(), 63u);
  EXPECT_EQ(EventComboEntries(kGoldFee),
            (std::vector<std::string>{"0", "25000", "50000", "100000", "200000", "300000", "400000", "500000", "600000",
                                      "700000", "800000", "900000", "1000000"}));
  EXPECT_EQ(EventComboEntries(kMqpFee),
            (std::vector<std::string>{"0", "1", "2", "5", "10", "15", "20", "25", "30", "35", "40", "45", "50"}));
  // The initial value is an index into the combo's entries, so indexing with it yields the text
  // the panel shows on load.
  EXPECT_EQ(EventComboEntries(kLevelMax)[static_cast<std::size_t>(EventComboInitial(kLevelMax))], "47");
  EXPECT_EQ(EventComboEntries(kCancelTime)[static_cast<std::size_t>(EventComboInitial(kCancelTime))], "8");
  EXPECT_EQ(EventComboInitial(kModality), -1);
  EXPECT_EQ(EventComboInitial(kQuotas), -1);
}

TEST(EventRules, CreatingNamesTheFirstComboLeftEmptyOrSendsTheSettings) {
  struct Row {
    EventCombo emptied;
    const char* message;
  } rows[] = {
      {kModality, "Seleccione la modalidad del evento"},
      {kQuotas, "Seleccione la cantidad de cupos que tendra"},
      {kLevelMin, "Seleccione el nivel minimo que requerir\xE1 el evento"},
      {kLevelMax, "Seleccione el nivel m\xE1ximo que requerir\xE1 el evento"},
      {kGoldFee, "Seleccione la inscripci\xF3n por ORO"},
      {kMqpFee, "Seleccione la inscripci\xF3n por MQP"},
      {kStartTime, "Seleccione el tiempo que tardar\xE1 en iniciar las incripciones"},
      {kCancelTime, "Seleccione el tiempo que tendr\xE1 para cancelarse el evento si no se completan cupos"},
  };
  // Each row empties one combo from an otherwise complete form, so the refusal text can only come
  // from that combo's check.
  for (const Row& r : rows) {
    EventForm f = AllChosen();
    f.chosen[r.emptied] = -1;
    const auto refused = CheckEventForm(f);
    ASSERT_TRUE(std::holds_alternative<std::string>(refused)) << r.message;
    EXPECT_EQ(std::get<std::string>(refused), r.message);
  }
  // A complete form converts to settings. Modality index 2 goes out as 3, and the minute entries
  // go out as seconds, so 1 becomes 60 and 8 becomes 480.
  const auto sent = CheckEventForm(AllChosen());
  ASSERT_TRUE(std::holds_alternative<msg::TournamentSettings>(sent));
  const auto& s = std::get<msg::TournamentSettings>(sent);
  EXPECT_EQ(s.modality, 3);
  EXPECT_EQ(s.places, 2);
  EXPECT_EQ(s.maximum_level, 47);
  EXPECT_EQ(s.seconds_to_start, 60);
  EXPECT_EQ(s.seconds_to_cancel, 480);
  // AllChosen leaves the prize unset, so both prize choices come out as -1 and the prize object
  // and amount as 0.
  EXPECT_EQ(s.mqp_prize_choice, -1);
  EXPECT_EQ(s.gold_prize_choice, -1);
  EXPECT_EQ(s.prize_object, 0);
  EXPECT_EQ(s.prize_amount, 0);
  EXPECT_EQ(s.classes, (std::array<msg::Byte, 11>{}));
  EventForm prize = AllChosen();
  // The prize text is split at '-', so "12-3" gives object 12 and amount 3.
  prize.prize_object = "12-3";
  // A ticked class or faction box becomes byte 1 at the same index of the sent arrays.
  prize.classes[0] = prize.factions[3] = true;
  const auto prize_sent = CheckEventForm(prize);
  const auto& p = std::get<msg::TournamentSettings>(prize_sent);
  EXPECT_EQ(p.prize_object, 12);
  EXPECT_EQ(p.prize_amount, 3);
  EXPECT_EQ(p.classes[0], 1);
  EXPECT_EQ(p.factions[3], 1);
}

TEST(EventRules, BetsAndTheirCreation) {
  using BetResult = std::variant<BetChoice, std::string>;
  // The first argument is the chosen option; -1 means nothing is chosen, and that is refused
  // before the amounts are looked at.
  EXPECT_EQ(CheckBet(-1, "5", "0"), BetResult(std::string("Selecciona a quien quieres realizarle la apuesta")));
  // "0" and an empty text both count as no stake.
  EXPECT_EQ(CheckBet(1, "0", "0"), BetResult(std::string("Debes elegir que apostar")));
  EXPECT_EQ(CheckBet(1, "", ""), BetResult(std::string("Debes elegir que apostar")));
  // The second text lands in the last field of BetChoice and the third in the middle one: (1, "5",
  // "0") gives {1, 0, 5}.
  EXPECT_EQ(CheckBet(1, "5", "0"), BetResult(BetChoice{1, 0, 5}));
  EXPECT_EQ(CheckBet(0, "0", "300"), BetResult(BetChoice{0, 300, 0}));
  using Created = std::variant<BetCreation, std::string>;
  EXPECT_EQ(CheckBetCreation("", 0, 0, "a,b"), Created(std::string("No puedes dejar la descripci\xF3n vacia")));
  EXPECT_EQ(CheckBetCreation("Final", -1, 0, "a,b"),
            Created(std::string("Selecciona un tiempo para que terminen las apuestas")));
  EXPECT_EQ(CheckBetCreation("Final", 1, -1, "a,b"),
            Created(std::string("Selecciona la cantidad de usuarios m\xE1ximos que pueden apostar")));
  // The two combo indexes become values: time index 2 gives 25 and amount index 9 gives 100. The
  // option list comes first and the description second.
  EXPECT_EQ(CheckBetCreation("Final", 2, 9, "a,b"), Created(BetCreation{"a,b", "Final", 25, 100}));
}

// Drives the event and bet windows on the main window fixture.
class EventWindowTest : public MainWindowFixture {
 protected:
  void Message(ServerMessage id, std::initializer_list<F> fields) {
    // Two frames after the message let the windows take it in and draw the result.
    Receive(BuildServerMessage(id, fields));
    driver.Frame(2);
  }
};

TEST_F(EventWindowTest, ThePanelListsRunningEventsAndCreatesOne) {
  windows.Show("frmPanelTorneo");
  driver.Frame(2);
  // With nothing chosen, creating stops at the modality check and opens a message box.
  ASSERT_TRUE(driver.Press("frmPanelTorneo.cmbCrear"));
  EXPECT_EQ(windows.MessageBoxText(), "Seleccione la modalidad del evento");
  ASSERT_TRUE(driver.AnswerMessageBox("OK"));
  ASSERT_TRUE(driver.Select("frmPanelTorneo.cmbModality", 2));
  ASSERT_TRUE(driver.Select("frmPanelTorneo.cmbQuotas", 0));
  // Drains what was sent so far, so the next comparison sees only the create message.
  Sent();
  ASSERT_TRUE(driver.Press("frmPanelTorneo.cmbCrear"));
  // Choosing modality 2 and quotas 0 leaves every other combo at its load choice, which is exactly
  // the AllChosen form.
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::TournamentCreate(q, std::get<msg::TournamentSettings>(CheckEventForm(AllChosen()))); }));

  ASSERT_TRUE(driver.Press("frmPanelTorneo.Command1"));
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::TournamentRunningList(q); }));
  // The leading byte 1 selects the running-events list. Each of the five bytes after it fills one
  // row: 3 shows as "DeathMatch" and 0 as "Vacio".
  Message(ServerMessage::TournamentPanel, {F::Byte(1), F::Byte(0), F::Byte(3), F::Byte(0), F::Byte(0), F::Byte(0)});
  EXPECT_EQ(driver.Find("frmPanelTorneo.cmbModalityCurso")->rows,
            (std::vector<std::string>{"Vacio", "DeathMatch", "Vacio", "Vacio", "Vacio"}));
  // An empty slot can't be inspected, so it shows a box and no close label.
  ASSERT_TRUE(driver.Select("frmPanelTorneo.cmbModalityCurso", 0));
  EXPECT_EQ(windows.MessageBoxText(), "No se puede ver la informaci\xF3n del evento que seleccionaste.");
  ASSERT_TRUE(driver.AnswerMessageBox("OK"));
  EXPECT_FALSE(driver.Drawn("frmPanelTorneo", "lblClose"));
  ASSERT_TRUE(driver.Select("frmPanelTorneo.cmbModalityCurso", 1));
  // The chosen row goes out as its index plus one, so row 1 asks about event 2.
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::TournamentModeInfo(q, 2); }));
  // Kind 2 carries one event's details. The bytes 3 and 8 become the "3/8" count, and the
  // '-'-separated names are listed in upper case.
  Message(ServerMessage::TournamentPanel, {F::Byte(2), F::Byte(3), F::Byte(8), F::Byte(10), F::Byte(40),
                                           F::Long(5000), F::Long(7), F::String("ana-leo-eva")});
  EXPECT_EQ(driver.Text("frmPanelTorneo.lblQuotasCurso"), "Inscriptos/Cupos: 3/8");
  EXPECT_EQ(driver.Find("frmPanelTorneo.lstUsers")->rows, (std::vector<std::string>{"ANA", "LEO", "EVA"}));
  ASSERT_TRUE(driver.Press("frmPanelTorneo.lblClose"));
  // Close names the same event number the info request used.
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::TournamentClose(q, 2); }));

  // The invasion page sends only with every box filled.
  ASSERT_TRUE(driver.Press("frmPanelTorneo.cmdInvasiones"));
  ASSERT_TRUE(driver.Set("frmPanelTorneo.txtName", "Orcos"));
  ASSERT_TRUE(driver.Set("frmPanelTorneo.txtDesc", "Vienen del norte"));
  ASSERT_TRUE(driver.Set("frmPanelTorneo.txtInvasion", "2"));
  ASSERT_TRUE(driver.Press("frmPanelTorneo.Command2"));
  // With the map box still empty, the invasion button sends nothing.
  EXPECT_TRUE(Sent().empty());
  ASSERT_TRUE(driver.Set("frmPanelTorneo.txtMap", "14"));
  ASSERT_TRUE(driver.Press("frmPanelTorneo.Command2"));
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::TournamentGMAction(q, "Orcos", "Vienen del norte", 2, 14); }));
}

TEST_F(EventWindowTest, BetWindowsAppendTheirOptionsAndSendWhatIsChosen) {
  // Kind 2 opens the bet window with the comma-separated options as its list.
  Message(ServerMessage::PacketGambleSv, {F::Byte(2), F::String("Rojo,Azul")});
  ASSERT_TRUE(windows.IsVisible("FrmApuestas"));
  ASSERT_TRUE(driver.Press("FrmApuestas.Command1"));
  // Betting with no option chosen is refused through CheckBet's message.
  EXPECT_EQ(windows.MessageBoxText(), "Selecciona a quien quieres realizarle la apuesta");
  ASSERT_TRUE(driver.AnswerMessageBox("OK"));
  ASSERT_TRUE(driver.Select("FrmApuestas.lstApuestas", 1));
  ASSERT_TRUE(driver.Set("FrmApuestas.txtMqp", "5"));
  Sent();
  ASSERT_TRUE(driver.Press("FrmApuestas.Command1"));
  // Option row 1 with 5 in the MQP box and nothing in gold goes out as (1, 0, 5).
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::BetPlace(q, 1, 0, 5); }));
  // The bet window stays open after a bet is placed.
  EXPECT_TRUE(windows.IsVisible("FrmApuestas"));

  windows.Show("FrmApuestasGM");
  driver.Frame(2);
  ASSERT_TRUE(driver.Set("FrmApuestasGM.txtDesc", "Final"));
  // With only the description filled, creation stops at the time combo.
  ASSERT_TRUE(driver.Press("FrmApuestasGM.Command2"));
  EXPECT_EQ(windows.MessageBoxText(), "Selecciona un tiempo para que terminen las apuestas");
  ASSERT_TRUE(driver.AnswerMessageBox("OK"));
  ASSERT_TRUE(driver.Select("FrmApuestasGM.cmbTime", 1));
  ASSERT_TRUE(driver.Select("FrmApuestasGM.cmbAmount", 0));
  ASSERT_TRUE(driver.Set("FrmApuestasGM.txtApuestas", "Rojo,Azul"));
  ASSERT_TRUE(driver.Press("FrmApuestasGM.Command2"));
  // Time index 1 goes out as 15 and amount index 0 as 10.
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::BetCreate(q, "Rojo,Azul", "Final", 15, 10); }));
  // Kind 0 lists the '-'-separated users as sent, without the upper-casing the tournament panel
  // applies. Kind 1 carries two longs, shown as the MQP and gold totals.
  Message(ServerMessage::PacketGambleSv, {F::Byte(0), F::String("ana-leo")});
  Message(ServerMessage::PacketGambleSv, {F::Byte(1), F::Long(5), F::Long(300)});
  EXPECT_EQ(driver.Find("FrmApuestasGM.lstUsers")->rows, (std::vector<std::string>{"ana", "leo"}));
  EXPECT_EQ(driver.Text("FrmApuestasGM.lblMqp"), "Mqp: 5");
  EXPECT_EQ(driver.Text("FrmApuestasGM.lblGld"), "Oro: 300");
  // Resolving needs the winning option typed in; with an empty box it only shows a message.
  ASSERT_TRUE(driver.Press("FrmApuestasGM.Command4"));
  EXPECT_EQ(windows.MessageBoxText(), "Elije el nombre de la apuesta ganadora");
  ASSERT_TRUE(driver.AnswerMessageBox("OK"));
  ASSERT_TRUE(driver.Set("FrmApuestasGM.txtApuesta", "Rojo"));
  ASSERT_TRUE(driver.Press("FrmApuestasGM.Command4"));
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::BetResolve(q, "Rojo"); }));
}

}  // namespace
}  // namespace qv::ui::main_test
