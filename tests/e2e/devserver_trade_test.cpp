// Trading against the development server with the real client, headless and
// scripted by control names: the merchant, the bank, the smith, a trade
// between two players and a trade one of them breaks off by leaving. The
// characters are put next to their keeper (or each other) through the
// server's own account store before the server starts, so no script walks.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "account_store.h"
#include "base/temp_dir.h"
#include "build_config.h"
#include "e2e/child_process.h"
#include "e2e/e2e_support.h"
#include "e2e/seeded_characters.h"
#include "keepers.h"
#include "object_catalogue.h"
#include "password_hash.h"
#include "ui/game_lists.h"
#include "world/view_geometry.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
namespace ds = qv::devserver;
using namespace std::chrono_literals;

constexpr const char* kPassword = "clave-de-comercio";
constexpr int kVillageMap = 1;

using test::BuildDir;
using test::ReadText;

using test::Placed;

// Each next to the keeper or the partner its test deals with; the keepers
// stand at merchant 55,52, banker 53,48, smith 47,49.
const Placed kBuyer{"Comprador", 54, 52, 1000, {{1, {ds::kAppleObject, 5}}}};
const Placed kSaver{"Ahorrador", 53, 49, 100, {{1, {ds::kAppleObject, 5}}}};
const Placed kSmithy{"Forjador", 48, 49, 0, {{1, {ds::kIronIngotObject, 3}}, {2, {ds::kSmithHammerObject, 1}}}};
const Placed kSeller{"Vendedor", 49, 54, 10, {{1, {ds::kSwordObject, 1}}}};
const Placed kCustomer{"Cliente", 50, 54, 200, {{1, {ds::kAppleObject, 2}}}};
const Placed kLeaver{"Tendero", 49, 56, 50, {{1, {ds::kSwordObject, 1}}, {2, {ds::kBreadObject, 3}}}};
const Placed kStayer{"Viajero", 50, 56, 300, {{1, {ds::kAppleObject, 4}}}};

using test::TilePixel;

std::string Welcome(const Placed& p) { return test::WelcomeLine(p.name); }

using test::ChatCommand;

using Inventory = std::map<int, std::pair<int, int>>;

const nlohmann::json* Window(const nlohmann::json& dump, std::string_view name) {
  for (const auto& w : dump["windows"])
    if (w["name"] == name) return &w;
  return nullptr;
}

const nlohmann::json* Control(const nlohmann::json* window, std::string_view name) {
  if (!window) return nullptr;
  for (const auto& c : (*window)["controls"])
    if (c["name"] == name) return &c;
  return nullptr;
}

// The filled cells of an item grid: slot -> object, amount.
Inventory Cells(const nlohmann::json* grid) {
  Inventory out;
  if (!grid) return out;
  for (const auto& s : (*grid)["slots"])
    if (s["object"].get<int>() > 0 && s["amount"].get<int>() > 0)
      out[s["slot"].get<int>()] = {s["object"].get<int>(), s["amount"].get<int>()};
  return out;
}

Inventory Pack(const nlohmann::json& dump) { return Cells(Control(Window(dump, "frmMain"), "picInv")); }
std::int64_t Gold(const nlohmann::json& dump) { return dump["player"]["gold"].get<std::int64_t>(); }

