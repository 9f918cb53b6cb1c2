// Parties, quests, the trainer and duels, driven through the world with the
// client's own message writers: forming a party by request, the shares the
// leader sets and how gains are split by them, the two quests from offer to
// reward (kept across a restart), the trainer's summons and a duel given up.
#include <gtest/gtest.h>

#include <functional>

#include "account_store.h"
#include "dev_world.h"
#include "net/byte_queue.h"
#include "net/client_messages.h"
#include "net/server_message_table.h"
#include "server_output.h"
#include "object_catalogue.h"
#include "social_data.h"

namespace qv::devserver {
namespace {

// Builds the expected PartyMemberInfo description: one row per listed member, padded with empty
// zero rows up to five, then each bonus. For example, Members({{"Ana",100,100}},{0,0,0,0}) gives
// Ana's row, four empty rows and four "bonus=0".
std::string Members(std::initializer_list<std::tuple<const char*, int, int>> rows, std::initializer_list<int> bonuses) {
  std::string out = "PartyMemberInfo";
  std::size_t n = 0;
  for (const auto& [name, e, g] : rows) {
    out += std::string(" name=\"") + name + "\" exp_share=" + std::to_string(e) + " gold_share=" + std::to_string(g);
    ++n;
  }
  for (; n < 5; ++n) out += " name=\"\" exp_share=0 gold_share=0";
  for (int b : bonuses) out += " bonus=" + std::to_string(b);
  return out;
}

// One map, number 1, starting at 50,50, holding the quest giver and the trainer at their constant
// tiles, plus three object names.
WorldMaps VillageWorld() {
  WorldMaps w;
  MapFileData map;
  map.World = MapWorldBlock{};
  map.World->StartX = 50;
  map.World->StartY = 50;
  map.World->Creatures.push_back({kQuestGiverX, kQuestGiverY, kQuestGiverNpc, 3, 12, 3, "Misionero"});
  map.World->Creatures.push_back({kTrainerX, kTrainerY, kTrainerNpc, 3, 301, 3, "Entrenador"});
  w.maps.emplace(1, map);
  w.object_names = {"Monedas de oro", "Manzana roja", "Poci\xF3n roja"};
  return w;
}

// A store and a world over the village. The cheapest hash cost keeps account creation fast. The
// account is made only when absent, so a second Village on the same database file reuses it.
struct Village {
  explicit Village(const std::string& path = ":memory:")
      : store(path, CheapestCost()), world(store, VillageWorld(), [](const std::string&) {}, false, 5) {
    if (!store.AccountExists("cuenta")) store.CreateAccount("cuenta", "clave", "1234", "a@b");
  }
  // Writes the character straight into the store on map 1. The ASSERT_TRUE returns only from this
  // helper when creation fails, not from the calling test.
  void Make(const std::string& name, int x, int y, std::int32_t gold = 0, std::vector<InventoryRecord> pack = {}) {
    CharacterRecord r;
    r.name = name;
    r.map = 1;
    r.x = x;
    r.y = y;
    r.gold = gold;
    r.inventory = std::move(pack);
    ASSERT_TRUE(store.CreateCharacter("cuenta", r));
  }
  // Opens a session and logs the character in through the client's own login writer; the login
  // answer is thrown away.
  SessionId Enter(const std::string& name) {
    const SessionId id = world.Open(name);
    Send(id, [&](clsByteQueue& q) { msg::AccountLoginChar(q, "cuenta", "clave", name); });
    return id;
  }
  // Send writes one client message and returns the described answer. Output drains what the world
  // has queued for a session, so a later check sees only what came after.
  std::vector<std::string> Send(SessionId id, const W& write) { return Described(SendToWorld(world, id, write)); }
  std::vector<std::string> Output(SessionId id) { return Described(world.TakeOutput(id)); }
  CharacterRecord Stored(const std::string& name) { return StoredCharacter(store, "cuenta", name); }
  AccountStore store;
  DevWorld world;
};

// Coordinates, commands and replies are narrowed to Byte, as the client writers take them.
W Click(int x, int y) { return [=](clsByteQueue& q) { msg::ClickTile(q, static_cast<msg::Byte>(x), static_cast<msg::Byte>(y)); }; }
W Party(int command) { return [=](clsByteQueue& q) { msg::PartyCommand(q, static_cast<msg::Byte>(command)); }; }
W Reply(int reply, std::string name) {
  return [=](clsByteQueue& q) { msg::PartyReply(q, static_cast<msg::Byte>(reply), name); };
}
// One exp and one gold percentage for each of the five party places.
W Shares(std::array<msg::Byte, 5> e, std::array<msg::Byte, 5> g) { return [=](clsByteQueue& q) { msg::PartyShare(q, e, g); }; }

// Ana leads, Leo joins by asking her.
struct PartyOfTwo : Village {
  // Ana forms the party with command 1. Leo clicks Ana's tile, and his own command 1 then becomes
  // a join request. Ana lists the requests with command 2 and accepts Leo. Leo's pending output is
  // drained so each test starts clean. Eva stays outside the party.
  PartyOfTwo() {
    Make("Ana", 50, 50, 10);
    Make("Leo", 51, 50, 20);
    Make("Eva", 52, 50);
    ana = Enter("Ana");
    leo = Enter("Leo");
    eva = Enter("Eva");
    formed = Send(ana, Party(1));
    Send(leo, Click(50, 50));
    asked = Send(leo, Party(1));
    requests = Send(ana, Party(2));
    joined = Send(ana, Reply(1, "Leo"));
    Output(leo);
  }
  SessionId ana = 0, leo = 0, eva = 0;
  std::vector<std::string> formed, asked, requests, joined;
};

// A lone leader holds 100/100; after Leo joins, both hold 50/50. Eva is outside the party and
// cannot answer requests, and Leo is not the leader and cannot set shares.
TEST(Party, FormedByRequestAndAcceptanceWithEvenShares) {
  PartyOfTwo v;
  EXPECT_EQ(Find(v.formed, "PartyMemberInfo"), Members({{"Ana", 100, 100}}, {0, 0, 0, 0}));
  EXPECT_NE(Find(v.asked, "ConsoleLine text=\"Has solicitado ingresar al grupo de Ana."), "");
  EXPECT_EQ(Find(v.requests, "PartyRequests"),
            "PartyRequests name=\"Leo\" name=\"\" name=\"\" name=\"\" name=\"\" name=\"\" name=\"\" name=\"\" "
            "name=\"\" name=\"\"");
  EXPECT_EQ(Find(v.Send(v.ana, Party(1)), "PartyMemberInfo"), Members({{"Ana", 50, 50}, {"Leo", 50, 50}}, {1, 0, 0, 0}));
  // Leo sees the same party; Eva, outside it, cannot answer requests or set shares.
  EXPECT_EQ(Find(v.Send(v.leo, Party(1)), "PartyMemberInfo"), Members({{"Ana", 50, 50}, {"Leo", 50, 50}}, {1, 0, 0, 0}));
  EXPECT_NE(Find(v.Send(v.eva, Reply(1, "Leo")), "ConsoleLine text=\"No perteneces"), "");
  EXPECT_NE(Find(v.Send(v.leo, Shares({0, 100, 0, 0, 0}, {0, 100, 0, 0, 0})), "ConsoleLine text=\"Solo el l"), "");
}

// A set is kept only when each column sums to 100 over the filled places. {50,40,10} does sum to
// 100 but is refused for naming an empty third place. A refused set leaves the last kept shares,
// tracked in e_in_force and g_in_force, in the window.
TEST(Party, TheLeadersSharesAreKeptOnlyWhenEachColumnMakesAHundredAmongTheMembers) {
  PartyOfTwo v;
  struct Case {
    std::array<msg::Byte, 5> e, g;
    const char* refusal;  // null: kept
  } cases[] = {
      {{50, 50, 0, 0, 0}, {100, 0, 0, 0, 0}, nullptr},
      {{100, 0, 0, 0, 0}, {0, 100, 0, 0, 0}, nullptr},
      {{60, 50, 0, 0, 0}, {50, 50, 0, 0, 0}, "Los porcentajes deben sumar 100."},
      {{50, 50, 0, 0, 0}, {50, 40, 0, 0, 0}, "Los porcentajes deben sumar 100."},
      {{50, 50, 0, 0, 0}, {255, 0, 0, 0, 0}, "Los porcentajes deben sumar 100."},  // a box's text past a Byte
      {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, "Los porcentajes deben sumar 100."},      // boxes of text, read as 0
      {{50, 40, 10, 0, 0}, {50, 50, 0, 0, 0}, "No puedes dar porcentajes a un lugar vac\xEDo del grupo."},
  };
  std::array<msg::Byte, 5> e_in_force{}, g_in_force{};
  for (const Case& c : cases) {
    const auto answer = v.Send(v.ana, Shares(c.e, c.g));
    if (!c.refusal) {
      e_in_force = c.e;
      g_in_force = c.g;
    }
    // Streaming the first two exp shares names the failing case.
    EXPECT_EQ(Find(answer, "ConsoleLine"),
              std::string("ConsoleLine text=\"") + (c.refusal ? c.refusal : "Porcentajes del grupo guardados.") +
                  "\" style=3")
        << int(c.e[0]) << "/" << int(c.e[1]);
    // Kept or refused, the window is told the shares in force.
    EXPECT_EQ(Find(answer, "PartyMemberInfo"),
              Members({{"Ana", e_in_force[0], g_in_force[0]}, {"Leo", e_in_force[1], g_in_force[1]}}, {1, 0, 0, 0}))
        << int(c.e[0]) << "/" << int(c.e[1]);
  }
}

TEST(Party, GainsAreSplitByTheSharesWithTheRestToTheEarnerAndReportedAsEarnings) {
  PartyOfTwo v;
  v.Send(v.ana, Shares({70, 30, 0, 0, 0}, {100, 0, 0, 0, 0}));
  v.world.ShareGains(*v.world.PlayerNamed("Leo"), 101, 11);
  const auto ana = v.Output(v.ana), leo = v.Output(v.leo);
  EXPECT_NE(Find(ana, "UpdateExp experience=70"), "");
  EXPECT_NE(Find(ana, "SetGold gold=21"), "");
  EXPECT_NE(Find(leo, "UpdateExp experience=31"), "");
  EXPECT_EQ(Find(leo, "SetGold"), "") << "a share of 0 gold changes nothing";
  // Command 3 reports what each member has been credited so far.
  EXPECT_EQ(Find(v.Send(v.ana, Party(3)), "PartyEarnings"), "PartyEarnings experience=70 gold=11");
  EXPECT_EQ(Find(v.Send(v.leo, Party(3)), "PartyEarnings"), "PartyEarnings experience=31 gold=0");

  // Outside a party the earner keeps everything.
  v.world.ShareGains(*v.world.PlayerNamed("Eva"), 5, 7);
  // Eva is in no party, so she keeps all 5 exp and 7 gold, and her gold goes from 0 to 7.
  const auto eva = v.Output(v.eva);
  EXPECT_NE(Find(eva, "UpdateExp experience=5"), "");
  EXPECT_NE(Find(eva, "SetGold gold=7"), "");

  // The leader leaving ends the party: Leo keeps his own gains from then on.
  v.Send(v.ana, Party(4));
  EXPECT_NE(Find(v.Output(v.leo), "ConsoleLine text=\"El grupo se ha disuelto."), "");
  v.world.ShareGains(*v.world.PlayerNamed("Leo"), 10, 0);
  // Leo's 31 plus his own 10 makes 41.
  EXPECT_NE(Find(v.Output(v.leo), "UpdateExp experience=41"), "");
  EXPECT_EQ(Find(v.Output(v.ana), "UpdateExp"), "");
}

// ---- Quests ------------------------------------------------------------------

W QuestRequest() { return [](clsByteQueue& q) { msg::QuestRequest(q); }; }
W QuestAccept() { return [](clsByteQueue& q) { msg::QuestAccept(q); }; }
W QuestList() { return [](clsByteQueue& q) { msg::QuestList(q); }; }
W QuestDetails(int n) { return [=](clsByteQueue& q) { msg::QuestDetails(q, static_cast<msg::Byte>(n)); }; }
W QuestAbandon(int n) { return [=](clsByteQueue& q) { msg::QuestAbandon(q, static_cast<msg::Byte>(n)); }; }

// Quests are stored in a file database, so removing the file first keeps an earlier run's data
// out. Ana stands next to the giver with 10 gold and 5 apples in slot 1.
TEST(Quests, BothQuestsRunFromOfferToRewardAndStayDoneAfterARestart) {
  const std::string db = testing::TempDir() + "/quests.db";
  std::remove(db.c_str());
  {
    Village v(db);
    v.Make("Ana", kQuestGiverX - 1, kQuestGiverY, 10, {{1, kAppleObject, 5, false}});
    const SessionId ana = v.Enter("Ana");
    // A request before clicking the giver is refused.
    EXPECT_NE(Find(v.Send(ana, QuestRequest()), "ConsoleLine text=\"Primero haz click"), "");
    v.Send(ana, Click(kQuestGiverX, kQuestGiverY));
    EXPECT_EQ(Find(v.Send(ana, QuestRequest()), "QuestSheet"),
              "QuestSheet mode=0 name=\"Babosas en el camino\" details=\"Las babosas ensucian el camino del pueblo. "
              "Mata dos y vuelve a hablar conmigo.\" level=1 kills=1 amount=2 creature=\"Babosa\" items=0 gold=80 "
              "experience=150 rewards=0");
    v.Send(ana, QuestAccept());
    EXPECT_NE(Find(v.Send(ana, QuestRequest()), "QuestSheet mode=0 name=\"Manzanas para el pueblo\""), "");
    v.Send(ana, QuestAccept());
    EXPECT_EQ(Find(v.Send(ana, QuestList()), "QuestBook"),
              "QuestBook count=2 names=\"Babosas en el camino-Manzanas para el pueblo\"");

    // Kills of other creatures and past the goal are not counted.
    v.world.CountQuestKill(*v.world.PlayerNamed("Ana"), kBatNpc);
    // Of the bat and three slimes, only two slime kills count toward the goal of two.
    for (int i = 0; i < 3; ++i) v.world.CountQuestKill(*v.world.PlayerNamed("Ana"), kSlimeNpc);
    EXPECT_NE(Find(v.Send(ana, QuestDetails(1)), "QuestSheet"), "");
    EXPECT_NE(Find(v.Send(ana, QuestDetails(1)), "QuestSheet mode=1 name=\"Babosas en el camino\"").find("killed=2"),
              std::string::npos);
    // The book holds two entries, so entry 3 gets no sheet.
    EXPECT_EQ(Find(v.Send(ana, QuestDetails(3)), "QuestSheet"), "") << "past the book: no answer";

    // Handing in: the kill quest first, then the apples.
    const auto first = v.Send(ana, QuestRequest());
    // The kill quest pays 80 gold (10 becomes 90) and 150 exp.
    EXPECT_NE(Find(first, "SetGold gold=90"), "");
    EXPECT_NE(Find(first, "UpdateExp experience=150"), "");
    const auto second = v.Send(ana, QuestRequest());
    // The apple quest takes three apples (5 become 2), places a red potion in slot 2 and pays 50
    // gold (90 becomes 140).
    EXPECT_NE(Find(second, "InventorySlot slot=1 object=2 amount=2"), "");
    EXPECT_NE(Find(second, "InventorySlot slot=2 object=3 amount=1"), "");
    EXPECT_NE(Find(second, "SetGold gold=140"), "");
    EXPECT_NE(Find(v.Send(ana, QuestRequest()), "ConsoleLine text=\"No tengo m\xE1s misiones"), "");
    EXPECT_EQ(Find(v.Send(ana, QuestList()), "QuestBook"), "QuestBook count=0");
    // Closing the session saves Ana before the world goes out of scope; the second Village then
    // reads her back.
    v.world.Close(ana);
  }
  Village again(db);
  const CharacterRecord ana = again.Stored("Ana");
  EXPECT_EQ(ana.quests, (std::vector<QuestRecord>{{1, kQuestDone, 0}, {2, kQuestDone, 0}}));
  EXPECT_EQ(ana.gold, 140);
}

// Leo carries only two apples, one short of the fetch goal.
TEST(Quests, AFetchQuestWaitsForTheItemsAndCanBeAbandoned) {
  Village v;
  v.Make("Leo", kQuestGiverX, kQuestGiverY - 2, 0, {{1, kAppleObject, 2, false}});
  const SessionId leo = v.Enter("Leo");
  v.Send(leo, Click(kQuestGiverX, kQuestGiverY));
  // Accepting before any offer is refused.
  EXPECT_NE(Find(v.Send(leo, QuestAccept()), "ConsoleLine text=\"No te han ofrecido"), "");
  v.Send(leo, QuestRequest());
  v.Send(leo, QuestAccept());
  v.Send(leo, QuestRequest());
  v.Send(leo, QuestAccept());
  // Two apples of three: nothing is handed in.
  const auto early = v.Send(leo, QuestRequest());
  EXPECT_NE(Find(early, "ConsoleLine text=\"A\xFAn no has cumplido"), "");
  EXPECT_EQ(Find(early, "InventorySlot"), "");
  // Abandoning entry 1 removes the kill quest and leaves only the apple quest in the book.
  const auto book = v.Send(leo, QuestAbandon(1));
  EXPECT_NE(Find(book, "ConsoleLine text=\"Has abandonado la misi\xF3n Babosas en el camino."), "");
  EXPECT_EQ(Find(book, "QuestBook"), "QuestBook count=1 names=\"Manzanas para el pueblo\"");
  // Abandoned, the kill quest is on offer again.
  EXPECT_NE(Find(v.Send(leo, QuestRequest()), "QuestSheet mode=0 name=\"Babosas en el camino\""), "");
}

// ---- Trainer and duels -------------------------------------------------------------

TEST(Trainer, ListsItsCreaturesAndSummonsThePickedOneUpToALimit) {
  // Ana stands beside the trainer; listing before clicking it is refused.
  Village v;
  v.Make("Ana", kTrainerX + 1, kTrainerY - 1);
  const SessionId ana = v.Enter("Ana");
  EXPECT_NE(Find(v.Send(ana, [](clsByteQueue& q) { msg::TrainerList(q); }), "ConsoleLine text=\"Primero haz click"), "");
  v.Send(ana, Click(kTrainerX, kTrainerY));
  // Names are separated by NUL bytes, shown as \x00 in the description.
  EXPECT_EQ(Find(v.Send(ana, [](clsByteQueue& q) { msg::TrainerList(q); }), "TrainerCreatures"),
            "TrainerCreatures creatures=\"Murci\xE9lago\\x00Babosa\\x00Ara\xF1" "a\"");
  const auto pick = [&](int n) { return v.Send(ana, [=](clsByteQueue& q) { msg::TrainerPick(q, static_cast<msg::Byte>(n)); }); };
  // Picks count from 1: 0 is refused, and 2 summons the second listed creature.
  EXPECT_NE(Find(pick(0), "ConsoleLine text=\"Elige una criatura"), "");
  EXPECT_NE(Find(pick(2), "CharacterCreate").find("name=\"Babosa\""), std::string::npos);
  pick(1);
  pick(3);
  // After three picks, a fourth summons nothing and is refused.
  const auto fourth = pick(2);
  EXPECT_EQ(Find(fourth, "CharacterCreate"), "");
  EXPECT_NE(Find(fourth, "ConsoleLine text=\"Ya hay demasiadas criaturas"), "");
}

// Ana has 100 gold and Leo 30.
TEST(Duels, AnAcceptedChallengeGivenUpPaysTheStakeToTheOther) {
  Village v;
  v.Make("Ana", 50, 50, 100);
  v.Make("Leo", 51, 50, 30);
  const SessionId ana = v.Enter("Ana"), leo = v.Enter("Leo");
  const auto challenge = [&](std::int32_t gold, std::string names) {
    return v.Send(ana, [=](clsByteQueue& q) { msg::DuelChallenge(q, gold, 0, 0, names); });
  };
  // A challenge naming two opponents is refused, and so is a stake above Ana's 100.
  EXPECT_NE(Find(challenge(10, "Leo-Eva"), "ConsoleLine text=\"En este servidor solo"), "");
  EXPECT_NE(Find(challenge(500, "Leo"), "ConsoleLine text=\"No tienes lo que apuestas."), "");
  challenge(10, "Leo");
  EXPECT_NE(Find(v.Output(leo), "ConsoleLine text=\"Ana te desaf\xED" "a a un duelo por 10 monedas"), "");
  // Eva never challenged Leo, so accepting her fails; accepting Ana starts the duel.
  EXPECT_NE(Find(v.Send(leo, [](clsByteQueue& q) { msg::DuelAccept(q, "Eva"); }), "ConsoleLine text=\"Eva no te ha"), "");
  EXPECT_NE(Find(v.Send(leo, [](clsByteQueue& q) { msg::DuelAccept(q, "Ana"); }), "ConsoleLine text=\"\xA1" "Comienza"), "");
  // Ana's queue is drained so the next check sees only the payout.
  v.Output(ana);
  // Leo gives up: his 30 drops by the 10 stake to 20, and Ana's 100 rises to 110.
  EXPECT_NE(Find(v.Send(leo, [](clsByteQueue& q) { msg::DuelLeave(q); }), "SetGold gold=20"), "");
  EXPECT_NE(Find(v.Output(ana), "SetGold gold=110"), "");
  EXPECT_EQ(Find(v.Send(leo, [](clsByteQueue& q) { msg::DuelKey(q); }), "SendRetos"), "SendRetos parts=\"Ana (1)--\"");
}

TEST(Events, ThePanelsAreRefusedToPlayersAndNothingIsOpenToJoinOrBetOn) {
  Village v;
  v.Make("Ana", 50, 50);
  const SessionId ana = v.Enter("Ana");
  const W gm[] = {[](clsByteQueue& q) { msg::TournamentRunningList(q); },
                  [](clsByteQueue& q) { msg::TournamentModeInfo(q, 1); },
                  [](clsByteQueue& q) { msg::BetRefresh(q); },
                  [](clsByteQueue& q) { msg::BetCreate(q, "a,b", "Final", 5, 10); }};
  // Each panel command must be answered first, and in full, by the game-master refusal line.
  for (const W& w : gm) EXPECT_EQ(Find(v.Send(ana, w), ""), "ConsoleLine text=\"Ese comando es solo para los Game Masters.\" style=3");
  // No bets or events exist, so listing bets and joining an event are both answered with a
  // refusal.
  EXPECT_NE(Find(v.Send(ana, [](clsByteQueue& q) { msg::BetList(q); }), "ConsoleLine text=\"No hay apuestas abiertas."), "");
  EXPECT_NE(Find(v.Send(ana, [](clsByteQueue& q) { msg::EventJoin(q, "DeathMatch"); }), "ConsoleLine text=\"No hay ning\xFAn evento llamado DeathMatch."), "");
}

}  // namespace
}  // namespace qv::devserver
