#pragma once
// Where the player's own character stands.
#include <cstdint>
#include <string>

namespace qv {

struct Place {
  std::int16_t CharIndex = 0;
  std::int32_t PosX = 0;
  std::int32_t PosY = 0;
  std::int16_t MapNumber = 1;
  std::string MapName;
  bool UnderRoof = false;
};

}  // namespace qv
