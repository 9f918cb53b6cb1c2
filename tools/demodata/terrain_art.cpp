// Floors (seamless 128x128 textures cut into sixteen tiles), the animated
// water, the overlays that soften borders between floors, and small floor
// details.
#include <algorithm>
#include <cmath>
#include <functional>

#include "kit.h"

namespace qv::demo {
namespace {

// One floor sheet is four 32-pixel tiles across and down.
constexpr int kSheet = 128;
constexpr float kTau = 6.28318530718f;

// C++ % keeps the sign of a negative operand, so the value is shifted and taken again; Wrap(-1) =
// 127 and Wrap(130) = 2, and the textures stay seamless across sheet edges.
int Wrap(int v) { return ((v % kSheet) + kSheet) % kSheet; }

// The bitmap must already be added; the tiles are cut row-major, so index ty*4+tx, e.g. tile 6, is
// the still at (64, 32).
FloorTiles CutFloor(Kit& kit, int bitmap) {
  FloorTiles floor;
  for (int ty = 0; ty < 4; ++ty)
    for (int tx = 0; tx < 4; ++tx)
      floor.tiles[static_cast<std::size_t>(ty * 4 + tx)] = static_cast<std::int16_t>(kit.Still(bitmap, tx * 32, ty * 32, 32, 32));
  return floor;
}

// Fine grain on top of a base colour.
int Grain(int x, int y, std::uint32_t seed, int amount) {
  // Gives a per-pixel integer in [-amount, amount], e.g. 13 values for amount 6; the same position
  // and seed always give the same offset.
  return static_cast<int>(Hash3(x, y, seed) % static_cast<std::uint32_t>(2 * amount + 1)) - amount;
}

// Both the plain and the flowered sheet seed the rng with 13 and draw the blades first, so the
// flowered sheet has exactly the same blades with flowers added on top.
Canvas Grass(bool flowers) {
  Canvas c(kSheet, kSheet);
  for (int y = 0; y < kSheet; ++y)
    for (int x = 0; x < kSheet; ++x) {
      const float n = Fbm(x / 16.0f, y / 16.0f, 8, 4, 11);
      c.Set(x, y, Add(Mix({52, 104, 38}, {110, 162, 62}, n), Grain(x, y, 12, 6)));
    }
  Rng rng(13);
  for (int i = 0; i < 900; ++i) {
    const int x = rng.Range(0, kSheet - 1), y = rng.Range(0, kSheet - 1);
    const int len = rng.Range(2, 4);
    const bool light = rng.Unit() < 0.5f;
    const int lean = rng.Range(-1, 1);
    for (int k = 0; k < len; ++k) {
      // Blades grow upward from their base, and only the top pixel leans; wrapping makes a blade
      // cut by the top edge continue at the bottom.
      const int px = Wrap(x + (k == len - 1 ? lean : 0)), py = Wrap(y - k);
      c.Set(px, py, Add(c.Get(px, py), light ? 22 : -24));
    }
  }
  if (flowers) {
    const Rgb petals[] = {{240, 240, 235}, {250, 220, 70}, {235, 120, 170}, {170, 140, 240}};
    for (int i = 0; i < 46; ++i) {
      const int x = rng.Range(0, kSheet - 1), y = rng.Range(0, kSheet - 1);
      const Rgb p = petals[rng.Range(0, 3)];
      // A flower is four petals round a fixed yellow centre, with the lower petal darkened to 0.8.
      c.Set(Wrap(x - 1), y, p);
      c.Set(Wrap(x + 1), y, p);
      c.Set(x, Wrap(y - 1), p);
      c.Set(x, Wrap(y + 1), Scale(p, 0.8f));
      c.Set(x, y, {250, 200, 60});
    }
  }
  return c;
}

Canvas Dirt() {
  Canvas c(kSheet, kSheet);
  for (int y = 0; y < kSheet; ++y)
    for (int x = 0; x < kSheet; ++x) {
      const float n = Fbm(x / 16.0f, y / 16.0f, 8, 4, 21);
      c.Set(x, y, Add(Mix({112, 82, 54}, {156, 120, 82}, n), Grain(x, y, 22, 7)));
    }
  Rng rng(23);
  for (int i = 0; i < 60; ++i) {
    const int x = rng.Range(0, kSheet - 1), y = rng.Range(0, kSheet - 1);
    // g runs from 120 to 165, so even the darkest channel (g - 42) stays positive; each clod
    // darkens toward +x and +y.
    const int g = rng.Range(120, 165);
    c.Set(x, y, {g, g - 4, g - 10});
    c.Set(Wrap(x + 1), y, {g - 20, g - 24, g - 30});
    c.Set(x, Wrap(y + 1), {g - 35, g - 38, g - 42});
  }
  return c;
}

Canvas Sand() {
  Canvas c(kSheet, kSheet);
  for (int y = 0; y < kSheet; ++y)
    for (int x = 0; x < kSheet; ++x) {
      const float n = Fbm(x / 16.0f, y / 16.0f, 8, 3, 31);
      // The y term makes 8 bands and the x term 2 slants across the 128-pixel sheet, so the
      // ripples join at the sheet edges; the noise term bends them.
      const float ripple = std::sin(kTau * (y / 16.0f + x / 64.0f + n * 0.8f));
      Rgb col = Mix({206, 186, 130}, {236, 220, 168}, n);
      // The ripple shifts brightness by up to ±7 levels on top of the grain.
      col = Add(col, static_cast<int>(ripple * 7) + Grain(x, y, 32, 5));
      c.Set(x, y, col);
    }
  return c;
}

// Flagstones in rows of 16 pixels, each row cut at its own places.
Canvas Stone() {
  Canvas c(kSheet, kSheet);
  Rng rng(41);
  for (int row = 0; row < kSheet / 16; ++row) {
    std::vector<int> cuts;
    // The first cut falls in 0..31 and each next one 20..30 further on, up to five; a candidate
    // more than 110 pixels past the first is dropped, so the slab that wraps from the last cut
    // back to the first is 18 to 47 pixels wide.
    int at = rng.Range(0, 31);
    while (static_cast<int>(cuts.size()) < 5) {
      cuts.push_back(at % kSheet);
      at += rng.Range(20, 30);
      if (at - cuts.front() > kSheet - 18) break;
    }
    for (int x = 0; x < kSheet; ++x) {
      // Start of this pixel's slab and its end, wrapping round the sheet.
      int start = -1, end = -1;
      // Each cut opens a slab that ends at the next cut, wrapping round the sheet, and a single
      // cut makes one slab as wide as the sheet; e.g. with cuts 10 and 35, x = 12 gets u = 2 and w
      // = 25.
      for (std::size_t i = 0; i < cuts.size(); ++i) {
        const int a = cuts[i], b = cuts[(i + 1) % cuts.size()];
        const int len = Wrap(b - a) == 0 ? kSheet : Wrap(b - a);
        if (Wrap(x - a) < len) {
          start = a;
          end = a + len;
        }
      }
      const int u = Wrap(x - start), w = end - start;
      // Each slab gets its own tint, from -15 to 14, fixed by its row and start.
      const int tint = static_cast<int>(Hash3(row, start, 43) % 30) - 15;
      for (int v = 0; v < 16; ++v) {
        const int y = row * 16 + v;
        const float n = Fbm(x / 8.0f, y / 8.0f, 16, 3, 44);
        Rgb col = Add(Mix({118, 116, 110}, {170, 166, 156}, n), tint + Grain(x, y, 45, 6));
        // The slab's left column and top row are mortar, the next column and row are lit, and the
        // right column and bottom row are shaded, which bevels each stone.
        if (u == 0 || v == 0) col = {72, 68, 62};
        else if (u == 1 || v == 1) col = Add(col, 26);
        else if (u == w - 1 || v == 15) col = Add(col, -34);
        c.Set(x, y, col);
      }
    }
  }
  return c;
}

Canvas Wood() {
  Canvas c(kSheet, kSheet);
  Rng rng(51);
  for (int plank = 0; plank < kSheet / 8; ++plank) {
    // Two seams per plank are 48 to 80 pixels apart, wrapped, so board ends fall at different
    // places on each plank.
    const int seam1 = rng.Range(0, kSheet - 1), seam2 = Wrap(seam1 + rng.Range(48, 80));
    const int tint = rng.Range(-14, 14);
    for (int x = 0; x < kSheet; ++x)
      for (int v = 0; v < 8; ++v) {
        const int y = plank * 8 + v;
        // x/32 gives four periods across the sheet, so the grain wraps; v * 0.13 shifts it row by
        // row, and the noise warps the lines.
        const float grain = std::sin(kTau * (x / 32.0f + v * 0.13f) + Fbm(x / 16.0f, y / 4.0f, 8, 3, 52) * 6);
        // The blend factor stays within 0.25..0.75, around the midpoint of the two browns.
        Rgb col = Add(Mix({138, 94, 54}, {176, 124, 74}, 0.5f + grain * 0.25f), tint + Grain(x, y, 53, 4));
        if (v == 0) col = {82, 54, 30};
        else if (v == 1) col = Add(col, 16);
        else if (v == 7) col = Add(col, -22);
        if (x == seam1 || x == seam2) col = {90, 60, 34};
        // Nail heads sit two pixels right of each seam, on rows 2 and 5 of the plank.
        if ((x == Wrap(seam1 + 2) || x == Wrap(seam2 + 2)) && (v == 2 || v == 5)) col = {70, 70, 76};
        c.Set(x, y, col);
      }
  }
  return c;
}

// Four frames that loop: every pixel swings on a phase of its own, and the
// sparkles drift with the frame.
Canvas WaterFrame(int frame) {
  Canvas c(kSheet, kSheet);
  // Frames step a quarter period apart, so a fifth frame would equal frame 0 and the four loop
  // smoothly.
  const float t = frame / 4.0f;
  for (int y = 0; y < kSheet; ++y)
    for (int x = 0; x < kSheet; ++x) {
      const float n = Fbm(x / 16.0f, y / 16.0f, 8, 4, 61);
      // The per-pixel phase comes from low-frequency noise, so nearby pixels swing together while
      // distant areas are out of step.
      const float phase = Fbm(x / 32.0f, y / 32.0f, 4, 2, 62) * kTau * 2;
      const float swing = std::sin(kTau * t + phase);
      Rgb col = Mix({26, 72, 140}, {62, 128, 196}, std::clamp(n + swing * 0.12f, 0.0f, 1.0f));
      const float wave = std::sin(kTau * (x / 32.0f + y / 64.0f + t) + n * 5);
      // Only wave crests above 0.93 become sparkles, blended at most (1 - 0.93) * 12 = 0.84 toward
      // the pale colour.
      if (wave > 0.93f) col = Mix(col, {190, 225, 245}, (wave - 0.93f) * 12);
      c.Set(x, y, col);
    }
  return c;
}

// A band along each side in the mask, ragged on its inner side.
template <typename PixelFn>
Canvas EdgeOverlay(int mask, std::uint32_t seed, int base_width, PixelFn pixel) {
  // Mask bits 0 to 3 select the top, right, bottom and left sides, matching dist; depth is the
  // distance from an edge divided by that side's noisy width, 0 at the edge and 1 at the band's
  // inner boundary, and pixels at depth 1 or more are left untouched.
  Canvas c(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      float best = 99;  // depth into the band, negative outside
      const int dist[4] = {y, 31 - x, 31 - y, x};
      const int along[4] = {x, y, x, y};
      for (int side = 0; side < 4; ++side) {
        if (!(mask & (1 << side))) continue;
        // Width varies along each side by up to 5 pixels from the noise, and the side index in the
        // noise keeps each side's raggedness different.
        const float width = base_width + 5 * ValueNoise(along[side] / 4.0f, static_cast<float>(side), 8, seed);
        best = std::min(best, dist[side] / width);
      }
      if (best < 1.0f) pixel(c, x, y, best);
    }
  return c;
}

EdgeOverlays DrawEdges(Kit& kit, std::uint32_t seed, int base_width,
                       const std::function<void(Canvas&, int, int, float)>& pixel) {
  // All fifteen non-empty masks share one 480x32 bitmap, mask m sitting at x = (m - 1) * 32.
  Canvas sheet(32 * 15, 32);
  for (int mask = 1; mask < 16; ++mask) sheet.Draw(EdgeOverlay(mask, seed, base_width, pixel), (mask - 1) * 32, 0);
  const int bitmap = kit.AddBitmap(sheet);
  // Entry 0 stays zero-initialised, because mask 0 has no edge to draw.
  EdgeOverlays out{};
  for (int mask = 1; mask < 16; ++mask)
    out[static_cast<std::size_t>(mask)] = static_cast<std::int16_t>(kit.Still(bitmap, (mask - 1) * 32, 0, 32, 32));
  return out;
}

// Returns five stills in sheet order: flowers, pebbles, grass tuft, mushrooms and fallen leaves,
// each drawn in its own 32-pixel cell.
std::vector<std::int16_t> DrawDetails(Kit& kit) {
  Canvas sheet(32 * 5, 32);
  Rng rng(71);
  // Flowers.
  for (int i = 0; i < 5; ++i) {
    const int x = rng.Range(6, 25), y = rng.Range(8, 26);
    sheet.Line(static_cast<float>(x), static_cast<float>(y), static_cast<float>(x), static_cast<float>(y + 4), {40, 110, 40});
    const Rgb p = i % 2 ? Rgb{240, 90, 90} : Rgb{250, 230, 90};
    sheet.FillEllipse(x + 0.5f, y + 0.5f, 2, 2, p);
    sheet.Set(x, y, {255, 250, 220});
  }
  // Pebbles.
  for (int i = 0; i < 4; ++i) {
    const float x = 32 + rng.Range(6, 24), y = static_cast<float>(rng.Range(8, 24)), r = 1.5f + rng.Unit() * 2;
    // The shadow is drawn one pixel lower first so that the stone body covers all of it except its
    // lower rim.
    sheet.FillEllipse(x, y + 1, r, r * 0.7f, {80, 78, 72});
    sheet.FillEllipse(x, y, r, r * 0.7f, {150, 146, 138});
    sheet.Set(static_cast<int>(x - 1), static_cast<int>(y - 1), {200, 198, 190});
  }
  // Tall grass tuft.
  for (int i = 0; i < 14; ++i) {
    const float x = 64 + 10 + rng.Range(0, 12);
    sheet.Line(x, 26, x + rng.Range(-3, 3), static_cast<float>(rng.Range(10, 18)), i % 2 ? Rgb{46, 98, 34} : Rgb{86, 150, 52});
  }
  // Mushrooms.
  for (int i = 0; i < 2; ++i) {
    const float x = 96 + 11 + i * 9, y = 20 + i * 3;
    sheet.FillRect(static_cast<int>(x) - 1, static_cast<int>(y), 3, 5, {230, 222, 200});
    sheet.FillEllipse(x + 0.5f, y, 5, 3, {190, 46, 38});
    sheet.Set(static_cast<int>(x) - 2, static_cast<int>(y) - 1, {250, 240, 230});
    sheet.Set(static_cast<int>(x) + 2, static_cast<int>(y), {250, 240, 230});
  }
  // Fallen leaves.
  for (int i = 0; i < 9; ++i) {
    const float x = 128 + rng.Range(5, 26), y = static_cast<float>(rng.Range(5, 26));
    sheet.FillEllipse(x, y, 2, 1.2f, i % 3 ? Rgb{196, 120, 40} : Rgb{170, 60, 30});
  }
  const int bitmap = kit.AddBitmap(sheet);
  std::vector<std::int16_t> out;
  for (int i = 0; i < 5; ++i) out.push_back(static_cast<std::int16_t>(kit.Still(bitmap, i * 32, 0, 32, 32)));
  return out;
}

std::vector<std::int16_t> DrawBeachDetails(Kit& kit) {
  // Returns three stills in order: shells, starfish and wet pebbles; the outline is traced over
  // the whole sheet before it becomes a bitmap.
  Canvas sheet(32 * 3, 32);
  // Scallop shells.
  for (int i = 0; i < 2; ++i) {
    const float x = 10.0f + i * 12, y = 14.0f + i * 7;
    sheet.FillEllipse(x, y, 4, 3.5f, {240, 214, 196});
    for (int r = -2; r <= 2; ++r) sheet.Line(x, y + 3, x + r * 1.6f, y - 2.5f, {206, 160, 140});
  }
  // Starfish.
  for (int arm = 0; arm < 5; ++arm) {
    // Arms are 1.2566 rad, a fifth of a turn, apart, starting at -1.5708, which with y growing
    // downward points the first arm up.
    const float a = arm * 1.2566f - 1.5708f;
    sheet.Line(48, 16, 48 + std::cos(a) * 8, 16 + std::sin(a) * 8, {226, 110, 60}, 3);
  }
  sheet.FillEllipse(48, 16, 3, 3, {240, 140, 80});
  // Wet pebbles.
  Rng rng(72);
  for (int i = 0; i < 5; ++i) {
    const float x = 64 + rng.Range(6, 25), y = static_cast<float>(rng.Range(8, 24));
    sheet.FillEllipse(x, y, 2.2f, 1.6f, i % 2 ? Rgb{120, 112, 104} : Rgb{170, 160, 150});
  }
  sheet.Outline({120, 96, 70});
  const int bitmap = kit.AddBitmap(sheet);
  std::vector<std::int16_t> out;
  for (int i = 0; i < 3; ++i) out.push_back(static_cast<std::int16_t>(kit.Still(bitmap, i * 32, 0, 32, 32)));
  return out;
}

}  // namespace

// Floors go to fixed bitmap numbers through AddBitmapAt, while water, edges and details take
// whatever AddBitmap returns; grass and sand are kept as canvases because the edge lambdas sample
// them, and they live until DrawEdges is done.
TerrainArt DrawTerrain(Kit& kit) {
  TerrainArt art;
  const Canvas grass = Grass(false);
  kit.AddBitmapAt(kGrassBitmap, grass);
  art.grass = CutFloor(kit, kGrassBitmap);
  kit.AddBitmapAt(kFlowerGrassBitmap, Grass(true));
  art.flower_grass = CutFloor(kit, kFlowerGrassBitmap);
  kit.AddBitmapAt(kDirtBitmap, Dirt());
  art.dirt = CutFloor(kit, kDirtBitmap);
  const Canvas sand = Sand();
  kit.AddBitmapAt(kSandBitmap, sand);
  art.sand = CutFloor(kit, kSandBitmap);
  kit.AddBitmapAt(kStoneBitmap, Stone());
  art.stone = CutFloor(kit, kStoneBitmap);
  kit.AddBitmapAt(kWoodBitmap, Wood());
  art.wood = CutFloor(kit, kWoodBitmap);

  // Water: four frame bitmaps; each of the sixteen tile positions is an
  // animation over its four frames, on the water graphic indexes.
  std::array<std::array<std::int32_t, 4>, 16> frames{};
  for (int f = 0; f < 4; ++f) {
    const int bitmap = kit.AddBitmap(WaterFrame(f));
    // frames[i][f] is tile i's still in frame f, tile i lying at ((i % 4) * 32, (i / 4) * 32).
    for (int i = 0; i < 16; ++i) frames[static_cast<std::size_t>(i)][static_cast<std::size_t>(f)] = kit.Still(bitmap, (i % 4) * 32, (i / 4) * 32, 32, 32);
  }
  for (int i = 0; i < 16; ++i) {
    const auto& f = frames[static_cast<std::size_t>(i)];
    // Each water tile becomes an animation with the number kWaterFirst + i, so the floor refers to
    // fixed indexes rather than to stills.
    kit.AnimationAt(kWaterFirst + i, {f.begin(), f.end()}, 1400.0f);
    art.water.tiles[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(kWaterFirst + i);
  }

  // The overlay copies grass at the same 32x32 position, i.e. from the sheet's top-left tile, and
  // darkens the innermost fifth of the band to 0.8.
  art.grass_edges = DrawEdges(kit, 81, 4, [&grass](Canvas& c, int x, int y, float depth) {
    const Rgb g = grass.Get(x, y);
    c.Set(x, y, depth > 0.8f ? Scale(g, 0.8f) : g);
  });
  // Within depth 0.18, foam blends toward sand, reaching about 0.54 sand at its edge; deeper, sand
  // is darkened to 0.76–0.92 so it reads as wet.
  art.shore = DrawEdges(kit, 82, 5, [&sand](Canvas& c, int x, int y, float depth) {
    const Rgb s = sand.Get(x, y);
    if (depth < 0.18f) c.Set(x, y, Mix({200, 230, 240}, s, depth * 3));
    else c.Set(x, y, Scale(s, 0.72f + depth * 0.2f));
  });
  art.details = DrawDetails(kit);
  art.beach_details = DrawBeachDetails(kit);
  return art;
}

}  // namespace qv::demo
