// The village's keepers and trades between players, driven through the
// world with the client's own message writers: a table of requests and
// answers per keeper, prices, and the trade's all-or-nothing swap across
// refusals, cancels, disconnects, full inventories and a restart.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>

#include "account_store.h"
#include "dev_world.h"
#include "keepers.h"
#include "net/byte_queue.h"
#include "net/client_messages.h"
#include "net/server_message_table.h"
#include "server_output.h"
#include "object_catalogue.h"
#include "trade.h"

namespace qv::devserver {
namespace {

namespace fs = std::filesystem;
// Returns true when any message begins with `start`, and false for an empty list. Tests match by
// prefix because each described message carries trailing fields that the check does not care
// about.
bool Has(const std::vector<std::string>& messages, std::string_view start) {
  for (const auto& m : messages)
    if (m.starts_with(start)) return true;
  return false;
}

// Keepers round the start (50,50): merchant (48,52), banker (49,53), smith
// (51,53), carpenter (52,53), exchange keeper (53,52), and a second merchant
// out of reach at (58,58).
constexpr int kMerchantX = 48, kMerchantY = 52, kBankerX = 49, kBankerY = 53, kSmithX = 51, kSmithY = 53,
              kCarpenterX = 52, kCarpenterY = 53, kExchangeX = 53, kExchangeY = 52, kFarX = 58, kFarY = 58;

// Builds map 1, with the start at (50,50) and six keeper creatures. Two of them share
// kMerchantNpc, so the one at (58,58) differs from the near merchant only in distance, which lets
// the reach check be tested on its own.
WorldMaps KeeperWorld() {
  WorldMaps w;
  MapFileData map;
  map.World = MapWorldBlock{};
  map.World->StartX = 50;
  map.World->StartY = 50;
  // Coordinates are narrowed to uint8 and the keeper number to int16, so every position here must
  // stay within 0..255.
  auto keeper = [&](int x, int y, int number, const char* name) {
    map.World->Creatures.push_back({static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                                    static_cast<std::int16_t>(number), 5, 0, 3, name});
  };
  keeper(kMerchantX, kMerchantY, kMerchantNpc, "Mercader");
  keeper(kBankerX, kBankerY, kBankerNpc, "Banquero");
  keeper(kSmithX, kSmithY, kSmithNpc, "Herrero");
  keeper(kCarpenterX, kCarpenterY, kCarpenterNpc, "Carpintero");
  keeper(kExchangeX, kExchangeY, kExchangeNpc, "Canjeador");
  keeper(kFarX, kFarY, kMerchantNpc, "Mercader");
  // The map is keyed 1 to match the `r.map = 1` that Make gives every character.
  w.maps.emplace(1, map);
  // Names are listed in object order from object 1. For example, the sixth entry is the sword,
  // which the answers report as object=6 with the name "Espada larga".
  w.object_names = {"Monedas de oro", "Manzana roja", "Poci\xF3n roja", "Poci\xF3n azul", "Pan", "Espada larga",
                    "Escudo de madera", "Casco de hierro", "Arco simple", "B\xE1" "culo", "Llave", "Pescado",
                    "Le\xF1" "a", "Anillo de plata", "Pergamino", "Bolsa", "Fogata", "Botella de agua",
                    "Armadura de cuero", "Lingote de hierro", "Martillo de herrero", "Serrucho"};
  // Each of the 22 objects gets graphic 100 + object. So apples (object 2) show as graphic=102,
  // the sword as 106 and gold coins (object 1) as 101, as the expected messages below require.
  for (int object = 1; object <= 22; ++object) w.object_graphics[object] = static_cast<std::int16_t>(100 + object);
  return w;
}

// Test fixture pairing an account store with a world that reads and writes it. `store` is declared
// before `world`, and members are built in declaration order, so the store exists before the world
// takes it. Keep that order.
struct Shop {
  // The default ":memory:" path gives each Shop its own throwaway store. Passing a file path lets
  // a later Shop or AccountStore reopen what this one wrote, which the restart tests depend on.
  explicit Shop(const std::string& path = ":memory:")
      : store(path, CheapestCost()), world(store, KeeperWorld(), [this](const std::string& l) { log.push_back(l); }, false, 3) {
    // The existence check lets a Shop reopened on the same file reuse the account already created
    // there, instead of creating it again.
    if (!store.AccountExists("cuenta")) store.CreateAccount("cuenta", "clave", "1234", "a@b");
  }
  // A character at (x, y) with `gold` and the given slots.
  void Make(const std::string& name, int x, int y, std::int32_t gold, std::vector<InventoryRecord> inventory,
            std::int32_t mqp = 0) {
    CharacterRecord r;
    r.name = name;
    r.map = 1;
    r.x = x;
    r.y = y;
    r.gold = gold;
    r.mqp = mqp;
    r.inventory = std::move(inventory);
    // ASSERT_TRUE inside a void helper returns only from Make. The calling test goes on, but it is
    // already marked failed.
    ASSERT_TRUE(store.CreateCharacter("cuenta", r));
  }
  // Opens a session and logs the named character in with the fixture's fixed account and password.
  // The login is judged by the first byte of the raw reply. The id is returned even on failure, so
  // the test's later checks still run and report.
  SessionId Enter(const std::string& name) {
    const SessionId id = world.Open(name);
    const auto got = Send(id, [&](clsByteQueue& q) { msg::AccountLoginChar(q, "cuenta", "clave", name); });
    EXPECT_FALSE(got.empty() || got[0] != 7) << name << " logged in";
    return id;
  }
  // Send returns the server's raw reply bytes. Ask decodes the same reply into one text line per
  // message, which is what the assertions compare.
  std::vector<std::uint8_t> Send(SessionId id, const W& write) { return SendToWorld(world, id, write); }
  std::vector<std::string> Ask(SessionId id, const W& write) { return Described(Send(id, write)); }
  CharacterRecord Stored(const std::string& name) { return StoredCharacter(store, "cuenta", name); }
  AccountStore store;
  DevWorld world;
  std::vector<std::string> log;
};

// Each helper returns a writer that encodes one client message. Tile coordinates are narrowed to
// msg::Byte.
W Click(int x, int y) { return [=](clsByteQueue& q) { msg::ClickTile(q, static_cast<msg::Byte>(x), static_cast<msg::Byte>(y)); }; }
W DoubleClick(int x, int y) {
  return [=](clsByteQueue& q) { msg::DoubleClickTile(q, static_cast<msg::Byte>(x), static_cast<msg::Byte>(y)); };
}
// The commerce and bank requests carry no arguments. What they act on is decided by the keeper or
// player clicked last.
W Commerce() { return [](clsByteQueue& q) { msg::NpcTradeOpen(q); }; }
W Vault() { return [](clsByteQueue& q) { msg::BankOpen(q); }; }

// The table pins both prices for each value and amount. A fractional total buys high and sells
// low: 1.5 x 1 buys for 2 and sells for 1, and 0.4 x 3 buys for 2 and sells for 1. Whole totals
// are not all handled alike: 2.0 x 1 buys for 2, while 3.0 x 1 buys for 4.
TEST(Keepers, PricesFollowTheMerchantWindowsRounding) {
  struct Case {
    float value;
    int amount;
    std::int64_t buy, sell;
  } cases[] = {
      {1.5f, 1, 2, 1}, {2.0f, 1, 2, 2}, {3.0f, 1, 4, 3}, {0.4f, 3, 2, 1}, {2.0f, 2, 4, 4}, {120.0f, 10000, 1200000, 1200000},
  };
  // Streaming the value and amount into each expectation names the failing row.
  for (const auto& c : cases) {
    EXPECT_EQ(BuyPrice(c.value, c.amount), c.buy) << c.value << " x " << c.amount;
    EXPECT_EQ(SellPrice(c.value, c.amount), c.sell) << c.value << " x " << c.amount;
  }
}

// Ana at the start with 100 gold, 2 apples, 1 water, a sword, a hammer,
// 3 ingots, a saw, 3 logs, 5 apples more, 2 fish and an equipped helmet.
std::vector<InventoryRecord> AnasPack() {
  // Slots 1 and 8 both hold apples (7 in all), so takings can span stacks. Slot 10 is worn. Slot
  // 11 holds object 11, which the merchant refuses. Slot 12 is the first free slot, which is why
  // new goods such as the ring or a forged helmet land there.
  return {{1, kAppleObject, 2, false},      {2, kWaterObject, 1, false},    {3, kSwordObject, 1, false},
          {4, kSmithHammerObject, 1, false}, {5, kIronIngotObject, 3, false}, {6, kSawObject, 1, false},
          {7, kLogsObject, 3, false},        {8, kAppleObject, 5, false},    {9, kFishObject, 2, false},
          {10, kIronHelmetObject, 1, true},  {11, 11, 1, false}};
}

// Each row gets a fresh Shop and a fresh Ana with AnasPack and 100 gold, so no row sees another's
// changes. Worked example from the exchange row: 5 apples and 2 fish buy 3 red potions. Slot 1's 2
// apples go and slot 8 drops from 5 to 2, the fish slot 9 empties, and the potions take the freed
// slot 1.
TEST(Keepers, EachKeeperAnswersItsRequestsAndRefusesWhatItMust) {
  struct Case {
    const char* what;
    std::vector<W> before;             // answers not checked
    W request;
    std::vector<std::string> answer;   // each message starts with its text; "*" skips one
    // Only the MqP purchase row sets points. With 6, the 5-point ring leaves 1, as its answer line
    // says.
    std::int32_t mqp = 0;
  } cases[] = {
      {"/COMERCIAR with nobody clicked", {}, Commerce(), {"ConsoleLine text=\"Primero haz click izquierdo sobre el personaje.\""}},
      {"clicking a keeper describes it", {}, Click(kMerchantX, kMerchantY),
       {"ConsoleLine text=\"Ves a Mercader.\"", "DescNpcs char_index=1 description=5"}},
      {"a keeper out of reach", {Click(kFarX, kFarY)}, Commerce(), {"ConsoleLine text=\"Est\xE1s demasiado lejos.\""}},
      // The merchant.
      {"buying two apples: 2 x 2 + 0.5 rounds to 4", {DoubleClick(kMerchantX, kMerchantY)},
       [](clsByteQueue& q) { msg::NpcTradeBuy(q, 1, 2); },
       {"InventorySlot slot=1 object=2 amount=4", "SetGold gold=96", "ConsoleLine text=\"Has comprado 2 Manzana roja por 4 monedas",
        "NpcTradeRefresh"}},
      {"buying more than the purse holds", {DoubleClick(kMerchantX, kMerchantY)},
       [](clsByteQueue& q) { msg::NpcTradeBuy(q, 4, 10); }, {"ConsoleLine text=\"No tienes suficiente oro.\""}},
      {"buying without the window open", {Click(kMerchantX, kMerchantY)}, [](clsByteQueue& q) { msg::NpcTradeBuy(q, 1, 1); }, {}},
      {"buying a slot the merchant lacks", {DoubleClick(kMerchantX, kMerchantY)}, [](clsByteQueue& q) { msg::NpcTradeBuy(q, 40, 1); }, {}},
      {"a negative amount", {DoubleClick(kMerchantX, kMerchantY)}, [](clsByteQueue& q) { msg::NpcTradeBuy(q, 1, -3); },
       {"ConsoleLine text=\"Cantidad inv\xE1lida.\""}},
      {"an MqP good without the points", {DoubleClick(kMerchantX, kMerchantY)}, [](clsByteQueue& q) { msg::NpcTradeBuy(q, 9, 1); },
       {"ConsoleLine text=\"No tienes suficientes MqP.\""}},
      {"an MqP good is sold one at a time, for points and no gold", {DoubleClick(kMerchantX, kMerchantY)},
       [](clsByteQueue& q) { msg::NpcTradeBuy(q, 9, 5); },
       {"InventorySlot slot=12 object=14 amount=1", "ConsoleLine text=\"Has comprado Anillo de plata por 5 MqP. Te quedan 1 MqP.\"",
        "NpcTradeRefresh"},
       6},
      {"selling the sword", {DoubleClick(kMerchantX, kMerchantY)}, [](clsByteQueue& q) { msg::NpcTradeSell(q, 3, 1); },
       {"InventorySlot slot=3 object=0", "SetGold gold=220", "ConsoleLine text=\"Has vendido 1 Espada larga por 120 monedas",
        "NpcTradeRefresh"}},
      {"selling more than is carried", {DoubleClick(kMerchantX, kMerchantY)}, [](clsByteQueue& q) { msg::NpcTradeSell(q, 1, 3); },
       {"ConsoleLine text=\"No tienes esa cantidad.\""}},
      {"selling what is worn", {DoubleClick(kMerchantX, kMerchantY)}, [](clsByteQueue& q) { msg::NpcTradeSell(q, 10, 1); },
       {"ConsoleLine text=\"No puedes vender un objeto equipado.\""}},
      {"selling what the merchant does not want", {DoubleClick(kMerchantX, kMerchantY)},
       [](clsByteQueue& q) { msg::NpcTradeSell(q, 11, 1); }, {"ConsoleLine text=\"El mercader no est\xE1 interesado en eso.\""}},
      {"closing the merchant", {DoubleClick(kMerchantX, kMerchantY)}, [](clsByteQueue& q) { msg::NpcTradeClose(q); },
       {"NpcTradeClosed"}},
      // The banker.
      {"depositing an apple", {Click(kBankerX, kBankerY), Vault()}, [](clsByteQueue& q) { msg::BankDepositItem(q, 1, 1); },
       {"InventorySlot slot=1 object=2 amount=1", "BankSlot slot=1 object=2 amount=1 graphic=102", "BankRefresh"}},
      {"depositing what is worn", {Click(kBankerX, kBankerY), Vault()}, [](clsByteQueue& q) { msg::BankDepositItem(q, 10, 1); },
       {"ConsoleLine text=\"No puedes depositar un objeto equipado.\""}},
      {"depositing gold", {Click(kBankerX, kBankerY)}, [](clsByteQueue& q) { msg::BankDepositGold(q, 30); },
       {"SetGold gold=70", "BankGoldChanged bank_gold=30", "ConsoleLine text=\"Has depositado 30 monedas de oro.\""}},
      {"depositing more gold than carried", {Click(kBankerX, kBankerY)}, [](clsByteQueue& q) { msg::BankDepositGold(q, 101); },
       {"ConsoleLine text=\"No tienes esa cantidad.\""}},
      {"depositing negative gold", {Click(kBankerX, kBankerY)}, [](clsByteQueue& q) { msg::BankDepositGold(q, -5); },
       {"ConsoleLine text=\"No tienes esa cantidad.\""}},
      {"withdrawing gold the bank does not hold", {Click(kBankerX, kBankerY)},
       [](clsByteQueue& q) { msg::BankWithdrawGold(q, 1); }, {"ConsoleLine text=\"No tienes esa cantidad.\""}},
      {"withdrawing from an empty bank slot", {Click(kBankerX, kBankerY)}, [](clsByteQueue& q) { msg::BankWithdrawItem(q, 3, 1); }, {}},
      {"the bank from the merchant", {Click(kMerchantX, kMerchantY)}, [](clsByteQueue& q) { msg::BankDepositGold(q, 1); },
       {"ConsoleLine text=\"Primero haz click"}},
      {"closing the bank", {Click(kBankerX, kBankerY), Vault()}, [](clsByteQueue& q) { msg::BankClose(q); }, {"BankClosed"}},
      // The smith and the carpenter.
      {"the smith's lists", {Click(kSmithX, kSmithY)}, Commerce(),
       {"SmithWeaponRecipes count=1 name=\"Espada larga\" m1=3 m2=0 m3=0 object=6",
        "SmithArmorRecipes count=1 name=\"Casco de hierro\" m1=2 m2=0 m3=0 object=8", "SmithingOpened"}},
      {"forging a sword", {Click(kSmithX, kSmithY)}, [](clsByteQueue& q) { msg::ForgeItem(q, kSwordObject); },
       {"InventorySlot slot=3 object=6 amount=2", "InventorySlot slot=5 object=0", "ConsoleLine text=\"Has construido Espada larga.\""}},
      {"a helmet needs fewer ingots", {Click(kSmithX, kSmithY)}, [](clsByteQueue& q) { msg::ForgeItem(q, kIronHelmetObject); },
       {"InventorySlot slot=5 object=20 amount=1", "InventorySlot slot=12 object=8 amount=1", "ConsoleLine"}},
      {"the carpenter's list", {Click(kCarpenterX, kCarpenterY)}, Commerce(),
       {"CarpentryRecipes count=3 name=\"B\xE1" "culo\" m1=3 object=10 name=\"Arco simple\" m1=4 object=9", "CarpentryOpened"}},
      {"carving a staff", {Click(kCarpenterX, kCarpenterY)}, [](clsByteQueue& q) { msg::CarveItem(q, 10); },
       {"InventorySlot slot=7 object=10 amount=1", "ConsoleLine text=\"Has construido B\xE1" "culo.\""}},
      {"carving with too few logs", {Click(kCarpenterX, kCarpenterY)}, [](clsByteQueue& q) { msg::CarveItem(q, 9); },
       {"ConsoleLine text=\"Te faltan materiales: 4 Le\xF1" "a.\""}},
      {"the carpenter does not forge", {Click(kCarpenterX, kCarpenterY)}, [](clsByteQueue& q) { msg::CarveItem(q, kSwordObject); },
       {"ConsoleLine text=\"No sabes construir eso.\""}},
      {"forging at the carpenter's", {Click(kCarpenterX, kCarpenterY)}, [](clsByteQueue& q) { msg::ForgeItem(q, kSwordObject); },
       {"ConsoleLine text=\"Primero haz click"}},
      // The exchange keeper.
      {"the exchange's offers", {Click(kExchangeX, kExchangeY)}, Commerce(),
       {"ExchangeOpened offers=3 items=2 object=2 amount=5 object=12 amount=2 prize_object=3 prize_amount=3 prize_graphic=103 fourth=1"}},
      {"an offer's details", {Click(kExchangeX, kExchangeY)}, [](clsByteQueue& q) { msg::ExchangeObjectInfo(q, 19, 15, 3); },
       {"ExchangeDetail a1=2 b1=4 a2=0 b2=0 a3=0 b3=0 points=0 drop=0"}},
      {"an offer that does not exist", {Click(kExchangeX, kExchangeY)}, [](clsByteQueue& q) { msg::ExchangeObject(q, 19, 2, 1); },
       {"ConsoleLine text=\"Esa oferta no existe.\""}},
      {"exchanging apples and fish for potions", {Click(kExchangeX, kExchangeY)},
       [](clsByteQueue& q) { msg::ExchangeObject(q, kRedPotionObject, kAppleObject, 1); },
       {"InventorySlot slot=1 object=3 amount=3", "InventorySlot slot=8 object=2 amount=2", "InventorySlot slot=9 object=0",
        "ConsoleLine text=\"Has canjeado 3 Poci\xF3n roja.\""}},
      {"exchanging without what is asked", {Click(kExchangeX, kExchangeY)},
       [](clsByteQueue& q) { msg::ExchangeObject(q, kBagObject, kLogsObject, 2); },
       {"ConsoleLine text=\"No tienes lo que pide el canje: 5 Le\xF1" "a.\""}},
  };
  // Worked examples from the rows above: buying 2 apples at 4 takes gold from 100 to 96 and slot 1
  // from 2 to 4. Selling the sword for 120 raises gold to 220. Forging a sword consumes all 3
  // ingots in slot 5 and stacks the new sword on slot 3 as 2. A helmet takes 2 ingots, leaving 1.
  for (const auto& c : cases) {
    Shop shop;
    shop.Make("Ana", 50, 50, 100, AnasPack(), c.mqp);
    const SessionId ana = shop.Enter("Ana");
    // The replies to setup messages, such as the description sent on a click, are read and thrown
    // away here, so only the request's own reply is compared.
    for (const auto& w : c.before) shop.Send(ana, w);
    const auto got = shop.Ask(ana, c.request);
    // The count must match exactly, so an extra or missing message fails the row before any
    // prefixes are compared. The full list is printed to show what came back.
    ASSERT_EQ(got.size(), c.answer.size()) << c.what << ":\n" << ::testing::PrintToString(got);
    // Each message is compared by prefix only, so an answer entry may stop after the fields the
    // row cares about.
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(got[i].starts_with(c.answer[i])) << c.what << ": " << got[i];
    // No request in the table, whether served or refused, may make the server want to drop the
    // session.
    EXPECT_FALSE(shop.world.WantsClose(ana)) << c.what;
  }
}

// Opening a window sends its full table before the opening message. The bank's contents and gold
// survive a logout, within the same store.
TEST(Keepers, WindowsOpenWithTheirTablesFirstAndTheBankIsKept) {
  Shop shop;
  shop.Make("Ana", 50, 50, 100, AnasPack(), 3);
  const SessionId ana = shop.Enter("Ana");
  auto merchant = shop.Ask(ana, DoubleClick(kMerchantX, kMerchantY));
  // One MerchantSlot per good, then NpcTradeOpened, then the console line with the player's MqP.
  ASSERT_EQ(merchant.size(), MerchantGoods().size() + 2);
  EXPECT_TRUE(merchant[0].starts_with("MerchantSlot slot=1 object=2 amount=10000 value=2 price_mqp=0"));
  // Index 8 is the ninth good, the ring, priced at 5 MqP with value 0.
  EXPECT_TRUE(merchant[8].starts_with("MerchantSlot slot=9 object=14 amount=10000 value=0 price_mqp=5")) << merchant[8];
  EXPECT_EQ(merchant[merchant.size() - 2], "NpcTradeOpened ");
  EXPECT_TRUE(merchant.back().starts_with("ConsoleLine text=\"Tienes 3 MqP.\""));

  shop.Send(ana, Click(kBankerX, kBankerY));
  auto bank = shop.Ask(ana, Vault());
  // The bank sends all kBankSlots slot lines, empty ones included, and then BankOpened.
  ASSERT_EQ(bank.size(), static_cast<std::size_t>(kBankSlots) + 1);
  EXPECT_EQ(bank.back(), "BankOpened bank_gold=0");
  // Slot 8's 5 apples and slot 1's 2 apples both stack into bank slot 1 as 7. Depositing 60 gold
  // leaves 40 carried.
  shop.Send(ana, [](clsByteQueue& q) { msg::BankDepositItem(q, 8, 5); });
  shop.Send(ana, [](clsByteQueue& q) { msg::BankDepositItem(q, 1, 2); });
  shop.Send(ana, [](clsByteQueue& q) { msg::BankDepositGold(q, 60); });
  // Exact comparison, so the full field lists are fixed. A message with no fields still ends with
  // a space after its name. Withdrawing 1 apple puts it into the emptied pack slot 1 and leaves 6
  // in the bank.
  EXPECT_EQ(shop.Ask(ana, [](clsByteQueue& q) { msg::BankWithdrawItem(q, 1, 1); }),
            (std::vector<std::string>{"InventorySlot slot=1 object=2 amount=1 equipped=0 graphic=102 type=1 max_hit=0 min_hit=0 "
                                      "max_defence=0 min_defence=0 value=2",
                                      "BankSlot slot=1 object=2 amount=6 graphic=102 type=1 max_hit=0 min_hit=0 max_defence=0 "
                                      "min_defence=0 value=2",
                                      "BankRefresh "}));
  // Closing the session saves the character, and the stored record then reflects the bank moves.
  // MqP stays at 3 because nothing here spends it.
  shop.world.Close(ana);
  const auto stored = shop.Stored("Ana");
  EXPECT_EQ(stored.bank, (std::vector<InventoryRecord>{{1, kAppleObject, 6, false}}));
  EXPECT_EQ(stored.bank_gold, 60);
  EXPECT_EQ(stored.gold, 40);
  EXPECT_EQ(stored.mqp, 3);
  // Back in, the vault shows what was left in it.
  const SessionId again = shop.Enter("Ana");
  shop.Send(again, Click(kBankerX, kBankerY));
  bank = shop.Ask(again, Vault());
  EXPECT_TRUE(bank[0].starts_with("BankSlot slot=1 object=2 amount=6"));
  EXPECT_EQ(bank.back(), "BankOpened bank_gold=60");
}

// ---- Trades ----------------------------------------------------------------

class TempDb {
 public:
  // Names a database file in the system temp directory with a random number in the name. Nothing
  // is created until a store opens the path.
  TempDb() : path_(fs::temp_directory_path() / ("qv_trade_" + std::to_string(std::random_device{}()) + ".db")) {}
  // Removes the file when the TempDb goes out of scope. Tests declare it outside the block holding
  // the Shop, so the store is gone first.
  ~TempDb() { fs::remove(path_); }
  std::string path() const { return path_.string(); }

