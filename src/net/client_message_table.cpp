/*
 * Decodes the client message at the front of a byte view using the shared layout table. The first
 * byte selects the candidate rows, and either an account keyword or a sub-number Byte narrows them
 * to one row. FieldReader then walks that row's field letters over the remaining bytes, tracking a
 * read position and a flag for a negative String length. The input is never consumed; the reported
 * size is 1 plus the reader's final position.
 */
#include "net/client_message_table.h"

#include <array>

#include "net/byte_queue.h"

namespace qv {

namespace {

// Rows by message number, built once; the table is small but the development
// server decodes every message it receives.
const std::array<std::vector<std::uint16_t>, 256>& RowsByNumber() {
  static const auto rows = [] {
    std::array<std::vector<std::uint16_t>, 256> by_number;
    // Rows are appended in table order, so rows.front() is the first row with that number, and a
    // number absent from the table leaves an empty vector.
    for (std::size_t i = 0; i < kClientMessageCount; ++i) {
      by_number[kClientMessageLayouts[i].number].push_back(static_cast<std::uint16_t>(i));
    }
    return by_number;
  }();
  return rows;
}

// Reads little-endian values from a byte view; every read says whether the
// bytes were there.
class FieldReader {
 public:
  explicit FieldReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::size_t Position() const { return pos_; }
  bool Malformed() const { return malformed_; }

  bool ReadUnsigned(std::size_t width, std::uint32_t& value) {
    // The subtraction comes first, and pos_ never passes size, so the check cannot wrap. For
    // example, with 3 bytes left, a width of 4 returns false and leaves pos_ unchanged.
    if (bytes_.size() - pos_ < width) return false;
    value = 0;
    for (std::size_t i = 0; i < width; ++i) value |= std::uint32_t{bytes_[pos_ + i]} << (8 * i);
    pos_ += width;
    return true;
  }

  // Appends the field(s) of one letter; false when the bytes run out or the
  // field is malformed.
  bool ReadField(char kind, std::vector<DecodedField>& out) {
    std::uint32_t raw = 0;
    switch (kind) {
      case 'b':
        if (!ReadUnsigned(1, raw)) return false;
        out.push_back({'b', static_cast<std::int32_t>(raw), {}});
        return true;
      case 'o':
        if (!ReadUnsigned(1, raw)) return false;
        // A Boolean reads true only for 1, as the server reads it.
        out.push_back({'o', raw == 1 ? 1 : 0, {}});
        return true;
      case 'i':
        if (!ReadUnsigned(2, raw)) return false;
        // Narrowing to int16_t gives the signed value, so raw 0xFFFF reads as -1.
        out.push_back({'i', static_cast<std::int16_t>(raw), {}});
        return true;
      case 'l':
        if (!ReadUnsigned(4, raw)) return false;
        out.push_back({'l', static_cast<std::int32_t>(raw), {}});
        return true;
      case 's': {
        if (!ReadUnsigned(2, raw)) return false;
        const auto length = static_cast<std::int16_t>(raw);
        // Only a negative length counts as Malformed. A buffer that is just short is reported as
        // Incomplete, since more bytes may still complete it.
        if (length < 0) {
          malformed_ = true;
          return false;
        }
        const auto n = static_cast<std::size_t>(length);
        if (bytes_.size() - pos_ < n) return false;
        out.push_back({'s', 0, std::string(reinterpret_cast<const char*>(bytes_.data() + pos_), n)});
        pos_ += n;
        return true;
      }
      case 'a': {
        // The Boolean pushed here is already normalised to 0 or 1, so any byte other than 1
        // selects the String branch.
        if (!ReadField('o', out)) return false;
        if (out.back().number == 1) {
          for (int i = 0; i < 4; ++i) {
            if (!ReadField('b', out)) return false;
          }
          return true;
        }
        return ReadField('s', out);
      }
      default:
        return false;
    }
  }

  bool ReadFields(std::string_view kinds, std::vector<DecodedField>& out) {
    for (char kind : kinds) {
      if (!ReadField(kind, out)) return false;
    }
    return true;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
  bool malformed_ = false;
};

DecodedClientMessage Failed(const FieldReader& reader) {
  DecodedClientMessage result;
  // A reader that ran out of bytes without a bad length is reported as Incomplete.
  result.status = reader.Malformed() ? DecodeStatus::Malformed : DecodeStatus::Incomplete;
  return result;
}

// The account requests share number 123 and the same first four fields
// (three version Bytes and the keyword); the keyword picks the row.
constexpr std::string_view kAccountPrefix = "bbbs";

}  // namespace

const ClientMessageLayout* FindClientMessageLayout(std::string_view name) {
  for (const auto& layout : kClientMessageLayouts) {
    if (layout.name == name) return &layout;
  }
  return nullptr;
}

DecodedClientMessage DecodeClientMessage(std::span<const std::uint8_t> bytes) {
  DecodedClientMessage result;
  if (bytes.empty()) {
    result.status = DecodeStatus::Incomplete;
    return result;
  }
  const auto& rows = RowsByNumber()[bytes[0]];
  if (rows.empty()) return result;  // Unknown

  FieldReader reader(bytes.subspan(1));
  const ClientMessageLayout* layout = nullptr;
  std::vector<DecodedField> fields;
  std::string_view remaining;

  const ClientMessageLayout& first = kClientMessageLayouts[rows.front()];
  // The first row alone decides how to narrow. In the table, all rows sharing a number either all
  // carry keywords or all carry sub-numbers.
  if (!first.keyword.empty()) {
    if (!reader.ReadFields(kAccountPrefix, fields)) return Failed(reader);
    for (auto row : rows) {
      const auto& candidate = kClientMessageLayouts[row];
      // fields[3] is the String read after the three version Bytes.
      if (candidate.keyword == fields[3].text) layout = &candidate;
    }
    if (layout == nullptr) return result;  // Unknown keyword
    // The prefix fields are already decoded, so their four letters are skipped. For example,
    // AccountLogin's "bbbsss" leaves "ss".
    remaining = layout->fields.substr(kAccountPrefix.size());
  } else if (first.sub != kNoSub) {
    std::uint32_t sub = 0;
    if (!reader.ReadUnsigned(1, sub)) return Failed(reader);
    for (auto row : rows) {
      const auto& candidate = kClientMessageLayouts[row];
      // The Byte ranges over 0..255, so kNoSub (-1) never matches a sub-number.
      if (candidate.sub == static_cast<std::int16_t>(sub)) layout = &candidate;
    }
    if (layout == nullptr) return result;  // Unknown sub-number
    remaining = layout->fields;
  } else {
    layout = &first;
    remaining = layout->fields;
  }

  if (!reader.ReadFields(remaining, fields)) return Failed(reader);
  result.status = DecodeStatus::Ok;
  result.layout = layout;
  result.fields = std::move(fields);
  // The prefix or sub-number Byte was read by the same reader, so it is counted. For example, Walk
  // takes the number byte plus one Byte, giving 2.
  result.size = 1 + reader.Position();
  return result;
}

DecodedClientMessage DecodeClientMessage(const clsByteQueue& queue) {
  return DecodeClientMessage(queue.Bytes());
}

}  // namespace qv