class DevServerTrade : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    kit_ = std::make_unique<test::DemoKitServer>();
    const fs::path db = kit_->scratch.path() / "trade.db";
    test::SeedCharacters(db, kPassword, {&kBuyer, &kSaver, &kSmithy, &kSeller, &kCustomer, &kLeaver, &kStayer});
    kit_->Start({"--db", db.string(), "--verbose"});
  }
  static void TearDownTestSuite() { test::DemoKitServer::End(kit_); }
  static fs::path ServerErr() { return kit_->ServerErr(); }

  // A headless client logged in as `who`, playing `script`; `run` names its files.
  static test::ScriptedClientPlace Place() { return {kit_->data, kit_->port, kit_->scratch.path()}; }
  static std::unique_ptr<test::ChildProcess> Start(const std::string& run, const Placed& who, const std::string& script) {
    return test::StartScriptedClient(Place(), run, test::AccountOf(who), who.name, kPassword, script);
  }
  // Waits for the client to end by itself and returns its dump.
  static nlohmann::json Finish(const std::string& run, test::ChildProcess& client) {
    return test::FinishScriptedClient(Place(), run, client, ServerErr());
  }
  static nlohmann::json Play(const std::string& run, const Placed& who, const std::string& script) {
    auto client = Start(run, who, script);
    return Finish(run, *client);
  }
  // The server's log shows `text` (bounded).
  static bool ServerLogged(const std::string& text) {
    const auto until = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < until) {
      if (ReadText(ServerErr()).find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }
  static void ExpectStandsAt(const nlohmann::json& dump, const Placed& p) {
    EXPECT_EQ(dump["player"]["x"], p.x) << p.name << " is not where the clicks assume";
    EXPECT_EQ(dump["player"]["y"], p.y) << p.name << " is not where the clicks assume";
  }

  static std::unique_ptr<test::DemoKitServer> kit_;
};

std::unique_ptr<test::DemoKitServer> DevServerTrade::kit_;

// Two red potions (value 20) cost 40 (40.5 rounds half to even); an apple
// (value 2) sells for 2.
TEST_F(DevServerTrade, BuyingTwoAndSellingOneMoveGoldAndGoods) {
  const auto dump = Play("buy", kBuyer,
                         Welcome(kBuyer) +
                             "+0 dblclick " + TilePixel(1, 0) + "\n"
                             "+0 wait window frmComerciar\n"
                             "+0 select frmComerciar.picInvNpc 4\n"
                             "+0 set frmComerciar.cantidad 2\n"
                             "+0 press frmComerciar.imgComprar\n"
                             "+0 wait text \"Has comprado 2\"\n"
                             "+0 select frmComerciar.picInvUser 1\n"
                             "+0 set frmComerciar.cantidad 1\n"
                             "+0 press frmComerciar.imgVender\n"
                             "+0 wait text \"Has vendido 1\"\n"
                             "+0 quit\n");
  ExpectStandsAt(dump, kBuyer);
  EXPECT_EQ(Gold(dump), 1000 - 40 + 2);
  const Inventory after{{1, {ds::kAppleObject, 4}}, {2, {ds::kRedPotionObject, 2}}};
  EXPECT_EQ(Pack(dump), after) << dump["windows"].dump(1);
  // The merchant window's copy of the inventory follows the same messages.
  EXPECT_EQ(Cells(Control(Window(dump, "frmComerciar"), "picInvUser")), after);
}

// Two apples and 40 coins go in; one apple and 15 coins come back out.
TEST_F(DevServerTrade, DepositAndWithdrawGoldAndAnItem) {
  const auto dump = Play("bank", kSaver,
                         Welcome(kSaver) +
                             "+0 dblclick " + TilePixel(0, -1) + "\n"
                             "+0 wait window frmBancoObj\n"
                             "+0 select frmBancoObj.PicInv 1\n"
                             "+0 set frmBancoObj.cantidad 2\n"
                             "+0 press frmBancoObj.Image1(1)\n"
                             "+0 set frmBancoObj.CantidadOro 40\n"
                             "+0 press frmBancoObj.imgDepositarOro\n"
                             // The server answers in order: the gold's line
                             // comes after the apples reached the vault.
                             "+0 wait text Has depositado 40 monedas\n"
                             "+0 select frmBancoObj.PicBancoInv 1\n"
                             "+0 set frmBancoObj.cantidad 1\n"
                             "+0 press frmBancoObj.Image1(0)\n"
                             "+0 set frmBancoObj.CantidadOro 15\n"
                             "+0 press frmBancoObj.imgRetirarOro\n"
                             "+0 wait text Has retirado 15 monedas\n"
                             "+0 quit\n");
  ExpectStandsAt(dump, kSaver);
  EXPECT_EQ(Gold(dump), 100 - 40 + 15);
  EXPECT_EQ(Pack(dump), (Inventory{{1, {ds::kAppleObject, 4}}})) << dump["windows"].dump(1);
  const auto* bank = Window(dump, "frmBancoObj");
  ASSERT_NE(bank, nullptr);
  EXPECT_EQ(Cells(Control(bank, "PicBancoInv")), (Inventory{{1, {ds::kAppleObject, 1}}}));
  const auto* bank_gold = Control(bank, "lblUserGld");
  ASSERT_NE(bank_gold, nullptr);
  EXPECT_EQ((*bank_gold)["text"], "25");
}

