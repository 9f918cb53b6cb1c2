#pragma once
// The JPEG pictures of the creation and head windows (an emblem for each
// class below "\Recursos\Clases\", a portrait for each offered head number
// below "\RECURSOS\HEAD\") and the hand pointer "\EXTRAS\Hand.ico".
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qv::demo {

// Game path -> file bytes.
std::map<std::string, std::vector<std::uint8_t>> DrawClassAndHeadPictures();
std::vector<std::uint8_t> DrawHandIcon();

}  // namespace qv::demo
