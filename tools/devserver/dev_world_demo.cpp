// The demo's tour: what a newcomer needs to see every window of the game
// without a game master's help or hours of play. The ferry's fares are the
// game's (the travel window shows them), so the demo's characters start
// with the gold for the trip to the forest and back; a second character of
// the demo account meets the game's founding rule, so founding, the leader
// window and diplomacy can be seen; and a market keeper's account keeps a
// character published on the market, sold at once to whoever pays its price.
#include <algorithm>
#include <random>

#include "dev_world_state.h"
#include "object_catalogue.h"
#include "ui/game_lists.h"

namespace qv::devserver {
namespace {

// The forest's fare (7.000) and the way home (10.000), with enough left for
// the market keeper's price.
constexpr std::int32_t kTourGold = 25000;

constexpr const char* kKeeperAccount = "mercado";
// The market keeper's account is known by this address, so a player's own
// account that happens to bear the name never sells on its own.
constexpr const char* kKeeperEmail = "mercado@demo.invalid";
constexpr std::int32_t kKeeperPrice = 5000;
// Names the keeper publishes under, the first not yet taken each time the
// market has none of his.
constexpr const char* kKeeperCharacters[] = {"Aventurera", "Caminante", "Peregrina", "Andariega", "Trotamundos"};

// A password and PIN nobody knows: the keeper's account is never logged into.
std::string UnknownSecret(std::size_t length) {
  static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device device;
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kChars - 2);
  std::string out;
  for (std::size_t i = 0; i < length; ++i) out += kChars[pick(device)];
  return out;
}

// A human of the demo's looks, with the whole starting kit.
CharacterRecord DemoRecord(const std::string& name, int class_number, int gender, int level) {
  CharacterRecord r;
  r.name = name;
  r.class_number = class_number;
  r.body = 3;
  r.gender = gender;
  const auto heads = HeadList(1, gender);
  r.head = heads.empty() ? 1 : heads.back();
  r.level = level;
  return r;
}

}  // namespace

bool DevWorld::PrepareDemoTour(const std::string& account, const std::string& founder) {
  try {
    std::vector<CharacterRecord> own = store_.Characters(account);
    const bool first_run =
        std::none_of(own.begin(), own.end(), [&](const CharacterRecord& r) { return r.name == founder; });
    if (first_run) {
      for (CharacterRecord& r : own) {
        r.gold = std::max(r.gold, kTourGold);
        store_.SaveCharacter(r);
      }
      CharacterRecord f = DemoRecord(founder, 3, 1, kClanFoundLevel);
      // He waits on the square, off the start where the newcomer appears.
      f.map = 1;
      f.x = 54;
      f.y = 54;
      f.gold = kTourGold;
      f.skills[static_cast<std::size_t>(kLeadershipSkill - 1)] = kClanFoundLeadership;
      GiveStartingKit(f, true);
      f.inventory.push_back({static_cast<int>(f.inventory.size()) + 1, kLeaderAmuletObject, kClanFoundAmulets, false});
      if (!store_.CreateCharacter(account, f)) {
        if (log_) log_("demo tour: the founder " + founder + " could not be made (name taken or account full)");
      }
    }

    if (!store_.AccountExists(kKeeperAccount)) {
      const std::string secret = UnknownSecret(32);
      store_.CreateAccount(kKeeperAccount, secret, secret, kKeeperEmail);
    }
    const auto recovery = store_.RecoveryData(kKeeperAccount);
    if (!recovery || recovery->email != kKeeperEmail) {
      if (log_) log_(std::string("demo tour: the account ") + kKeeperAccount + " is a player's; no market keeper");
      return true;
    }
    market_keepers_.push_back(kKeeperAccount);
    const auto pubs = store_.MarketPublications();
    if (std::any_of(pubs.begin(), pubs.end(), [](const auto& p) { return p.account == kKeeperAccount; })) return true;
    for (const char* name : kKeeperCharacters) {
      if (store_.CharacterNameTaken(name)) continue;
      CharacterRecord c = DemoRecord(name, 2, 2, 12);
      GiveStartingKit(c, true);
      if (!store_.CreateCharacter(kKeeperAccount, c)) break;
      MarketPublicationRecord p;
      p.account = kKeeperAccount;
      p.title = std::string(name) + ", nivel 12, lista para viajar";
      p.gold = kKeeperPrice;
      p.characters = {name};
      store_.Publish(p);
      if (log_) log_(std::string("demo tour: ") + name + " is on the market for " + std::to_string(kKeeperPrice) + " gold");
      return true;
    }
    if (log_) log_("demo tour: the market keeper has no name left to publish under");
    return true;
  } catch (const std::exception& e) {
    if (log_) log_(std::string("demo tour: ") + e.what());
    return false;
  }
}

}  // namespace qv::devserver
