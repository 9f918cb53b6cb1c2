#pragma once
// Little-endian appender for the game's binary files: the same primitive
// encodings the readers use (Byte, Integer, Long, Single, counted texts,
// space-padded fixed texts), with no padding between fields.
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

#include "base/settings_files.h"

namespace qv {

class BytesWriter {
 public:
  void Byte(std::uint8_t v) { bytes_.push_back(v); }
  void Integer(std::int16_t v) { Le(static_cast<std::uint16_t>(v), 2); }
  void Long(std::int32_t v) { Le(static_cast<std::uint32_t>(v), 4); }
  void Single(float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    Le(bits, 4);
  }
  void Raw(std::span<const std::uint8_t> data) { bytes_.insert(bytes_.end(), data.begin(), data.end()); }
  void Raw(std::string_view text) { bytes_.insert(bytes_.end(), text.begin(), text.end()); }
  // Exactly n bytes: cut, or padded with spaces.
  void FixedText(std::string_view text, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) bytes_.push_back(i < text.size() ? static_cast<std::uint8_t>(text[i]) : ' ');
  }

  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
  std::vector<std::uint8_t> Take() { return std::move(bytes_); }
  std::size_t Size() const { return bytes_.size(); }

 private:
  void Le(std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  std::vector<std::uint8_t> bytes_;
};

// The header of the part index files and map files: a fixed-size text and two
// Longs, none of which the client reads.
inline void WriteIndexFileHeader(BytesWriter& out, std::string_view description) {
  out.FixedText(description, FileHeader::kTextSize);
  out.Long(0);
  out.Long(0);
}

}  // namespace qv
