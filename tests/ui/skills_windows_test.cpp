// The skills window and the ranking windows on the main window's fixture:
// the placing of free points as a table of clicks, the opening that waits
// for the server's figures, accept and cancel, and the ranking menu and
// table through the dispatcher.
#include <gtest/gtest.h>

#include "main_fixture.h"
#include "net/client_requests.h"
#include "net/server_message_table.h"
#include "ui/skills_windows.h"

namespace qv::ui::main_test {
namespace {

using F = ServerField;

// One plus raises a skill by one up to 100 and spends a free point. One minus only takes back
// points placed since loading. Skills 0 and 23 fall outside 1..kSkillCount and do nothing.
TEST(SkillPlacingRules, PlusAndMinusKeepWithinTheFreePointsAndTheOpeningValues) {
  // Skill 4 at 98 and skill 6 at 5 when the window loads, with 3 free points.
  struct Click {
    char button;  // '+' or '-'
    int skill;
    bool acts;
    int shown, remaining;
  };
  struct Case {
    const char* what;
    std::vector<Click> clicks;
  } cases[] = {
      {"three pluses at 98 give 99 and 100; the third does nothing",
       {{'+', 4, true, 99, 2}, {'+', 4, true, 100, 1}, {'+', 4, false, 100, 1}}},
      {"minus with nothing placed does nothing", {{'-', 6, false, 5, 3}}},
      {"minus takes back only what was placed", {{'+', 6, true, 6, 2}, {'-', 6, true, 5, 3}, {'-', 6, false, 5, 3}}},
      {"minus on a skill with nothing placed, while another has points",
       {{'+', 6, true, 6, 2}, {'-', 4, false, 98, 2}}},
      {"no plus once the points are spent",
       {{'+', 6, true, 6, 2}, {'+', 6, true, 7, 1}, {'+', 6, true, 8, 0}, {'+', 1, false, 0, 0}}},
      {"skills out of range", {{'+', 0, false, 0, 3}, {'+', 23, false, 0, 3}}},
  };
  // Each case starts from a fresh user and a fresh placing, so clicks do not carry over between
  // cases.
  for (const Case& c : cases) {
    SkillsAndAttributes user;
    user.FreeSkillPoints = 3;
    user.SkillValue[4] = 98;
    user.SkillValue[6] = 5;
    SkillPlacing p(user);
    for (const Click& k : c.clicks) {
      SCOPED_TRACE(std::string(c.what) + ": " + k.button + std::to_string(k.skill));
      EXPECT_EQ(k.button == '+' ? p.Plus(k.skill) : p.Minus(k.skill), k.acts);
      // shown is indexed by skill number, so it is read only for skills in range.
      if (k.skill >= 1 && k.skill <= kSkillCount) {
        EXPECT_EQ(p.shown[static_cast<std::size_t>(k.skill)], k.shown);
      }
      EXPECT_EQ(p.remaining, k.remaining);
    }
  }
}

TEST(SkillPlacingRules, LockedSkillsByClass) {
  struct Row {
    int class_number;
    std::vector<int> locked;
  } rows[] = {{3, {1, 5}}, {5, {1, 5}}, {9, {1, 5}}, {10, {1, 5}}, {11, {1, 5, 11}}, {1, {11, 18}}, {7, {11, 18}},
              {2, {}},     {4, {}},     {6, {}},     {8, {}}};
  // Every skill of each listed class is checked, so only the listed skills may be locked. Classes
  // not in the table are not checked.
  for (const Row& r : rows)
    for (int skill = 1; skill <= kSkillCount; ++skill) {
      const bool expected = std::find(r.locked.begin(), r.locked.end(), skill) != r.locked.end();
      EXPECT_EQ(SkillLockedForClass(r.class_number, skill), expected) << "class " << r.class_number << " skill " << skill;
    }
}

class SkillsWindowTest : public MainWindowFixture {
 protected:
  void Message(ServerMessage id, std::vector<F> fields) {
    Receive(BuildServerMessage(id, fields));
    driver.Frame(2);
  }
  // The server's answer to the skills request: class, then values 1..22.
  void SkillValues(int class_number, std::array<int, kSkillCount> values) {
    // The class byte comes first, then each value followed by a 0 byte: 1 + 2*22 fields.
    std::vector<F> fields{F::Byte(class_number)};
    for (int v : values) {
      fields.push_back(F::Byte(v));
      fields.push_back(F::Byte(0));
    }
    Message(ServerMessage::SkillValues, fields);
  }
  // Presses the statistics button and answers as the server does.
  void OpenWith(int class_number, std::array<int, kSkillCount> values) {
    // The press asks only for skill values. The first answer sends the four requests. The window
    // shows only once the attributes, reputation, kill counts and the second skill values are all
    // in.
    ASSERT_TRUE(driver.Press("frmMain.imgEstadisticas"));
    driver.Frame();
    EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::AskSkillValues(q); }));
    EXPECT_FALSE(windows.IsVisible("frmSkills3")) << "not before the figures are in";
    SkillValues(class_number, values);
    EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) {
                msg::AskAttributes(q);
                msg::AskSkillValues(q);
                msg::AskReputation(q);
                msg::AskKillCounts(q);
              }));
    Message(ServerMessage::UserAttributes, {F::Byte(18), F::Byte(17), F::Byte(16), F::Byte(15), F::Byte(14)});
    Message(ServerMessage::ReputationPoints,
            {F::Long(1), F::Long(2), F::Long(3), F::Long(4), F::Long(5), F::Long(6), F::Long(-1)});
    EXPECT_FALSE(windows.IsVisible("frmSkills3")) << "the kill counts and skills are still out";
    // The first two kill counts show swapped: the 7 shows as citizens and the 8 as criminals.
    Message(ServerMessage::KillCounts,
            {F::Long(7), F::Long(8), F::Long(9), F::Integer(10), F::Byte(class_number), F::Long(11)});
    SkillValues(class_number, values);
    ASSERT_TRUE(windows.IsVisible("frmSkills3"));
  }
  std::string Text(std::string_view address) { return driver.Text(address); }
};

