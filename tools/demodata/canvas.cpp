/*
 * Implements colour helpers, a deterministic generator, tileable noise and the drawing canvas.
 * Every drawing call except Clear goes through Set, which clamps channels and lifts near-black, so
 * only Clear can write the pure-black key. IsKey reads that key back, and Blend, Draw and Outline
 * use it to decide what counts as transparent. Coordinates outside the canvas are dropped on
 * write, read as the key by IsKey and as black by Get. ValueNoise hashes wrapped lattice points
 * with Hash3, and Fbm sums ValueNoise over octaves.
 */
#include "canvas.h"

#include <algorithm>

namespace qv::demo {

namespace {
int Clamp255(int v) { return std::clamp(v, 0, 255); }
}  // namespace

// t is not clamped here; only the rounded result is clamped. For example, mixing 0 and 255 at t =
// 0.5 gives lround(127.5) = 128.
Rgb Mix(Rgb a, Rgb b, float t) {
  return {Clamp255(static_cast<int>(std::lround(a.r + (b.r - a.r) * t))),
          Clamp255(static_cast<int>(std::lround(a.g + (b.g - a.g) * t))),
          Clamp255(static_cast<int>(std::lround(a.b + (b.b - a.b) * t)))};
}

// Brightening can overflow a channel, and the clamp then caps it: 240 * 1.15 = 276 becomes 255.
Rgb Scale(Rgb c, float k) {
  return {Clamp255(static_cast<int>(std::lround(c.r * k))), Clamp255(static_cast<int>(std::lround(c.g * k))),
          Clamp255(static_cast<int>(std::lround(c.b * k)))};
}

Rgb Add(Rgb c, int d) { return {Clamp255(c.r + d), Clamp255(c.g + d), Clamp255(c.b + d)}; }

std::uint64_t Rng::Next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// An empty or reversed range returns lo. Otherwise there are hi - lo + 1 outcomes, for example 13
// for Range(-6, 6).
int Rng::Range(int lo, int hi) {
  if (hi <= lo) return lo;
  return lo + static_cast<int>(Next() % static_cast<std::uint64_t>(hi - lo + 1));
}

// Uses the top 24 bits, which a float holds exactly, so the result is a multiple of 2^-24 below 1.
float Rng::Unit() { return static_cast<float>(Next() >> 40) / static_cast<float>(1ull << 24); }

std::uint32_t Hash3(int x, int y, std::uint32_t seed) {
  std::uint32_t h = seed * 0x9E3779B1u ^ static_cast<std::uint32_t>(x) * 0x85EBCA6Bu ^
                    static_cast<std::uint32_t>(y) * 0xC2B2AE35u;
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return h;
}

// Samples four wrapped lattice corners and blends them with smoothstep weights. Each corner value
// is in [0, 65535/65536], so the blend stays in [0, 1). period must be positive.
float ValueNoise(float x, float y, int period, std::uint32_t seed) {
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = x - x0, fy = y - y0;
  auto lattice = [&](int ix, int iy) {
    // A double modulo wraps negative cells as well. With period 4, cell -1 gives (-1 % 4 + 4) % 4
    // = 3.
    ix = ((ix % period) + period) % period;
    iy = ((iy % period) + period) % period;
    return static_cast<float>(Hash3(ix, iy, seed) & 0xFFFF) / 65536.0f;
  };
  const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const float a = lattice(x0, y0), b = lattice(x0 + 1, y0), c = lattice(x0, y0 + 1), d = lattice(x0 + 1, y0 + 1);
  return (a + (b - a) * sx) * (1 - sy) + (c + (d - c) * sx) * sy;
}

// Each octave doubles the frequency and the period, halves the weight and uses its own seed. The
// sum is divided by the total weight, so it stays in [0, 1); for 3 octaves the total is 0.875. At
// least one octave is needed, or the division is zero by zero.
float Fbm(float x, float y, int period, int octaves, std::uint32_t seed) {
  float sum = 0, amplitude = 0.5f, total = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += amplitude * ValueNoise(x, y, period, seed + static_cast<std::uint32_t>(o) * 101u);
    total += amplitude;
    x *= 2;
    y *= 2;
    period *= 2;
    amplitude *= 0.5f;
  }
  return sum / total;
}

