#pragma once
// Characters an end-to-end suite puts into the development server's
// database before the server starts, so no script has to walk to its place,
// and the script lines its clients share.
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "account_store.h"

namespace qv::test {

struct Placed {
  std::string name{};
  int x = 0, y = 0;  // in the village; 0, 0: out of the world
  std::int32_t gold = 0;
  std::map<int, std::pair<int, int>> inventory{};  // slot -> object, amount
  std::vector<devserver::QuestRecord> quests{};
  int heading = 3;
  int strength = 18;
  std::string account{};  // empty: its own, named as the character in lower case
};

// The character's account.
std::string AccountOf(const Placed& p);

// Creates each one's account (when missing; password and PIN `password`,
// hashed at the cheapest cost: the server rehashes at its own when they log
// in) and character, as a level-1 warrior with the first head.
void SeedCharacters(const std::filesystem::path& db, const std::string& password,
                    std::initializer_list<const Placed*> characters);

// The client pixel of the tile (dx, dy) away from the player's own, whose
// tile is the centre of the main view.
std::string TilePixel(int dx, int dy);
// A script line that waits for the game's welcome to the character.
std::string WelcomeLine(const std::string& name);
// Script lines that type `text` into the chat line and send it.
std::string ChatCommand(const std::string& text);

}  // namespace qv::test
