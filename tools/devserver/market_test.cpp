// The character market between two accounts, the ferryman, the crier and
// the profiles, driven through the world with the client's own message
// writers: who may publish, offer and accept what, and what moves where.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "account_store.h"
#include "dev_world.h"
#include "keepers.h"
#include "net/byte_queue.h"
#include "net/client_messages.h"
#include "net/server_message_table.h"
#include "server_output.h"

namespace qv::devserver {
namespace {

// The newline after every message lets a search end at a line's end, as the exchange-only price
// check does.
std::string All(const std::vector<std::string>& messages) {
  std::string out;
  for (const auto& m : messages) out += m + "\n";
  return out;
}

// Two tiles either side of the start at (50, 50) on map 1, near Ana at (50, 51) and Carla at (51,
// 51).
constexpr int kFerryX = 52, kFerryY = 50, kCrierX = 48, kCrierY = 50;

// Both maps start at (50, 50), and only map 1 holds the ferryman and the crier. Map 2 is where
// Travel(1) takes a player.
WorldMaps MarketWorld() {
  WorldMaps w;
  for (int n : {1, 2}) {
    MapFileData map;
    map.World = MapWorldBlock{};
    map.World->StartX = 50;
    map.World->StartY = 50;
    if (n == 1) {
      map.World->Creatures.push_back({kFerryX, kFerryY, kTravelKeeperNpc, 5, 0, 3, "Barquero"});
      map.World->Creatures.push_back({kCrierX, kCrierY, kCrierNpc, 5, 0, 3, "Pregonero"});
    }
    w.maps.emplace(n, map);
  }
  w.object_names = {"Monedas de oro", "Manzana roja"};
  return w;
}

struct Market {
  // Account "vende" owns Ana and Bruno, and "compra" owns Carla, who has 900 gold, and Dario. Ana
  // and Carla stand on map 1, while Bruno and Dario are out of the world. Creation order gives
  // each account's character order, which the Names checks compare.
  Market() : store(":memory:", CheapestCost()), world(store, MarketWorld(), [](const std::string&) {}, false, 3) {
    store.CreateAccount("vende", "clave", "1111", "v@b");
    store.CreateAccount("compra", "clave", "2222", "c@b");
    Make("vende", "Ana", 50, 51, 0);
    Make("vende", "Bruno", 0, 0, 0);
    Make("compra", "Carla", 51, 51, 900);
    Make("compra", "Dario", 0, 0, 0);
  }
  // A zero x puts the character on map 0, outside every loaded map. That is what lets it be
  // published or offered. Level 12 is what the character sheet check expects.
  void Make(const std::string& account, const std::string& name, int x, int y, std::int32_t gold) {
    CharacterRecord r;
    r.name = name;
    r.map = x ? 1 : 0;
    r.x = x;
    r.y = y;
    r.gold = gold;
    r.level = 12;
    r.inventory = {{1, 2, 3, false}};
    ASSERT_TRUE(store.CreateCharacter(account, r));
  }
  // EXPECT rather than ASSERT, so a failed login is reported and the test goes on with the session
  // id.
  SessionId Enter(const std::string& account, const std::string& name) {
    const SessionId id = world.Open(name);
    const auto got = Send(id, [&](clsByteQueue& q) { msg::AccountLoginChar(q, account, "clave", name); });
    EXPECT_FALSE(got.empty() || got[0] != 7) << name << " logged in";
    return id;
  }
  std::vector<std::uint8_t> Send(SessionId id, const W& write) { return SendToWorld(world, id, write); }
  // Decodes the world's reply into lines. An empty result means the world said nothing, which some
  // checks require.
  std::string Ask(SessionId id, const W& write) { return All(Described(Send(id, write))); }
  // Keeps the store's order, so a sale's effect on slots shows in the comparisons.
  std::vector<std::string> Names(const std::string& account) {
    std::vector<std::string> out;
    for (const auto& c : store.Characters(account)) out.push_back(c.name);
    return out;
  }
  AccountStore store;
  DevWorld world;
};

// Captures the two pointers, which here always point to string literals.
W Publish(std::int32_t gold, std::int32_t coins, const char* names, const char* title) {
  return [=](clsByteQueue& q) { msg::MarketPublish(q, gold, coins, names, title); };
}

// The rows run in order on one session. The sixth publishes Bruno, so the seventh is refused
// because he is already on the market.
TEST(DevMarket, OnlyTheOwnersCharactersOutOfTheWorldArePublished) {
  Market m;
  const SessionId ana = m.Enter("vende", "Ana");
  struct Row {
    W request;
    const char* answer;
  } rows[] = {
      {Publish(500, 0, "Ana", "Vendo a Ana"), "Ana est\xE1 en el mundo"},
      {Publish(500, 0, "Dario", "Vendo a Dario"), "Dario no es un personaje de tu cuenta"},
      {Publish(500, 0, "Bruno", "Corto"), "El t\xEDtulo no es v\xE1lido"},
      {Publish(-1, 0, "Bruno", "Vendo a Bruno"), "positivos o cero"},
      {Publish(500, 0, "", "Vendo a Bruno"), "Elige entre 1 y 8"},
      {Publish(500, 0, "Bruno", "Vendo a Bruno"), "Tu publicaci\xF3n est\xE1 en el mercado"},
      {Publish(100, 0, "Bruno", "Vendo otra vez"), "ya est\xE1 en el mercado"},
  };
  // Each reply only has to contain its expected fragment. The fragment names the failing row.
  for (const Row& r : rows) EXPECT_NE(m.Ask(ana, r.request).find(r.answer), std::string::npos) << r.answer;
  // None of the refused rows left a publication behind.
  ASSERT_EQ(m.store.MarketPublications().size(), 1u);
  EXPECT_EQ(m.store.MarketPublications()[0].characters, (std::vector<std::string>{"Bruno"}));
}

// Publication id 1 is the first one made in a fresh store.
TEST(DevMarket, TheOtherAccountSeesOffersAndTheSaleMovesTheCharacters) {
  Market m;
  const SessionId ana = m.Enter("vende", "Ana");
  const SessionId carla = m.Enter("compra", "Carla");
  m.Ask(ana, Publish(500, 0, "Bruno", "Vendo a Bruno"));

  const std::string lists = m.Ask(carla, [](clsByteQueue& q) { msg::MarketListRequest(q); });
  EXPECT_NE(lists.find("MarketLists published=\"Vendo a Bruno\""), std::string::npos) << lists;
  const std::string info = m.Ask(carla, [](clsByteQueue& q) { msg::MarketCharInfo(q, 1); });
  EXPECT_NE(info.find("characters=\"Bruno\" gold=500"), std::string::npos) << info;
  // The level comes from Make, read through the published character's sheet.
  EXPECT_NE(m.Ask(carla, [](clsByteQueue& q) { msg::MarketCharSheet(q, "Bruno", 1); }).find("MarketCharacterSheet level=12"),
            std::string::npos);
  // Only a published character's sheet is shown.
  EXPECT_EQ(m.Ask(carla, [](clsByteQueue& q) { msg::MarketCharSheet(q, "Ana", 1); }), "");

  // The seller cannot bid on its own publication; the buyer cannot offer a
  // character in the world.
  EXPECT_NE(m.Ask(ana, [](clsByteQueue& q) { msg::MarketConfirm(q, 1, ""); }).find("propia"), std::string::npos);
  // Carla is logged in, so she cannot be traded. Dario, out of the world, can be offered in
  // exchange.
  EXPECT_NE(m.Ask(carla, [](clsByteQueue& q) { msg::MarketConfirm(q, 1, "Carla"); }).find("en el mundo"),
            std::string::npos);
  EXPECT_NE(m.Ask(carla, [](clsByteQueue& q) { msg::MarketConfirm(q, 1, "Dario"); }).find("oferta fue enviada"),
            std::string::npos);
  // A received offer shows the bidding account and its offered character.
  EXPECT_NE(m.Ask(ana, [](clsByteQueue& q) { msg::MarketListRequest(q); }).find("offers_received=\"compra|Dario\""),
            std::string::npos);
  // The buyer has nothing to accept; a wrong PIN accepts nothing.
  EXPECT_NE(m.Ask(carla, [](clsByteQueue& q) { msg::MarketAcceptOffer(q, "2222", 0); }).find("ya no existe"),
            std::string::npos);
  // 2222 is the buyer's PIN, while Ana's is 1111, so nothing is accepted.
  EXPECT_NE(m.Ask(ana, [](clsByteQueue& q) { msg::MarketAcceptOffer(q, "2222", 0); }).find("PIN es incorrecta"),
            std::string::npos);
  EXPECT_EQ(m.Names("compra"), (std::vector<std::string>{"Carla", "Dario"}));

  // Accepts the first offer, index 0, with the seller's own PIN.
  const std::string sold = m.Ask(ana, [](clsByteQueue& q) { msg::MarketAcceptOffer(q, "1111", 0); });
  EXPECT_NE(sold.find("con \xE9xito"), std::string::npos) << sold;
  // Ana had no gold and receives the 500 price. Carla pays it, 900 - 500 = 400, which reaches her
  // own session's output rather than Ana's reply.
  EXPECT_NE(sold.find("SetGold gold=500"), std::string::npos) << sold;
  EXPECT_NE(All(Described(m.world.TakeOutput(carla))).find("SetGold gold=400"), std::string::npos);
  // The characters swap accounts, each taking the slot of the one it replaced: Bruno goes where
  // Dario was, and Dario goes where Bruno was.
  EXPECT_EQ(m.Names("compra"), (std::vector<std::string>{"Carla", "Bruno"}));
  EXPECT_EQ(m.Names("vende"), (std::vector<std::string>{"Ana", "Dario"}));
  EXPECT_TRUE(m.store.MarketPublications().empty());
}

// Carla bids gold alone. Bruno, the second character of "vende", is then deleted before the seller
// accepts.
TEST(DevMarket, ASaleOfACharacterDeletedMeanwhileIsCalledOff) {
  Market m;
  const SessionId ana = m.Enter("vende", "Ana");
  const SessionId carla = m.Enter("compra", "Carla");
  m.Ask(ana, Publish(100, 0, "Bruno", "Vendo a Bruno"));
  m.Ask(carla, [](clsByteQueue& q) { msg::MarketConfirm(q, 1, ""); });
  ASSERT_TRUE(m.store.DeleteCharacter("vende", 2));
  EXPECT_NE(m.Ask(ana, [](clsByteQueue& q) { msg::MarketAcceptOffer(q, "1111", 0); }).find("no pudo hacerse"),
            std::string::npos);
  // The buyer was not charged.
  EXPECT_EQ(All(Described(m.world.TakeOutput(carla))).find("SetGold"), std::string::npos);
  // Neither a charge nor a transfer happened.
  EXPECT_EQ(m.Names("compra"), (std::vector<std::string>{"Carla", "Dario"}));
}

// A price of 0 gold and 0 coins makes the publication exchange-only.
TEST(DevMarket, OnlyTheOwnerWithdraws) {
  Market m;
  const SessionId ana = m.Enter("vende", "Ana");
  const SessionId carla = m.Enter("compra", "Carla");
  m.Ask(ana, Publish(0, 0, "Bruno", "Cambio a Bruno"));
  // Carla has no publication of her own to withdraw.
  EXPECT_NE(m.Ask(carla, [](clsByteQueue& q) { msg::MarketWithdraw(q); }).find("ninguna"), std::string::npos);
  // Exchange only: an offer must carry a character.
  EXPECT_NE(m.Ask(carla, [](clsByteQueue& q) { msg::MarketConfirm(q, 1, ""); }).find("solo por cambio"),
            std::string::npos);
  // The refused bid and the withdrawal by someone else left the publication in place.
  EXPECT_EQ(m.store.MarketPublications().size(), 1u);
  EXPECT_NE(m.Ask(ana, [](clsByteQueue& q) { msg::MarketWithdraw(q); }).find("retirada"), std::string::npos);
  EXPECT_TRUE(m.store.MarketPublications().empty());
}

// Carla, at (51, 51) with 900 gold, works the NPCs by double-clicking their tiles and right-clicks
// her own tile for her profile.
TEST(DevMarket, FerrymanCrierAndProfiles) {
  Market m;
  const SessionId carla = m.Enter("compra", "Carla");
  // Builds a writer for a double-click on the given tile.
  const auto dbl = [](int x, int y) {
    return [=](clsByteQueue& q) { msg::DoubleClickTile(q, static_cast<msg::Byte>(x), static_cast<msg::Byte>(y)); };
  };
  // Clicking the ferryman opens the travel window, and clicking the crier shows its notice.
  EXPECT_NE(m.Ask(carla, dbl(kFerryX, kFerryY)).find("TravelWindowOpen"), std::string::npos);
  EXPECT_NE(m.Ask(carla, dbl(kCrierX, kCrierY)).find("NoticeWindow text=\"Bienvenido"), std::string::npos);
  EXPECT_NE(m.Ask(carla, [](clsByteQueue& q) { msg::RightClickTile(q, 51, 51); }).find("ProfileSheet kind=1 name_clan=\"Carla-\""),
            std::string::npos);
  // The ferryman was the last one clicked: the crier does not ferry.
  EXPECT_NE(m.Ask(carla, [](clsByteQueue& q) { msg::Travel(q, 1); }).find("barquero"), std::string::npos);
  m.Ask(carla, dbl(kFerryX, kFerryY));
  // Clicking the ferryman again makes travel possible, but 900 gold does not pay the fare.
  EXPECT_NE(m.Ask(carla, [](clsByteQueue& q) { msg::Travel(q, 1); }).find("No tienes suficiente oro"),
            std::string::npos);
  // An unknown destination gets no reply at all.
  EXPECT_EQ(m.Ask(carla, [](clsByteQueue& q) { msg::Travel(q, 9); }), "");

  // With the fare the ferryman takes the player to map 2 and keeps the gold.
  m.Make("vende", "Rico", 53, 51, 8000);
  const SessionId rico = m.Enter("vende", "Rico");
  m.Ask(rico, dbl(kFerryX, kFerryY));
  const std::string trip = m.Ask(rico, [](clsByteQueue& q) { msg::Travel(q, 1); });
  // The fare to map 2 is 7000, so 8000 - 7000 = 1000 remains.
  EXPECT_NE(trip.find("SetGold gold=1000"), std::string::npos) << trip;
  EXPECT_NE(trip.find("MapChange map=2"), std::string::npos) << trip;
  EXPECT_LT(trip.find("ClearAllBubbles"), trip.find("MapChange")) << "the old map's bubbles go first";
}

TEST(DevMarket, TheDemoTourGivesTheFareAFounderAndAKeeperWhoseCharacterSellsAtItsPrice) {
  Market m;
  // "compra" is the demo account here; its characters get the gold for the
  // ferry there and back once, when the founder is made.
  ASSERT_TRUE(m.world.PrepareDemoTour("compra", "Fundador"));
  // A second call must leave the accounts as the first call did: three characters and 25000 gold.
  ASSERT_TRUE(m.world.PrepareDemoTour("compra", "Fundador"));
  const auto own = m.store.Characters("compra");
  ASSERT_EQ(own.size(), 3u);
  EXPECT_EQ(own[0].gold, 25000);
  EXPECT_EQ(own[2].name, "Fundador");
  EXPECT_EQ(own[2].level, 45);
  EXPECT_EQ(own[2].skills[15], 90);
  EXPECT_TRUE(std::any_of(own[2].inventory.begin(), own[2].inventory.end(),
                          [](const InventoryRecord& i) { return i.object == 23 && i.amount == 3; }));
  // The keeper's publication belongs to the "mercado" account.
  const auto pubs = m.store.MarketPublications();
  ASSERT_EQ(pubs.size(), 1u);
  EXPECT_EQ(pubs[0].account, "mercado");
  EXPECT_EQ(pubs[0].characters, std::vector<std::string>{"Aventurera"});

  // The ferry there and back costs the window's fares: 7.000 and 10.000.
  const SessionId carla = m.Enter("compra", "Carla");
  m.Ask(carla, [](clsByteQueue& q) { msg::DoubleClickTile(q, kFerryX, kFerryY); });
  // 25000 - 7000 = 18000 after the trip out.
  EXPECT_NE(m.Ask(carla, [](clsByteQueue& q) { msg::Travel(q, 1); }).find("SetGold gold=18000"), std::string::npos);

  // Nobody accepts for the keeper: paying his price buys at once.
  const std::string bought = m.Ask(carla, [](clsByteQueue& q) { msg::MarketConfirm(q, 1, ""); });
  // 18000 - 13000 = 5000, the keeper's price. The sale ends at the confirmation, with no
  // acceptance step.
  EXPECT_NE(bought.find("SetGold gold=13000"), std::string::npos) << bought;
  EXPECT_NE(bought.find("La compra se realiz"), std::string::npos) << bought;
  // The bought character joins the account last.
  EXPECT_EQ(m.Names("compra"), (std::vector<std::string>{"Carla", "Dario", "Fundador", "Aventurera"}));
  EXPECT_TRUE(m.store.MarketPublications().empty());

  // The next start puts another character on the market.
  ASSERT_TRUE(m.world.SaveChanged());
  DevWorld again(m.store, MarketWorld(), [](const std::string&) {}, false, 3);
  ASSERT_TRUE(again.PrepareDemoTour("compra", "Fundador"));
  ASSERT_EQ(m.store.MarketPublications().size(), 1u);
  EXPECT_EQ(m.store.MarketPublications()[0].characters, std::vector<std::string>{"Caminante"});
  // Carla still has 13000, so the later start paid no fare again.
  EXPECT_EQ(m.store.Characters("compra")[0].gold, 13000) << "the fare's gold is given once";
}

// The player's own "mercado" account exists before the tour, so its characters are never published
// for it.
TEST(DevMarket, APlayersOwnAccountNamedAsTheKeeperNeverSellsByItself) {
  Market m;
  m.store.CreateAccount("mercado", "clave", "3333", "m@b");
  m.Make("mercado", "Propia", 0, 0, 0);
  ASSERT_TRUE(m.world.PrepareDemoTour("compra", "Fundador"));
  EXPECT_TRUE(m.store.MarketPublications().empty());
}

// Before any publication there is no price label.
TEST(DevMarket, ThePriceLabelShowsTheOwnPublicationsPrice) {
  Market m;
  const SessionId ana = m.Enter("vende", "Ana");
  EXPECT_EQ(m.Ask(ana, [](clsByteQueue& q) { msg::MarketListRequest(q); }).find("MarketPrice"), std::string::npos);
  m.Ask(ana, [](clsByteQueue& q) { msg::MarketPublish(q, 700, 3, "Bruno", "Bruno a buen precio"); });
  const std::string priced = m.Ask(ana, [](clsByteQueue& q) { msg::MarketListRequest(q); });
  EXPECT_NE(priced.find("MarketPrice exchange_only=0 gold=700 coins=3"), std::string::npos) << priced;
  m.Ask(ana, [](clsByteQueue& q) { msg::MarketWithdraw(q); });
  m.Ask(ana, [](clsByteQueue& q) { msg::MarketPublish(q, 0, 0, "Bruno", "Bruno por cambio"); });
  const std::string exchange = m.Ask(ana, [](clsByteQueue& q) { msg::MarketListRequest(q); });
  // The newline shows that no gold or coin fields follow when the publication is exchange-only.
  EXPECT_NE(exchange.find("MarketPrice exchange_only=1\n"), std::string::npos) << exchange;
}

}  // namespace
}  // namespace qv::devserver
