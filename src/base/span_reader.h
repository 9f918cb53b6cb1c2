#pragma once
// Little-endian reads over bytes already in memory, for the file readers.
// A read past the end fails without moving the position, so a reader can
// stop at the first short field and keep what it read before.
#include <cstdint>
#include <cstring>
#include <span>

namespace qv {

class SpanReader {
 public:
  explicit SpanReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::size_t Position() const { return pos_; }
  std::size_t Remaining() const { return bytes_.size() - pos_; }

  bool Skip(std::size_t count) {
    if (count > Remaining()) return false;
    pos_ += count;
    return true;
  }
  bool ReadByte(std::uint8_t& out) { return ReadRaw(&out, 1); }
  bool ReadInteger(std::int16_t& out) {
    std::uint8_t b[2];
    if (!ReadRaw(b, 2)) return false;
    out = static_cast<std::int16_t>(static_cast<std::uint16_t>(b[0] | (b[1] << 8)));
    return true;
  }
  bool ReadLong(std::int32_t& out) {
    std::uint8_t b[4];
    if (!ReadRaw(b, 4)) return false;
    out = static_cast<std::int32_t>(static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
                                    (static_cast<std::uint32_t>(b[2]) << 16) |
                                    (static_cast<std::uint32_t>(b[3]) << 24));
    return true;
  }
  bool ReadSingle(float& out) {
    std::int32_t bits;
    if (!ReadLong(bits)) return false;
    std::memcpy(&out, &bits, sizeof out);
    return true;
  }
  bool ReadRaw(std::uint8_t* out, std::size_t count) {
    if (count > Remaining()) return false;
    if (count != 0) std::memcpy(out, bytes_.data() + pos_, count);
    pos_ += count;
    return true;
  }
  std::span<const std::uint8_t> Take(std::size_t count) {
    if (count > Remaining()) return {};
    auto part = bytes_.subspan(pos_, count);
    pos_ += count;
    return part;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

}  // namespace qv
