/*
 * Draws the emblem on a Canvas that is kOversample times larger, then averages each block down
 * into straight-alpha RGBA. The result is wrapped in a minimal PNG: unfiltered rows compressed
 * with zlib into IHDR, IDAT and IEND chunks, each closed by a CRC. WriteIconTheme runs that chain
 * once for each entry of kIconSizes and writes the files into a folder tree named by size. It
 * stops at the first size that fails.
 */
#include "icon_art.h"

#include <zlib.h>

#include <fstream>
#include <string>
#include <system_error>

#include "canvas.h"

namespace qv::demo {
namespace {

// Drawn this many times larger and averaged down, so small sizes keep soft
// edges: the canvas itself knows only opaque and the key colour.
constexpr int kOversample = 4;

// All coordinates are fractions of the canvas width, so the same shape comes out at any size. Only
// the width is read, so the canvas is expected to be square. Later shapes paint over earlier ones,
// so the order of the calls sets what shows on top.
void DrawEmblem(Canvas& c) {
  const float s = static_cast<float>(c.Width());
  // For example, on a 64-pixel canvas at(0.5f) is 32.
  const auto at = [s](float unit) { return unit * s; };
  c.FillEllipse(at(0.5f), at(0.5f), at(0.47f), at(0.47f), {214, 168, 58});
  c.FillEllipse(at(0.5f), at(0.5f), at(0.41f), at(0.41f), {28, 46, 104});
  c.FillEllipse(at(0.5f), at(0.62f), at(0.33f), at(0.17f), {52, 110, 60});
  // The blade, its edge light, the guard, the grip and the pommel.
  c.Line(at(0.34f), at(0.66f), at(0.72f), at(0.28f), {206, 210, 222}, at(0.075f));
  c.Line(at(0.40f), at(0.62f), at(0.71f), at(0.31f), {244, 246, 250}, at(0.022f));
  c.Line(at(0.24f), at(0.56f), at(0.44f), at(0.76f), {214, 168, 58}, at(0.055f));
  c.Line(at(0.34f), at(0.66f), at(0.24f), at(0.76f), {112, 70, 36}, at(0.05f));
  c.FillEllipse(at(0.22f), at(0.78f), at(0.045f), at(0.045f), {214, 168, 58});
}

// Most significant byte first, as PNG stores its integers.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// The chunk is laid out as length, four-byte type, data, then CRC.
void PutChunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
  PutU32(out, static_cast<std::uint32_t>(data.size()));
  // The CRC covers the type and the data but not the length, so it starts counting after the
  // length bytes.
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc = crc32(0, out.data() + start, static_cast<uInt>(out.size() - start));
  PutU32(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

std::vector<std::uint8_t> DrawIconRgba(int size) {
  // For example, size 16 draws on a 64x64 canvas, so each output pixel averages a 4x4 block of 16
  // samples.
  Canvas big(size * kOversample, size * kOversample);
  DrawEmblem(big);
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4, 0);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      int r = 0, g = 0, b = 0, opaque = 0;
      for (int dy = 0; dy < kOversample; ++dy) {
        for (int dx = 0; dx < kOversample; ++dx) {
          const int bx = x * kOversample + dx, by = y * kOversample + dy;
          // Key-colour samples are left out of the colour sums, so edge pixels are not tinted by
          // the background.
          if (big.IsKey(bx, by)) continue;
          const Rgb c = big.Get(bx, by);
          r += c.r, g += c.g, b += c.b, ++opaque;
        }
      }
      std::uint8_t* px = &rgba[(static_cast<std::size_t>(y) * size + x) * 4];
      // A block with no opaque sample stays all zero, which is transparent, because the vector
      // starts zeroed.
      if (opaque == 0) continue;
      px[0] = static_cast<std::uint8_t>(r / opaque);
      px[1] = static_cast<std::uint8_t>(g / opaque);
      px[2] = static_cast<std::uint8_t>(b / opaque);
      // Alpha is the share of opaque samples: 8 of 16 gives 8 * 255 / 16 = 127, and 16 of 16 gives
      // 255.
      px[3] = static_cast<std::uint8_t>(opaque * 255 / (kOversample * kOversample));
    }
  }
  return rgba;
}

std::vector<std::uint8_t> EncodePngRgba(int width, int height, const std::vector<std::uint8_t>& rgba) {
  // Each row starts with filter type 0 (none).
  std::vector<std::uint8_t> raw;
  const std::size_t stride = static_cast<std::size_t>(width) * 4;
  // Each row becomes 1 + width * 4 bytes. The caller must supply at least width * height * 4 bytes
  // of RGBA.
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);
    raw.insert(raw.end(), rgba.begin() + static_cast<std::ptrdiff_t>(y * stride),
               rgba.begin() + static_cast<std::ptrdiff_t>((y + 1) * stride));
  }
  // compressBound gives the worst-case output size. compress2 then overwrites packed_size with the
  // real length, which the resize below keeps.
  uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> packed(packed_size);
  if (compress2(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) != Z_OK)
    return {};
  packed.resize(packed_size);

  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  PutU32(header, static_cast<std::uint32_t>(width));
  PutU32(header, static_cast<std::uint32_t>(height));
  // Colour type 6 is RGBA at 8 bits a channel.
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter choice, no interlace
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", packed);
  PutChunk(png, "IEND", {});
  return png;
}

bool WriteIconTheme(const std::filesystem::path& dir, const char* name) {
  for (const int size : kIconSizes) {
    // For example, size 48 gives the folder "48x48".
    const std::string box = std::to_string(size) + "x" + std::to_string(size);
    const std::filesystem::path folder = dir / box / "apps";
    std::error_code ec;
    // A failure here is not reported directly; it shows up as the file open below failing.
    std::filesystem::create_directories(folder, ec);
    const std::vector<std::uint8_t> png = EncodePngRgba(size, size, DrawIconRgba(size));
    std::ofstream out(folder / (std::string(name) + ".png"), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // The check comes after the write. An empty PNG or a failed stream ends the loop, and the
    // sizes already written stay on disk.
    if (png.empty() || !out) return false;
  }
  return true;
}

}  // namespace qv::demo
