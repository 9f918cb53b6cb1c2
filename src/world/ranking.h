#pragma once
// The ranking table the server last sent, and the picture of the ranking the
// player asked for (the ranking menu puts it on the table's window).
#include <array>
#include <cstdint>
#include <string>

namespace qv {

constexpr int kRankingRows = 10;

struct RankingTableState {
  // Position 0 is the best; an empty name is a place nobody holds.
  std::array<std::string, kRankingRows> RankingNames;
  std::array<std::int32_t, kRankingRows> RankingValues{};
  std::string RankingPicture;
};

}  // namespace qv
