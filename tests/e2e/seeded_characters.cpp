/*
 * Builds fixtures for end-to-end tests. SeedCharacters writes accounts and characters straight
 * into the development server's account store. The other functions turn view positions and chat
 * text into lines for the client's scripts.
 */
#include "e2e/seeded_characters.h"

#include <gtest/gtest.h>

#include <cctype>

#include "ui/game_lists.h"
#include "world/view_geometry.h"

namespace qv::test {

namespace ds = qv::devserver;

std::string AccountOf(const Placed& p) {
  // An empty account field means the character's own name; either way the result is lower-cased,
  // so "Grabado" becomes "grabado".
  std::string a = p.account.empty() ? p.name : p.account;
  for (char& c : a) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return a;
}

void SeedCharacters(const std::filesystem::path& db, const std::string& password,
                    std::initializer_list<const Placed*> characters) {
  ds::AccountStore store(db.string(), ds::CheapestCost());
  for (const Placed* p : characters) {
    const std::string account = AccountOf(*p);
    // Several characters may share one account, so the account is created only for the first of
    // them, with the password given twice and account@localhost as its e-mail.
    if (!store.AccountExists(account)) {
      ASSERT_TRUE(store.CreateAccount(account, password, password, account + "@localhost")) << account;
    }
    ds::CharacterRecord r;
    r.name = p->name;
    r.class_number = 3;
    r.body = 3;
    const auto heads = HeadList(1, 1);
    // HeadList(1, 1) may come back empty; head 1 is then used instead.
    r.head = heads.empty() ? 1 : heads.front();
    // x of 0 marks a character out of the world and puts it on map 0; any other x puts it on map
    // 1.
    r.map = p->x ? 1 : 0;
    r.x = p->x;
    r.y = p->y;
    r.heading = p->heading;
    r.attributes[0] = p->strength;
    r.gold = p->gold;
    // Each inventory entry is stored with its slot, object and amount, and its last field set to
    // false.
    for (const auto& [slot, item] : p->inventory) r.inventory.push_back({slot, item.first, item.second, false});
    r.quests = p->quests;
    ASSERT_TRUE(store.CreateCharacter(account, r)) << p->name;
    // Creation keeps only what a new character has; the rest is a save.
    store.SaveCharacter(r);
  }
}

std::string TilePixel(int dx, int dy) {
  // Half the view's width in tiles gives the player's column, dx shifts it, and multiplying by the
  // tile size and adding half a tile gives the tile's centre; cy is worked out the same way from
  // the height.
  const int cx = kMainViewFrame.left + (kMainViewFrame.width / kTilePixels / 2 + dx) * kTilePixels + kTilePixels / 2;
  const int cy = kMainViewFrame.top + (kMainViewFrame.height / kTilePixels / 2 + dy) * kTilePixels + kTilePixels / 2;
  return std::to_string(cx) + " " + std::to_string(cy);
}

std::string WelcomeLine(const std::string& name) { return "0 wait text Bienvenido a Quorvane, " + name + ". 30000\n"; }

std::string ChatCommand(const std::string& text) {
  // Return before and after setting frmMain.SendTxt, all three lines at +0 from the line before.
  return "+0 key 13\n+0 set frmMain.SendTxt " + text + "\n+0 key 13\n";
}

}  // namespace qv::test
