// The character market and the ferryman against the development server with
// the real client, headless and scripted by control names. The characters
// are put in place through the server's own account store before the
// server starts, so no script walks.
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

constexpr const char* kPassword = "clave-de-mercado";
constexpr int kVillageMap = 1;

using test::BuildDir;
using test::ReadText;

using test::Placed;

// Characters, tiles and purses. The seller's second character waits out of
// the world to be published; the traveller stands next to the ferryman
// (48,54) with the fare to the forest.
const Placed kSellerInWorld{"Vendedora", 50, 53, 0, {}};
const Placed kForSale{"Bruno", 0, 0, 0, {}, {}, 3, 18, "Vendedora"};  // the seller's second character
const Placed kBuyer{"Compradora", 51, 53, 900, {}};
const Placed kTraveller{"Viajera", 49, 54, 8000, {}};

using test::TilePixel;

std::string Welcome(const Placed& p) { return test::WelcomeLine(p.name); }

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

std::int64_t Gold(const nlohmann::json& dump) { return dump["player"]["gold"].get<std::int64_t>(); }

class DevServerMarket : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    kit_ = std::make_unique<test::DemoKitServer>();
    const fs::path db = kit_->scratch.path() / "market.db";
    test::SeedCharacters(db, kPassword, {&kSellerInWorld, &kForSale, &kBuyer, &kTraveller});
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

std::unique_ptr<test::DemoKitServer> DevServerMarket::kit_;

const nlohmann::json* ListRows(const nlohmann::json& dump, std::string_view window, std::string_view list) {
  const auto* c = Control(Window(dump, window), list);
  return c && c->contains("rows") ? &(*c)["rows"] : nullptr;
}

// The seller publishes the character out of the world through the market
// window; the buyer, on another account, finds it listed and opens it.
TEST_F(DevServerMarket, APublishedCharacterIsListedForTheOtherAccount) {
  const auto seller = Play("publish", kSellerInWorld,
                           Welcome(kSellerInWorld) +
                               "+0 press frmMain.Image1\n"
                               "+0 wait window FrmPjsMkv\n"
                               "+0 dblclick FrmPjsMkv.lstPjs#1\n"
                               "+0 set FrmPjsMkv.txtGld 500\n"
                               "+0 set FrmPjsMkv.txtTittle Vendo a Bruno\n"
                               "+0 press FrmPjsMkv.ImgAddMkv\n"
                               "+0 wait text en el mercado\n"
                               "+0 quit\n");
  EXPECT_TRUE(ServerLogged("publishes Bruno"));
  const auto buyer = Play("browse", kBuyer,
                          Welcome(kBuyer) +
                              "+0 press frmMain.Image1\n"
                              "+0 wait window FrmPjsMkv\n"
                              "+0 select FrmPjsMkv.lstMercado 0\n"
                              "+0 press FrmPjsMkv.ImgInfo\n"
                              "+0 wait window FrmInfoMkv\n"
                              "+0 quit\n");
  const auto* info = Window(buyer, "FrmInfoMkv");
  ASSERT_NE(info, nullptr) << buyer["windows"].dump(1);
  const auto* gold = Control(info, "lblGld");
  ASSERT_NE(gold, nullptr);
  EXPECT_EQ((*gold)["text"], "500");
  const auto* rows = ListRows(buyer, "FrmInfoMkv", "lstPjs");
  ASSERT_NE(rows, nullptr);
  EXPECT_EQ(*rows, nlohmann::json::array({"Bruno"}));
}

// The ferryman's window takes the traveller to the forest for 7.000 coins.
TEST_F(DevServerMarket, TheFerrymanTakesThePlayerToAnotherMap) {
  const auto dump = Play("travel", kTraveller,
                         Welcome(kTraveller) +
                             "+0 dblclick " + TilePixel(-1, 0) + "\n"
                             "+0 wait window FrmViajes\n"
                             "+0 select FrmViajes.lstDestinos 1\n"
                             "+0 press FrmViajes.Image3\n"
                             "+0 wait text El barquero te lleva\n"
                             "+0 quit\n");
  EXPECT_EQ(dump["map"], 2) << ReadText(ServerErr());
  EXPECT_EQ(Gold(dump), 8000 - 7000);
}

}  // namespace
}  // namespace qv
