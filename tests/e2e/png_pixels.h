/*
 * Decodes an 8-bit, non-interlaced RGB or RGBA PNG into one 0xRRGGBB value per pixel. ReadPng
 * checks the signature, then walks the chunks: it takes the size and channel count from IHDR and
 * appends the data of every IDAT in order. It inflates that data in one call to zlib's uncompress,
 * which yields rows that each begin with a filter byte. It then undoes each row's filter against
 * the row above and packs the first three channels of each pixel into PngPixels, so any alpha
 * channel is dropped.
 */
#pragma once
// Reads the pixels of an 8-bit RGB or RGBA PNG file (no interlace), enough to
// look at the client's screenshots without a display library.
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace qv::test {

struct PngPixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> rgb;  // 0xRRGGBB per pixel, row by row

  // Row-major: pixel (x, y) is entry y * width + x, e.g. (3, 2) in a 10-wide image is entry 23; x
  // and y must lie inside the image.
  std::uint32_t At(int x, int y) const { return rgb[static_cast<std::size_t>(y) * width + x]; }
};

// PNG integers are stored most significant byte first, so the bytes 00 00 02 20 read as 544.
inline std::uint32_t ReadBigEndian32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// Returns nullopt for a file that cannot be read (the byte vector is then empty and fails the
// signature test), a wrong signature, an unsupported header, a chunk running past the end, a
// failed or wrongly sized inflate, or an unknown filter type.
inline std::optional<PngPixels> ReadPng(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (bytes.size() < 8 || !std::equal(kSignature, kSignature + 8, bytes.begin())) return std::nullopt;

  PngPixels png;
  int channels = 0;
  std::vector<std::uint8_t> compressed;
  // A chunk is 4 length bytes, 4 type bytes, `length` data bytes and a 4-byte CRC, so it takes 12
  // + length bytes; the loop ends when fewer than 12 bytes remain, and the CRC is skipped unread.
  for (std::size_t pos = 8; pos + 12 <= bytes.size();) {
    const std::uint32_t length = ReadBigEndian32(&bytes[pos]);
    // Compared against what remains rather than computing pos + 12 + length, so a huge length
    // cannot wrap around.
    if (length > bytes.size() - pos - 12) return std::nullopt;
    const std::string type(reinterpret_cast<const char*>(&bytes[pos + 4]), 4);
    const std::uint8_t* data = &bytes[pos + 8];
    if (type == "IHDR" && length >= 13) {
      png.width = static_cast<int>(ReadBigEndian32(data));
      png.height = static_cast<int>(ReadBigEndian32(data + 4));
      if (data[8] != 8 || data[12] != 0) return std::nullopt;  // 8 bits, not interlaced
      // Colour type 6 means four channels and type 2 means three; any other type leaves channels
      // at 0, which is rejected just below.
      channels = data[9] == 6 ? 4 : data[9] == 2 ? 3 : 0;
      if (channels == 0 || png.width <= 0 || png.height <= 0 || png.width > 8192 || png.height > 8192)
        return std::nullopt;
    } else if (type == "IDAT") {
      compressed.insert(compressed.end(), data, data + length);
    }
    pos += 12 + length;
  }
  // No IHDR chunk was found.
  if (channels == 0) return std::nullopt;

  const std::size_t stride = static_cast<std::size_t>(png.width) * channels;
  // Each inflated row is one filter byte plus stride bytes; a 544-wide RGB image, for example,
  // gives 1 + 1632 = 1633 bytes per row.
  std::vector<std::uint8_t> raw((stride + 1) * png.height);
  uLongf raw_size = raw.size();
  // The inflated size must match exactly what the header implies, so both short data and extra
  // data are refused.
  if (uncompress(raw.data(), &raw_size, compressed.data(), compressed.size()) != Z_OK || raw_size != raw.size())
    return std::nullopt;

  // prev starts as zeros, so the filters on the first row see an all-zero row above it.
  std::vector<std::uint8_t> prev(stride, 0), row(stride);
  png.rgb.reserve(static_cast<std::size_t>(png.width) * png.height);
  for (int y = 0; y < png.height; ++y) {
    const std::uint8_t* line = &raw[y * (stride + 1)];
    const std::uint8_t filter = line[0];
    for (std::size_t i = 0; i < stride; ++i) {
      // a is the same channel one pixel to the left, b the byte above and c the byte above-left;
      // bytes left of the first pixel count as 0.
      const int a = i >= static_cast<std::size_t>(channels) ? row[i - channels] : 0;
      const int b = prev[i];
      const int c = i >= static_cast<std::size_t>(channels) ? prev[i - channels] : 0;
      int predictor = 0;
      switch (filter) {
        case 0: predictor = 0; break;
        case 1: predictor = a; break;
        case 2: predictor = b; break;
        case 3: predictor = (a + b) / 2; break;
        case 4: {
          const int p = a + b - c;
          const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
          // Takes the neighbour closest to a + b - c, preferring a and then b on ties: with a=10,
          // b=20, c=15, p is 15, and pc=0 selects c.
          predictor = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
          break;
        }
        default: return std::nullopt;
      }
      // The addition wraps modulo 256 through the uint8_t cast.
      row[i] = static_cast<std::uint8_t>(line[1 + i] + predictor);
    }
    for (int x = 0; x < png.width; ++x) {
      const std::uint8_t* p = &row[static_cast<std::size_t>(x) * channels];
      // p[3], the alpha byte of an RGBA pixel, is never read.
      png.rgb.push_back((std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2]);
    }
    // The decoded row becomes the row above for the next one.
    prev = row;
  }
  return png;
}

}  // namespace qv::test
