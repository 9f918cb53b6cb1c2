/*
 * Builds an ICO byte stream for one 32-bit picture. The stream is a six-byte directory header, one
 * 16-byte directory entry pointing at offset 22, then a 40-byte bitmap header, the bottom-up BGRA
 * colour rows and the 1-bit AND mask. Put16 and Put32 write little-endian values. Every size is
 * worked out before anything is written, so the entry's byte count matches exactly what follows
 * it.
 */
#include "ico_writer.h"

namespace qv::demo {
namespace {

// Low byte first: Put16(out, 0x1234) appends 0x34, then 0x12.
void Put16(std::vector<std::uint8_t>& out, unsigned v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

}  // namespace

std::vector<std::uint8_t> EncodeIco(const RgbaImage& image) {
  const int w = image.Width, h = image.Height;
  if (w < 1 || h < 1 || w > 256 || h > 256 ||
      image.Rgba.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4)
    return {};
  // Each mask row is padded to a whole number of 32-bit words. For example, w = 20 gives (20 + 31)
  // / 32 * 4 = 4 bytes, and w = 33 gives 8 bytes.
  const std::uint32_t mask_stride = static_cast<std::uint32_t>((w + 31) / 32 * 4);
  // 32-bit colour rows are already a multiple of four bytes, so they need no padding.
  const std::uint32_t pixels = static_cast<std::uint32_t>(w * h * 4);
  const std::uint32_t entry_size = 40 + pixels + mask_stride * static_cast<std::uint32_t>(h);
  std::vector<std::uint8_t> out;
  out.reserve(6 + 16 + entry_size);
  // Directory: reserved, type 1 (icon), one entry.
  Put16(out, 0);
  Put16(out, 1);
  Put16(out, 1);
  // The byte can only hold 0..255, so a width of 256 becomes 0. The range check above makes 0 mean
  // 256 here.
  out.push_back(static_cast<std::uint8_t>(w & 0xFF));  // 0 stands for 256
  out.push_back(static_cast<std::uint8_t>(h & 0xFF));
  out.push_back(0);  // no palette
  out.push_back(0);
  Put16(out, 1);   // planes
  Put16(out, 32);  // bits a pixel
  Put32(out, entry_size);
  // The picture starts right after the 6-byte directory header and the single 16-byte entry.
  Put32(out, 6 + 16);
  // The entry's header counts the colour rows and the mask rows together.
  Put32(out, 40);
  Put32(out, static_cast<std::uint32_t>(w));
  // For example, a 32x32 icon stores height 64 here.
  Put32(out, static_cast<std::uint32_t>(h * 2));
  Put16(out, 1);
  Put16(out, 32);
  Put32(out, 0);  // uncompressed
  // The image size covers both the colour rows and the mask rows.
  Put32(out, pixels + mask_stride * static_cast<std::uint32_t>(h));
  // The remaining four header fields are left zero.
  for (int i = 0; i < 4; ++i) Put32(out, 0);
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x) {
      const std::uint8_t* p = &image.Rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4];
      // The source is RGBA, but the file stores blue, green, red, alpha.
      out.insert(out.end(), {p[2], p[1], p[0], p[3]});
    }
  }
  for (int y = h - 1; y >= 0; --y) {
    std::vector<std::uint8_t> row(mask_stride, 0);
    for (int x = 0; x < w; ++x) {
      // Only alpha exactly 0 sets a mask bit; partly transparent pixels rely on their alpha alone.
      if (image.Rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4 + 3] == 0)
        row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

}  // namespace qv::demo