// The sword takes three iron ingots and the hammer, which stays.
TEST_F(DevServerTrade, ForgingTurnsMaterialsIntoAnItem) {
  const auto dump = Play("forge", kSmithy,
                         Welcome(kSmithy) +
                             "+0 dblclick " + TilePixel(-1, 0) + "\n"
                             "+0 wait window frmHerrero\n"
                             "+0 select frmHerrero.lstArmas 0\n"
                             "+0 press frmHerrero.Command3\n"
                             "+0 wait text Has construido\n"
                             "+0 quit\n");
  ExpectStandsAt(dump, kSmithy);
  EXPECT_EQ(Pack(dump), (Inventory{{1, {ds::kSwordObject, 1}}, {2, {ds::kSmithHammerObject, 1}}}))
      << dump["windows"].dump(1);
}

// The first asks, the second answers the same way: a click on the other and
// /COMERCIAR. `first` must be in the world before `second` asks.
std::string AskToTrade(const Placed& who, int dx) {
  return Welcome(who) + "+0 click " + TilePixel(dx, 0) + "\n" + ChatCommand("/COMERCIAR");
}
std::string AnswerTrade(const Placed& who, const Placed& asker, int dx) {
  return Welcome(who) + "+0 wait text " + asker.name + " desea comerciar contigo 30000\n+0 click " + TilePixel(dx, 0) +
         "\n" + ChatCommand("/COMERCIAR");
}

TEST_F(DevServerTrade, TwoPlayersTradeAnItemForGold) {
  // The seller offers the sword, the customer 30 coins; each confirms, and
  // accepts once the other's confirmation shows in the trade console.
  auto seller = Start("seller", kSeller,
                      AnswerTrade(kSeller, kCustomer, 1) +
                          "+0 wait window frmComerciarUsu 30000\n"
                          "+0 select frmComerciarUsu.picInvComercio 1\n"
                          "+0 set frmComerciarUsu.txtAgregar 1\n"
                          "+0 press frmComerciarUsu.imgAgregar\n"
                          "+0 press frmComerciarUsu.imgConfirmar\n"
                          "+0 wait text Cliente ha confirmado su oferta 30000\n"
                          "+0 press frmComerciarUsu.imgAceptar\n"
                          "+0 wait text El comercio se ha realizado 30000\n"
                          "+0 quit\n");
  ASSERT_TRUE(ServerLogged("Vendedor enters map")) << ReadText(ServerErr());
  auto customer = Start("customer", kCustomer,
                        AskToTrade(kCustomer, -1) +
                            "+0 wait window frmComerciarUsu 30000\n"
                            "+0 select frmComerciarUsu.picInvOroProp 1\n"
                            "+0 set frmComerciarUsu.txtAgregar 30\n"
                            "+0 press frmComerciarUsu.imgAgregar\n"
                            "+0 press frmComerciarUsu.imgConfirmar\n"
                            "+0 wait text Vendedor ha confirmado su oferta 30000\n"
                            "+0 press frmComerciarUsu.imgAceptar\n"
                            "+0 wait text El comercio se ha realizado 30000\n"
                            "+0 quit\n");
  const auto seller_dump = Finish("seller", *seller);
  const auto customer_dump = Finish("customer", *customer);
  EXPECT_EQ(Gold(seller_dump), 10 + 30);
  EXPECT_EQ(Pack(seller_dump), Inventory{}) << seller_dump["windows"].dump(1);
  EXPECT_EQ(Gold(customer_dump), 200 - 30);
  EXPECT_EQ(Pack(customer_dump), (Inventory{{1, {ds::kAppleObject, 2}}, {2, {ds::kSwordObject, 1}}}))
      << customer_dump["windows"].dump(1);
}