void Canvas::Set(int x, int y, Rgb c) {
  if (!Inside(x, y)) return;
  c = {Clamp255(c.r), Clamp255(c.g), Clamp255(c.b)};
  // 5-6-5 keeps the top 5 or 6 bits; anything below 8 in every channel
  // would turn into the key colour on a 16-bit surface.
  if (c.r < 8 && c.g < 8 && c.b < 8) c = {8, 8, 8};
  // The index is widened before multiplying, so large images do not overflow int.
  auto* p = &image_.Rgb[(static_cast<std::size_t>(y) * image_.Width + x) * 3];
  p[0] = static_cast<std::uint8_t>(c.r);
  p[1] = static_cast<std::uint8_t>(c.g);
  p[2] = static_cast<std::uint8_t>(c.b);
}

// The only writer of pure black, and so the only way to make a pixel transparent again.
void Canvas::Clear(int x, int y) {
  if (!Inside(x, y)) return;
  auto* p = &image_.Rgb[(static_cast<std::size_t>(y) * image_.Width + x) * 3];
  p[0] = p[1] = p[2] = 0;
}

bool Canvas::IsKey(int x, int y) const {
  // Outside counts as key, so Outline treats the canvas border as transparent.
  if (!Inside(x, y)) return true;
  const auto* p = &image_.Rgb[(static_cast<std::size_t>(y) * image_.Width + x) * 3];
  return p[0] == 0 && p[1] == 0 && p[2] == 0;
}

Rgb Canvas::Get(int x, int y) const {
  if (!Inside(x, y)) return {};
  const auto* p = &image_.Rgb[(static_cast<std::size_t>(y) * image_.Width + x) * 3];
  return {p[0], p[1], p[2]};
}

void Canvas::Blend(int x, int y, Rgb c, float alpha) {
  if (!Inside(x, y)) return;
  // Over the key a pixel is all or nothing: above 0.35 alpha it is set, and otherwise it stays
  // transparent.
  if (IsKey(x, y)) {
    if (alpha > 0.35f) Set(x, y, c);
    return;
  }
  Set(x, y, Mix(Get(x, y), c, std::clamp(alpha, 0.0f, 1.0f)));
}

void Canvas::FillRect(int x, int y, int w, int h, Rgb c) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) Set(i, j, c);
}

// A pixel is filled when its centre (i + 0.5, j + 0.5) lies inside the ellipse; a zero or negative
// radius draws nothing.
void Canvas::FillEllipse(float cx, float cy, float rx, float ry, Rgb c) {
  if (rx <= 0 || ry <= 0) return;
  for (int j = static_cast<int>(std::floor(cy - ry)); j <= static_cast<int>(std::ceil(cy + ry)); ++j)
    for (int i = static_cast<int>(std::floor(cx - rx)); i <= static_cast<int>(std::ceil(cx + rx)); ++i) {
      const float dx = (i + 0.5f - cx) / rx, dy = (j + 0.5f - cy) / ry;
      if (dx * dx + dy * dy <= 1.0f) Set(i, j, c);
    }
}

void Canvas::Line(float x0, float y0, float x1, float y1, Rgb c, float width) {
  const float len = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
  // Takes two samples per pixel along the longer axis, and at least one step. From (0,0) to (3,1)
  // that is 6 steps of t = 1/6.
  const int steps = std::max(1, static_cast<int>(std::ceil(len * 2)));
  for (int s = 0; s <= steps; ++s) {
    const float t = static_cast<float>(s) / steps;
    const float x = x0 + (x1 - x0) * t, y = y0 + (y1 - y0) * t;
    if (width <= 1.0f)
      Set(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)), c);
    else
      FillEllipse(x, y, width / 2, width / 2, c);
  }
}

// Key pixels of src are skipped, so its transparency carries over. Mirroring maps column x to
// Width - 1 - x, and pixels falling outside this canvas are dropped by Set.
void Canvas::Draw(const Canvas& src, int dx, int dy, bool mirror) {
  for (int y = 0; y < src.Height(); ++y)
    for (int x = 0; x < src.Width(); ++x) {
      if (src.IsKey(x, y)) continue;
      Set(dx + (mirror ? src.Width() - 1 - x : x), dy + y, src.Get(x, y));
    }
}

void Canvas::Outline(Rgb c) {
  // Neighbours are tested on a copy, so outline pixels set in this pass do not count as opaque and
  // the outline stays one pixel wide. Only key pixels with an opaque four-neighbour are painted,
  // which puts the ring outside the shape.
  Canvas copy = *this;
  for (int y = 0; y < Height(); ++y)
    for (int x = 0; x < Width(); ++x) {
      if (!copy.IsKey(x, y)) continue;
      if (!copy.IsKey(x - 1, y) || !copy.IsKey(x + 1, y) || !copy.IsKey(x, y - 1) || !copy.IsKey(x, y + 1))
        Set(x, y, c);
    }
}

}  // namespace qv::demo