TEST_F(SkillsWindowTest, OpensWithTheServersFiguresAndSendsThePointsPlaced) {
  user.FreeSkillPoints = 5;
  user.Level = 3;
  user.Experience = 120;
  user.ExpToNext = 900;
  std::array<int, kSkillCount> values{};
  // values[n-1] holds skill n.
  values[1] = 40;  // skill 2
  OpenWith(3, values);
  EXPECT_EQ(Text("frmSkills3.lbldatos"), "Nivel: 3 Experiencia: 120/900");
  EXPECT_EQ(Text("frmSkills3.Atri(1)"), "18");
  EXPECT_EQ(Text("frmSkills3.Atri(5)"), "14");
  EXPECT_EQ(Text("frmSkills3.Label4(1)"), "1");
  EXPECT_EQ(Text("frmSkills3.Label4(3)"), "Burgues: 3");
  EXPECT_EQ(Text("frmSkills3.Label4(7)"), "Status: CRIMINAL");
  EXPECT_EQ(Text("frmSkills3.Label6(0)"), "8") << "criminals killed";
  EXPECT_EQ(Text("frmSkills3.Label6(1)"), "7") << "citizens killed";
  EXPECT_EQ(Text("frmSkills3.Label6(3)"), "10");
  EXPECT_EQ(Text("frmSkills3.Label6(4)"), "Guerrero");
  EXPECT_EQ(Text("frmSkills3.Label6(5)"), "11");
  EXPECT_EQ(Text("frmSkills3.text1(2)"), "40");
  EXPECT_EQ(Text("frmSkills3.puntos"), "5");
  // A warrior's magic and meditation are shut.
  EXPECT_FALSE(driver.Find("frmSkills3.imgMas1")->enabled);
  EXPECT_FALSE(driver.Find("frmSkills3.imgMenos5")->enabled);
  EXPECT_TRUE(driver.Find("frmSkills3.ImgMas22")->enabled);

  // Two pluses and one minus on skill 2 and one plus on skill 22 leave +1 on each, and 5-2 = 3
  // points.
  ASSERT_TRUE(driver.Press("frmSkills3.imgMas2"));
  ASSERT_TRUE(driver.Press("frmSkills3.imgMas2"));
  ASSERT_TRUE(driver.Press("frmSkills3.ImgMas22"));
  ASSERT_TRUE(driver.Press("frmSkills3.imgMenos2"));
  EXPECT_EQ(Text("frmSkills3.text1(2)"), "41");
  EXPECT_EQ(Text("frmSkills3.text1(22)"), "1");
  EXPECT_EQ(Text("frmSkills3.puntos"), "3");
  ASSERT_TRUE(driver.Press("frmSkills3.imgAceptar"));
  // The message array is zero-based: index 1 is skill 2 and index 21 is skill 22.
  std::array<std::uint8_t, 22> points{};
  points[1] = 1;
  points[21] = 1;
  EXPECT_EQ(Sent(), Expect([&](clsByteQueue& q) { msg::AssignSkills(q, points); }));
  EXPECT_EQ(user.FreeSkillPoints, 3);
  // The user's SkillValue is indexed by skill number, so skill 2 is at index 2.
  EXPECT_EQ(user.SkillValue[2], 41);
  EXPECT_FALSE(windows.IsLoaded("frmSkills3"));
}

