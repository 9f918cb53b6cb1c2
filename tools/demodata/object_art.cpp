// Things that stand on the map: trees on the tree-top indexes, bushes and
// rocks, village props, two house styles (walls, door, roof pieces), the
// camp fire, and the items that lie on the ground.
#include <algorithm>
#include <cmath>

#include "kit.h"

namespace qv::demo {
namespace {

// A circle in canvas pixels: centre x, y and radius r, used as one lobe of a crown.
struct Blob {
  float x, y, r;
};

// A leafy crown: a union of circles lit from the upper left, with clusters of
// leaves from noise and a darker underside.
void Crown(Canvas& c, const std::vector<Blob>& blobs, Rgb dark, Rgb light, std::uint32_t seed) {
  // The vertical extent of all blobs, used below to darken the crown from top to bottom; the first
  // blob replaces both sentinels.
  float top = 1e9f, bottom = -1e9f;
  for (const auto& b : blobs) {
    top = std::min(top, b.y - b.r);
    bottom = std::max(bottom, b.y + b.r);
  }
  for (int y = 0; y < c.Height(); ++y)
    for (int x = 0; x < c.Width(); ++x) {
      // For each pixel, the blob it lies deepest in wins: inside is 1 at that blob's centre, 0 on
      // its circle and negative outside. Because best starts at -1, a pixel more than sqrt(2)
      // radii from every blob keeps nx = ny = 0.
      float best = -1;
      float nx = 0, ny = 0;
      for (const auto& b : blobs) {
        // dx and dy are the offset of the pixel centre from the blob centre, in units of its
        // radius; the winning pair serves as the surface direction for the lighting below.
        const float dx = (x + 0.5f - b.x) / b.r, dy = (y + 0.5f - b.y) / b.r;
        const float inside = 1 - (dx * dx + dy * dy);
        if (inside > best) {
          best = inside;
          nx = dx;
          ny = dy;
        }
      }
      // The edge test keeps pixels a little outside the circles by a noise amount. With edge 0, a
      // pixel survives down to inside = -0.2, about 1.1 radii out, so the outline comes out
      // ragged.
      const float edge = ValueNoise(x / 3.0f, y / 3.0f, 64, seed) * 0.35f;
      if (best < edge - 0.2f) continue;
      // (-0.6, -0.8) is a unit direction up and to the left, with y growing downward. A pixel at
      // the top of a blob (dx 0, dy -1) gets 0.8, and one at its bottom gets -0.8.
      const float light_dot = std::clamp(-(nx * 0.6f + ny * 0.8f), -1.0f, 1.0f);
      const float leaves = Fbm(x / 4.0f, y / 4.0f, 32, 3, seed + 1);
      // 0 on the crown's top row and about 1 on its bottom row; the max keeps the divisor at least
      // 1.
      const float height = (y - top) / std::max(1.0f, bottom - top);
      // Example: the top of a blob, with leaves 0.5 and height 0, gives t = 0.45 + 0.28 = 0.73
      // toward the light colour. The bottom of a blob on the lowest row, with the same leaves,
      // gives 0.45 - 0.28 - 0.25 = -0.08, which clamps to 0, the dark colour.
      float t = 0.45f + light_dot * 0.35f + (leaves - 0.5f) * 0.7f - height * 0.25f;
      c.Set(x, y, Mix(dark, light, std::clamp(t, 0.0f, 1.0f)));
    }
}

// Fills rows from top up to but not including bottom, centred on cx. Each row is width * (0.75 +
// 0.25 t) wide, with t going from 0 at the top to 1 near the bottom, plus a root flare in the last
// 15%. For width 8 that is 6 px at the top and about 8 + 4.5 = 12.5 px at the base.
void Trunk(Canvas& c, float cx, float bottom, float top, float width, Rgb bark) {
  for (int y = static_cast<int>(top); y < static_cast<int>(bottom); ++y) {
    const float t = (y - top) / (bottom - top);
    const float w = width * (0.75f + 0.25f * t) + (t > 0.85f ? (t - 0.85f) * 30 : 0);
    for (int x = static_cast<int>(cx - w / 2); x <= static_cast<int>(cx + w / 2); ++x) {
      // u runs from 0 at the row's left end to 1 at its right, so brightness falls from 1.15 to
      // 0.6 across the trunk, lit on the left like the crowns.
      const float u = (x - (cx - w / 2)) / w;
      // The noise is stretched six times along y, so the grain runs down the trunk; the fixed seed
      // gives every trunk the same pattern.
      const float streak = ValueNoise(x / 1.5f, y / 6.0f, 64, 91);
      c.Set(x, y, Scale(bark, 1.15f - u * 0.55f + (streak - 0.5f) * 0.3f));
    }
  }
}

// The trunk reaches from the bottom up to 45% of the height and the crown is centred at 36%, so
// the crown hides the top of the trunk.
Canvas BroadTree(int w, int h, Rgb dark, Rgb light, std::uint32_t seed, bool fruit, bool birch) {
  Canvas c(w, h);
  const float cx = w / 2.0f;
  Trunk(c, cx, static_cast<float>(h), h * 0.45f, w * 0.12f, birch ? Rgb{226, 222, 210} : Rgb{112, 78, 48});
  // Birch marks: nine dark bars 3 px wide, one every 5% of the height from halfway down, stepping
  // between cx - 3, cx - 2 and cx - 1.
  if (birch)
    for (int i = 0; i < 9; ++i) {
      const int y = static_cast<int>(h * 0.5f + i * h * 0.05f);
      c.FillRect(static_cast<int>(cx - 2 + (i % 3) - 1), y, 3, 1, {40, 40, 40});
    }
  // The same seed always gives the same tree. The crown lobes draw from rng before the fruit does,
  // so reordering these uses changes both.
  Rng rng(seed);
  std::vector<Blob> blobs;
  // Example: w = 96 gives a central lobe of radius 28.8 and six lobes whose centres sit up to
  // about 20 px to the sides and 16 px above or below.
  const float crown_r = w * 0.3f;
  blobs.push_back({cx, h * 0.36f, crown_r});
  for (int i = 0; i < 6; ++i) {
    // 1.047 is about a sixth of a turn, so the six lobes ring the centre, each with up to 0.5 rad
    // of jitter. Their ring is flatter vertically (0.55) than horizontally (0.7), and each has a
    // radius of 0.55 to 0.75 of crown_r.
    const float a = i * 1.047f + rng.Unit() * 0.5f;
    blobs.push_back({cx + std::cos(a) * crown_r * 0.7f, h * 0.36f + std::sin(a) * crown_r * 0.55f, crown_r * (0.55f + rng.Unit() * 0.2f)});
  }
  // Drawn after the trunk so the leaves cover it.
  Crown(c, blobs, dark, light, seed);
  if (fruit)
    for (int i = 0; i < 12; ++i) {
      // Each fruit lands at a random angle and a random distance up to crown_r from the crown
      // centre, squashed to 70% vertically. It is drawn over the leaves with a light pixel up and
      // to the left as a highlight.
      const float a = rng.Unit() * 6.28f, r = rng.Unit() * crown_r;
      const float x = cx + std::cos(a) * r, y = h * 0.36f + std::sin(a) * r * 0.7f;
      c.FillEllipse(x, y, 1.8f, 1.8f, {200, 30, 30});
      c.Set(static_cast<int>(x - 1), static_cast<int>(y - 1), {255, 150, 140});
    }
  c.Outline({22, 40, 18});
  return c;
}

Canvas Pine(int w, int h, std::uint32_t seed) {
  Canvas c(w, h);
  const float cx = w / 2.0f;
  // The trunk shows from 70% of the height down; four stacked triangles, the tiers, make up the
  // rest of the tree.
  Trunk(c, cx, static_cast<float>(h), h * 0.7f, w * 0.12f, {96, 66, 40});
  for (int tier = 0; tier < 4; ++tier) {
    // Tier tops sit at 4%, 21%, 38% and 55% of the height and each tier is 30% tall, so each
    // overlaps the next; the lowest ends at 85%, above the trunk's base.
    const float top = h * (0.04f + tier * 0.17f), bottom = top + h * 0.3f;
    // Lower tiers are wider: the half-width grows from 0.2 w on the top tier to 0.47 w on the
    // lowest.
    const float half = w * (0.2f + tier * 0.09f);
    for (int y = static_cast<int>(top); y < static_cast<int>(bottom); ++y) {
      const float t = (y - top) / (bottom - top);
      const float ragged = ValueNoise(static_cast<float>(y), tier * 7.0f, 64, seed) * 3;
      // The row's half-width grows linearly from the apex (t 0) to the tier's base, plus up to 3
      // px of noise that makes the needle edge ragged.
      const float hw = half * t + ragged;
      for (int x = static_cast<int>(cx - hw); x <= static_cast<int>(cx + hw); ++x) {
        // u runs from -1 to 1 across the row; the max keeps the divisor at 1 near the apex, where
        // hw can be 0.
        const float u = (x - cx) / std::max(1.0f, hw);
        const float needles = ValueNoise(x / 2.0f, y / 2.0f, 64, seed + 3);
        // Shading is lighter on the left (negative u) and darker toward each tier's base (t), with
        // needle noise on top.
        c.Set(x, y, Mix({18, 58, 36}, {70, 130, 76}, std::clamp(0.55f - u * 0.35f + (needles - 0.5f) * 0.6f - t * 0.3f, 0.0f, 1.0f)));
      }
    }
  }
  c.Outline({14, 34, 22});
  return c;
}

Canvas Bush() {
  Canvas c(32, 32);
  // Four lobes: a large one low in the middle, two on the sides and one on top. The fixed seed
  // makes every bush identical.
  Crown(c, {{16, 19, 11}, {9, 22, 7}, {23, 22, 7}, {16, 13, 7}}, {26, 72, 30}, {104, 168, 70}, 101);
  c.Outline({20, 40, 18});
  return c;
}

Canvas Rock() {
  Canvas c(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      // An ellipse centred at (16, 19) with radii 13 and 10, so the rock sits toward the bottom of
      // its cell.
      const float dx = (x - 16.0f) / 13, dy = (y - 19.0f) / 10;
      // rim varies by about ±0.2 around 1, so the outline wobbles with the noise.
      const float rim = 1 + (ValueNoise(x / 4.0f, y / 4.0f, 16, 111) - 0.5f) * 0.4f;
      if (dx * dx + dy * dy > rim) continue;
      const float light = -(dx * 0.6f + dy * 0.8f);
      // Shaded with the same upper-left light as the crowns, then each pixel is shifted by -6..+6
      // from the hash to give grain.
      c.Set(x, y, Add(Mix({86, 84, 80}, {182, 178, 170}, std::clamp(0.5f + light * 0.4f, 0.0f, 1.0f)), static_cast<int>(Hash3(x, y, 112) % 13) - 6));
    }
  c.Outline({44, 42, 40});
  return c;
}

Canvas Barrel() {
  Canvas c(32, 32);
  for (int y = 4; y < 30; ++y) {
    // Half-width goes from 9 at the ends to 11 in the middle, following a sine over rows 4..29.
    const float bulge = 9 + 2 * std::sin((y - 4) / 26.0f * 3.14159f);
    for (int x = static_cast<int>(16 - bulge); x <= static_cast<int>(16 + bulge); ++x) {
      const float u = (x - 16) / bulge;
      // Brightest where u = -0.3, a little left of centre, falling off toward both sides.
      Rgb col = Scale({150, 100, 56}, 1.1f - std::abs(u + 0.3f) * 0.5f);
      // A darker stave line every 5 columns, counted from the centre. In C++ the remainder of a
      // negative multiple of 5 is 0, so both halves get lines.
      if ((x - 16) % 5 == 0) col = Add(col, -20);
      // Rows 8-9 and 24-25 are the iron hoops and override the wood.
      if (y == 8 || y == 9 || y == 24 || y == 25) col = {90, 90, 96};
      c.Set(x, y, col);
    }
  }
  c.FillEllipse(16, 5, 9, 2.5f, {120, 80, 44});
  c.Outline({50, 32, 20});
  return c;
}

Canvas Crate() {
  Canvas c(32, 32);
  c.FillRect(4, 6, 24, 24, {168, 124, 72});
  for (int y = 6; y < 30; ++y)
    for (int x = 4; x < 28; ++x) {
      // A 3 px frame on every side, plus a diagonal brace from top-left to bottom-right where the
      // offsets from that corner differ by at most 1. Every other pixel gets a plank line every 6
      // rows.
      if (x < 7 || x > 24 || y < 9 || y > 26 || std::abs((x - 4) - (y - 6)) < 2) c.Set(x, y, {128, 88, 48});
      else if ((y - 6) % 6 == 0) c.Set(x, y, {146, 104, 60});
    }
  c.Outline({60, 40, 22});
  return c;
}

Canvas Well() {
  Canvas c(48, 56);
  for (int y = 26; y < 54; ++y)
    for (int x = 4; x < 44; ++x) {
      // Stones are 10 px wide and 7 rows high. Each course shifts its vertical joints by 5, so the
      // joints alternate between courses.
      const bool mortar = (y - 26) % 7 == 0 || ((x + ((y - 26) / 7) * 5) % 10 == 0);
      // Besides ±10 of hash grain, stones darken toward the right, by up to 19 at x = 43.
      c.Set(x, y, mortar ? Rgb{80, 76, 70} : Add({150, 146, 138}, static_cast<int>(Hash3(x, y, 121) % 20) - 10 - (x - 4) / 2));
    }
  // The rim and then the water inside it, both drawn over the top of the stone wall.
  c.FillEllipse(24, 27, 20, 6, {110, 106, 100});
  c.FillEllipse(24, 27, 16, 4.5f, {30, 60, 100});
  c.FillRect(6, 4, 4, 24, {112, 78, 46});
  c.FillRect(38, 4, 4, 24, {112, 78, 46});
  // Roof band: six rows that darken by 8% per row going down.
  for (int x = 2; x < 46; ++x)
    for (int y = 0; y < 6; ++y) c.Set(x, y, Scale({160, 60, 46}, 1.1f - y * 0.08f));
  // The crossbar, then the rope from it down to the bucket.
  c.Line(10, 14, 38, 14, {90, 64, 40}, 2);
  c.Line(24, 14, 24, 24, {200, 190, 170});
  c.FillRect(21, 22, 7, 6, {128, 92, 56});
  c.Outline({40, 34, 30});
  return c;
}

Canvas Sign() {
  Canvas c(32, 40);
  c.FillRect(14, 14, 4, 26, {110, 76, 44});
  c.FillRect(3, 6, 26, 13, {176, 130, 80});
  // A darker groove across the board, then three short strokes and one long line as writing.
  for (int x = 3; x < 29; ++x) c.Set(x, 12, {150, 108, 64});
  for (int i = 0; i < 3; ++i) c.Line(7.0f + i * 6, 9, 10.0f + i * 6, 9, {70, 46, 28});
  c.Line(7, 15, 22, 15, {70, 46, 28});
  c.Outline({50, 32, 20});
  return c;
}

Canvas Fence() {
  Canvas c(32, 32);
  for (int post : {2, 26}) c.FillRect(post, 10, 4, 20, {126, 88, 52});
  // Posts stand at both edges, and the rails span the full 32 px width of the cell.
  for (int rail : {14, 22}) c.FillRect(0, rail, 32, 3, {150, 108, 64});
  c.Outline({60, 40, 22});
  return c;
}

Canvas Lamp() {
  Canvas c(32, 64);
  // Pole, base, lamp housing, lit glass with a brighter core, and a cap, drawn back to front.
  c.FillRect(14, 18, 4, 44, {56, 56, 62});
  c.FillRect(11, 58, 10, 5, {70, 70, 76});
  c.FillRect(10, 6, 12, 13, {60, 60, 66});
  c.FillRect(12, 8, 8, 9, {255, 214, 110});
  c.FillRect(14, 10, 4, 5, {255, 246, 200});
  c.FillRect(9, 3, 14, 3, {50, 50, 56});
  c.Outline({30, 30, 34});
  return c;
}

// Shingles in courses of 8 pixels, staggered, each with its own tint.
Rgb Shingle(Rgb base, int x, int y, std::uint32_t seed) {
  // Example: x = 5, y = 10 is in course 1, which is shifted by 4, so it falls in column (5 + 4) /
  // 8 = 1. It is neither an edge row of the course nor a joint column, so it keeps only its tint.
  const int course = y / 8, shift = course % 2 ? 4 : 0;
  const int col = (x + shift) / 8;
  // The tint is -12..+11 and is the same for every pixel of one shingle, because it hashes only
  // the column and the course.
  const int tint = static_cast<int>(Hash3(col, course, seed) % 24) - 12;
  Rgb c = Add(base, tint);
  // The last row of each course is shadowed and the first is highlighted, so the courses read as
  // overlapping.
  if (y % 8 == 7) c = Scale(c, 0.62f);
  else if (y % 8 == 0) c = Scale(c, 1.12f);
  if ((x + shift) % 8 == 0) c = Scale(c, 0.8f);
  return c;
}

// Builds one house style: a roof sheet and a wall sheet, each added once as a bitmap, then cut
// into 32 x 32 stills whose ids fill the returned style.
HouseStyle DrawHouseStyle(Kit& kit, Rgb roof, Rgb wall, Rgb beam, std::uint32_t seed, bool plaster) {
  HouseStyle style;
  Canvas sheet(32 * 3, 32 * 5 + 32);
  // Brightness per roof row kind. The entry for kind 2 is never used, because the next lines
  // replace it.
  const float row_light[5] = {0.72f, 0.78f, 0.0f, 1.05f, 1.0f};
  for (int kind = 0; kind < 5; ++kind)
    for (int col = 0; col < 3; ++col)
      for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
          Rgb c = Shingle(roof, x, y, seed);
          float light = row_light[kind];
          // Kind 2 is a ridge: dimmer above row 14, a raised cap on rows 14-17 with a shadow line
          // on row 17, and normal brightness below.
          if (kind == 2) light = y < 14 ? 0.8f : (y < 18 ? 1.35f : 1.05f);
          c = Scale(c, light);
          if (kind == 2 && y >= 14 && y < 18) c = Scale(Add(roof, -10), y == 17 ? 0.7f : 1.25f);
          // Kind 0 gets a dark top edge, kind 4 a two-step eave shadow on its last four rows,
          // column 0 a dark left edge and column 2 a dark right edge. Column 1 and kinds 1 and 3
          // get no edges.
          if (kind == 0 && y < 3) c = Scale(roof, 0.5f);
          if (kind == 4 && y > 27) c = Scale(roof, y > 29 ? 0.42f : 0.6f);
          if (col == 0 && x < 3) c = Scale(roof, x == 0 ? 0.45f : 0.62f);
          if (col == 2 && x > 28) c = Scale(roof, x == 31 ? 0.4f : 0.55f);
          // Piece (kind, col) goes to column col and row kind of the sheet; the Still cuts below
          // must follow the same layout.
          sheet.Set(col * 32 + x, kind * 32 + y, c);
        }
  const int roof_bitmap = kit.AddBitmap(sheet);
  for (int kind = 0; kind < 5; ++kind)
    for (int col = 0; col < 3; ++col)
      style.roof[static_cast<std::size_t>(kind)][static_cast<std::size_t>(col)] =
          static_cast<std::int16_t>(kit.Still(roof_bitmap, col * 32, kind * 32, 32, 32));

