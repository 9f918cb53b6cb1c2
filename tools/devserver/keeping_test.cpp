// What a character keeps between sessions and how creatures fight fair: its
// health, mana and stamina, its combat mode and a face chosen in the head
// window outlive leaving; a trainer's creature killed stays dead; a creature
// strikes back only at whom it can reach.
#include <gtest/gtest.h>

#include <functional>

#include "account_store.h"
#include "dev_world.h"
#include "net/byte_queue.h"
#include "net/client_messages.h"
#include "net/server_message_table.h"
#include "object_catalogue.h"
#include "server_output.h"
#include "social_data.h"
#include "ui/game_lists.h"

namespace qv::devserver {
namespace {

// Players enter at (50,50). A bat (12 health, character 1) waits at (50,49),
// north of the start; spiders (34 health) at (56,50) and (56,56) (characters
// 2 and 3), and the trainer (4) at (60,40). Players come after them.
WorldMaps FieldMap() {
  WorldMaps w;
  MapFileData map;
  map.World = MapWorldBlock{};
  map.World->StartX = 50;
  map.World->StartY = 50;
  map.World->Creatures.push_back({50, 49, 1, 5, 0, 3, "Murci\xE9lago"});
  map.World->Creatures.push_back({56, 50, 3, 5, 0, 3, "Ara\xF1" "a"});
  map.World->Creatures.push_back({56, 56, 3, 5, 0, 3, "Ara\xF1" "a"});
  map.World->Creatures.push_back({60, 40, kTrainerNpc, 3, 301, 3, "Entrenador"});
  w.maps.emplace(1, map);
  return w;
}

struct Field {
  Field() : store(":memory:", CheapestCost()), world(store, FieldMap(), {}, false, 17) {
    store.CreateAccount("cuenta", "clave", "1234", "a@b");
  }
  void Make(CharacterRecord r) {
    r.map = 1;
    if (r.x == 0) r.x = r.y = 50;
    ASSERT_TRUE(store.CreateCharacter("cuenta", r));
  }
  SessionId Enter(const std::string& name) {
    const SessionId id = world.Open(name);
    entered = Ask(id, [&](clsByteQueue& q) { msg::AccountLoginChar(q, "cuenta", "clave", name); });
    EXPECT_NE(Find(entered, "LoggedIn"), "") << name;
    return id;
  }
  void Leave(SessionId id) { Ask(id, [](clsByteQueue& q) { msg::QuitGame(q); }); }
  std::vector<std::string> Ask(SessionId id, const W& write) { return Described(SendToWorld(world, id, write)); }
  CharacterRecord Stored(const std::string& name) { return StoredCharacter(store, "cuenta", name); }
  // Casts the magic dart (slot 2) at the tile.
  std::vector<std::string> Dart(SessionId id, int x, int y) {
    Ask(id, [](clsByteQueue& q) { msg::CastSpell(q, 2); });
    return Ask(id, [=](clsByteQueue& q) {
      msg::SkillOnTile(q, static_cast<msg::Byte>(x), static_cast<msg::Byte>(y), 1);
    });
  }
  AccountStore store;
  DevWorld world;
  std::vector<std::string> entered;
};

CharacterRecord Mage(std::string name, int x = 0, int y = 0) {
  CharacterRecord r;
  r.name = std::move(name);
  r.class_number = 1;
  r.level = 10;  // 65 health and 100 mana at most
  r.mana = 100;
  r.x = x;
  r.y = y;
  r.heading = 1;
  r.inventory = {{1, kSwordObject, 1, true}};
  return r;
}

bool Has(const std::string& message, std::string_view field) { return message.find(field) != std::string::npos; }

TEST(Keeping, HealthManaAndStaminaAreThoseTheCharacterLeftWith) {
  Field f;
  CharacterRecord r = Mage("Ana");
  r.health = 30;
  r.mana = 40;
  r.stamina = 25;
  f.Make(r);
  SessionId ana = f.Enter("Ana");
  EXPECT_TRUE(Has(Find(f.entered, "UpdateUserStats"), "max_health=65 health=30 max_mana=100 mana=40 max_stamina=60 stamina=25"))
      << Find(f.entered, "UpdateUserStats");
  // Healing herself changes the health in the world; that is what comes back.
  f.Ask(ana, [](clsByteQueue& q) { msg::CastSpell(q, 1); });
  const std::string set = Find(f.Ask(ana, [](clsByteQueue& q) { msg::SkillOnTile(q, 50, 50, 1); }), "SetHealth");
  ASSERT_NE(set, "");
  const int health = std::stoi(set.substr(set.find("health=") + 7));
  ASSERT_GT(health, 30);
  f.Leave(ana);
  EXPECT_EQ(f.Stored("Ana").health, health);
  ana = f.Enter("Ana");
  EXPECT_TRUE(Has(Find(f.entered, "UpdateUserStats"), "health=" + std::to_string(health) + " max_mana=100 mana=35"))
      << Find(f.entered, "UpdateUserStats");

  // Characters saved before the figures were kept enter with them full; one
  // that left dead comes back a ghost.
  CharacterRecord old = Mage("Leo", 52, 52);
  old.mana = -1;
  f.Make(old);
  f.Enter("Leo");
  EXPECT_TRUE(Has(Find(f.entered, "UpdateUserStats"), "max_health=65 health=65 max_mana=100 mana=100 max_stamina=60 stamina=60"));
  CharacterRecord ghost = Mage("Eva", 54, 54);
  ghost.health = 0;
  f.Make(ghost);
  f.Enter("Eva");
  EXPECT_TRUE(Has(Find(f.entered, "UpdateUserStats"), " health=0 "));
  EXPECT_TRUE(Has(Find(f.entered, "CharacterCreate char_index=7"), "body=87 head=500"))
      << ::testing::PrintToString(f.entered);
}

TEST(Keeping, TheCombatModeHoldsForTheFirstSpellOfTheNextSession) {
  Field f;
  f.Make(Mage("Ana"));
  SessionId ana = f.Enter("Ana");
  EXPECT_TRUE(Has(Find(f.entered, "UpdateUserStats"), "combat_stance=0"));
  f.Ask(ana, [](clsByteQueue& q) { msg::CombatStanceSwitch(q); });
  f.Leave(ana);
  ana = f.Enter("Ana");
  // The client lets a spell go only in combat mode, and takes the mode from
  // these figures.
  EXPECT_TRUE(Has(Find(f.entered, "UpdateUserStats"), "combat_stance=1")) << Find(f.entered, "UpdateUserStats");
  f.Ask(ana, [](clsByteQueue& q) { msg::CombatStanceSwitch(q); });
  f.Leave(ana);
  f.Enter("Ana");
  EXPECT_TRUE(Has(Find(f.entered, "UpdateUserStats"), "combat_stance=0"));
}

TEST(Keeping, TheHeadWindowsChoiceIsCheckedShownToAllAndKept) {
  Field f;
  CharacterRecord ana_record = Mage("Ana");
  ana_record.race = 1;
  ana_record.gender = 1;
  ana_record.head = HeadList(1, 1)[0];
  f.Make(ana_record);
  f.Make(Mage("Leo", 52, 50));
  SessionId ana = f.Enter("Ana");
  const SessionId leo = f.Enter("Leo");
  f.world.TakeOutput(ana);  // Leo's arrival
  const auto head = [](int n) { return [=](clsByteQueue& q) { msg::ChangeHead(q, static_cast<msg::Integer>(n)); }; };

  EXPECT_EQ(f.Ask(ana, head(-1)), std::vector<std::string>{"ChangeHeadOpen gender=1 race=1"}) << "what /ROSTRO sends";
  const int wrong = HeadList(2, 2)[0], right = HeadList(1, 1)[1];
  EXPECT_EQ(Find(f.Ask(ana, head(wrong)), "ConsoleLine"), "ConsoleLine text=\"Ese rostro no corresponde a tu raza.\" style=3");
  EXPECT_EQ(Find(f.Ask(ana, head(0)), "CharLook"), "");
  const auto changed = f.Ask(ana, head(right));
  const std::string look = "CharLook char_index=5 body=1 head=" + std::to_string(right);
  EXPECT_TRUE(Find(changed, look) != "") << ::testing::PrintToString(changed);
  EXPECT_TRUE(Find(Described(f.world.TakeOutput(leo)), look) != "") << "everyone in range sees the new face";
  f.Leave(ana);
  EXPECT_EQ(f.Stored("Ana").head, right);
  ana = f.Enter("Ana");
  EXPECT_TRUE(Has(Find(f.entered, "CharacterCreate char_index=5"), "head=" + std::to_string(right)));
}

TEST(FairFights, ACreatureStrikesBackOnlyAtWhomItCanReach) {
  Field f;
  f.Make(Mage("Ana", 54, 50));  // two tiles west of the spider
  const SessionId ana = f.Enter("Ana");
  int blows = 0;
  for (int i = 0; i < 6; ++i) {
    const auto answer = f.Dart(ana, 56, 50);
    ASSERT_NE(Find(answer, "ConsoleLine text=\"Le has quitado"), "") << ::testing::PrintToString(answer);
    blows += Find(answer, "CharStrikeAnim char_index=2") != "";
    if (Find(answer, "FixedNotice kind=20") != "") break;  // killed
  }
  EXPECT_EQ(blows, 0) << "the spider struck from two tiles away";

  // Beside the other spider, a dart is answered now and then (weak darts, so
  // that it lives through a few).
  CharacterRecord leo = Mage("Leo", 55, 56);
  leo.attributes[2] = 0;
  f.Make(leo);
  const SessionId leo_id = f.Enter("Leo");
  bool answered = false;
  for (int i = 0; i < 5 && !answered; ++i) answered = Find(f.Dart(leo_id, 56, 56), "CharStrikeAnim char_index=3") != "";
  EXPECT_TRUE(answered) << "a creature in reach strikes back";
}

TEST(FairFights, ATrainersCreatureKilledIsGoneForGood) {
  Field f;
  f.Make(Mage("Ana", 60, 42));  // facing north, where the trainer calls his creature up
  const SessionId ana = f.Enter("Ana");
  f.world.Tick(1000);
  f.Ask(ana, [](clsByteQueue& q) { msg::ClickTile(q, 60, 40); });
  const auto called = f.Ask(ana, [](clsByteQueue& q) { msg::TrainerPick(q, 1); });
  const std::string create = Find(called, "CharacterCreate");
  ASSERT_TRUE(Has(create, "x=60 y=41")) << ::testing::PrintToString(called);
  std::vector<std::string> blows;
  for (int i = 0; i < 60 && Find(blows, "CharErase").empty(); ++i) {
    auto got = f.Ask(ana, [](clsByteQueue& q) { msg::Attack(q); });
    blows.insert(blows.end(), got.begin(), got.end());
  }
  ASSERT_NE(Find(blows, "CharErase"), "") << "the bat was killed";
  f.world.Tick(1000 + 60000);
  EXPECT_EQ(Find(Described(f.world.TakeOutput(ana)), "CharacterCreate"), "") << "nothing comes back";
  EXPECT_EQ(f.world.CharacterCount(), 5u) << "the map's bat and spiders, the trainer and Ana";
}

}  // namespace
}  // namespace qv::devserver
