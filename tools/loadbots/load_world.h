#pragma once
// The world a load test walks in, and where each bot belongs in it.
//
// Map 1 is a hub where new characters appear; a column of tile exits at x = 30
// leads to the outer maps. Each outer map holds nine 9x9 boxes, far enough
// apart that nobody in one box sees into another, and each box holds ten
// bots. So every bot sees the same nine others whatever the number of bots,
// and the cost of a step can be compared across numbers of bots.
#include <filesystem>

namespace qv::loadbots {

inline constexpr int kHubMap = 1;
inline constexpr int kOuterMaps = 8;
inline constexpr int kBoxesPerMap = 9;
inline constexpr int kBotsPerBox = 10;
inline constexpr int kBoxSize = 9;
inline constexpr int kMaxBots = kOuterMaps * kBoxesPerMap * kBotsPerBox;
inline constexpr int kExitColumn = 30;

struct Home {
  int map = 0;
  int box_x = 0, box_y = 0;  // the box's north-west tile
  int exit_y = 0;            // the hub's exit to `map` is (kExitColumn, exit_y)
  bool InBox(int x, int y) const {
    return x >= box_x && x < box_x + kBoxSize && y >= box_y && y < box_y + kBoxSize;
  }
};

Home HomeOf(int bot);
int ExitRow(int map);

// Writes the maps into `root` (a client folder) unless they are there.
bool WriteLoadWorld(const std::filesystem::path& root);

}  // namespace qv::loadbots