  // Walls: front face, front face with a window, the open door frame, and
  // the top of a wall seen from above.
  Canvas walls(32 * 4, 32);
  for (int piece = 0; piece < 2; ++piece)
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        // Plaster walls get fine per-pixel grain of ±5. Otherwise the wall is boards 6 px wide,
        // each tinted ±10 as a whole, with a darker seam on its first column.
        Rgb c = plaster ? Add(wall, static_cast<int>(Hash3(x, y, seed + 5) % 10) - 5)
                        : Scale(Add(wall, static_cast<int>(Hash3(x / 6, 0, seed + 6) % 20) - 10), x % 6 == 0 ? 0.7f : 1.0f);
        // Both materials get beams on the top and bottom, and plaster gets them on the sides too;
        // the last three rows then become a darker sill.
        if (y < 3 || y > 28 || (plaster && (x < 3 || x > 28))) c = beam;
        if (y > 28) c = Scale(beam, 0.75f);
        walls.Set(piece * 32 + x, y, c);
      }
  // Window with shutters.
  walls.FillRect(32 + 9, 8, 14, 14, {92, 62, 36});
  walls.FillRect(32 + 11, 10, 10, 10, {96, 150, 196});
  walls.FillRect(32 + 12, 11, 3, 3, {200, 230, 250});
  walls.FillRect(32 + 15, 10, 1, 10, {92, 62, 36});
  walls.FillRect(32 + 11, 15, 10, 1, {92, 62, 36});
  walls.FillRect(32 + 5, 8, 4, 14, Scale(beam, 1.3f));
  walls.FillRect(32 + 23, 8, 4, 14, Scale(beam, 1.3f));
  walls.FillRect(32 + 9, 22, 14, 2, {180, 180, 170});
  // Door frame: posts and lintel only, the floor shows through.
  walls.FillRect(64 + 0, 0, 5, 32, beam);
  walls.FillRect(64 + 27, 0, 5, 32, beam);
  walls.FillRect(64 + 0, 0, 32, 5, beam);
  walls.FillRect(64 + 5, 5, 3, 27, Scale(beam, 0.6f));
  // Wall top.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      // Stones are 14 px wide and 10 rows high, with joints offset by 7 in each course.
      const bool joint = y % 10 == 0 || (x + (y / 10) * 7) % 14 == 0;
      walls.Set(96 + x, y, joint ? Rgb{84, 78, 70} : Add({146, 138, 126}, static_cast<int>(Hash3(x, y, seed + 7) % 16) - 8));
    }
  const int wall_bitmap = kit.AddBitmap(walls);
  // The four pieces are cut left to right from the wall sheet in the order they were drawn.
  style.facade = static_cast<std::int16_t>(kit.Still(wall_bitmap, 0, 0, 32, 32));
  style.facade_window = static_cast<std::int16_t>(kit.Still(wall_bitmap, 32, 0, 32, 32));
  style.door = static_cast<std::int16_t>(kit.Still(wall_bitmap, 64, 0, 32, 32));
  style.wall_top = static_cast<std::int16_t>(kit.Still(wall_bitmap, 96, 0, 32, 32));
  return style;
}

