#pragma once
// Windows bitmap files as the graphics pack holds them: uncompressed, bottom-up
// rows padded to four bytes, no colour table.
#include <cstdint>
#include <vector>

namespace qv {

// Top-down RGB picture, three bytes a pixel.
struct RgbImage {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint8_t> Rgb;

  RgbImage() = default;
  RgbImage(int width, int height) : Width(width), Height(height), Rgb(static_cast<std::size_t>(width) * height * 3, 0) {}
};

// 24 bits a pixel (BGR on disk). Empty for an empty or inconsistent picture.
std::vector<std::uint8_t> EncodeBmp24(const RgbImage& image);

// 16 bits a pixel, 5-6-5 with bit-field masks (compression 3).
std::vector<std::uint8_t> EncodeBmp16(const RgbImage& image);

}  // namespace qv
