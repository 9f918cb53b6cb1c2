/*
 * Works out how many bytes the client message at the front of a buffer needs by walking its row of
 * kClientMessageLayouts, one field kind at a time, without copying anything. Scanner keeps a read
 * position that starts after the message-number byte, records in `need` the size the buffer must
 * reach when a field runs past its end, and sets `stop` on a negative string length or an unknown
 * field kind. MessageBytesNeeded picks the row by the number alone, by the number and a sub byte,
 * or by the number and the keyword that follows three version bytes, then scans the rest.
 */
#include "message_framer.h"

#include <array>
#include <string_view>

#include "net/client_message_table.h"

namespace qv::devserver {
namespace {

// Walks fields; `need` is set when the bytes run out.
class Scanner {
 public:
  // Only views the bytes, so the buffer must outlive the Scanner.
  explicit Scanner(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::size_t need = 0;
  bool stop = false;  // the decoder decides (malformed or unknown)
  // Position 0 holds the message number, which picks the layout, so fields start at 1.
  std::size_t pos = 1;

  // pos never passes the end, because it only moves after Have succeeds, so the subtraction cannot
  // wrap. With 3 bytes, pos 1 and n 4, need becomes 5.
  bool Have(std::size_t n) {
    if (bytes_.size() - pos >= n) return true;
    need = pos + n;
    return false;
  }
  bool Fixed(std::size_t n) {
    if (!Have(n)) return false;
    pos += n;
    return true;
  }
  // A String's bytes; `text` is set when they are all there.
  bool String(std::string_view* text = nullptr) {
    if (!Have(2)) return false;
    // A little-endian 16-bit length read as signed: bytes 05 00 give 5, while FF FF give -1, which
    // makes the message malformed.
    const auto length = static_cast<std::int16_t>(bytes_[pos] | (bytes_[pos + 1] << 8));
    if (length < 0) {
      stop = true;
      return false;
    }
    pos += 2;
    // The length bytes are already passed here, so a short body sets need to the string's full
    // end.
    if (!Have(static_cast<std::size_t>(length))) return false;
    if (text) *text = {reinterpret_cast<const char*>(bytes_.data() + pos), static_cast<std::size_t>(length)};
    pos += static_cast<std::size_t>(length);
    return true;
  }
  // b and o take one byte, i two and l four. An a field is a tag byte followed by four bytes when
  // the tag is 1, or a string otherwise.
  bool Field(char kind) {
    switch (kind) {
      case 'b':
      case 'o': return Fixed(1);
      case 'i': return Fixed(2);
      case 'l': return Fixed(4);
      case 's': return String();
      case 'a': {
        if (!Have(1)) return false;
        const bool by_address = bytes_[pos] == 1;
        ++pos;
        return by_address ? Fixed(4) : String();
      }
      default: stop = true; return false;
    }
  }
  // Stops at the first field that is not all there, so need only covers the fields up to it and is
  // a lower bound.
  bool Fields(std::string_view kinds) {
    for (char k : kinds)
      if (!Field(k)) return false;
    return true;
  }
  std::uint8_t At(std::size_t i) const { return bytes_[i]; }

 private:
  std::span<const std::uint8_t> bytes_;
};

// Built once, on the first call. It keeps the first row for each number, so a number shared by
// several keyword or sub rows maps to the first of them, and a number missing from the table maps
// to null.
const ClientMessageLayout* FirstRow(std::uint8_t number) {
  static const auto rows = [] {
    std::array<const ClientMessageLayout*, 256> first{};
    for (const auto& row : kClientMessageLayouts)
      if (!first[row.number]) first[row.number] = &row;
    return first;
  }();
  return rows[number];
}

}  // namespace

std::size_t MessageBytesNeeded(std::span<const std::uint8_t> bytes) {
  // At least the number byte is needed before anything can be read.
  if (bytes.empty()) return 1;
  const ClientMessageLayout* first = FirstRow(bytes[0]);
  if (!first) return 0;
  Scanner scan(bytes);
  const ClientMessageLayout* layout = nullptr;
  std::string_view rest;
  if (!first->keyword.empty()) {
    // Account requests: three version Bytes and the keyword pick the row.
    std::string_view keyword;
    // A malformed keyword string lets the decoder decide; a short one asks for more bytes.
    if (!scan.Fixed(3) || !scan.String(&keyword)) return scan.stop ? 0 : scan.need;
    for (const auto& row : kClientMessageLayouts)
      if (row.number == first->number && row.keyword == keyword) layout = &row;
    if (!layout) return 0;
    // The first four field kinds of these rows are the version bytes and the keyword, which were
    // read above.
    rest = layout->fields.substr(4);
  } else if (first->sub != kNoSub) {
    if (!scan.Have(1)) return scan.need;
    const std::uint8_t sub = scan.At(scan.pos);
    ++scan.pos;
    for (const auto& row : kClientMessageLayouts)
      if (row.number == first->number && row.sub == sub) layout = &row;
    if (!layout) return 0;
    rest = layout->fields;
  } else {
    rest = first->fields;
  }
  // Returns 0 both when every field is present and when the scan hit something the decoder must
  // reject.
  if (scan.Fields(rest) || scan.stop) return 0;
  return scan.need;
}

}  // namespace qv::devserver
