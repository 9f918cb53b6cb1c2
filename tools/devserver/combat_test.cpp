// Fighting, magic, skill points and rankings on the development server,
// driven through the world with the client's own message writers.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "account_store.h"
#include "dev_world.h"
#include "net/byte_queue.h"
#include "net/client_messages.h"
#include "net/server_message_table.h"
#include "server_output.h"
#include "object_catalogue.h"

namespace qv::devserver {
namespace {

// Players enter at (50,50); a bat (creature 1, 12 health) waits at (50,49),
// north of them, and the guard (6) at (51,50), east.
WorldMaps ArenaWorld() {
  WorldMaps w;
  MapFileData map;
  map.World = MapWorldBlock{};
  map.World->StartX = 50;
  map.World->StartY = 50;
  map.World->Creatures.push_back({50, 49, 1, 5, 0, 3, "Murci\xE9lago"});
  map.World->Creatures.push_back({51, 50, 6, 5, 0, 3, "Guardia"});
  w.maps.emplace(1, map);
  return w;
}

// An in-memory account store and a world over ArenaWorld with one account, "cuenta", that every
// character belongs to.
struct Arena {
  Arena() : store(":memory:", CheapestCost()), world(store, ArenaWorld(), {}, false, 11) {
    store.CreateAccount("cuenta", "clave", "1234", "a@b");
  }
  // A zero x puts the character at the start point (50,50), one step south of the bat and west of
  // the guard.
  SessionId Enter(CharacterRecord r) {
    r.map = 1;
    if (r.x == 0) r.x = r.y = 50;
    EXPECT_TRUE(store.CreateCharacter("cuenta", r));
    const SessionId id = world.Open(r.name);
    const auto got = Send(id, [&](clsByteQueue& q) { msg::AccountLoginChar(q, "cuenta", "clave", r.name); });
    EXPECT_FALSE(got.empty() || got[0] != 7) << r.name << " logged in";
    return id;
  }
  // Send returns the raw reply bytes, Ask the same reply described as readable messages.
  std::vector<std::uint8_t> Send(SessionId id, const W& write) { return SendToWorld(world, id, write); }
  std::vector<std::string> Ask(SessionId id, const W& write) { return Described(Send(id, write)); }
  // Strikes until the answer holds `until` (at most `tries` blows); all the
  // answers, in order.
  std::vector<std::string> StrikeUntil(SessionId id, std::string_view until, int tries = 60) {
    std::vector<std::string> all;
    for (int i = 0; i < tries; ++i) {
      auto got = Ask(id, [](clsByteQueue& q) { msg::Attack(q); });
      all.insert(all.end(), got.begin(), got.end());
      if (!Find(got, until).empty()) break;
    }
    return all;
  }
  CharacterRecord Stored(const std::string& name) { return StoredCharacter(store, "cuenta", name); }
  AccountStore store;
  DevWorld world;
};

// Heading 1 faces north, toward the bat from (50,50); the tests use 2 to face east, toward the
// guard, and 3 to face south. The sword is equipped in slot 1.
CharacterRecord Fighter(std::string name, int heading = 1) {
  CharacterRecord r;
  r.name = std::move(name);
  r.class_number = 3;  // a warrior
  r.heading = heading;
  r.mana = 0;
  r.inventory = {{1, kSwordObject, 1, true}};
  return r;
}

TEST(DevWorldCombat, AKilledCreatureRewardsItsKillerAndComesBackLater) {
  Arena a;
  // The clock is at 1000 before the fight, the base of the respawn times below.
  a.world.Tick(1000);
  const SessionId id = a.Enter(Fighter("Ana"));
  const auto blows = a.StrikeUntil(id, "FixedNotice kind=20");
  EXPECT_FALSE(Find(blows, "CharStrikeAnim char_index=3 kind=1").empty()) << "the player's own swing is shown";
  EXPECT_FALSE(Find(blows, "FixedNotice kind=15").empty()) << "the damage line";
  EXPECT_FALSE(Find(blows, "DamageNumber x=50 y=49").empty()) << "the number over the bat";
  // The bat's death notice gives 25 experience; it also drops 8 gold.
  EXPECT_EQ(Find(blows, "FixedNotice kind=20"), "FixedNotice kind=20 char_index=1 experience=25")
      << ::testing::PrintToString(blows);
  EXPECT_EQ(Find(blows, "SetGold"), "SetGold gold=8");
  EXPECT_EQ(Find(blows, "UpdateExp"), "UpdateExp experience=25");
  EXPECT_EQ(Find(blows, "CharErase"), "CharErase char_index=1");
  // Experience, gold and the count reach the database with the next save.
  a.world.SaveChanged();
  const CharacterRecord r = a.Stored("Ana");
  EXPECT_EQ(r.experience, 25);
  EXPECT_EQ(r.gold, 8);
  EXPECT_EQ(r.creatures_killed, 1);
  EXPECT_EQ(Find(a.Ask(id, [](clsByteQueue& q) { msg::AskKillCounts(q); }), "KillCounts"),
            "KillCounts citizens=0 criminals=0 users=0 creatures=1 class=3 jail=0");
  // Nothing in front now: a blow at the air.
  EXPECT_EQ(a.Ask(id, [](clsByteQueue& q) { msg::Attack(q); }),
            std::vector<std::string>{"CharStrikeAnim char_index=3 kind=1"});
  // Not back 14000 after the kill clock, but back by 16000.
  a.world.Tick(1000 + 14000);
  EXPECT_TRUE(Find(Described(a.world.TakeOutput(id)), "CharacterCreate").empty()) << "not yet";
  a.world.Tick(1000 + 16000);
  EXPECT_FALSE(Find(Described(a.world.TakeOutput(id)), "CharacterCreate char_index=1").empty()) << "back home";
}

TEST(DevWorldCombat, TheGuardAndKeepersCannotBeFoughtNorPlayersWithTheSafetyOn) {
  Arena a;
  // Facing the guard: the attack is refused by name.
  const SessionId ana = a.Enter(Fighter("Ana", 2));  // facing the guard
  EXPECT_EQ(Find(a.Ask(ana, [](clsByteQueue& q) { msg::Attack(q); }), "ConsoleLine"),
            "ConsoleLine text=\"No puedes atacar a Guardia.\" style=3");
  CharacterRecord bob = Fighter("Bob");
  bob.x = 50;
  bob.y = 51;  // south of Ana
  a.Enter(bob);
  // Facing Bob with the safety on by default, the attack is refused with the safety message.
  a.Send(ana, [](clsByteQueue& q) { msg::TurnTo(q, 3); });
  EXPECT_FALSE(Find(a.Ask(ana, [](clsByteQueue& q) { msg::Attack(q); }), "ConsoleLine text=\"Para atacar").empty());
}

TEST(DevWorldCombat, LevelsGiveFreeSkillPointsThatOutliveTheSession) {
  Arena a;
  CharacterRecord r = Fighter("Ana");
  // 290 + 25 = 315, past 300: level 2 with 315 − 300 = 15 left over, 600 to the next level, and 5
  // free points.
  r.experience = 290;  // a bat's 25 pass level 1's 300
  const SessionId id = a.Enter(r);
  const auto blows = a.StrikeUntil(id, "FixedNotice kind=20");
  EXPECT_EQ(Find(blows, "SkillPointsGained"), "SkillPointsGained points=5");
  EXPECT_TRUE(Find(blows, "UpdateUserStats max_health=25 health=25 max_mana=20 mana=0 max_stamina=60 stamina=60 gold=8 "
                          "level=2 exp_to_next=600 experience=15")
                  .size())
      << ::testing::PrintToString(blows);
  // Quitting saves the character, so the stored record shows the new level.
  a.Send(id, [](clsByteQueue& q) { msg::QuitGame(q); });
  const CharacterRecord stored = a.Stored("Ana");
  EXPECT_EQ(stored.level, 2);
  EXPECT_EQ(stored.experience, 15);
  EXPECT_EQ(stored.free_skill_points, 5);
  // Back in the world, the client is told its points afresh.
  const SessionId again = a.world.Open("Ana");
  const auto entered = a.Ask(again, [](clsByteQueue& q) { msg::AccountLoginChar(q, "cuenta", "clave", "Ana"); });
  // Both a points=-1 and a points=5 notice are sent on entering.
  EXPECT_EQ(Find(entered, "SkillPointsGained points=-1"), "SkillPointsGained points=-1");
  EXPECT_EQ(Find(entered, "SkillPointsGained points=5"), "SkillPointsGained points=5");
}

// The whole request is refused unless every part fits.
TEST(DevWorldCombat, SkillPointsArePlacedAllOrNothing) {
  // Ana, a warrior with 4 free points and skill 3 at 98.
  struct Case {
    const char* what;
    std::array<std::uint8_t, 22> points;
    bool taken;
  };
  // Skill numbers are 1-based; skill 3 goes in index 2.
  auto with = [](std::initializer_list<std::pair<int, int>> placed) {
    std::array<std::uint8_t, 22> p{};
    for (auto [skill, n] : placed) p[static_cast<std::size_t>(skill - 1)] = static_cast<std::uint8_t>(n);
    return p;
  };
  // With 4 free points and skill 3 at 98: 3 + 1 = 4 fits exactly, 98 + 2 = 100 is allowed, 98 + 3
  // = 101 is not, and 255 is a byte that wrapped from a negative.
  const Case cases[] = {
      {"points spread over skills", with({{2, 3}, {4, 1}}), true},
      {"two to reach 100", with({{3, 2}}), true},
      {"nothing placed", with({}), true},
      {"more points than free", with({{2, 5}}), false},
      {"past 100", with({{3, 3}}), false},
      {"magic, which warriors cannot raise", with({{1, 1}}), false},
      {"taking a point away (a wrapped Byte)", with({{2, 255}}), false},
  };
  for (const auto& c : cases) {
    Arena a;
    CharacterRecord r = Fighter("Ana");
    r.free_skill_points = 4;
    r.skills[2] = 98;
    const SessionId id = a.Enter(r);
    const auto got = a.Ask(id, [&](clsByteQueue& q) { msg::AssignSkills(q, c.points); });
    a.Send(id, [](clsByteQueue& q) { msg::QuitGame(q); });
    const CharacterRecord stored = a.Stored("Ana");
    int sum = 0;
    // The points placed; e.g. 3 + 1 = 4 leaves 0 free.
    for (auto p : c.points) sum += p;
    if (c.taken) {
      EXPECT_EQ(stored.free_skill_points, 4 - sum) << c.what;
      for (int s = 0; s < 22; ++s)
        EXPECT_EQ(stored.skills[static_cast<std::size_t>(s)], r.skills[static_cast<std::size_t>(s)] + c.points[static_cast<std::size_t>(s)])
            << c.what << " skill " << s + 1;
    } else {
      EXPECT_EQ(stored.free_skill_points, 4) << c.what;
      EXPECT_EQ(stored.skills, r.skills) << c.what;
      // The client, which stored what it showed, is told the figures again.
      EXPECT_FALSE(Find(got, "SkillValues class=3 value=0 percent=0 value=0 percent=0 value=98").empty()) << c.what;
      EXPECT_FALSE(Find(got, "SkillPointsGained points=4").empty()) << c.what;
    }
  }
}

TEST(DevWorldCombat, SpellsCostManaHealAndHurt) {
  Arena a;
  CharacterRecord r = Fighter("Ana");
  r.level = 3;  // 30 mana
  r.mana = 30;
  const SessionId id = a.Enter(r);
  // Selecting a slot, asking for skill 1 (which answers with a target request) and then clicking a
  // tile together cast the spell.
  const auto cast = [&](int slot, int x, int y) {
    a.Send(id, [&](clsByteQueue& q) { msg::CastSpell(q, static_cast<msg::Byte>(slot)); });
    const auto asked = a.Ask(id, [](clsByteQueue& q) { msg::UseSkill(q, 1); });
    EXPECT_EQ(asked, std::vector<std::string>{"TargetRequest skill=1"});
    return a.Ask(id, [&](clsByteQueue& q) { msg::SkillOnTile(q, static_cast<msg::Byte>(x), static_cast<msg::Byte>(y), 1); });
  };
  auto dart = cast(2, 50, 49);
  // The dart costs 6 mana: 30 to 24.
  EXPECT_EQ(Find(dart, "SetMana"), "SetMana mana=24");
  EXPECT_EQ(Find(dart, "CharEffect"), "CharEffect char_index=1 effect=3 effect_loops=0");
  EXPECT_FALSE(Find(dart, "PalabrasMagicas char_index=3 spell=2").empty());
  EXPECT_FALSE(Find(dart, "ConsoleLine text=\"Le has quitado").empty()) << ::testing::PrintToString(dart);
  // The darts go on until the bat falls.
  for (int i = 0; i < 3 && Find(dart, "FixedNotice kind=20").empty(); ++i) dart = cast(2, 50, 49);
  EXPECT_FALSE(Find(dart, "FixedNotice kind=20 char_index=1").empty()) << ::testing::PrintToString(dart);
  // The bat is dead, so its tile is empty; the guard is refused as to a blow, and slot 1 on one's
  // own tile heals.
  EXPECT_EQ(Find(cast(2, 50, 49), "ConsoleLine"), "ConsoleLine text=\"No hay nadie ah\xED.\" style=3");
  EXPECT_EQ(Find(cast(2, 51, 50), "ConsoleLine"), "ConsoleLine text=\"No puedes atacar a Guardia.\" style=3");
  EXPECT_TRUE(Find(cast(1, 50, 50), "ConsoleLine").starts_with("ConsoleLine text=\"Te has curado "));
}

TEST(DevWorldCombat, AKilledPlayerIsAGhostUntilResurrectedAtTheVillage) {
  Arena a;
  CharacterRecord ana = Fighter("Ana", 3);
  const SessionId ana_id = a.Enter(ana);
  CharacterRecord bob = Fighter("Bob");
  bob.x = 50;
  bob.y = 51;
  const SessionId bob_id = a.Enter(bob);
  // Switches the safety off; with it on, as shown above, Ana could not strike Bob.
  a.Send(ana_id, [](clsByteQueue& q) { msg::SafetySwitch(q); });
  const auto blows = a.StrikeUntil(ana_id, "FixedNotice kind=20");
  EXPECT_FALSE(Find(blows, "FixedNotice kind=18 char_index=4").empty()) << "Ana is told where she hit Bob";
  EXPECT_FALSE(Find(blows, "FixedNotice kind=20 char_index=4 experience=30").empty()) << ::testing::PrintToString(blows);
  const auto bob_saw = Described(a.world.TakeOutput(bob_id));
  EXPECT_FALSE(Find(bob_saw, "FixedNotice kind=17 char_index=3").empty());
  EXPECT_FALSE(Find(bob_saw, "FixedNotice kind=21 char_index=3").empty()) << "Ana killed Bob";
  EXPECT_FALSE(Find(bob_saw, "UpdateUserStats max_health=20 health=0").empty()) << "the client turns him dead";
  // Body 87 with head 500 is how the ghost is drawn.
  EXPECT_FALSE(Find(bob_saw, "CharLook char_index=4 body=87 head=500").empty()) << "a ghost";
  // A ghost cannot strike, and is not struck.
  EXPECT_EQ(Find(a.Ask(bob_id, [](clsByteQueue& q) { msg::Attack(q); }), "ConsoleLine"),
            "ConsoleLine text=\"\xA1\xA1" "Est\xE1s muerto!!\" style=3");
  EXPECT_EQ(Find(a.Ask(ana_id, [](clsByteQueue& q) { msg::Attack(q); }), "ConsoleLine"),
            "ConsoleLine text=\"No puedes atacar a un esp\xEDritu.\" style=3");
  // Resurrection moves him to map 1 alive with full health; asking again while alive is refused.
  const auto back = a.Ask(bob_id, [](clsByteQueue& q) { msg::ResurrectRequest(q); });
  EXPECT_FALSE(Find(back, "MapChange map=1").empty());
  EXPECT_FALSE(Find(back, "CharacterCreate char_index=4 body=1").empty()) << "alive again" << ::testing::PrintToString(back);
  EXPECT_FALSE(Find(back, "UpdateUserStats max_health=20 health=20").empty());
  EXPECT_EQ(Find(a.Ask(bob_id, [](clsByteQueue& q) { msg::ResurrectRequest(q); }), "ConsoleLine"),
            "ConsoleLine text=\"No est\xE1s muerto.\" style=3");
  a.world.SaveChanged();
  EXPECT_EQ(a.Stored("Ana").users_killed, 1);
}

TEST(DevWorldCombat, TheRankingListsTheTopTenAndLeavesTheRestEmpty) {
  Arena a;
  // Stored without entering the world; Ana, at the default level 1, joins them below.
  for (auto [name, level] : {std::pair{"Alta", 9}, std::pair{"Baja", 2}, std::pair{"Media", 5}}) {
    CharacterRecord r;
    r.name = name;
    r.level = level;
    ASSERT_TRUE(a.store.CreateCharacter("cuenta", r));
  }
  const SessionId id = a.Enter(Fighter("Ana"));
  // Ten slots joined by '-': four names and six empty slots, with zeros for the missing values;
  // request 2 gives an empty table here.
  EXPECT_EQ(a.Ask(id, [](clsByteQueue& q) { msg::RankingRequest(q, 3); }),
            std::vector<std::string>{"RankingTable names=\"Alta-Media-Baja-Ana------\" values=\"9-5-2-1-0-0-0-0-0-0\""});
  EXPECT_EQ(a.Ask(id, [](clsByteQueue& q) { msg::RankingRequest(q, 2); }),
            std::vector<std::string>{"RankingTable names=\"---------\" values=\"0-0-0-0-0-0-0-0-0-0\""});
  // Twelve characters: only ten are listed.
  a.store.CreateAccount("otra", "clave", "1234", "c@d");
  // Eight more, levels 20 to 27, half on another account: the ranking covers every account.
  for (int i = 0; i < 8; ++i) {
    CharacterRecord r;
    r.name = std::string("Extra") + static_cast<char>('a' + i);
    r.level = 20 + i;
    ASSERT_TRUE(a.store.CreateCharacter(i < 4 ? "otra" : "cuenta", r));
  }
  const auto top = Find(a.Ask(id, [](clsByteQueue& q) { msg::RankingRequest(q, 3); }), "RankingTable");
  // Extrah, level 27, leads; 18 dashes are 9 between the ten names plus 9 between the ten values,
  // so no slot is empty.
  EXPECT_TRUE(top.starts_with("RankingTable names=\"Extrah-Extrag-")) << top;
  EXPECT_EQ(std::count(top.begin(), top.end(), '-'), 18) << top;
}

TEST(DevWorldCombat, TheSkillsWindowsFiguresComeFromTheCharacter) {
  Arena f;
  CharacterRecord r = Fighter("Bruto");
  r.users_killed = 2;
  r.creatures_killed = 3;
  const SessionId id = f.Enter(r);
  EXPECT_EQ(f.Ask(id, [](clsByteQueue& q) { msg::AskReputation(q); }),
            std::vector<std::string>{"ReputationPoints assassin=60 bandit=0 burgher=0 thief=0 noble=30 plebeian=30 average=0"});
  EXPECT_EQ(f.Ask(id, [](clsByteQueue& q) { msg::AskKillCounts(q); }),
            std::vector<std::string>{"KillCounts citizens=2 criminals=0 users=2 creatures=3 class=3 jail=0"});
  // A new character has skill points to place at once.
  const SessionId fresh = f.world.Open("nuevo");
  const auto entered = f.Ask(fresh, [](clsByteQueue& q) { msg::AccountCreateChar(q, "cuenta", "clave", "Novato", 3, 1, 1); });
  EXPECT_NE(Find(entered, "SkillPointsGained points=10"), "") << ::testing::PrintToString(entered);
}

}  // namespace
}  // namespace qv::devserver