// Logs in a ring of stones with flames that change shape each frame.
Canvas FireFrame(int frame) {
  Canvas c(32, 40);
  // Eight stones 45° apart on an ellipse 11 wide and 5 high around (16, 32), each with a highlight
  // pixel.
  for (int i = 0; i < 8; ++i) {
    const float a = i * 0.785f;
    const float x = 16 + std::cos(a) * 11, y = 32 + std::sin(a) * 5;
    c.FillEllipse(x, y, 3, 2.2f, {120, 116, 110});
    c.Set(static_cast<int>(x - 1), static_cast<int>(y - 1), {170, 166, 158});
  }
  // Two crossed logs, then their light cut ends.
  c.Line(8, 34, 24, 29, {104, 68, 40}, 3);
  c.Line(8, 29, 24, 34, {120, 80, 46}, 3);
  c.FillEllipse(8, 29, 1.5f, 1.5f, {200, 170, 120});
  c.FillEllipse(24, 29, 1.5f, 1.5f, {200, 170, 120});
  for (int y = 4; y < 33; ++y)
    for (int x = 6; x < 27; ++x) {
      // Each frame moves the noise down by 5 rows and changes its seed, so no two frames match.
      const float flicker = ValueNoise(x / 3.0f, (y + frame * 5) / 3.0f, 64, 131 + static_cast<std::uint32_t>(frame));
      // The flame's half-width is 7.5 px at base row 32 and narrows by 0.16 per row going up, to
      // about 3 px at row 4. Flicker widens it by up to 2 px.
      const float dx = (x - 16.0f) / (7.5f - (32 - y) * 0.16f + flicker * 2);
      // height is 1 at the base and reaches 0 between 22 and 28 rows up, depending on flicker;
      // rows past that point are skipped.
      const float height = 1 - (32 - y) / (22.0f + flicker * 6);
      if (height <= 0 || std::abs(dx) > 1) continue;
      // Heat peaks at the centre of the base. Below 0.08 nothing is drawn, from there to 0.6 the
      // colour runs red to orange, and above 0.6 it runs yellow to near-white.
      const float heat = (1 - std::abs(dx)) * height;
      if (heat < 0.08f) continue;
      const Rgb col = heat > 0.6f ? Mix({255, 200, 60}, {255, 250, 210}, (heat - 0.6f) * 2.5f)
                                  : Mix({200, 40, 20}, {255, 150, 30}, heat / 0.6f);
      c.Set(x, y, col);
    }
  return c;
}

