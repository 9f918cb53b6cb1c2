// The main window's controls by the game's own names, the gold the player
// drops through them, and the controls that act on a double click.
#include <gtest/gtest.h>

#include <functional>

#include "main_fixture.h"
#include "world/window_id.h"

namespace qv::ui::main_test {
namespace {

using MainWindowNames = MainWindowFixture;

// Counts non-overlapping occurrences by restarting the search after each match, so "aa" occurs
// twice in "aaaa".
int Count(const std::string& text, std::string_view what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

TEST_F(MainWindowNames, EveryNameTheGameGivesResolves) {
  user.Gold = 700;
  user.Strength = 18;
  user.Agility = 21;
  // Both the set and the current indicator arrays are set, so picSM(1) reads as on.
  user.StatusIndicatorsSet[1] = user.StatusIndicators[1] = true;  // the safety is on: picSM(1) says so
  driver.Frame();
  struct Row {
    const char* name;
    const char* text;  // nullptr: any
  } rows[] = {
      {"DropGold", nullptr},        {"lblDropGold", "Oro:"},  {"InvEqu", "\\Recursos\\Centroinventario.JPG"},
      {"lblMinimizar", nullptr},    {"Minimizar", nullptr},   {"picSM(1)", "Seguro activado."},
      {"GldLbl", "700"},            {"GldLbl(0)", "700"},     {"lblStrg", "18"},
      {"lblDext", "21"},            {"Coord", nullptr},       {"lblmapaname", nullptr},
      {"IconoSeg", nullptr},        {"IconosegD", nullptr},   {"Label4", "Inventario"},
      {"Label7", "Hechizos"},       {"picInv", nullptr},      {"ImageQUest", nullptr},
      {"Image2", nullptr},          {"lblFPS", nullptr},      {"Cerrar", nullptr},
  };
  // Every name must resolve to a control; text is compared only where a row gives one.
  for (const Row& row : rows) {
    const ControlInfo* info = driver.Find(kMainWindow, row.name);
    ASSERT_NE(info, nullptr) << row.name;
    if (row.text) {
      EXPECT_EQ(info->text, row.text) << row.name;
    }
  }
  // The clan's line shows while the chat line speaks to the clan.
  EXPECT_FALSE(driver.Drawn(kMainWindow, "SendCMSTXT"));
  // With a clan tag in the name, clicking CMSG and pressing Enter opens the chat line with the
  // clan box drawn as well.
  chars.At(kOwn).Name = "Eldran <Guardia>";
  ASSERT_TRUE(driver.Click(kMainWindow, "CMSG"));
  Key(vk::kEnter);
  ASSERT_TRUE(driver.Drawn(kMainWindow, "SendTxt"));
  EXPECT_TRUE(driver.Drawn(kMainWindow, "SendCMSTXT"));
  EXPECT_TRUE(keyboard.SendCMSTXT().visible);
  // Text set in the clan box shows in the main chat box too.
  ASSERT_TRUE(driver.Set("frmMain.SendCMSTXT", "hola clan"));
  EXPECT_EQ(Shown("SendTxt"), "hola clan");

  EXPECT_EQ(WindowIdFromName("frmCargando"), WindowId::frmCargando);
  // Only real window names map to an id.
  EXPECT_FALSE(WindowIdFromName("frmType")) << "a property of frmCharInfo, not a window";
}

TEST_F(MainWindowNames, TheCoinsAndTheirLabelDropGoldThroughTheAmountWindow) {
  user.Gold = 5000;
  for (const char* control : {"frmMain.DropGold", "frmMain.lblDropGold"}) {
    // Both controls act alike: each opens the amount window with the gold slot selected.
    ASSERT_TRUE(driver.Press(control)) << driver.LastError();
    driver.Frame();
    ASSERT_TRUE(windows.IsVisible("FrmCantidad")) << control;
    EXPECT_EQ(inventory.SelectedItem(), clsGrapchicalInventory::kGoldSlot);
    ASSERT_TRUE(driver.Set("FrmCantidad.Text1", "1500"));
    ASSERT_TRUE(driver.Press("FrmCantidad.Image1")) << driver.LastError();
    driver.Frame();
    EXPECT_FALSE(windows.IsVisible("FrmCantidad"));
    // The amount is sent as a drop from the gold slot, compared with bytes written by the same
    // message function.
    EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::DropItem(q, clsGrapchicalInventory::kGoldSlot, 1500); }))
        << control;
  }
  // Without gold, or while trading, there is nothing to drop.
  user.Gold = 0;
  // With no gold the amount window does not open.
  ASSERT_TRUE(driver.Press("frmMain.DropGold"));
  driver.Frame();
  EXPECT_FALSE(windows.IsVisible("FrmCantidad"));
}

TEST_F(MainWindowNames, ASingleClickHintsOnceAndADoubleClickActsWithoutASecondHint) {
  user.MapNumber = 1;
  user.PosX = 50, user.PosY = 50;
  struct Case {
    const char* control;
    const char* hint;
    std::function<bool()> acted;
  } cases[] = {
      // Without its picture the map window says so instead of opening.
      {"frmMain.Coord", "Presiona doble click para abrir el mapa del mundo.",
       [&] { return windows.MessageBoxText().find("frmMapa") != std::string::npos; }},
      {"frmMain.ImageQUest", "Presiona doble click para ver la informaci\xF3n de tus quests.",
       [&] { return Sent() == Expect([](clsByteQueue& q) { msg::QuestList(q); }); }},
      {"frmMain.Image2", "Presiona doble click para abrir el Ranking de Personajes.",
       [&] { return windows.IsVisible("FrmRanking"); }},
  };
  // Off the control and long enough for the next click to start afresh.
  const auto away = [&] {
    // Moving away and running forty frames lets the next press start a new click rather than
    // complete a double click.
    driver.MoveMouse(5, 590);
    driver.Frame(40);
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(driver.Press(c.control)) << c.control << ": " << driver.LastError();
    driver.Frame();
    // A single press only hints; nothing acts.
    EXPECT_EQ(Count(console.PlainText(), c.hint), 1) << c.control << " clicked once";
    EXPECT_FALSE(c.acted()) << c.control;
    away();
    ASSERT_TRUE(driver.DoubleClick(c.control)) << c.control << ": " << driver.LastError();
    driver.Frame();
    // A double click adds exactly one more hint and acts.
    EXPECT_EQ(Count(console.PlainText(), c.hint), 2) << c.control << " double-clicked: one more hint, no other";
    EXPECT_TRUE(c.acted()) << c.control << " loaded: " << ::testing::PrintToString(windows.LoadedWindows())  << " box " << windows.MessageBoxText();
    // Any open box is answered and every window but the main one unloaded, so the next case starts
    // from the same state.
    if (windows.MessageBoxOpen()) driver.AnswerMessageBox("OK");
    windows.UnloadAllExcept({kMainWindow});
    away();
  }
}

}  // namespace
}  // namespace qv::ui::main_test
