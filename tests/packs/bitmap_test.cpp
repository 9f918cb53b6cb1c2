/*
 * Tests SplitBitmap, which takes a bitmap file's bytes and fills a PackBitmap with its information
 * header and colour table, its row size and its pixel bytes. Bmp writes the 14-byte file header
 * and the 40-byte information header field by field from a BmpShape, then a table of 4-byte
 * entries, then counting pixel bytes, so a header can disagree with the bytes that follow it. The
 * first test checks how many table entries are kept for each bit depth and compression, and the
 * padded row size. The second checks that headers reaching outside the data are refused, with the
 * output pixels cleared and exactly one log line written.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/log_watch.h"
#include "engine/bmp_writer.h"
#include "base/bytes_writer.h"
#include "packs/resource_pack.h"

namespace qv {
namespace {

// The defaults describe a 4x2 image at 8 bits with no compression and a full 256-entry table. Its
// 8 pixel bytes are 4 bytes per row times 2 rows.
struct BmpShape {
  std::int32_t width = 4;
  std::int32_t height = 2;
  std::int16_t bits = 8;
  std::int32_t compression = 0;
  std::int32_t colours_used = 0;
  std::size_t table_entries = 256;  // written after the header
  std::size_t pixel_bytes = 8;      // written after the table
  // This value is written as the header's pixel-data offset. A negative value makes Bmp compute
  // the offset itself.
  std::int64_t data_offset = -1;    // -1: right after the table
};

// A bitmap file built field by field, so its header can say anything.
std::vector<std::uint8_t> Bmp(const BmpShape& s) {
  BytesWriter out;
  // 54 is the 14-byte file header plus the 40-byte information header, and each table entry takes
  // 4 bytes. With the defaults the offset is 54 + 4 * 256 = 1078.
  const std::int64_t offset = s.data_offset >= 0 ? s.data_offset : 54 + 4 * static_cast<std::int64_t>(s.table_entries);
  out.Raw(std::string_view("BM"));
  // The file size and the two reserved fields are left at 0.
  out.Long(0);
  out.Long(0);
  out.Long(static_cast<std::int32_t>(offset));
  out.Long(40);
  out.Long(s.width);
  out.Long(s.height);
  // These fields follow the 40-byte information header's order: planes, bit count, compression,
  // image size, two resolutions, colours used, important colours.
  out.Integer(1);
  out.Integer(s.bits);
  out.Long(s.compression);
  out.Long(0);
  out.Long(0);
  out.Long(0);
  out.Long(s.colours_used);
  out.Long(0);
  // Entry i is i * 0x010101, so for i below 256 each of its three low bytes holds i.
  for (std::size_t i = 0; i < s.table_entries; ++i) out.Long(static_cast<std::int32_t>(i * 0x010101));
  // Pixel bytes count up from 0, so the first test can match them against the tail of the file.
  for (std::size_t i = 0; i < s.pixel_bytes; ++i) out.Byte(static_cast<std::uint8_t>(i));
  return out.Take();
}

TEST(SplitBitmap, ColourTablesAndRowSizes) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> file;
    std::uint32_t colours;
    std::uint32_t row_bytes;
    std::size_t pixel_bytes;
  };
  // A 33-pixel-wide image makes each encoding pad its rows. At 24 bits a row is 99 bytes padded to
  // 100, so 3 rows give 300 bytes. At 16 bits a row is 66 bytes padded to 68, so 3 rows give 204
  // bytes.
  RgbImage wide(33, 3);
  // Rows pad to multiples of 4. Width 9 at 4 bits is 36 bits, which is 5 bytes padded to 8. Width
  // 33 at 1 bit is 5 bytes padded to 8. Width 1 at 32 bits and width 2 at 16 bits are both 4
  // bytes. With 2 rows, the pixel counts come to 16 or 8.
  const std::vector<Case> cases = {
      {"24 bits without compression: no table", EncodeBmp24(wide), 0, 100, 300},
      {"16 bits with bit fields: three masks", EncodeBmp16(wide), 3, 68, 204},
      {"8 bits, colours used 0: 256 entries", Bmp({}), 256, 4, 8},
      {"8 bits, colours used 16", Bmp({.colours_used = 16, .table_entries = 16}), 16, 4, 8},
      {"4 bits: 16 entries", Bmp({.width = 9, .bits = 4, .table_entries = 16, .pixel_bytes = 16}), 16, 8, 16},
      {"1 bit: 2 entries", Bmp({.width = 33, .bits = 1, .table_entries = 2, .pixel_bytes = 16}), 2, 8, 16},
      {"32 bits with bit fields: three masks", Bmp({.width = 1, .bits = 32, .compression = 3, .table_entries = 3}), 3, 4, 8},
      {"rows stored top-down", Bmp({.height = -2}), 256, 4, 8},
      {"16 bits without compression: no table", Bmp({.width = 2, .bits = 16, .table_entries = 0}), 0, 4, 8},
      {"32 bits, other compression: no table", Bmp({.width = 1, .bits = 32, .compression = 1, .table_entries = 0}), 0, 4, 8},
      {"32 bits, other compression, colours used 2", Bmp({.width = 1, .bits = 32, .compression = 1, .colours_used = 2, .table_entries = 2}), 2, 4, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PackBitmap bmp;
    ASSERT_TRUE(SplitBitmap(c.file, bmp));
    EXPECT_EQ(bmp.colour_count, c.colours);
    // info holds the 40-byte header followed by the kept table, at 4 bytes per colour.
    EXPECT_EQ(bmp.info.size(), 40 + 4 * c.colours);
    EXPECT_EQ(bmp.row_bytes, c.row_bytes);
    EXPECT_EQ(bmp.pixels.size(), c.pixel_bytes);
    EXPECT_EQ(bmp.info[0], 40);  // starts with the information header
    // The pixel rows are the file's last bytes here.
    EXPECT_TRUE(std::equal(bmp.pixels.begin(), bmp.pixels.end(), c.file.end() - static_cast<std::ptrdiff_t>(c.pixel_bytes)));
  }
}

TEST(SplitBitmap, HeadersThatPointPastTheDataAreRefused) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> file;
  };
  auto short_header = Bmp({});
  // At 53 bytes the file is one byte short of the 54 bytes of headers.
  short_header.resize(53);
  // 0x40000000 colours at 4 bytes each is 2^32 bytes, which is 0 when kept in 32 bits, yet only 4
  // entries are present. Height 3 needs 12 pixel bytes where only 8 exist. The most negative
  // height cannot be negated within 32 bits. An offset of 0xFFFFFFFF passes through the int32 cast
  // in Bmp, so the header holds -1.
  const std::vector<Case> cases = {
      {"shorter than its headers", short_header},
      {"colour table past the data", Bmp({.colours_used = 0x40000000, .table_entries = 4})},
      {"rows past the data", Bmp({.height = 3})},
      {"huge height", Bmp({.height = 0x7FFFFFFF})},
      {"most negative height", Bmp({.height = static_cast<std::int32_t>(0x80000000)})},
      {"huge width and bit count", Bmp({.width = 0x7FFFFFFF, .bits = -1, .table_entries = 0})},
      {"negative width", Bmp({.width = -4})},
      {"data offset past the end", Bmp({.data_offset = 0x7FFFFFF0})},
      {"data offset as a negative Long", Bmp({.data_offset = 0xFFFFFFFF})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh watch for each case means the count checked below covers only this call.
    test::LogWatch watch;
    const std::vector<std::string>& log = watch.lines;
    PackBitmap bmp;
    // pixels starts non-empty, so the emptiness check below shows that a refusal clears the
    // output.
    bmp.pixels = {1};
    EXPECT_FALSE(SplitBitmap(c.file, bmp));
    EXPECT_TRUE(bmp.pixels.empty());
    EXPECT_EQ(log.size(), 1u);
  }
}

}  // namespace
}  // namespace qv