// Items 1..16, then objects 18 to 22 (object 17 is the camp fire).
Canvas Items() {
  // One row of 22 cells, each 32 px wide. Cell i holds the picture numbered i + 1 in the comments
  // below for i under 16, and i + 2 from 16 on.
  Canvas c(32 * 22, 32);
  // Returns the left edge of 0-based cell item as a float for the float drawing calls; the
  // FillRect calls cast it back to int.
  auto at = [](int item) { return static_cast<float>(item * 32); };
  // 1 gold coins
  for (int i = 0; i < 4; ++i) {
    // Four coins in two columns, each one pixel higher than the one before: y = 14, 13, 19 and 18.
    const float x = at(0) + 11 + (i % 2) * 9, y = 14.0f + (i / 2) * 7 - i;
    // A darker copy one pixel lower gives each coin its edge.
    c.FillEllipse(x, y + 1, 5, 3.5f, {150, 110, 20});
    c.FillEllipse(x, y, 5, 3.5f, {240, 200, 60});
    c.Set(static_cast<int>(x - 2), static_cast<int>(y - 1), {255, 245, 190});
  }
  // 2 apple
  c.FillEllipse(at(1) + 16, 18, 7, 7, {196, 30, 30});
  c.FillEllipse(at(1) + 13, 15, 2, 2, {255, 140, 130});
  c.Line(at(1) + 16, 11, at(1) + 17, 7, {90, 60, 30});
  c.FillEllipse(at(1) + 20, 9, 3, 1.5f, {60, 150, 50});
  // 3, 4 potions
  for (int p = 0; p < 2; ++p) {
    // Cells 2 and 3 share a shape: the first gets red liquid, the second blue.
    const float x = at(2 + p) + 16;
    const Rgb liquid = p == 0 ? Rgb{210, 30, 40} : Rgb{40, 80, 220};
    c.FillEllipse(x, 20, 7, 7, {200, 220, 230});
    c.FillEllipse(x, 21, 6, 5.5f, liquid);
    c.FillRect(static_cast<int>(x) - 2, 7, 5, 7, {200, 220, 230});
    c.FillRect(static_cast<int>(x) - 2, 5, 5, 3, {140, 100, 60});
    c.FillEllipse(x - 3, 18, 1.5f, 2, {255, 255, 255});
  }
  // 5 bread
  c.FillEllipse(at(4) + 16, 18, 11, 6, {190, 130, 60});
  c.FillEllipse(at(4) + 16, 16, 10, 4.5f, {222, 168, 90});
  for (int i = 0; i < 3; ++i) c.Line(at(4) + 10 + i * 5, 14, at(4) + 13 + i * 5, 18, {170, 110, 50});
  // 6 sword
  c.Line(at(5) + 8, 25, at(5) + 25, 6, {210, 214, 224}, 2);
  c.Line(at(5) + 9, 24, at(5) + 25, 6, {150, 154, 166});
  c.Line(at(5) + 5, 21, at(5) + 12, 28, {200, 170, 60}, 2);
  c.Line(at(5) + 4, 29, at(5) + 8, 25, {110, 70, 40}, 2);
  // 7 wooden shield
  c.FillEllipse(at(6) + 16, 16, 11, 12, {140, 96, 52});
  c.FillEllipse(at(6) + 16, 16, 9, 10, {170, 120, 66});
  c.FillEllipse(at(6) + 16, 16, 3, 3, {180, 180, 190});
  c.Line(at(6) + 7, 16, at(6) + 25, 16, {120, 80, 44});
  // 8 iron helmet
  c.FillEllipse(at(7) + 16, 18, 10, 9, {150, 154, 164});
  c.FillRect(static_cast<int>(at(7)) + 6, 18, 21, 8, {150, 154, 164});
  c.FillRect(static_cast<int>(at(7)) + 15, 18, 3, 9, {90, 94, 104});
  c.FillEllipse(at(7) + 12, 13, 2, 2, {220, 224, 234});
  // 9 bow
  for (int i = 0; i <= 20; ++i) {
    const float t = i / 20.0f;
    // 21 dots along half a sine wave form the bowed limb, at most 8 px right of the string.
    c.FillEllipse(at(8) + 10 + std::sin(t * 3.14159f) * 8, 5 + t * 22, 1.3f, 1.3f, {140, 90, 44});
  }
  c.Line(at(8) + 10, 5, at(8) + 10, 27, {230, 230, 220});
  // 10 staff
  c.Line(at(9) + 10, 29, at(9) + 21, 7, {120, 80, 44}, 2);
  c.FillEllipse(at(9) + 22, 6, 3.5f, 3.5f, {90, 180, 250});
  c.Set(static_cast<int>(at(9)) + 21, 5, {230, 250, 255});
  // 11 key
  c.FillEllipse(at(10) + 10, 16, 5, 5, {220, 180, 50});
  c.FillEllipse(at(10) + 10, 16, 2, 2, {1, 1, 1});
  c.Line(at(10) + 14, 16, at(10) + 27, 16, {220, 180, 50}, 2);
  c.FillRect(static_cast<int>(at(10)) + 22, 17, 2, 4, {220, 180, 50});
  c.FillRect(static_cast<int>(at(10)) + 25, 17, 2, 3, {220, 180, 50});
  // 12 fish
  c.FillEllipse(at(11) + 14, 16, 9, 5, {120, 150, 170});
  c.FillEllipse(at(11) + 14, 17, 8, 3, {200, 210, 220});
  c.Line(at(11) + 23, 16, at(11) + 28, 11, {100, 130, 150}, 2);
  c.Line(at(11) + 23, 16, at(11) + 28, 21, {100, 130, 150}, 2);
  c.Set(static_cast<int>(at(11)) + 9, 15, {20, 20, 20});
  // 13 logs
  for (int i = 0; i < 3; ++i) {
    // The first two logs lie at y 12 and 18; the third is raised by 9 to y 15 and shifted right by
    // 5.
    const float y = 12.0f + i * 6 - (i == 2 ? 9 : 0), x0 = at(12) + 5 + (i == 2 ? 5 : 0);
    c.Line(x0, y, x0 + 18, y, {124, 84, 48}, 5);
    c.FillEllipse(x0 + 19, y, 2.5f, 2.5f, {210, 170, 110});
  }
  // 14 ring
  c.FillEllipse(at(13) + 16, 18, 7, 7, {200, 204, 214});
  c.FillEllipse(at(13) + 16, 18, 4.5f, 4.5f, {1, 1, 1});
  c.FillEllipse(at(13) + 16, 10, 3, 3, {80, 200, 120});
  // 15 scroll
  c.FillRect(static_cast<int>(at(14)) + 8, 8, 16, 17, {236, 222, 180});
  c.FillEllipse(at(14) + 16, 8, 10, 2.5f, {210, 190, 140});
  c.FillEllipse(at(14) + 16, 25, 10, 2.5f, {210, 190, 140});
  for (int i = 0; i < 4; ++i) c.Line(at(14) + 11, 12.0f + i * 3, at(14) + 21, 12.0f + i * 3, {120, 100, 80});
  // 16 bag
  c.FillEllipse(at(15) + 16, 20, 9, 8, {150, 110, 70});
  c.FillRect(static_cast<int>(at(15)) + 13, 8, 7, 6, {150, 110, 70});
  c.Line(at(15) + 12, 13, at(15) + 21, 13, {100, 70, 40}, 2);
  c.FillEllipse(at(15) + 13, 18, 2, 3, {180, 140, 100});
  // 18 water bottle
  c.FillRect(static_cast<int>(at(16)) + 11, 11, 11, 17, {120, 170, 200});
  c.FillRect(static_cast<int>(at(16)) + 12, 15, 9, 12, {60, 120, 210});
  c.FillRect(static_cast<int>(at(16)) + 14, 5, 5, 6, {120, 170, 200});
  c.FillRect(static_cast<int>(at(16)) + 14, 3, 5, 3, {140, 100, 60});
  c.Line(at(16) + 13, 16, at(16) + 13, 25, {200, 230, 255});
  // 19 leather armour
  c.FillRect(static_cast<int>(at(17)) + 10, 8, 13, 19, {140, 96, 56});
  c.FillRect(static_cast<int>(at(17)) + 5, 8, 6, 9, {124, 84, 48});
  c.FillRect(static_cast<int>(at(17)) + 22, 8, 6, 9, {124, 84, 48});
  c.FillEllipse(at(17) + 16, 8, 3.5f, 2, {70, 48, 30});
  c.Line(at(17) + 10, 19, at(17) + 22, 19, {90, 60, 34}, 2);
  for (int i = 0; i < 3; ++i) c.Set(static_cast<int>(at(17)) + 16, 12 + i * 4, {210, 180, 100});
  // 20 iron ingots: two bars, one on the other
  for (int i = 0; i < 2; ++i) {
    // The second bar sits 4 px right and 7 px up and is drawn afterwards, so it lies on the first.
    const int x = static_cast<int>(at(18)) + 6 + i * 4, y = 20 - i * 7;
    c.FillRect(x, y, 18, 7, {96, 100, 110});
    c.FillRect(x + 2, y, 14, 2, {170, 176, 188});
    c.Line(static_cast<float>(x), static_cast<float>(y + 6), static_cast<float>(x + 17), static_cast<float>(y + 6), {56, 58, 66});
  }
  // 21 smith's hammer: a wooden handle and a heavy iron head
  c.Line(at(19) + 9, 27, at(19) + 20, 10, {120, 80, 44}, 3);
  c.FillRect(static_cast<int>(at(19)) + 14, 4, 14, 8, {110, 114, 124});
  c.FillRect(static_cast<int>(at(19)) + 14, 4, 14, 2, {180, 186, 196});
  // 22 saw: a toothed blade and a handle
  c.FillRect(static_cast<int>(at(20)) + 4, 13, 18, 7, {176, 182, 192});
  for (int t = 0; t < 6; ++t) c.Line(at(20) + 4 + t * 3, 20, at(20) + 5.5f + t * 3, 23, {130, 134, 144});
  c.FillRect(static_cast<int>(at(20)) + 21, 10, 8, 12, {140, 92, 50});
  c.FillRect(static_cast<int>(at(20)) + 24, 13, 3, 6, {8, 8, 8});
  // 23 leader's amulet: a gold medallion with a red stone on a chain
  c.Line(at(21) + 9, 6, at(21) + 16, 14, {200, 170, 60});
  c.Line(at(21) + 23, 6, at(21) + 16, 14, {200, 170, 60});
  c.FillEllipse(at(21) + 16, 20, 7, 7, {230, 190, 50});
  c.FillEllipse(at(21) + 16, 20, 3.5f, 3.5f, {200, 30, 40});
  // Clear the ring's and key's holes back to the key colour.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < c.Width(); ++x)
      if (c.Get(x, y).r == 8 && c.Get(x, y).g == 8 && c.Get(x, y).b == 8) c.Clear(x, y);
  // The outline is applied only after all drawing and clearing are done.
  Canvas outlined = c;
  outlined.Outline({30, 26, 22});
  return outlined;
}

}  // namespace

