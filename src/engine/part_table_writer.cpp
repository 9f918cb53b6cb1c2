/*
 * Writes the character part tables and small profile files. The binary tables share one layout:
 * the index file header, an Integer record count, then fixed-size records of Integers in the order
 * given. The weapon, shield and name colour files are CRLF text with bracketed sections and
 * key=value lines.
 */
#include "engine/part_table_writer.h"

#include "base/bytes_writer.h"

namespace qv {
namespace {

constexpr std::size_t kTipLength = 255;

void Header(BytesWriter& out, std::size_t count) {
  WriteIndexFileHeader(out, "Quorvane KV");
  // The count is stored as a 16-bit Integer.
  out.Integer(static_cast<std::int16_t>(count));
}

bool Empty(const FourHeadings& entry) { return entry[0] == 0 && entry[1] == 0 && entry[2] == 0 && entry[3] == 0; }

std::string EncodeEquipment(const std::vector<FourHeadings>& entries, std::string_view count_key,
                            std::string_view section) {
  std::string out = "[INIT]\r\n";
  // The count includes empty entries, so the section numbers of later entries still match their
  // positions.
  out += std::string(count_key) + "=" + std::to_string(entries.size()) + "\r\n";
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (Empty(entries[i])) continue;
    // Sections are numbered from 1 by position; for example the third weapon is written as
    // [ARMA3].
    out += "\r\n[" + std::string(section) + std::to_string(i + 1) + "]\r\n";
    for (int h = 0; h < 4; ++h) out += "Dir" + std::to_string(h + 1) + "=" + std::to_string(entries[i][h]) + "\r\n";
  }
  return out;
}

}  // namespace

std::vector<std::uint8_t> EncodeBodyTable(const std::vector<BodyRecord>& bodies) {
  BytesWriter out;
  Header(out, bodies.size());
  for (const auto& b : bodies) {
    // Each body is four walk Integers followed by the two head offsets, 12 bytes per record.
    for (auto g : b.Walk) out.Integer(g);
    out.Integer(b.HeadOffsetX);
    out.Integer(b.HeadOffsetY);
  }
  return out.Take();
}

std::vector<std::uint8_t> EncodeHeadTable(const std::vector<FourHeadings>& heads) {
  BytesWriter out;
  Header(out, heads.size());
  for (const auto& h : heads)
    for (auto g : h) out.Integer(g);
  return out.Take();
}

std::vector<std::uint8_t> EncodeEffectTable(const std::vector<EffectRecord>& effects) {
  BytesWriter out;
  Header(out, effects.size());
  for (const auto& e : effects) {
    out.Integer(e.Animation);
    out.Integer(e.OffsetX);
    out.Integer(e.OffsetY);
  }
  return out.Take();
}

std::vector<std::uint8_t> EncodeTips(const std::vector<std::string>& tips) {
  BytesWriter out;
  Header(out, tips.size());
  // Every tip takes the same fixed width, so the reader can step through records by size.
  for (const auto& t : tips) out.FixedText(t, kTipLength);
  return out.Take();
}

std::string EncodeWeaponTable(const std::vector<FourHeadings>& weapons) {
  return EncodeEquipment(weapons, "NumArmas", "ARMA");
}

std::string EncodeShieldTable(const std::vector<FourHeadings>& shields) {
  return EncodeEquipment(shields, "NumEscudos", "ESC");
}

std::string EncodeNameColours(const std::array<NameColour, kNameColourCount>& colours) {
  std::string out;
  for (int n = 0; n < kNameColourCount; ++n) {
    // Each section is followed by a blank line; the two special entries get letter names instead
    // of numbers.
    const std::string section = n == kCitizenColour ? "CI" : n == kCriminalColour ? "CR" : std::to_string(n);
    const auto& c = colours[n];
    out += "[" + section + "]\r\nR=" + std::to_string(c.r) + "\r\nG=" + std::to_string(c.g) +
           "\r\nB=" + std::to_string(c.b) + "\r\n\r\n";
  }
  return out;
}

}  // namespace qv
