/*
 * Encodes a top-down RGB picture as Windows bitmap bytes, either 24-bit BGR or 16-bit 5-6-5 with
 * bit-field masks. Both encoders check the picture first and share one header writer. They then
 * emit rows from the bottom up, each padded with zeros to a multiple of four bytes.
 */
#include "engine/bmp_writer.h"

#include "base/bytes_writer.h"

namespace qv {
namespace {

// A picture with no pixels, or whose buffer does not hold exactly width*height*3 bytes, gets no
// file at all rather than a short read.
bool Consistent(const RgbImage& image) {
  return image.Width > 0 && image.Height > 0 &&
         image.Rgb.size() == static_cast<std::size_t>(image.Width) * image.Height * 3;
}

void WriteHeaders(BytesWriter& out, const RgbImage& image, int bits, std::uint32_t row_bytes, int masks) {
  // 14-byte file header plus 40-byte info header, then one 4-byte mask per channel when bit fields
  // are used; the 16-bit form, with three masks, puts its pixels at byte 66.
  const std::uint32_t pixel_offset = 14 + 40 + 4 * masks;
  const std::uint32_t pixel_bytes = row_bytes * static_cast<std::uint32_t>(image.Height);
  out.Raw(std::string_view("BM"));
  out.Long(static_cast<std::int32_t>(pixel_offset + pixel_bytes));
  out.Long(0);
  out.Long(static_cast<std::int32_t>(pixel_offset));
  out.Long(40);
  out.Long(image.Width);
  out.Long(image.Height);  // positive: bottom-up rows
  out.Integer(1);
  out.Integer(static_cast<std::int16_t>(bits));
  // Compression 3 is bit fields, needed for the 16-bit masks; 0 is plain RGB.
  out.Long(masks > 0 ? 3 : 0);
  out.Long(static_cast<std::int32_t>(pixel_bytes));
  out.Long(2835);  // 72 dots per inch
  out.Long(2835);
  out.Long(0);
  out.Long(0);
}

}  // namespace

std::vector<std::uint8_t> EncodeBmp24(const RgbImage& image) {
  if (!Consistent(image)) return {};
  // Rounds the bits of a row up to a multiple of 32, then turns them into bytes: width 5 gives 120
  // bits, rounded up to 128, so 16 bytes, 15 of pixels and 1 of padding.
  const std::uint32_t row_bytes = ((static_cast<std::uint32_t>(image.Width) * 24 + 31) & ~31u) / 8;
  BytesWriter out;
  WriteHeaders(out, image, 24, row_bytes, 0);
  for (int y = image.Height - 1; y >= 0; --y) {
    const std::uint8_t* row = &image.Rgb[static_cast<std::size_t>(y) * image.Width * 3];
    for (int x = 0; x < image.Width; ++x) {
      out.Byte(row[x * 3 + 2]);
      out.Byte(row[x * 3 + 1]);
      out.Byte(row[x * 3 + 0]);
    }
    for (std::uint32_t pad = static_cast<std::uint32_t>(image.Width) * 3; pad < row_bytes; ++pad) out.Byte(0);
  }
  return out.Take();
}

std::vector<std::uint8_t> EncodeBmp16(const RgbImage& image) {
  if (!Consistent(image)) return {};
  const std::uint32_t row_bytes = ((static_cast<std::uint32_t>(image.Width) * 16 + 31) & ~31u) / 8;
  BytesWriter out;
  WriteHeaders(out, image, 16, row_bytes, 3);
  out.Long(0xF800);
  out.Long(0x07E0);
  out.Long(0x001F);
  for (int y = image.Height - 1; y >= 0; --y) {
    const std::uint8_t* row = &image.Rgb[static_cast<std::size_t>(y) * image.Width * 3];
    for (int x = 0; x < image.Width; ++x) {
      const unsigned r = row[x * 3], g = row[x * 3 + 1], b = row[x * 3 + 2];
      // Keeps the top 5, 6 and 5 bits of red, green and blue: white (255,255,255) becomes 31<<11 |
      // 63<<5 | 31 = 0xFFFF.
      out.Integer(static_cast<std::int16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)));
    }
    for (std::uint32_t pad = static_cast<std::uint32_t>(image.Width) * 2; pad < row_bytes; ++pad) out.Byte(0);
  }
  return out.Take();
}

}  // namespace qv
