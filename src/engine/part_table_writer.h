#pragma once
// Writers of the character part files and the small tables read beside the
// graphic index: bodies "\init\Personajes.ind", heads "\Recursos\Clases\Clases.ind"
// (and "\INIT\CABEZAS.IND", same layout), helmets "\init\Cascos.ind", effects
// "\init\Fxs.ind", tips "\init\Tips.ayu", and the profile files "armas.dat",
// "escudos.dat" and "colores.dat". Records are numbered from 1 in the order
// given; a record of zeros is an empty entry.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "world/graphic_index.h"

namespace qv {

struct BodyRecord {
  std::array<std::int16_t, 4> Walk{};  // graphic index for headings 1..4
  std::int16_t HeadOffsetX = 0, HeadOffsetY = 0;
};

// Heads and helmets: one graphic index per heading 1..4.
using FourHeadings = std::array<std::int16_t, 4>;

struct EffectRecord {
  std::int16_t Animation = 0;
  std::int16_t OffsetX = 0, OffsetY = 0;
};

std::vector<std::uint8_t> EncodeBodyTable(const std::vector<BodyRecord>& bodies);
std::vector<std::uint8_t> EncodeHeadTable(const std::vector<FourHeadings>& heads);
std::vector<std::uint8_t> EncodeEffectTable(const std::vector<EffectRecord>& effects);
// Texts are Windows-1252; each is cut or space-padded to 255 bytes.
std::vector<std::uint8_t> EncodeTips(const std::vector<std::string>& tips);

// Profile files (CRLF lines). An entry whose four indexes are 0 gets no section.
std::string EncodeWeaponTable(const std::vector<FourHeadings>& weapons);
std::string EncodeShieldTable(const std::vector<FourHeadings>& shields);
// Entries 0..48 general, 49 citizens (section "CI"), 50 criminals ("CR").
std::string EncodeNameColours(const std::array<NameColour, kNameColourCount>& colours);

}  // namespace qv