TEST_F(DevServerTrade, ATradeBrokenOffByADisconnectLeavesBothInventoriesWhole) {
  // Both offer and confirm, the one who stays accepts, and the other leaves
  // instead of accepting.
  auto leaver = Start("leaver", kLeaver,
                      AnswerTrade(kLeaver, kStayer, 1) +
                          "+0 wait window frmComerciarUsu 30000\n"
                          "+0 select frmComerciarUsu.picInvComercio 1\n"
                          "+0 set frmComerciarUsu.txtAgregar 1\n"
                          "+0 press frmComerciarUsu.imgAgregar\n"
                          "+0 select frmComerciarUsu.picInvComercio 2\n"
                          "+0 set frmComerciarUsu.txtAgregar 2\n"
                          "+0 press frmComerciarUsu.imgAgregar\n"
                          "+0 press frmComerciarUsu.imgConfirmar\n"
                          "+0 wait text Viajero ha aceptado tu oferta 30000\n"
                          "+0 quit\n");
  ASSERT_TRUE(ServerLogged("Tendero enters map")) << ReadText(ServerErr());
  auto stayer = Start("stayer", kStayer,
                      AskToTrade(kStayer, -1) +
                          "+0 wait window frmComerciarUsu 30000\n"
                          "+0 select frmComerciarUsu.picInvOroProp 1\n"
                          "+0 set frmComerciarUsu.txtAgregar 120\n"
                          "+0 press frmComerciarUsu.imgAgregar\n"
                          "+0 select frmComerciarUsu.picInvComercio 1\n"
                          "+0 set frmComerciarUsu.txtAgregar 3\n"
                          "+0 press frmComerciarUsu.imgAgregar\n"
                          "+0 press frmComerciarUsu.imgConfirmar\n"
                          "+0 wait text Tendero ha confirmado su oferta 30000\n"
                          "+0 press frmComerciarUsu.imgAceptar\n"
                          "+0 wait text se ha desconectado 30000\n"
                          "+0 quit\n");
  const auto leaver_dump = Finish("leaver", *leaver);
  const auto stayer_dump = Finish("stayer", *stayer);
  // The window closed for the one who stayed, and nothing moved for either.
  const auto* window = Window(stayer_dump, "frmComerciarUsu");
  EXPECT_TRUE(window == nullptr || (*window)["visible"] == false);
  EXPECT_EQ(Pack(stayer_dump), kStayer.inventory);
  EXPECT_EQ(Gold(stayer_dump), kStayer.gold);
  EXPECT_EQ(Pack(leaver_dump), kLeaver.inventory);
  EXPECT_EQ(Gold(leaver_dump), kLeaver.gold);
  ASSERT_TRUE(ServerLogged("Tendero leaves the world")) << ReadText(ServerErr());
  ASSERT_TRUE(ServerLogged("Viajero leaves the world")) << ReadText(ServerErr());

  // Both come back as they were.
  const std::string look = "+0 quit\n";
  const auto leaver_again = Play("leaver_again", kLeaver, Welcome(kLeaver) + look);
  const auto stayer_again = Play("stayer_again", kStayer, Welcome(kStayer) + look);
  EXPECT_EQ(Pack(leaver_again), kLeaver.inventory) << leaver_again["windows"].dump(1);
  EXPECT_EQ(Gold(leaver_again), kLeaver.gold);
  EXPECT_EQ(Pack(stayer_again), kStayer.inventory) << stayer_again["windows"].dump(1);
  EXPECT_EQ(Gold(stayer_again), kStayer.gold);
}

}  // namespace
}  // namespace qv
