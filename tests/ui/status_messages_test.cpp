// Player-status messages through the real dispatcher: each is decoded into
// its effect on UserState, whole and split at every byte, and the status
// panel's labels and bars are read as the main window works them out from it.
#include <gtest/gtest.h>

#include "net/handlers_status.h"
#include "net/status_fixture.h"
#include "ui/status_panel.h"

namespace qv::status_test {
namespace {

// Tests how player-status messages are decoded through the real dispatcher into UserState, and
// checks the status-panel and follow-panel labels, bars and colours worked out from that state.
// The enum gives each message its leading id byte. Msg and Join build byte streams from these ids
// and their fields. Each Case holds a name, an optional setup, the bytes and a check, and RunCase
// feeds it into a fresh StatusWorld. Several cases end with Marker so that a wrong field length
// shows up as a missing console line. The label helpers build a new StatusLabels from the current
// UserState on every call, so nothing the panel shows is cached between messages.
enum : std::uint8_t {
  kSailingSwitch = 10, kMountSwitch = 11, kSetStamina = 26, kSetMana = 27, kSetHealth = 28, kSetGold = 29,
  kUpdateExp = 31, kStoreUserNumber = 38, kMovementPauseSwitch = 53, kMovementLockSwitch = 54,
  kUpdateUserStats = 56, kTargetRequest = 57, kInventorySlot = 58, kBankSlot = 59, kSpellSlot = 60,
  kRestingSwitch = 65, kBlindStart = 67, kDizzyStart = 68, kMerchantSlot = 70, kHungerThirst = 71,
  kReputationPoints = 72, kKillCounts = 73, kSkillPointsGained = 74, kNoOperation = 76, kMeditationSwitch = 79,
  kBlindEnd = 80, kDizzyEnd = 81, kSkillValues = 82, kParalysisSwitch = 93, kDiscardedFlag = 98,
  kStrengthAgility = 114, kStrengthOnly = 115, kAgilityOnly = 116, kFollowedStats = 120, kFollowPanel = 121,
  kWorkEnded = 118,
};

// Each helper builds a fresh StatusLabels from w.user and reads one control, so what it returns
// depends only on the state left by the messages fed so far.
std::string Text(const StatusWorld& w, const std::string& control) { return ui::StatusLabels(w.user).Text(control); }
double Bar(const StatusWorld& w, const std::string& control) { return ui::StatusLabels(w.user).BarWidth(control); }
Colour Tint(const StatusWorld& w, const std::string& control) {
  return ui::StatusLabels(w.user).Label(control).colour;
}

// Builds an UpdateUserStats message in wire order. The Byte(1) and Bool(true) after the experience
// are fixed here and become HiddenMarker and CombatStance. The trailing char_index is compared
// with the user's own CharIndex to decide whether the clan labels change.
std::vector<std::uint8_t> UserStats(std::int16_t max_hp, std::int16_t hp, std::int16_t max_mana, std::int16_t mana,
                                    std::int16_t max_sta, std::int16_t sta, std::int32_t gold, std::uint8_t level,
                                    std::int32_t exp_next, std::int32_t exp, std::int16_t char_index) {
  // Field order and widths must match the decoder exactly: Int is 16-bit, Long is 32-bit, and
  // level is one byte. Any shift misreads every later field and the messages after it.
  return Msg(kUpdateUserStats).Int(max_hp).Int(hp).Int(max_mana).Int(mana).Int(max_sta).Int(sta).Long(gold)
      .Byte(level).Long(exp_next).Long(exp).Byte(1).Bool(true).Int(char_index);
}

// A message that proves the one before it was consumed exactly.
std::vector<std::uint8_t> Marker() { return Msg(kWorkEnded); }
// The work-ended message writes a fixed console line. Finding it last means every earlier message
// used up exactly its own bytes. The empty check keeps back() from being called on an empty list.
bool MarkerSeen(const StatusWorld& w) {
  return !w.console.lines.empty() && w.console.lines.back().text == "\xA1Has terminado de trabajar!";
}

TEST(StatusMessages, SwitchesAndSimpleValues) {
  // Sailing starts false, and three switch messages flip it three times, so it ends true. The test
  // looks only at the final value.
  const std::vector<Case> cases = {
      {"sailing flips twice", nullptr, Join({Msg(kSailingSwitch), Msg(kSailingSwitch), Msg(kSailingSwitch)}),
       [](const StatusWorld& w) { EXPECT_TRUE(w.user.Sailing); }},
      {"mount stores speed then flips", nullptr, Msg(kMountSwitch).Byte(12),
       [](const StatusWorld& w) {
         // The mount message reads its speed byte before flipping Mounted, so the speed 12 is
         // stored whether the flag turns on or off.
         EXPECT_TRUE(w.user.Mounted);
         EXPECT_EQ(w.user.MountSpeed, 12);
       }},
      {"pause, lock, rest, meditate, paralysis flip",
       [](StatusWorld& w) { w.user.Resting = true; },
       Join({Msg(kMovementPauseSwitch), Msg(kMovementLockSwitch), Msg(kRestingSwitch), Msg(kMeditationSwitch),
             Msg(kParalysisSwitch)}),
       [](const StatusWorld& w) {
         EXPECT_TRUE(w.user.MovementPaused);
         EXPECT_TRUE(w.user.MovementLocked);
         // Resting was set true in setup, so its switch flips it to false, while the other four
         // flags start false and flip to true.
         EXPECT_FALSE(w.user.Resting);
         EXPECT_TRUE(w.user.Meditating);
         EXPECT_TRUE(w.user.Paralysed);
       }},
      {"blind and dizzy set, not flip", nullptr,
       Join({Msg(kBlindStart), Msg(kBlindStart), Msg(kDizzyStart), Msg(kDizzyEnd), Msg(kDizzyEnd)}),
       [](const StatusWorld& w) {
         // Start and end messages assign rather than toggle: two BlindStart messages leave Blind
         // true, and DizzyStart followed by two DizzyEnd messages leaves Dizzy false.
         EXPECT_TRUE(w.user.Blind);
         EXPECT_FALSE(w.user.Dizzy);
       }},
      {"blind end", [](StatusWorld& w) { w.user.Blind = true; }, Msg(kBlindEnd),
       [](const StatusWorld& w) { EXPECT_FALSE(w.user.Blind); }},
      {"no-operation, discarded flag and user number read their bytes", nullptr,
       Join({Msg(kNoOperation), Msg(kDiscardedFlag).Bool(true), Msg(kStoreUserNumber).Int(-300), Marker()}),
       [](const StatusWorld& w) {
         // NoOperation has no payload, the discarded flag takes one bool, and StoreUserNumber
         // takes a signed 16-bit value. The marker proves none of them reads too few or too many
         // bytes.
         EXPECT_EQ(w.user.ServerUserNumber, -300);
         EXPECT_TRUE(MarkerSeen(w));
       }},
      {"skill points: -1 clears, then adds", [](StatusWorld& w) { w.user.FreeSkillPoints = 7; },
       Join({Msg(kSkillPointsGained).Int(-1), Msg(kSkillPointsGained).Int(3)}),
       [](const StatusWorld& w) { EXPECT_EQ(w.user.FreeSkillPoints, 3); }},
      {"skill points saturate instead of wrapping", [](StatusWorld& w) { w.user.FreeSkillPoints = 32000; },
       Msg(kSkillPointsGained).Int(1000), [](const StatusWorld& w) { EXPECT_EQ(w.user.FreeSkillPoints, 32767); }},
  };
  // The skill-point cases pin two rules: -1 resets the count before the later 3 is added, and
  // 32000 + 1000 stops at 32767 rather than wrapping negative.
  for (const Case& c : cases) RunCase(c, false);
}

TEST(StatusMessages, VitalBarsAndLabels) {
  const std::vector<Case> cases = {
      {"stamina", [](StatusWorld& w) { w.user.MaxStamina = 200; }, Msg(kSetStamina).Int(50),
       [](const StatusWorld& w) {
         EXPECT_EQ(w.user.Stamina, 50);
         // The stamina bar is 95 units wide at full: 95 × 50 / 200 = 23.75. With MaxStamina left
         // at 0, the next case expects no bar.
         EXPECT_FLOAT_EQ(Bar(w, "STAShp"), 95.0 * 50 / 200);
         EXPECT_EQ(Text(w, "lblEnergia"), "50/200");
       }},
      {"stamina against an empty limit draws nothing", nullptr, Msg(kSetStamina).Int(5),
       [](const StatusWorld& w) { EXPECT_EQ(Bar(w, "STAShp"), 0.0); }},
      {"mana", [](StatusWorld& w) { w.user.MaxMana = 300; }, Msg(kSetMana).Int(100),
       [](const StatusWorld& w) {
         // The mana bar adds 0.01 to both value and limit before dividing, so 100 of 300 gives 95
         // × 100.01 / 300.01, and a zero limit still draws a zero-width bar.
         EXPECT_FLOAT_EQ(Bar(w, "MANShp"), 95.0 * 100.01 / 300.01);
         EXPECT_EQ(Text(w, "lblMana"), "100/300");
       }},
      {"mana with no limit", nullptr, Msg(kSetMana).Int(10),
       [](const StatusWorld& w) { EXPECT_EQ(Bar(w, "MANShp"), 0.0); }},
      {"health bar rounds half to even (47.5 -> 48)", [](StatusWorld& w) { w.user.MaxHealth = 2; },
       Msg(kSetHealth).Int(1),
       [](const StatusWorld& w) {
         // SetHealth rounds the bar to whole units, half to even: 95 × 1 / 2 = 47.5 becomes 48,
         // and in the next case 95 × 3 / 10 = 28.5 becomes 28.
         EXPECT_EQ(Bar(w, "Hpshp"), 48.0);
         EXPECT_EQ(Text(w, "lblVida"), "1/2");
         EXPECT_EQ(w.user.Dead, 0);
       }},
      {"health bar rounds half to even (28.5 -> 28)", [](StatusWorld& w) { w.user.MaxHealth = 10; },
       Msg(kSetHealth).Int(3), [](const StatusWorld& w) { EXPECT_EQ(Bar(w, "Hpshp"), 28.0); }},
      {"health 0 is death and stops the work macro, 1 revives",
       [](StatusWorld& w) { w.user.MaxHealth = 100; },
       Join({Msg(kSetHealth).Int(0)}),
       [](const StatusWorld& w) {
         // Health 0 sets Dead to 1 and stops the work macro once. A later health of 1 sets Dead
         // back to 0, and negative health draws an empty bar.
         EXPECT_EQ(w.user.Dead, 1);
         EXPECT_EQ(w.windows.macro_stops, 1);
         EXPECT_EQ(Bar(w, "Hpshp"), 0.0);
       }},
      {"revive", [](StatusWorld& w) { w.user.MaxHealth = 100, w.user.Dead = 1; }, Msg(kSetHealth).Int(1),
       [](const StatusWorld& w) { EXPECT_EQ(w.user.Dead, 0); }},
      {"negative health draws an empty bar", [](StatusWorld& w) { w.user.MaxHealth = 100; },
       Msg(kSetHealth).Int(-5), [](const StatusWorld& w) { EXPECT_EQ(Bar(w, "Hpshp"), 0.0); }},
      {"gold is always red", [](StatusWorld& w) { w.user.Level = 1; }, Msg(kSetGold).Long(5000000),
       [](const StatusWorld& w) {
         // SetGold always tints the label red, even with 5000000 at level 1, which is above the
         // level × 100000 threshold that UpdateUserStats uses for yellow.
         EXPECT_EQ(Text(w, "GldLbl"), "5000000");
         EXPECT_EQ(Tint(w, "GldLbl"), (Colour{255, 0, 0}));
       }},
      {"hunger and thirst", nullptr, Msg(kHungerThirst).Byte(100).Byte(40).Byte(50).Byte(25),
       [](const StatusWorld& w) {
         EXPECT_EQ(w.user.Thirst, 40);
         EXPECT_EQ(w.user.MaxHunger, 50);
         // HungerThirst bytes are max thirst, thirst, max hunger and hunger. Thirst 40 of 100
         // gives 95 × 0.4 = 38, and hunger 25 of 50 gives 47.5.
         EXPECT_FLOAT_EQ(Bar(w, "AGUAsp"), 38.0);
         EXPECT_FLOAT_EQ(Bar(w, "COMIDAsp"), 47.5);
         EXPECT_EQ(Text(w, "lblsed"), "40/100");
         EXPECT_EQ(Text(w, "Lblham"), "25/50");
       }},
  };
  for (const Case& c : cases) RunCase(c);
}

TEST(StatusMessages, AttributeColours) {
  struct Row {
    int value;
    Colour strength, agility;
  };
  // These rows fix the strength and agility colours at the values 36, 37 and 0. Both labels start
  // from the same value and show it as plain text.
  const Row rows[] = {
      {36, {3, 252, 0}, {255, 252, 0}},
      {37, {0, 255, 0}, {255, 255, 0}},
      {0, {255, 0, 0}, {255, 0, 0}},
  };
  for (const Row& r : rows) {
    StatusWorld w;
    // Both attribute bytes carry the same value, so one row checks both tints.
    w.Feed(Msg(kStrengthAgility).Byte(static_cast<std::uint8_t>(r.value)).Byte(static_cast<std::uint8_t>(r.value)));
    EXPECT_EQ(Tint(w, "lblStrg"), r.strength) << r.value;
    EXPECT_EQ(Tint(w, "lblDext"), r.agility) << r.value;
    EXPECT_EQ(Text(w, "lblStrg"), std::to_string(r.value));
  }
  // The single-attribute messages change only their own field, and the other label keeps showing
  // its default 0.
  RunCase({"strength only", nullptr, Msg(kStrengthOnly).Byte(20), [](const StatusWorld& w) {
             EXPECT_EQ(w.user.Strength, 20);
             EXPECT_EQ(w.user.Agility, 0);
             EXPECT_EQ(Text(w, "lblStrg"), "20");
             EXPECT_EQ(Text(w, "lblDext"), "0");
           }});
  RunCase({"agility only", nullptr, Msg(kAgilityOnly).Byte(21), [](const StatusWorld& w) {
             EXPECT_EQ(w.user.Agility, 21);
             EXPECT_EQ(Text(w, "lblDext"), "21");
             EXPECT_EQ(Text(w, "lblStrg"), "0");
           }});
}

TEST(StatusMessages, ExperiencePercentages) {
  struct Row {
    std::int32_t experience, to_next;
    const char* update_exp;    // UpdateExp: two decimals, in parentheses
    const char* user_stats;    // UpdateUserStats: whole number
  };
  // Percentages are experience × 100 / to_next. UpdateExp shows up to two decimals in parentheses,
  // and UpdateUserStats shows a whole number. Both round half to even, and a to_next of zero or
  // less shows a bare 0%.
  const Row rows[] = {
      {1500, 2000, "(75%)", "75%"},
      {1, 3, "(33.33%)", "33%"},
      {2, 3, "(66.67%)", "67%"},
      {1, 8, "(12.5%)", "12%"},          // 12.5 rounds to the even 12
      {3, 8, "(37.5%)", "38%"},          // 37.5 rounds to the even 38
      {1, 800, "(0.12%)", "0%"},         // 0.125 rounds to the even 0.12
      {0, 2000, "(0%)", "0%"},
      {5, 0, "0%", "0%"},                // never divides by 0
      {5, -4, "0%", "0%"},
      {2000000000, 2100000000, "(95.24%)", "95%"},  // experience x 100 exceeds 32 bits
      {-50, 200, "(-25%)", "-25%"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.experience) + "/" + std::to_string(r.to_next));
    StatusWorld w;
    // The limit is set directly because UpdateExp carries only the experience value.
    w.user.ExpToNext = r.to_next;
    w.Feed(Msg(kUpdateExp).Long(r.experience));
    EXPECT_EQ(w.user.Experience, r.experience);
    EXPECT_EQ(Text(w, "lblporclvl"), r.update_exp);

    StatusWorld s;
    // Char index 99 does not match the default own index, so the clan lookup that fails in the
    // bad-index test is not reached and the log stays empty.
    s.Feed(UserStats(10, 10, 0, 0, 0, 0, 0, 1, r.to_next, r.experience, 99));
    EXPECT_EQ(Text(s, "lblporclvl"), r.user_stats);
    EXPECT_TRUE(s.log.empty());
  }
}

TEST(StatusMessages, UpdateUserStats) {
  RunCase({"all fields, yellow gold at the level threshold",
           [](StatusWorld& w) {
             // The own character 7 is registered with a name containing a clan tag, so a stats
             // message naming index 7 copies that tag into the clan labels.
             w.user.CharIndex = 7;
             w.AddChar(7, "Pepe <Los Lobos>");
           },
           UserStats(300, 150, 200, 100, 80, 40, 200000, 2, 5000, 1000, 7),
           [](const StatusWorld& w) {
             const UserState& u = w.user;
             EXPECT_EQ(u.MaxHealth, 300);
             EXPECT_EQ(u.Health, 150);
             EXPECT_EQ(u.Mana, 100);
             EXPECT_EQ(u.Stamina, 40);
             EXPECT_EQ(u.Gold, 200000);
             EXPECT_EQ(u.Level, 2);
             EXPECT_EQ(u.ExpToNext, 5000);
             EXPECT_EQ(u.Experience, 1000);
             EXPECT_EQ(u.HiddenMarker, 1);
             EXPECT_TRUE(u.CombatStance);
             EXPECT_EQ(u.CharIndex, 7);  // compared, never stored
             // Only the bracketed tag part of the character name is shown.
             EXPECT_EQ(Text(w, "lblClan"), "<Los Lobos>");
             // 1000 of 5000 experience gives 20%.
             EXPECT_EQ(Text(w, "lblporclvl"), "20%");
             EXPECT_EQ(Text(w, "GldLbl"), "200000");
             EXPECT_EQ(Text(w, "lvllbl"), "2");
             EXPECT_FLOAT_EQ(Bar(w, "Hpshp"), 47.5);  // not rounded here
             EXPECT_FLOAT_EQ(Bar(w, "MANShp"), 95.0 * 100.01 / 200.01);
             EXPECT_FLOAT_EQ(Bar(w, "STAShp"), 47.5);
             EXPECT_EQ(Text(w, "lblVida"), "150/300");
             EXPECT_EQ(Text(w, "lblMana"), "100/200");
             EXPECT_EQ(Text(w, "lblEnergia"), "40/80");
             // Gold 200000 at level 2 equals level × 100000, so the label is yellow. One unit
             // less, in the next case, is red.
             EXPECT_EQ(Tint(w, "GldLbl"), (Colour{255, 255, 0}));
             EXPECT_EQ(u.Dead, 0);
           }});
  RunCase({"gold below level x 100000 is red, other characters leave the clan labels, zero health is death",
           [](StatusWorld& w) { w.user.CharIndex = 7, w.user.ClanTag = "<Viejo>"; },
           UserStats(300, 0, 0, 0, 0, 0, 199999, 2, 0, 0, 8),
           [](const StatusWorld& w) {
             EXPECT_EQ(Tint(w, "GldLbl"), (Colour{255, 0, 0}));
             // Index 8 is not the own character 7, so the clan label keeps the tag set before.
             EXPECT_EQ(Text(w, "lblClan"), "<Viejo>");
             EXPECT_EQ(w.user.Dead, 1);
             EXPECT_EQ(w.windows.macro_stops, 1);
             EXPECT_EQ(Bar(w, "MANShp"), 0.0);
           }});
  RunCase({"a name without a clan tag empties the clan labels",
           [](StatusWorld& w) {
             w.user.CharIndex = 7;
             // The name has no bracketed tag, so the clan label becomes empty instead of keeping
             // an old value.
             w.AddChar(7, "Pepe");
           },
           UserStats(1, 1, 1, 1, 1, 1, 0, 1, 1, 0, 7),
           [](const StatusWorld& w) { EXPECT_EQ(Text(w, "lblClan"), ""); }});
}

TEST(StatusMessages, UpdateUserStatsLogsABadCharIndexAndGoesOn) {
  // Before the own character index is known, a message naming index 0 matches
  // it; the character list has no entry 0.
  StatusWorld w;
  // The own CharIndex is still 0 and the stats name index 0, so the clan lookup runs against a
  // list that has no entry 0.
  w.Feed(Join({UserStats(100, 50, 0, 0, 0, 0, 0, 1, 0, 0, 0), Marker()}));
  // The failure is logged exactly once, and decoding carries on with the marker that follows.
  ASSERT_EQ(w.log.size(), 1u);
  EXPECT_EQ(w.log[0].rfind("Error en UpdateUserStats. N\xFAmero 9 Descripci\xF3n: ", 0), 0u) << w.log[0];
  EXPECT_NE(w.log[0].find(" LINEA: 1"), std::string::npos) << w.log[0];
  EXPECT_EQ(w.user.Health, 50);  // stored before the failing step
  EXPECT_EQ(Text(w, "lblVida"), "50/100");
  // The marker proves the failed message still used up all of its bytes.
  EXPECT_TRUE(MarkerSeen(w));
}

TEST(StatusMessages, StatisticsTables) {
  // A skill-values message is a class byte followed by a value and a percent byte for each skill
  // from 1 to kSkillCount.
  std::vector<std::uint8_t> skills = Msg(kSkillValues).Byte(3);
  for (int s = 1; s <= kSkillCount; ++s) {
    skills.push_back(static_cast<std::uint8_t>(s * 4));
    skills.push_back(static_cast<std::uint8_t>(100 - s));
  }
  RunCase({"skill values", nullptr, skills, [](const StatusWorld& w) {
             EXPECT_EQ(w.user.ClassNumber, 3);
             EXPECT_EQ(w.user.SkillValue[1], 4);
             EXPECT_EQ(w.user.SkillPercent[1], 99);
             // Skill 22 gets value 22 × 4 = 88 and percent 100 − 22 = 78.
             EXPECT_EQ(w.user.SkillValue[22], 88);
             EXPECT_EQ(w.user.SkillPercent[22], 78);
             EXPECT_TRUE(w.user.SkillsReady);
           }});
  RunCase({"reputation", nullptr, Msg(kReputationPoints).Long(1).Long(2).Long(3).Long(4).Long(5).Long(6).Long(-7),
           [](const StatusWorld& w) {
             EXPECT_EQ(w.user.ReputationFigures, (std::array<std::int32_t, 7>{1, 2, 3, 4, 5, 6, -7}));
             EXPECT_TRUE(w.user.StatsReady);
           }});
  RunCase({"kill counts with the class name", nullptr,
           Msg(kKillCounts).Long(10).Long(20).Long(30).Int(400).Byte(11).Long(60),
           [](const StatusWorld& w) {
             const KillFigureRecord& k = w.user.KillFigures;
             EXPECT_EQ(k.CitizensKilled, 10);
             EXPECT_EQ(k.CriminalsKilled, 20);
             EXPECT_EQ(k.UsersKilled, 30);
             EXPECT_EQ(k.CreaturesKilled, 400);
             // Class byte 11 is turned into a class name, and the next case shows that 12 is
             // outside the list.
             EXPECT_EQ(k.ClassName, "Pirata");
             EXPECT_EQ(k.JailTimeLeft, 60);
           }});
  RunCase({"kill counts with a class outside the list are dropped whole", nullptr,
           Join({Msg(kKillCounts).Long(10).Long(20).Long(30).Int(400).Byte(12).Long(60), Marker()}),
           [](const StatusWorld& w) {
             // With an unknown class, no kill figure is stored even though the counts before it
             // were read. One line is logged, and the marker proves the jail-time field was still
             // consumed.
             EXPECT_EQ(w.user.KillFigures.CitizensKilled, 0);
             EXPECT_EQ(w.log.size(), 1u);
             EXPECT_TRUE(MarkerSeen(w));
           }},
          false);
}

TEST(StatusMessages, TargetRequests) {
  struct Row {
    int skill;
    const char* text;  // nullptr: no line
  };
  // Each row gives a target skill and the console line it should produce, or nullptr when that
  // skill writes nothing.
  const Row rows[] = {
      {1, "Haz click sobre el objetivo..."},
      {2, "Haz click sobre la v\xED" "ctima..."},
      {9, "Haz click sobre el \xE1rbol..."},
      {12, "Haz click sobre el sitio donde quieres pescar..."},
      {13, "Haz click sobre el yacimiento..."},
      {18, "Haz click sobre la victima..."},
      {88, "Haz click sobre la fragua..."},
      {3, nullptr},
      {255, nullptr},
  };
  for (const Row& r : rows) {
    StatusWorld w;
    w.Feed(Msg(kTargetRequest).Byte(static_cast<std::uint8_t>(r.skill)));
    EXPECT_EQ(w.user.TargetSkill, r.skill);
    // Every target request sets TargetSkill and shows the target pointer once, whether or not a
    // console line follows.
    EXPECT_EQ(w.windows.target_pointers, 1);
    if (r.text) {
      ASSERT_EQ(w.console.lines.size(), 1u) << r.skill;
      // The line must match both its text and the fixed style 100, 100, 120, not bold and not
      // italic.
      EXPECT_EQ(w.console.lines[0], (Line{r.text, TextStyle{100, 100, 120, false, false}}));
    } else {
      EXPECT_TRUE(w.console.lines.empty()) << r.skill;
    }
  }
}

// Builds a full inventory-slot message with the amount fixed at 5, the graphic at 700, the minimum
// hit at 3, the minimum defence at 4 and the value at 12.5.
std::vector<std::uint8_t> InvItem(std::uint8_t slot, std::int16_t object, bool equipped, std::uint8_t type,
                                  std::int16_t max_hit, std::int16_t max_def) {
  return Msg(kInventorySlot).Byte(slot).Int(object).Int(5).Bool(equipped).Int(700).Byte(type).Int(max_hit)
      .Int(3).Int(max_def).Int(4).Single(12.5f);
}

// Fills a table of ten objects named "Objeto 1" to "Objeto 10", so object numbers 1 to 10 are
// valid and 11 is past the end.
SetupFn WithObjects() {
  return [](StatusWorld& w) {
    for (int i = 1; i <= 10; ++i) w.objects.push_back({"Objeto " + std::to_string(i)});
  };
}

TEST(StatusMessages, InventorySlots) {
  RunCase({"equipped weapon, armour, shield and helmet", WithObjects(),
           Join({InvItem(1, 1, true, 2, 15, 0), InvItem(2, 2, true, 3, 0, 20), InvItem(3, 3, true, 16, 0, 8),
                 InvItem(4, 4, true, 17, 0, 6)}),
           [](const StatusWorld& w) {
             // Object types 2, 3, 16 and 17 fill the weapon, armour, shield and helmet labels. The
             // weapon shows max hit, and the others show max defence.
             EXPECT_EQ(Text(w, "lblWeapon"), "15");
             EXPECT_EQ(Text(w, "lblarmor"), "20");
             EXPECT_EQ(Text(w, "lblShielder"), "8");
             EXPECT_EQ(Text(w, "lblhelm"), "6");
             EXPECT_EQ(w.user.WeaponSlot, 1);
             EXPECT_EQ(w.user.ArmourSlot, 2);
             EXPECT_EQ(w.user.ShieldSlot, 3);
             EXPECT_EQ(w.user.HelmetSlot, 4);
             // The described fields are object, name, graphic, amount, type, max hit, min hit, max
             // defence, min defence, value and equipped, followed by two fields left at zero here.
             EXPECT_EQ(DescribeItem(w.user.InventorySlots[1]), "1|Objeto 1|700|5|2|15|3|0|4|12.5|1|0|0");
           }},
          false);
  RunCase({"an unequipped item in the weapon's slot resets the weapon label",
           [](StatusWorld& w) {
             WithObjects()(w);
             // Slot 6 is recorded as both the weapon and the armour slot, so the unequip logic has
             // two possible matches.
             w.user.WeaponSlot = 6;
             w.user.ArmourSlot = 6;  // only the first match is reset
             w.user.ArmourDefence = 20;
           },
           InvItem(6, 5, false, 2, 15, 0),
           [](const StatusWorld& w) {
             EXPECT_EQ(Text(w, "lblWeapon"), "N/A");
             // The unequipped item clears WeaponSlot and sets its label to N/A, while the armour
             // keeps its slot and its label of 20.
             EXPECT_EQ(w.user.WeaponSlot, 0);
             EXPECT_EQ(w.user.ArmourSlot, 6);
             EXPECT_EQ(Text(w, "lblarmor"), "20");
           }});
  RunCase({"an equipped object of another type changes no label", WithObjects(), InvItem(7, 5, true, 5, 9, 9),
           [](const StatusWorld& w) {
             // Type 5 fills none of the four equipment labels, which stay at N/A, but the slot
             // itself is still stored.
             for (const char* label : {"lblWeapon", "lblarmor", "lblShielder", "lblhelm"})
               EXPECT_EQ(Text(w, label), "N/A") << label;
             EXPECT_EQ(DescribeItem(w.user.InventorySlots[7]), "5|Objeto 5|700|5|5|9|3|9|4|12.5|1|0|0");
           }});
  RunCase({"an empty slot is four fields long", WithObjects(),
           Join({Msg(kInventorySlot).Byte(8).Int(0).Int(0).Bool(false), Marker()}),
           [](const StatusWorld& w) {
             // Object 0 ends the message after slot, object, amount and equipped, and every other
             // field of the slot is zeroed.
             EXPECT_EQ(DescribeItem(w.user.InventorySlots[8]), "0||0|0|0|0|0|0|0|0|0|0|0");
             EXPECT_TRUE(MarkerSeen(w));
           }},
          false);
}

TEST(StatusMessages, BadSlotsAndObjectsAreLoggedAndSkipped) {
  struct Row {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  // Each row is one message that is bad because of its slot or object number. Valid ranges are
  // inventory 1–30, bank up to 40, merchant up to 50, spells up to 35 and objects 1–10.
  const Row rows[] = {
      {"inventory slot 0", InvItem(0, 1, false, 2, 1, 1)},
      {"inventory slot 31", InvItem(31, 1, false, 2, 1, 1)},
      {"object past the table", InvItem(1, 11, false, 2, 1, 1)},
      {"bank slot 41", Msg(kBankSlot).Byte(41).Int(0).Int(0)},
      {"merchant slot 51", Msg(kMerchantSlot).Byte(51).Int(0)},
      {"spell slot 36", Msg(kSpellSlot).Byte(36).Int(1).Str("Dardo")},
      {"bank object past the table", Msg(kBankSlot).Byte(1).Int(99).Int(1).Int(1).Byte(1).Int(1).Int(1).Int(1)
                                         .Int(1).Long(1)},
  };
  for (const Row& r : rows) {
    StatusWorld w;
    WithObjects()(w);
    w.Feed(Join({r.bytes, Marker()}));
    EXPECT_EQ(w.log.size(), 1u) << r.name;
    // None of these messages may leave anything in any inventory slot.
    for (const ItemSlot& slot : w.user.InventorySlots) EXPECT_EQ(DescribeItem(slot), DescribeItem(ItemSlot{})) << r.name;
    EXPECT_TRUE(w.user.SpellListRows.empty()) << r.name;
    EXPECT_TRUE(MarkerSeen(w)) << r.name;
    // The incoming buffer must be empty afterwards, so a bad message is skipped along with all of
    // its fields.
    EXPECT_EQ(w.incoming.Length(), 0) << r.name;
  }
}

TEST(StatusMessages, BankAndMerchantSlots) {
  // A bank slot message carries slot, object, amount, graphic, type, four 16-bit stats and a
  // 32-bit value, but no equipped flag.
  const auto bank = Msg(kBankSlot).Byte(40).Int(3).Int(250).Int(600).Byte(4).Int(1).Int(2).Int(3).Int(4)
                        .Long(123456);
  RunCase({"bank slot while trading", [](StatusWorld& w) {
             WithObjects()(w);
             w.user.Trading = true;
           },
           bank,
           [](const StatusWorld& w) {
             const ItemSlot& s = w.user.BankSlots[40];
             // The value 123456 keeps all of its 32 bits, and the trading state does not stop the
             // bank slot from being stored.
             EXPECT_EQ(DescribeItem(s), "3|Objeto 3|600|250|4|1|2|3|4|123456|0|0|0");
           }});
  RunCase({"bank slot emptied",
           [](StatusWorld& w) {
             w.user.BankSlots[2].ObjectNumber = 3;
             w.user.BankSlots[2].Name = "Espada";
             w.user.BankSlots[2].GraphicIndex = 9;
             w.user.BankSlots[2].Value = 5;
           },
           Msg(kBankSlot).Byte(2).Int(0).Int(0),
           [](const StatusWorld& w) {
             // Object 0 in a bank slot ends the message after the amount and clears the name,
             // graphic and value left there before.
             EXPECT_EQ(DescribeItem(w.user.BankSlots[2]), "0||0|0|0|0|0|0|0|0|0|0|0");
           }});
  RunCase({"merchant slot with prices", WithObjects(),
           Msg(kMerchantSlot).Byte(50).Int(10).Int(7).Single(99.5f).Byte(3).Byte(4).Int(800).Byte(2).Int(11)
               .Int(12).Int(13).Int(14),
           [](const StatusWorld& w) {
             // Merchant slots put the value right after the amount, and the two bytes that follow
             // it are described last.
             EXPECT_EQ(DescribeItem(w.user.MerchantSlots[50]), "10|Objeto 10|800|7|2|11|12|13|14|99.5|0|3|4");
           }});
  RunCase({"an empty merchant slot is two fields long and clears everything",
           [](StatusWorld& w) {
             w.user.MerchantSlots[1].Amount = 5;
             w.user.MerchantSlots[1].Name = "Pan";
             w.user.MerchantSlots[1].PriceMqP = 2;
           },
           Join({Msg(kMerchantSlot).Byte(1).Int(-1), Marker()}),
           [](const StatusWorld& w) {
             // Object −1 ends a merchant message after just slot and object. It clears amount,
             // name and prices and keeps −1 as the object number.
             EXPECT_EQ(DescribeItem(w.user.MerchantSlots[1]), "-1||0|0|0|0|0|0|0|0|0|0|0");
             EXPECT_TRUE(MarkerSeen(w));
           }},
          false);
}

TEST(StatusMessages, SpellSlots) {
  RunCase({"a slot past the list's end is appended; an existing row is replaced",
           [](StatusWorld& w) { w.user.SpellListRows = {"Uno", "Dos", "Tres"}; },
           Join({Msg(kSpellSlot).Byte(5).Int(40).Str("Dardo m\xE1gico"), Msg(kSpellSlot).Byte(2).Int(41).Str("Cura")}),
           [](const StatusWorld& w) {
             // Slot 5 is past the three existing rows, so it is appended as the fourth row rather
             // than placed at index 5. Slot 2 overwrites the second row.
             EXPECT_EQ(w.user.SpellListRows,
                       (std::vector<std::string>{"Uno", "Cura", "Tres", "Dardo m\xE1gico"}));
             // SpellNumber is indexed by the slot number sent, not by the row the text ended up
             // in.
             EXPECT_EQ(w.user.SpellNumber[5], 40);
             EXPECT_EQ(w.user.SpellNumber[2], 41);
           }},
          false);
}

// These helpers read the follow panel, which is derived from w.user the same way as the main
// status panel.
std::string FollowText(const StatusWorld& w, const char* control) {
  return ui::FollowPanelLabels(w.user).Text(control);
}
double FollowBar(const StatusWorld& w, const char* control) { return ui::FollowPanelLabels(w.user).BarWidth(control); }

TEST(StatusMessages, FollowPanel) {
  RunCase({"followed stats", nullptr, Msg(kFollowedStats).Int(200).Int(50).Int(100).Int(25),
           [](const StatusWorld& w) {
             EXPECT_EQ(FollowText(w, "lblVida"), "50/200");
             EXPECT_EQ(FollowText(w, "lblMana"), "25/100");
             // Both follow bars are expected at 350 with 50 of 200 health and 25 of 100 mana.
             EXPECT_FLOAT_EQ(FollowBar(w, "ImgVida"), 350.0);
             EXPECT_FLOAT_EQ(FollowBar(w, "ImgMana"), 350.0);
           }});
  RunCase({"zero values and empty limits draw no bar", nullptr,
           Msg(kFollowedStats).Int(0).Int(0).Int(0).Int(5),
           [](const StatusWorld& w) {
             EXPECT_EQ(FollowText(w, "lblMana"), "5/0");
             // A zero value or a zero limit draws no bar, while the text still shows the raw pair,
             // such as 5/0.
             EXPECT_EQ(FollowBar(w, "ImgVida"), 0.0);
             EXPECT_EQ(FollowBar(w, "ImgMana"), 0.0);
           }});
  RunCase({"zero values and empty limits keep the bars drawn before", nullptr,
           Join({Msg(kFollowedStats).Int(200).Int(50).Int(100).Int(25), Msg(kFollowedStats).Int(0).Int(0).Int(0).Int(5)}),
           [](const StatusWorld& w) {
             EXPECT_EQ(FollowText(w, "lblVida"), "0/0");
             // After real bars have been drawn, a message with zeros updates the text but leaves
             // both bar widths as they were.
             EXPECT_FLOAT_EQ(FollowBar(w, "ImgVida"), 350.0);
             EXPECT_FLOAT_EQ(FollowBar(w, "ImgMana"), 350.0);
           }},
          false);
  RunCase({"shown", nullptr, Msg(kFollowPanel).Bool(true),
           [](const StatusWorld& w) { EXPECT_TRUE(w.windows.IsOpen(WindowId::frmPanelSeguimiento)); }});
  // A later byte of 2 closes the window that the first message opened.
  RunCase({"show then unload", nullptr, Join({Msg(kFollowPanel).Bool(true), Msg(kFollowPanel).Byte(2)}),
           [](const StatusWorld& w) { EXPECT_FALSE(w.windows.IsOpen(WindowId::frmPanelSeguimiento)); }},
          false);
}

// The panel draws some values differently by the message that brought them;
// the later message decides.
TEST(StatusMessages, TheLastReportDecidesTheLook) {
  struct Row {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* experience;
    Colour gold;
    double health_bar;
  };
  // These stats give health 3 of 10, gold 100000 at level 1 and experience 1 of 8, the same values
  // the single messages resend.
  const auto stats = UserStats(10, 3, 0, 0, 0, 0, 100000, 1, 8, 1, 99);
  // With no messages the panel shows 0%, white gold and no health bar. Otherwise whichever message
  // came last decides each look: 12% or (12.5%), yellow or red, 28.5 or 28.
  const Row rows[] = {
      {"nothing reported", {}, "0%", Colour{255, 255, 255}, 0.0},
      {"whole set", stats, "12%", Colour{255, 255, 0}, 28.5},
      {"then each alone", Join({stats, Msg(kSetGold).Long(100000), Msg(kUpdateExp).Long(1), Msg(kSetHealth).Int(3)}),
       "(12.5%)", Colour{255, 0, 0}, 28.0},
      {"each alone, then the whole set",
       Join({Msg(kSetGold).Long(100000), Msg(kUpdateExp).Long(1), Msg(kSetHealth).Int(3), stats}), "12%",
       Colour{255, 255, 0}, 28.5},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    StatusWorld w;
    w.Feed(r.bytes);
    EXPECT_EQ(Text(w, "lblporclvl"), r.experience);
    EXPECT_EQ(Tint(w, "GldLbl"), r.gold);
    EXPECT_FLOAT_EQ(Bar(w, "Hpshp"), r.health_bar);
  }
}

TEST(StatusMessages, SafetyAndDragIndicatorLabels) {
  struct Row {
    const char* name;
    std::vector<std::pair<int, bool>> switches;
    const char* safety;
    const char* tooltip;
    const char* drag;
  };
  // Switch 1 is the safety and switch 2 is the drag lock. The icons stay blank until the server
  // sends a switch.
  const Row rows[] = {
      {"blank until the server sets them", {}, "", "", ""},
      {"safety on", {{1, true}}, "", "Seguro activado.", ""},
      {"safety off", {{1, true}, {1, false}}, "X", "Seguro desactivado.", ""},
      {"drag lock on", {{2, true}}, "", "", "X"},
      {"drag lock off", {{2, true}, {2, false}}, "", "", ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    StatusWorld w;
    // Each pair sends one switch to the context in order, so the last value for an index is the
    // one shown.
    for (const auto& [index, shown] : r.switches) ControlSM(w.ctx, index, shown);
    const ui::StatusLabels labels(w.user);
    // The safety icon shows X only when the safety is off, while its tooltip tells on from off.
    EXPECT_EQ(labels.Text("IconoSeg"), r.safety);
    EXPECT_EQ(labels.Label("picSM(1)").tooltip, r.tooltip);
    EXPECT_EQ(labels.Text("IconosegD"), r.drag);
  }
}

TEST(StatusMessages, PlaceStaffAndSkillPointLabels) {
  StatusWorld w;
  // Before any place, staff or skill-point data arrives, the staff label and the skill-assign
  // image are hidden.
  ui::StatusLabels before(w.user);
  EXPECT_FALSE(before.Visible("Labelgm4"));
  EXPECT_FALSE(before.Visible("imgAsignarSkill"));
  // The coordinate text is built from the map number and the X and Y position.
  w.user.MapNumber = 34, w.user.PosX = 12, w.user.PosY = 87, w.user.MapName = "Nix";
  w.user.Staff = true, w.user.FreeSkillPoints = 2, w.user.CharacterName = "Pepe";
  const ui::StatusLabels after(w.user);
  EXPECT_EQ(after.Text("Coord"), "Mapa 34 [12,87]");
  EXPECT_EQ(after.Text("lblmapaname"), "Nix");
  EXPECT_EQ(after.Text("Label8(3)"), "Pepe");  // every copy of a set shows one text
  // Staff = true makes every one of these staff labels visible, and two free skill points show the
  // assign image.
  for (const char* staff : {"Labelgm4", "Labelgm44", "Label1", "Labelgm3", "Label5"})
    EXPECT_TRUE(after.Visible(staff)) << staff;
  EXPECT_TRUE(after.Visible("imgAsignarSkill"));
}

TEST(StatusMessages, AStreamOfStatusMessagesOneByteAtATime) {
  const auto setup = [](StatusWorld& w) {
    WithObjects()(w);
    w.user.CharIndex = 7;
    w.AddChar(7, "Pepe <Los Lobos>");
  };
  // The stream mixes fixed-size messages, strings, an empty inventory slot and a death. Every
  // message must decode the same whether the stream is fed whole or one byte at a time, with the
  // marker last.
  ExpectSameOneByteAtATime(
      setup, Join({UserStats(300, 150, 200, 100, 80, 40, 200000, 2, 5000, 1000, 7), Msg(kSetHealth).Int(0),
                   Msg(kUpdateExp).Long(2500), InvItem(1, 1, true, 2, 15, 0), Msg(kInventorySlot).Byte(1).Int(0).Int(0).Bool(false),
                   Msg(kSpellSlot).Byte(1).Int(40).Str("Dardo"), Msg(kHungerThirst).Byte(100).Byte(40).Byte(50)
                       .Byte(25), Msg(kMountSwitch).Byte(12), Msg(kTargetRequest).Byte(2), Marker()}));
}

TEST(StatusMessages, RoundedRatioText) {
  // The ratio is rounded to the given number of decimals with trailing zeros dropped, so 150/1000
  // gives 0.15 and 1000/1000 gives 1.
  EXPECT_EQ(RoundedRatioText(150, 1000, 3), "0.15");
  EXPECT_EQ(RoundedRatioText(1000, 1000, 3), "1");
  EXPECT_EQ(RoundedRatioText(1001, 1000, 3), "1.001");
  EXPECT_EQ(RoundedRatioText(-5, 1000, 3), "-0.005");
  // −0.001 rounded to two decimals prints as 0, not −0.
  EXPECT_EQ(RoundedRatioText(-1, 1000, 2), "0");
  // A zero denominator throws std::invalid_argument instead of dividing.
  EXPECT_THROW(RoundedRatioText(1, 0, 2), std::invalid_argument);
}

}  // namespace
}  // namespace qv::status_test