TEST_F(SkillsWindowTest, CancelForgetsThePlacedPointsAndAcceptWithNoChangeSendsZeros) {
  user.FreeSkillPoints = 2;
  OpenWith(2, {});
  ASSERT_TRUE(driver.Press("frmSkills3.imgMas3"));
  EXPECT_EQ(Text("frmSkills3.puntos"), "1");
  ASSERT_TRUE(driver.Press("frmSkills3.imgCancelar"));
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(user.FreeSkillPoints, 2);
  EXPECT_FALSE(windows.IsLoaded("frmSkills3"));
  OpenWith(2, {});
  // Skill 3 was raised to 1 before cancel, but a new load shows 0.
  EXPECT_EQ(Text("frmSkills3.text1(3)"), "0") << "a new load starts from the stored values";
  EXPECT_EQ(Text("frmSkills3.puntos"), "2");
  ASSERT_TRUE(driver.Press("frmSkills3.imgAceptar"));
  // Accept with nothing placed still sends twenty-two zeros.
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::AssignSkills(q, {}); }));
}

TEST_F(SkillsWindowTest, AServerThatNeverAnswersLeavesAConsoleLineAndNoWindow) {
  ASSERT_TRUE(driver.Press("frmMain.imgEstadisticas"));
  driver.Frame();
  // One millisecond past the wait limit, the request is given up.
  clock.Advance(kSkillsWaitMs + 1);
  driver.Frame(2);
  EXPECT_EQ(console.Lines().back().Text(), "El servidor no envi\xF3 tus estad\xEDsticas. Intenta de nuevo.");
  // A late answer opens nothing.
  SkillValues(3, {});
  EXPECT_FALSE(windows.IsVisible("frmSkills3"));
}

TEST_F(SkillsWindowTest, TheRankingMenuAsksAndTheTableShowsTenPlaces) {
  ASSERT_TRUE(driver.DoubleClick("frmMain.Image2"));
  driver.Frame(2);
  ASSERT_TRUE(windows.IsVisible("FrmRanking"));
  Sent();
  ASSERT_TRUE(driver.Press("FrmRanking.ImgNivel"));
  // The button also stores the picture the table window will show.
  EXPECT_EQ(Sent(), Expect([](clsByteQueue& q) { msg::RankingRequest(q, 3); }));
  EXPECT_EQ(user.RankingPicture, "\\Recursos\\CiudadanosMatados.jpg");
  // The "--" leaves the fourth name empty, and it shows as "<Vacante>" with its value 6 dropped.
  // Each other place shows as "name : value".
  Message(ServerMessage::RankingTable, {F::String("Ana-Bruno-Carla--Eva-F-G-H-I-J"), F::String("9-8-7-6-5-4-3-2-1-0")});
  ASSERT_TRUE(windows.IsVisible("FrmRanking2"));
  EXPECT_EQ(Text("FrmRanking2.Label1(0)"), "Ana : 9");
  EXPECT_EQ(Text("FrmRanking2.Label1(3)"), "<Vacante>");
  EXPECT_EQ(Text("FrmRanking2.Label1(9)"), "J : 0");
  EXPECT_EQ(driver.Find("FrmRanking2.picRanking")->text, "\\Recursos\\CiudadanosMatados.jpg");
  ASSERT_TRUE(driver.Press("FrmRanking2.Image1"));
  EXPECT_FALSE(windows.IsLoaded("FrmRanking2"));
}

TEST_F(SkillsWindowTest, ARankingTableWithTooFewItemsIsDroppedWholeAndTheNextMessageStillRuns) {
  struct Case {
    const char* names;
    const char* values;
  } cases[] = {{"A-B-C-D-E-F-G-H-I", "1-2-3-4-5-6-7-8-9-10"}, {"A-B-C-D-E-F-G-H-I-J", "1-2"}, {"", ""}};
  for (const Case& c : cases) {
    user.RankingNames[0] = "antes";
    auto bytes = BuildServerMessage(ServerMessage::RankingTable, std::vector<F>{F::String(c.names), F::String(c.values)});
    const auto gold = BuildServerMessage(ServerMessage::SetGold, std::vector<F>{F::Long(77)});
    // Gold is appended to the same bytes to show that the reader goes on past the dropped table.
    bytes.insert(bytes.end(), gold.begin(), gold.end());
    Receive(bytes);
    driver.Frame();
    EXPECT_EQ(user.RankingNames[0], "antes") << c.names << " / " << c.values;
    EXPECT_FALSE(windows.IsVisible("FrmRanking2"));
    EXPECT_EQ(user.Gold, 77);
    // All bytes were consumed, including the dropped table's.
    EXPECT_EQ(incoming.Length(), 0);
    // Gold is reset so the next case has to set it again.
    user.Gold = 0;
  }
  // More than ten: the first ten count; a value that is not a number is 0.
  Message(ServerMessage::RankingTable, {F::String("A-B-C-D-E-F-G-H-I-J-K"), F::String("x-2-3-4-5-6-7-8-9-10-11")});
  // "x" reads as 0, and "K" with its value 11 is ignored.
  EXPECT_EQ(Text("FrmRanking2.Label1(0)"), "A : 0");
  EXPECT_EQ(Text("FrmRanking2.Label1(9)"), "J : 10");
}

}  // namespace
}  // namespace qv::ui::main_test
