#pragma once
// Windows icon files (.ico) with one 32-bit picture, for the pointer icons of
// the client folder.
#include <cstdint>
#include <vector>

namespace qv::demo {

// A picture with straight (not premultiplied) alpha, rows from the top.
struct RgbaImage {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint8_t> Rgba;

  RgbaImage() = default;
  RgbaImage(int width, int height)
      : Width(width), Height(height), Rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0) {}
};

// One BMP-style entry: the header, BGRA rows from the bottom and the 1-bit
// AND mask (set where the pixel is fully transparent). Empty for a picture
// outside 1..256 pixels a side or with a wrong pixel count.
std::vector<std::uint8_t> EncodeIco(const RgbaImage& image);

}  // namespace qv::demo