 private:
  fs::path path_;
};

// Ana at (50,50) with a sword and 100 gold; Leo at (52,50) with 300 gold and
// apples. Both ask each other to trade, so the windows are open.
struct Traders {
  // Holds a reference to the Shop, which must outlive it. Both characters are created before
  // either logs in. Ana always gets a sword in slot 1 and 2 loaves in slot 2. Leo's pack can be
  // replaced, as the full-inventory test does.
  explicit Traders(Shop& s, std::vector<InventoryRecord> leo_pack = {{1, kAppleObject, 4, false}}) : shop(s) {
    shop.Make("Ana", 50, 50, 100, {{1, kSwordObject, 1, false}, {2, kBreadObject, 2, false}});
    shop.Make("Leo", 52, 50, 300, std::move(leo_pack));
    ana = shop.Enter("Ana");
    leo = shop.Enter("Leo");
  }
  // Runs the two-sided handshake. Ana clicks Leo's tile and asks to trade, Leo is told, then Leo
  // clicks Ana and asks, and only then do both windows open. Each side's queued output is drained
  // along the way, so later checks see only new messages.
  void Open() {
    // (52,50) is Leo's tile and (50,50) is Ana's. The request goes to whoever was clicked last.
    shop.Send(ana, Click(52, 50));
    EXPECT_TRUE(Has(shop.Ask(ana, Commerce()), "ConsoleLine text=\"Le has ofrecido comerciar a Leo.\""));
    EXPECT_TRUE(Has(Described(shop.world.TakeOutput(leo)), "ConsoleLine text=\"Ana desea comerciar contigo."));
    shop.Send(leo, Click(50, 50));
    // Leo's acceptance opens his window in the reply, and Ana's arrives in her queued output.
    EXPECT_EQ(shop.Ask(leo, Commerce()), std::vector<std::string>{"UserTradeOpened partner=\"Ana\""});
    EXPECT_EQ(Described(shop.world.TakeOutput(ana)), std::vector<std::string>{"UserTradeOpened partner=\"Leo\""});
  }
  // Ana offers the sword, Leo 150 gold; both confirm.
  void OfferAndConfirm() {
    // Slot 1, amount 1, into trade cell 1: the sword. Leo sees it with the sword's object 6 and
    // graphic 106.
    shop.Send(ana, [](clsByteQueue& q) { msg::PlayerTradeOffer(q, 1, 1, 1); });
    EXPECT_TRUE(Has(Described(shop.world.TakeOutput(leo)), "UserTradePeerOffer slot=1 object=6 amount=1 graphic=106 type=2"));
    // Gold is offered through the marker slot into the gold cell. Ana sees it as cell 21 holding
    // object 1, the coins, with amount 150.
    shop.Send(leo, [](clsByteQueue& q) { msg::PlayerTradeOffer(q, kGoldMarkerSlot, 150, kTradeGoldCell); });
    EXPECT_TRUE(Has(Described(shop.world.TakeOutput(ana)), "UserTradePeerOffer slot=21 object=1 amount=150"));
    shop.Send(ana, [](clsByteQueue& q) { msg::PlayerTradeConfirm(q); });
    EXPECT_EQ(Described(shop.world.TakeOutput(leo)), std::vector<std::string>{"UserTradePeerConfirmed "});
    shop.Send(leo, [](clsByteQueue& q) { msg::PlayerTradeConfirm(q); });
    EXPECT_EQ(Described(shop.world.TakeOutput(ana)), std::vector<std::string>{"UserTradePeerConfirmed "});
  }
  // Session ids start at 0 until the constructor enters both players.
  Shop& shop;
  SessionId ana = 0, leo = 0;
};

// The packs Traders creates by default. Tests compare stored inventories against these to show
// that nothing moved.
const std::vector<InventoryRecord> kAnaBefore{{1, kSwordObject, 1, false}, {2, kBreadObject, 2, false}};
const std::vector<InventoryRecord> kLeoBefore{{1, kAppleObject, 4, false}};

// The gold marker in the drop message stands for the carried gold: it falls
// as a pile of coins, at most what is carried, and the pick-up takes it back.
TEST(Keepers, DroppedGoldLiesAsCoinsAndComesBackWhenPickedUp) {
  // Ana stands at (60,60), away from every keeper, with 500 gold and an empty pack.
  Shop shop;
  shop.Make("Ana", 60, 60, 500, {});
  const SessionId ana = shop.Enter("Ana");
  // The amount is narrowed to int16, and every amount used below fits.
  const auto drop = [&](int amount) {
    return shop.Ask(ana, [=](clsByteQueue& q) { msg::DropItem(q, kGoldMarkerSlot, static_cast<std::int16_t>(amount)); });
  };
  // 200 of 500 dropped leaves 300, and the pile shows as coin graphic 101 on Ana's tile.
  EXPECT_EQ(drop(200), (std::vector<std::string>{"SetGold gold=300", "GroundObjectSet x=60 y=60 graphic=101"}));
  // A second drop on the same tile is refused while the first pile lies there.
  EXPECT_TRUE(Has(drop(50), "ConsoleLine text=\"No puedes tirar el objeto ah\xED.\"")) << "the tile is taken";
  EXPECT_TRUE(Has(shop.Ask(ana, [](clsByteQueue& q) { msg::PickUpItem(q); }), "SetGold gold=500"));
  // Dropping zero produces no reply at all.
  EXPECT_EQ(drop(0), std::vector<std::string>{});
  // Asking for 1000 with 500 carried drops all 500 and leaves 0.
  EXPECT_EQ(drop(1000), (std::vector<std::string>{"SetGold gold=0", "GroundObjectSet x=60 y=60 graphic=101"}))
      << "no more than is carried";
  EXPECT_EQ(drop(1), std::vector<std::string>{}) << "nothing left";
  shop.world.Close(ana);
  EXPECT_EQ(shop.Stored("Ana").gold, 0);
}

// Worked numbers: Ana ends with 100 + 150 = 250 gold and loses the sword from slot 1. Leo ends
// with 300 - 150 = 150 and gets the sword in slot 2, since his apples hold slot 1. The first
// accept only tells the partner. The second one performs the swap for both sides.
TEST(PlayerTrade, AnItemForGoldMovesBothWaysAtOnceAndIsStoredAtOnce) {
  // Declared outside the block so the file outlives the Shop and can be reopened after it is
  // destroyed.
  TempDb db;
  {
    Shop shop(db.path());
    Traders t(shop);
    t.Open();
    t.OfferAndConfirm();
    // Ana's own reply to accepting is empty. The news goes to Leo as a trade chat line.
    auto ana = shop.Ask(t.ana, [](clsByteQueue& q) { msg::PlayerTradeAccept(q); });
    EXPECT_TRUE(ana.empty()) << ::testing::PrintToString(ana);
    EXPECT_TRUE(Has(Described(shop.world.TakeOutput(t.leo)), "UserTradeChat text=\"Ana ha aceptado tu oferta.\""));
    const auto leo = shop.Ask(t.leo, [](clsByteQueue& q) { msg::PlayerTradeAccept(q); });
    ana = Described(shop.world.TakeOutput(t.ana));
    EXPECT_TRUE(Has(ana, "InventorySlot slot=1 object=0")) << ::testing::PrintToString(ana);
    EXPECT_TRUE(Has(ana, "SetGold gold=250"));
    EXPECT_TRUE(Has(ana, "UserTradeClosed"));
    EXPECT_TRUE(Has(leo, "InventorySlot slot=2 object=6 amount=1")) << ::testing::PrintToString(leo);
    EXPECT_TRUE(Has(leo, "SetGold gold=150"));
    EXPECT_TRUE(Has(leo, "UserTradeClosed"));
    EXPECT_TRUE(Has(leo, "ConsoleLine text=\"\xA1\xA1" "El comercio se ha realizado con \xE9xito!!\""));
    // No Tick, no Close: the server dies here, and the database already
    // holds both sides of the swap.
  }
  // A fresh store on the same file sees only what was written before the Shop was destroyed. The
  // checks treat chars[0] as Ana and chars[1] as Leo.
  AccountStore store(db.path(), CheapestCost());
  const auto chars = store.Characters("cuenta");
  ASSERT_EQ(chars.size(), 2u);
  EXPECT_EQ(chars[0].gold, 250);
  EXPECT_EQ(chars[0].inventory, (std::vector<InventoryRecord>{{2, kBreadObject, 2, false}}));
  EXPECT_EQ(chars[1].gold, 150);
  EXPECT_EQ(chars[1].inventory, (std::vector<InventoryRecord>{{1, kAppleObject, 4, false}, {2, kSwordObject, 1, false}}));
}

// Each row stops the trade at one stage by a message or a disconnect from one side. It then checks
// that the other side is told, that no inventory update is sent, and that both stored characters
// match their starting packs and gold.
TEST(PlayerTrade, ARefusalACancelOrADisconnectAtAnyPointLeavesBothAsTheyWere) {
  enum class Stage { Opened, Offered, OneAccepted };
  struct Case {
    const char* what;
    Stage stage;
    bool ana_ends;  // else Leo ends it
    W end;          // empty: a disconnect
    // Prefix of the console line the other side must receive.
    const char* partner_line;
  } cases[] = {
      {"Leo rejects after both confirmed", Stage::Offered, false, [](clsByteQueue& q) { msg::PlayerTradeReject(q); },
       "Leo ha rechazado tu oferta."},
      {"Ana cancels before offering", Stage::Opened, true, [](clsByteQueue& q) { msg::PlayerTradeCancel(q); },
       "Ana ha cancelado el comercio."},
      {"Leo cancels after Ana accepted", Stage::OneAccepted, false, [](clsByteQueue& q) { msg::PlayerTradeCancel(q); },
       "Leo ha cancelado el comercio."},
      {"Ana disconnects with offers made", Stage::Offered, true, {}, "Ana se ha desconectado; el comercio se ha cancelado."},
      {"Leo disconnects after Ana accepted", Stage::OneAccepted, false, {}, "Leo se ha desconectado;"},
  };
  for (const auto& c : cases) {
    Shop shop;
    Traders t(shop);
    t.Open();
    // Opened stops before any offer. The other stages add offers and both confirmations, and
    // OneAccepted adds Ana's accept too.
    if (c.stage != Stage::Opened) t.OfferAndConfirm();
    if (c.stage == Stage::OneAccepted) shop.Send(t.ana, [](clsByteQueue& q) { msg::PlayerTradeAccept(q); });
    // Drains the setup output so `told` holds only what the ending caused.
    shop.world.TakeOutput(t.ana);
    shop.world.TakeOutput(t.leo);
    const SessionId ender = c.ana_ends ? t.ana : t.leo, other = c.ana_ends ? t.leo : t.ana;
    // A row with a writer ends the trade by message. The ender's own reply must already close the
    // window.
    if (c.end) {
      EXPECT_TRUE(Has(shop.Ask(ender, c.end), "UserTradeClosed")) << c.what;
    } else {
      // An empty writer means the ender's session is closed outright.
      shop.world.Close(ender);
    }
    const auto told = Described(shop.world.TakeOutput(other));
    EXPECT_TRUE(Has(told, "UserTradeClosed")) << c.what;
    EXPECT_TRUE(Has(told, std::string("ConsoleLine text=\"") + c.partner_line)) << c.what << ::testing::PrintToString(told);
    EXPECT_FALSE(Has(told, "InventorySlot")) << c.what;
    // Whatever the other side sends now is not part of a trade any more.
    shop.Send(other, [](clsByteQueue& q) { msg::PlayerTradeAccept(q); });
    // In the disconnect rows the ender's session was already closed above, so it is closed here
    // only when the trade was ended by message.
    if (c.end) shop.world.Close(ender);
    shop.world.Close(other);
    // Sessions are closed first so that the stored records reflect the final state.
    EXPECT_EQ(shop.Stored("Ana").inventory, kAnaBefore) << c.what;
    EXPECT_EQ(shop.Stored("Ana").gold, 100) << c.what;
    EXPECT_EQ(shop.Stored("Leo").inventory, kLeoBefore) << c.what;
    EXPECT_EQ(shop.Stored("Leo").gold, 300) << c.what;
  }
}

// Leo's pack is full and nothing of his can take the sword, so the trade must be refused at the
// final accept. Nothing is sent or stored for either side.
TEST(PlayerTrade, AFullInventoryRefusesTheTradeBeforeAnythingMoves) {
  Shop shop;
  std::vector<InventoryRecord> full;
  // Every slot holds one item. Slot 6 holds object 30 instead of 6, so Leo carries no sword that
  // Ana's sword could stack onto. The 150 gold Leo gives frees no slot.
  for (int slot = 1; slot <= kPackSlots; ++slot) full.push_back({slot, slot == 6 ? 30 : slot, 1, false});
  Traders t(shop, full);
  t.Open();
  t.OfferAndConfirm();
  shop.Send(t.ana, [](clsByteQueue& q) { msg::PlayerTradeAccept(q); });
  // The refusal comes on Leo's accept, the one that would perform the swap, and names Leo as the
  // side without room.
  const auto leo = shop.Ask(t.leo, [](clsByteQueue& q) { msg::PlayerTradeAccept(q); });
  EXPECT_TRUE(Has(leo, "UserTradeClosed"));
  EXPECT_TRUE(Has(leo, "ConsoleLine text=\"Comercio cancelado: Leo no tiene espacio suficiente en su inventario.\""));
  EXPECT_FALSE(Has(leo, "InventorySlot"));
  EXPECT_FALSE(Has(leo, "SetGold"));
  EXPECT_FALSE(Has(Described(shop.world.TakeOutput(t.ana)), "SetGold"));
  shop.world.Close(t.ana);
  shop.world.Close(t.leo);
  EXPECT_EQ(shop.Stored("Ana").inventory, kAnaBefore);
  EXPECT_EQ(shop.Stored("Leo").inventory, full);
  EXPECT_EQ(shop.Stored("Leo").gold, 300);
}

// Offers are checked as they are made: against what is carried, against the same item being
// offered twice, and against cells already filled. The final swap checks again, so an item offered
// and then dropped cancels the trade.
TEST(PlayerTrade, OffersBeyondWhatIsCarriedAreRefusedAndTheSwapChecksAgain) {
  Shop shop;
  Traders t(shop);
  t.Open();
  auto offer = [&](SessionId who, int slot, int amount, int cell) {
    return shop.Ask(who, [=](clsByteQueue& q) {
      msg::PlayerTradeOffer(q, static_cast<msg::Byte>(slot), amount, static_cast<msg::Byte>(cell));
    });
  };
  // Slot 2 holds only 2 loaves, so 3 is refused. The refusal names cell 1, not the pack slot.
  EXPECT_EQ(offer(t.ana, 2, 3, 1), std::vector<std::string>{"UserTradeOfferRefused slot=1"}) << "two loaves only";
  EXPECT_EQ(offer(t.ana, 1, 1, 1), std::vector<std::string>{});
  // The sword is already in cell 1, so offering it again into cell 2 is refused.
  EXPECT_EQ(offer(t.ana, 1, 1, 2), std::vector<std::string>{"UserTradeOfferRefused slot=2"}) << "one sword, offered once";
  // Cell 1 already holds the sword. The refusal also empties that cell, which is why Leo sees it
  // cleared next.
  EXPECT_EQ(offer(t.ana, 2, 1, 1), std::vector<std::string>{"UserTradeOfferRefused slot=1"}) << "bread into the sword's cell";
  EXPECT_TRUE(Has(Described(shop.world.TakeOutput(t.leo)), "UserTradePeerOffer slot=1 object=0")) << "the cell is emptied for both";
  EXPECT_EQ(offer(t.ana, 1, 1, 1), std::vector<std::string>{});
  // 101 gold against 100 carried is refused with a chat line, and Leo sees the gold cell reset to
  // 0.
  EXPECT_TRUE(Has(offer(t.ana, kGoldMarkerSlot, 101, kTradeGoldCell), "UserTradeChat text=\"No tienes esa cantidad de oro.\""));
  EXPECT_TRUE(Has(Described(shop.world.TakeOutput(t.leo)), "UserTradePeerOffer slot=21 object=0 amount=0"));
  // A negative amount withdraws from the cell. Taking back 5 when 1 was offered empties it rather
  // than going below zero.
  EXPECT_EQ(offer(t.ana, 0, -5, 1), std::vector<std::string>{}) << "taking back more than offered takes the cell";
  EXPECT_TRUE(Has(Described(shop.world.TakeOutput(t.leo)), "UserTradePeerOffer slot=1 object=0 amount=0"));
  // Offered, then dropped before the end: the swap finds it missing.
  EXPECT_EQ(offer(t.ana, 1, 1, 1), std::vector<std::string>{});
  shop.Send(t.ana, [](clsByteQueue& q) { msg::PlayerTradeConfirm(q); });
  // Once Ana has confirmed, her offer can no longer change.
  EXPECT_TRUE(Has(offer(t.ana, 2, 1, 2), "UserTradeChat text=\"Ya confirmaste tu oferta")) << "no changes after confirming";
  // The sword leaves Ana's pack after it was offered and confirmed, so the swap finds her offer
  // unbacked.
  shop.Send(t.ana, [](clsByteQueue& q) { msg::DropItem(q, 1, 1); });
  shop.Send(t.leo, [](clsByteQueue& q) { msg::PlayerTradeConfirm(q); });
  shop.Send(t.ana, [](clsByteQueue& q) { msg::PlayerTradeAccept(q); });
  const auto leo = shop.Ask(t.leo, [](clsByteQueue& q) { msg::PlayerTradeAccept(q); });
  // The failure is reported on Leo's accept, the one that runs the swap, and names Ana as the side
  // that no longer holds what she offered.
  EXPECT_TRUE(Has(leo, "ConsoleLine text=\"Comercio cancelado: Ana ya no tiene lo que ofreci\xF3.\"")) << ::testing::PrintToString(leo);
  shop.world.Close(t.leo);
  EXPECT_EQ(shop.Stored("Leo").inventory, kLeoBefore);
}

// Both players confirm and Ana accepts, then periodic saves run before the Shop is destroyed.
// Reopening the file shows both characters as they started.
TEST(PlayerTrade, ARestartBetweenOfferAndAcceptanceLeavesBothWhole) {
  TempDb db;
  {
    Shop shop(db.path());
    Traders t(shop);
    t.Open();
    t.OfferAndConfirm();
    shop.Send(t.ana, [](clsByteQueue& q) { msg::PlayerTradeAccept(q); });
    // A periodic save while the trade is open writes nothing of it.
    shop.world.Tick(1);
    shop.world.Tick(1 + DevWorld::kSaveIntervalMs);
  }
  // A new Shop on the same file stands for the restarted server.
  Shop after(db.path());
  EXPECT_EQ(after.Stored("Ana").inventory, kAnaBefore);
  EXPECT_EQ(after.Stored("Ana").gold, 100);
  EXPECT_EQ(after.Stored("Leo").inventory, kLeoBefore);
  EXPECT_EQ(after.Stored("Leo").gold, 300);
}

// Exercises ComputeSwap directly on holdings. Slot space, worn items, missing items, missing gold
// and gold overflow each produce their own refusal, with nothing changed on either side.
TEST(PlayerTrade, TheSwapStacksWhatFitsAndGivesRoomFromWhatLeaves) {
  Holdings a, b;
  // Every pack slot of a holds a different object, 100 + slot, one each. Slot 5, object 105, is
  // marked as worn.
  for (int slot = 1; slot <= kPackSlots; ++slot) a.slots[static_cast<std::size_t>(slot)] = {100 + slot, 1, 0, false};
  a.slots[5].equipped = true;
  b.slots[1] = {kAppleObject, 9990, 0, false};
  TradeOffer from_a, from_b;
  // Giving object 101 empties a's slot 1. That is the only room a has for b's apples, since a
  // holds no apples to stack onto.
  from_a.items[1] = {101, 1, 0, false};        // frees slot 1 of a
  from_b.items[1] = {kAppleObject, 20, 0, false};
  // Worked result: a's freed slot 1 takes the 20 apples, b's apples go from 9990 to 9970, and
  // object 101 lands in b's first free slot, 2.
  auto r = ComputeSwap(a, from_a, b, from_b, 10000);
  ASSERT_EQ(r.refusal, SwapRefusal::None);
  EXPECT_EQ(r.first.slots[1], (HeldStack{kAppleObject, 20, 0, false})) << "the freed slot takes the apples";
  EXPECT_EQ(r.second.slots[1].amount, 9970);
  EXPECT_EQ(r.second.slots[2], (HeldStack{101, 1, 0, false}));
  // b now offers 9990 + 1 = 9991 apples across two cells but holds only 9990, so b is refused for
  // lacking items.
  from_b.items[1].amount = 9990;
  from_b.items[2] = {kAppleObject, 1, 0, false};
  EXPECT_EQ(ComputeSwap(a, from_a, b, from_b, 10000).refusal, SwapRefusal::SecondLacksItems);
  from_b.items[2] = {};
  // Object 105 sits in a's worn slot, so offering it counts as not having it.
  from_a.items[1] = {105, 1, 0, false};  // worn: not given
  EXPECT_EQ(ComputeSwap(a, from_a, b, from_b, 10000).refusal, SwapRefusal::FirstLacksItems);
  from_a.items[1] = {};
  // With nothing leaving a's full pack, b's apples have nowhere to go.
  EXPECT_EQ(ComputeSwap(a, from_a, b, from_b, 10000).refusal, SwapRefusal::FirstHasNoRoom);
  a.gold = 5;
  b.gold = 2147483647;
  from_a = {};
  from_b = {};
  // b already holds the int32 maximum, so receiving 5 more gold would overflow.
  from_a.gold = 5;
  EXPECT_EQ(ComputeSwap(a, from_a, b, from_b, 10000).refusal, SwapRefusal::GoldOverflow);
  // With 6 offered and 5 carried, the expected refusal is lacking gold, even though the transfer
  // would also overflow b.
  from_a.gold = 6;
  EXPECT_EQ(ComputeSwap(a, from_a, b, from_b, 10000).refusal, SwapRefusal::FirstLacksGold);
}

}  // namespace
}  // namespace qv::devserver
