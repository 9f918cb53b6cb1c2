// What moves value between owners is in the database by the time the player
// hears of it: the database read right after the answer is taken (no save in
// between) already holds the change, and holds what the next full save
// writes. The ground is kept there too, and gold sums stay within a Long.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "account_store.h"
#include "dev_world.h"
#include "keepers.h"
#include "net/byte_queue.h"
#include "net/client_messages.h"
#include "object_catalogue.h"
#include "server_output.h"
#include "trade.h"

namespace qv::devserver {
namespace {

// Keepers round the start (50,50), as in the village: merchant (48,52),
// banker (49,53), smith (51,53), carpenter (52,53), exchange keeper (53,52);
// a sword lies at (50,49) and a pile of 100 gold at (51,49).
constexpr int kMerchantX = 48, kMerchantY = 52, kBankerX = 49, kBankerY = 53, kSmithX = 51, kSmithY = 53,
              kCarpenterX = 52, kCarpenterY = 53, kExchangeX = 53, kExchangeY = 52;

WorldMaps VillageWorld() {
  WorldMaps w;
  MapFileData map;
  map.World = MapWorldBlock{};
  map.World->StartX = 50;
  map.World->StartY = 50;
  auto keeper = [&](int x, int y, int number, const char* name) {
    map.World->Creatures.push_back({static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                                    static_cast<std::int16_t>(number), 5, 0, 3, name});
  };
  keeper(kMerchantX, kMerchantY, kMerchantNpc, "Mercader");
  keeper(kBankerX, kBankerY, kBankerNpc, "Banquero");
  keeper(kSmithX, kSmithY, kSmithNpc, "Herrero");
  keeper(kCarpenterX, kCarpenterY, kCarpenterNpc, "Carpintero");
  keeper(kExchangeX, kExchangeY, kExchangeNpc, "Canjeador");
  map.World->Objects.push_back({50, 49, 106, kSwordObject, 1});
  map.World->Objects.push_back({51, 49, 101, kGoldObject, 100});
  w.maps.emplace(1, map);
  for (int object = 1; object <= 22; ++object) w.object_graphics[object] = static_cast<std::int16_t>(100 + object);
  return w;
}

struct Village {
  explicit Village(AccountStore& s) : store(s), world(s, VillageWorld(), nullptr, false, 3) {
    if (!store.AccountExists("cuenta")) store.CreateAccount("cuenta", "clave", "1234", "a@b");
  }
  void Make(const std::string& name, int x, int y, std::int32_t gold, std::vector<InventoryRecord> inventory) {
    CharacterRecord r;
    r.name = name;
    r.map = 1;
    r.x = x;
    r.y = y;
    r.gold = gold;
    r.inventory = std::move(inventory);
    ASSERT_TRUE(store.CreateCharacter("cuenta", r));
  }
  SessionId Enter(const std::string& name) {
    const SessionId id = world.Open(name);
    Ask(id, [&](clsByteQueue& q) { msg::AccountLoginChar(q, "cuenta", "clave", name); });
    return id;
  }
  std::vector<std::string> Ask(SessionId id, const W& write) { return Described(SendToWorld(world, id, write)); }
  CharacterRecord Stored(const std::string& name) { return StoredCharacter(store, "cuenta", name); }
  AccountStore& store;
  DevWorld world;
};

// The figures that are value, not place or hunger.
struct Value {
  std::int32_t gold = 0, bank_gold = 0, mqp = 0;
  std::vector<InventoryRecord> inventory, bank;
  std::vector<GroundRecord> ground;
  bool operator==(const Value&) const = default;
};
Value ValueOf(Village& v, const std::string& name) {
  const CharacterRecord r = v.Stored(name);
  return {r.gold, r.bank_gold, r.mqp, r.inventory, r.bank, v.store.Ground().value_or(std::vector<GroundRecord>{})};
}

W Click(int x, int y) { return [=](clsByteQueue& q) { msg::ClickTile(q, static_cast<msg::Byte>(x), static_cast<msg::Byte>(y)); }; }
W DoubleClick(int x, int y) {
  return [=](clsByteQueue& q) { msg::DoubleClickTile(q, static_cast<msg::Byte>(x), static_cast<msg::Byte>(y)); };
}
W Walk(int heading) { return [=](clsByteQueue& q) { msg::Walk(q, static_cast<msg::Byte>(heading)); }; }

TEST(Holdings, EveryMoveOfValueIsWrittenBeforeThePlayerIsAnswered) {
  const Recipe& weapon = SmithWeapons()[0];
  const Recipe& carving = CarpentryRecipesList()[0];
  const ExchangeOffer& swap = ExchangeOffers()[0];
  // Enough of every material, a free slot for each product, gold to spend.
  std::vector<InventoryRecord> pack{{1, kAppleObject, 5, false}, {2, weapon.tool, 1, false}, {3, carving.tool, 1, false}};
  for (const auto* list : {&weapon.materials, &carving.materials, &swap.required})
    for (const Material& m : *list) pack.push_back({static_cast<int>(pack.size()) + 1, m.object, m.amount * 2, false});
  struct Case {
    const char* what;
    std::vector<W> before;
    W request;
  } cases[] = {
      {"merchant buy", {Click(kMerchantX, kMerchantY), DoubleClick(kMerchantX, kMerchantY)},
       [](clsByteQueue& q) { msg::NpcTradeBuy(q, 1, 2); }},
      {"merchant sell", {Click(kMerchantX, kMerchantY), DoubleClick(kMerchantX, kMerchantY)},
       [](clsByteQueue& q) { msg::NpcTradeSell(q, 1, 2); }},
      {"bank item in", {Click(kBankerX, kBankerY)}, [](clsByteQueue& q) { msg::BankDepositItem(q, 1, 3); }},
      {"bank item out", {Click(kBankerX, kBankerY), [](clsByteQueue& q) { msg::BankDepositItem(q, 1, 3); }},
       [](clsByteQueue& q) { msg::BankWithdrawItem(q, 1, 1); }},
      {"bank gold in", {Click(kBankerX, kBankerY)}, [](clsByteQueue& q) { msg::BankDepositGold(q, 400); }},
      {"smith", {Click(kSmithX, kSmithY)}, [&](clsByteQueue& q) { msg::ForgeItem(q, static_cast<msg::Integer>(weapon.product)); }},
      {"carpenter", {Click(kCarpenterX, kCarpenterY)},
       [&](clsByteQueue& q) { msg::CarveItem(q, static_cast<msg::Integer>(carving.product)); }},
      {"exchange keeper", {Click(kExchangeX, kExchangeY)},
       [&](clsByteQueue& q) {
         msg::ExchangeObject(q, static_cast<msg::Integer>(swap.prize), static_cast<msg::Integer>(swap.required[0].object),
                             static_cast<msg::Integer>(swap.number));
       }},
      {"drop", {}, [](clsByteQueue& q) { msg::DropItemAt(q, 50, 51, 1, 2); }},
      {"drop gold", {}, [](clsByteQueue& q) { msg::DropItem(q, kGoldMarkerSlot, 300); }},
      {"pick up", {Walk(1)}, [](clsByteQueue& q) { msg::PickUpItem(q); }},
      {"pick up gold", {Walk(1), Walk(2)}, [](clsByteQueue& q) { msg::PickUpItem(q); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AccountStore store(":memory:", CheapestCost());
    Village v(store);
    v.Make("Ana", 50, 50, 1000, pack);
    const SessionId ana = v.Enter("Ana");
    for (const W& w : c.before) v.Ask(ana, w);
    v.world.SaveChanged();
    const Value before = ValueOf(v, "Ana");
    const auto answer = v.Ask(ana, c.request);
    // Read as a crash right after the answer would leave it.
    const Value answered = ValueOf(v, "Ana");
    EXPECT_NE(answered, before) << "the change was not written before the answer " << ::testing::PrintToString(answer);
    ASSERT_TRUE(v.world.SaveChanged());
    EXPECT_EQ(ValueOf(v, "Ana"), answered) << "the save wrote something the answer's commit did not";
  }
}

// The duplication of a drop picked up by another who then trades: whatever
// moment the database is read at, the sword is once in it.
TEST(Holdings, ADroppedItemPickedUpByAnotherIsNeverCountedTwice) {
  AccountStore store(":memory:", CheapestCost());
  Village v(store);
  v.Make("Ana", 50, 50, 0, {{1, kSwordObject, 1, false}});
  v.Make("Beto", 50, 52, 0, {});
  const SessionId ana = v.Enter("Ana"), beto = v.Enter("Beto");
  const auto swords = [&] {
    int n = 0;
    for (const char* name : {"Ana", "Beto"})
      for (const auto& i : v.Stored(name).inventory) n += i.object == kSwordObject ? i.amount : 0;
    for (const auto& g : store.Ground().value_or(std::vector<GroundRecord>{})) n += g.object == kSwordObject ? g.amount : 0;
    return n;
  };
  const int total = swords();
  ASSERT_EQ(total, 2);  // Ana's and the one lying at (50,49)
  v.Ask(ana, [](clsByteQueue& q) { msg::DropItemAt(q, 50, 51, 1, 1); });
  EXPECT_EQ(swords(), total);
  v.Ask(beto, Walk(1));
  v.Ask(beto, [](clsByteQueue& q) { msg::PickUpItem(q); });
  EXPECT_EQ(swords(), total);
  // Beto leaves at once: no periodic save ran in between.
  v.world.Close(beto);
  EXPECT_EQ(swords(), total);
  (void)ana;
}

// A world started again on the same database finds the ground as it was
// left, not as the maps lay it out.
TEST(Holdings, TheGroundOutlivesARestart) {
  AccountStore store(":memory:", CheapestCost());
  {
    Village v(store);
    v.Make("Ana", 50, 50, 0, {{1, kAppleObject, 3, false}});
    const SessionId ana = v.Enter("Ana");
    v.Ask(ana, [](clsByteQueue& q) { msg::DropItemAt(q, 50, 51, 1, 3); });
    v.Ask(ana, Walk(1));
    v.Ask(ana, [](clsByteQueue& q) { msg::PickUpItem(q); });  // the maps' sword
  }
  const auto ground = store.Ground();
  ASSERT_TRUE(ground.has_value());
  EXPECT_EQ(*ground, (std::vector<GroundRecord>{{1, 50, 51, kAppleObject, 3, 102}, {1, 51, 49, kGoldObject, 100, 101}}));
  Village again(store);
  const SessionId ana = again.Enter("Ana");
  again.Ask(ana, Walk(1));
  EXPECT_EQ(Find(again.Ask(ana, [](clsByteQueue& q) { msg::PickUpItem(q); }), "ConsoleLine"), "ConsoleLine text=\"No hay nada aqu\xED.\" style=3")
      << "the sword taken before the restart is not laid again";
}

// While the database refuses the commit, the player who dropped something
// hears nothing; the answer goes out with the next save that succeeds.
TEST(Holdings, AnAnswerWaitsWhileTheDatabaseRefusesItsCommit) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("holdings_" + std::to_string(::getpid()) + ".db");
  std::filesystem::remove(path);
  {
    AccountStore store(path.string(), CheapestCost(), 50);
    Village v(store);
    v.Make("Ana", 50, 50, 0, {{1, kAppleObject, 3, false}});
    const SessionId ana = v.Enter("Ana");
    v.world.Tick(1);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_TRUE(v.Ask(ana, [](clsByteQueue& q) { msg::DropItemAt(q, 50, 51, 1, 3); }).empty());
    EXPECT_TRUE(v.world.TakeOutput(ana).empty()) << "not tried again before the next save";
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    v.world.TakeReady();  // what was marked before; the save must mark the player again
    v.world.Tick(1 + DevWorld::kSaveIntervalMs);
    const auto ready = v.world.TakeReady();
    EXPECT_NE(std::find(ready.begin(), ready.end(), ana), ready.end());
    EXPECT_NE(Find(Described(v.world.TakeOutput(ana)), "InventorySlot"), "");
    EXPECT_TRUE(v.Stored("Ana").inventory.empty());
  }
  std::filesystem::remove(path);
}

TEST(Holdings, GoldSumsStayWithinALong) {
  struct Case {
    std::int64_t have, amount;
    std::int32_t fits;
    bool sum_fits;
  } cases[] = {
      {0, 100, 100, true},
      {kMaxPurse - 20, 100, 20, false},
      {kMaxPurse, 1, 0, false},
      {kMaxPurse - 1, 1, 1, true},
      {-5, 10, 0, true},  // a damaged purse takes nothing
      {100, -100, 0, true},
      {100, -101, 0, false},
      {0, kMaxPurse + 1, static_cast<std::int32_t>(kMaxPurse), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.have) + " + " + std::to_string(c.amount));
    EXPECT_EQ(GoldThatFits(c.have, c.amount), c.fits);
    EXPECT_EQ(GoldSumFits(c.have, c.amount), c.sum_fits);
  }
}

// Ground gold picked up near the purse's limit: what fits is taken, the
// rest stays on the ground, and neither the purse nor the database ever
// goes negative.
TEST(Holdings, PickingUpGoldNearTheLimitKeepsThePurseWhole) {
  struct Case {
    std::int32_t purse;
    std::int32_t after;
    int left_on_ground;
    const char* line;  // a console line expected, or ""
  } cases[] = {
      {1000, 1100, 0, ""},
      {static_cast<std::int32_t>(kMaxPurse - 30), static_cast<std::int32_t>(kMaxPurse), 70, ""},
      {static_cast<std::int32_t>(kMaxPurse), static_cast<std::int32_t>(kMaxPurse), 100, "No puedes cargar tanto oro."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.purse);
    AccountStore store(":memory:", CheapestCost());
    Village v(store);
    v.Make("Ana", 51, 50, c.purse, {});
    const SessionId ana = v.Enter("Ana");
    v.Ask(ana, Walk(1));
    const auto answer = v.Ask(ana, [](clsByteQueue& q) { msg::PickUpItem(q); });
    if (*c.line) {
      EXPECT_NE(Find(answer, "ConsoleLine text=\"" + std::string(c.line)), "") << ::testing::PrintToString(answer);
    }
    EXPECT_EQ(v.Stored("Ana").gold, c.after);
    int left = 0;
    for (const auto& g : store.Ground().value_or(std::vector<GroundRecord>{})) left += g.object == kGoldObject ? g.amount : 0;
    EXPECT_EQ(left, c.left_on_ground);
  }
}

}  // namespace
}  // namespace qv::devserver
