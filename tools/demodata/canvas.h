#pragma once
// Pictures drawn by hand in code: a small RGB canvas where pure black is the
// transparent key colour, deterministic noise, and colour helpers.
#include <cmath>
#include <cstdint>

#include "engine/bmp_writer.h"

namespace qv::demo {

struct Rgb {
  int r = 0, g = 0, b = 0;
};

Rgb Mix(Rgb a, Rgb b, float t);
Rgb Scale(Rgb c, float k);  // brightness
Rgb Add(Rgb c, int d);

// Deterministic generator (splitmix64); the same seed gives the same stream
// on every machine.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next();
  int Range(int lo, int hi);  // lo..hi inclusive
  float Unit();               // [0, 1)

 private:
  std::uint64_t state_;
};

std::uint32_t Hash3(int x, int y, std::uint32_t seed);
// Value noise in [0, 1), repeating every `period` lattice cells.
float ValueNoise(float x, float y, int period, std::uint32_t seed);
// Sum of octaves; `period` is the lattice period of the first octave.
float Fbm(float x, float y, int period, int octaves, std::uint32_t seed);

class Canvas {
 public:
  Canvas(int width, int height) : image_(width, height) {}
  int Width() const { return image_.Width; }
  int Height() const { return image_.Height; }
  const RgbImage& Image() const { return image_; }

  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < image_.Width && y < image_.Height; }
  // Opaque pixel; colours that would read as the key (also after reduction to
  // 16 bits) are lifted just above it.
  void Set(int x, int y, Rgb c);
  void Clear(int x, int y);
  bool IsKey(int x, int y) const;
  Rgb Get(int x, int y) const;
  // Blends over what is there; over the key it sets the colour as it is.
  void Blend(int x, int y, Rgb c, float alpha);

  void FillRect(int x, int y, int w, int h, Rgb c);
  void FillEllipse(float cx, float cy, float rx, float ry, Rgb c);
  void Line(float x0, float y0, float x1, float y1, Rgb c, float width = 1.0f);
  // Copies the opaque pixels of `src` with its top-left at (dx, dy); mirrored
  // left-right when asked.
  void Draw(const Canvas& src, int dx, int dy, bool mirror = false);
  // Darkens opaque pixels next to the key on their outer side: a one-pixel outline.
  void Outline(Rgb c);

 private:
  RgbImage image_;
};

}  // namespace qv::demo
