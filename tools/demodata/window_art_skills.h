#pragma once
// The pictures of the skills window and the ranking windows: their
// backgrounds, the skills' plus and minus buttons in their three looks, and
// one banner per ranking.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qv::demo {

// Game path -> file bytes (BMP backgrounds, JPEG buttons and banners).
std::map<std::string, std::vector<std::uint8_t>> DrawSkillsWindowArt();

}  // namespace qv::demo