// Draws every object picture, registers it with the kit and returns the resulting ids in an
// ObjectArt.
ObjectArt DrawObjects(Kit& kit) {
  ObjectArt art;
  struct TreeSpec {
    int index;
    Canvas canvas;
  };
  // Each tree is drawn into its own canvas and registered at the fixed index paired with it. The
  // colours and flags give one birch, one fruit tree and one in autumn colours.
  const TreeSpec trees[] = {
      {kTreeTopGraphic, BroadTree(96, 120, {24, 70, 28}, {120, 176, 70}, 201, false, false)},
      {kTreeTopFirst + 0, BroadTree(72, 100, {30, 78, 30}, {128, 182, 74}, 202, false, false)},
      {kTreeTopFirst + 1, Pine(64, 112, 203)},
      {kTreeTopFirst + 2, BroadTree(64, 100, {70, 110, 30}, {190, 214, 100}, 204, false, true)},
      {kTreeTopFirst + 3, BroadTree(72, 96, {30, 84, 34}, {120, 180, 80}, 205, true, false)},
      {kTreeTopFirst + 4, BroadTree(72, 100, {130, 50, 20}, {240, 170, 60}, 206, false, false)},
  };
  for (const auto& t : trees) {
    const int bitmap = kit.AddBitmap(t.canvas);
    kit.StillAt(t.index, bitmap, 0, 0, t.canvas.Width(), t.canvas.Height());
    // art.trees lists the indexes in table order.
    art.trees.push_back(static_cast<std::int16_t>(t.index));
  }

  // 272 x 64: seven 32-wide cells plus the 48-wide well. Each prop is drawn so its bottom meets
  // row 64. The Still rectangles below repeat these positions and sizes, so they must change
  // together.
  Canvas props(32 * 7 + 48, 64);
  props.Draw(Bush(), 0, 32);
  props.Draw(Rock(), 32, 32);
  props.Draw(Barrel(), 64, 32);
  props.Draw(Crate(), 96, 32);
  props.Draw(Sign(), 128, 24);
  props.Draw(Fence(), 160, 32);
  props.Draw(Lamp(), 192, 0);
  props.Draw(Well(), 224, 8);
  const int props_bitmap = kit.AddBitmap(props);
  art.bush = static_cast<std::int16_t>(kit.Still(props_bitmap, 0, 32, 32, 32));
  art.rock = static_cast<std::int16_t>(kit.Still(props_bitmap, 32, 32, 32, 32));
  art.barrel = static_cast<std::int16_t>(kit.Still(props_bitmap, 64, 32, 32, 32));
  art.crate = static_cast<std::int16_t>(kit.Still(props_bitmap, 96, 32, 32, 32));
  art.sign = static_cast<std::int16_t>(kit.Still(props_bitmap, 128, 24, 32, 40));
  art.fence = static_cast<std::int16_t>(kit.Still(props_bitmap, 160, 32, 32, 32));
  art.lamp = static_cast<std::int16_t>(kit.Still(props_bitmap, 192, 0, 32, 64));
  art.well = static_cast<std::int16_t>(kit.Still(props_bitmap, 224, 8, 48, 56));

  // One style with plaster walls under a red roof, and one with board walls under a blue-grey
  // roof.
  art.houses[0] = DrawHouseStyle(kit, {178, 70, 50}, {232, 222, 196}, {100, 66, 40}, 301, true);
  art.houses[1] = DrawHouseStyle(kit, {84, 96, 126}, {160, 116, 72}, {92, 62, 38}, 302, false);

  // Four frames side by side; each is cut as its own still, and together they form one animation
  // at the camp fire index.
  Canvas fire(32 * 4, 40);
  for (int f = 0; f < 4; ++f) fire.Draw(FireFrame(f), f * 32, 0);
  const int fire_bitmap = kit.AddBitmap(fire);
  std::vector<std::int32_t> frames;
  for (int f = 0; f < 4; ++f) frames.push_back(kit.Still(fire_bitmap, f * 32, 0, 32, 40));
  kit.AnimationAt(kCampFireGraphic, frames, 480.0f);
  art.camp_fire = kCampFireGraphic;

  const int items_bitmap = kit.AddBitmap(Items());
  // The gold coins are the item whose picture the client knows by number.
  kit.StillAt(kGoldCoinsGraphic, items_bitmap, 0, 0, 32, 32);
  art.items.push_back(static_cast<std::int16_t>(kGoldCoinsGraphic));
  // Cells 1..15 give the items numbered 2 to 16.
  for (int i = 1; i < 16; ++i) art.items.push_back(static_cast<std::int16_t>(kit.Still(items_bitmap, i * 32, 0, 32, 32)));
  // The camp fire fills slot 16, so art.items[i] is the picture for object i + 1. Cells 16..21
  // follow as objects 18 onward, for 23 entries in all.
  art.items.push_back(art.camp_fire);  // object 17
  for (int i = 16; i < 22; ++i) art.items.push_back(static_cast<std::int16_t>(kit.Still(items_bitmap, i * 32, 0, 32, 32)));
  return art;
}

}  // namespace qv::demo
