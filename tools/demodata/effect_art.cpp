// Spell and hit effects: short animations of 64x64 frames drawn over a
// character, numbered as the effect table lists them.
#include <algorithm>
#include <cmath>
#include <functional>

#include "kit.h"

namespace qv::demo {
namespace {

// Each effect is 6 frames of 64x64.
constexpr int kSize = 64, kFrames = 6;

// The core disc is drawn last at half the radius, over the rim.
void Spark(Canvas& c, float x, float y, float r, Rgb core, Rgb rim) {
  c.FillEllipse(x, y, r, r, rim);
  c.FillEllipse(x, y, r * 0.5f, r * 0.5f, core);
}

void Heal(Canvas& c, int f) {
  // Reseeding on every frame gives each spark the same x, start and speed in every frame, so only
  // f moves it. A spark starting at 50 with speed 6 is at 20 by frame 5, and sparks above row 4
  // are dropped.
  Rng rng(701);
  for (int i = 0; i < 18; ++i) {
    const float x = 12 + rng.Unit() * 40, y0 = 56 - rng.Unit() * 20, speed = 4 + rng.Unit() * 4;
    const float y = y0 - f * speed;
    if (y < 4) continue;
    Spark(c, x, y, 1.5f + (i % 3) * 0.6f, {250, 255, 220}, i % 2 ? Rgb{120, 230, 110} : Rgb{250, 220, 90});
  }
}

void Fire(Canvas& c, int f) {
  // The ring radius grows from 6 to 28.5 pixels over the six frames. Vertical distance is
  // stretched 1.4 times, flattening it.
  const float r = 6 + f * 4.5f;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const float d = std::hypot(x - 32.0f, (y - 40.0f) * 1.4f);
      const float n = ValueNoise(x / 4.0f, y / 4.0f, 64, 711 + static_cast<std::uint32_t>(f));
      // Noise varies the ring thickness between 5 and 9, and the noise seed changes per frame so
      // the edge flickers. Brightness fades from factor 1.2 at frame 0 down to 0.6 at frame 5.
      const float ring = 1 - std::abs(d - r) / (5 + n * 4);
      if (ring <= 0 || d > r + 6) continue;
      c.Set(x, y, Mix({200, 40, 10}, {255, 230, 120}, std::clamp(ring * (1.2f - f * 0.12f), 0.0f, 1.0f)));
    }
}

void Lightning(Canvas& c, int f) {
  // Frames 4 and 5 show only a shrinking ground glow.
  if (f >= 4) {
    c.FillEllipse(32, 56, 10 - f, 3, {170, 200, 255});
    return;
  }
  Rng rng(721 + static_cast<std::uint64_t>(f));
  float x = 32 + rng.Range(-6, 6), y = 0;
  // Each segment drops 5 to 10 rows and moves up to 7 pixels sideways within columns 8 to 56, so
  // the loop ends. A thin bright core is drawn over a wide pale line.
  while (y < 56) {
    const float nx = std::clamp(x + rng.Range(-7, 7), 8.0f, 56.0f), ny = y + rng.Range(5, 10);
    c.Line(x, y, nx, ny, {150, 180, 255}, 3);
    c.Line(x, y, nx, ny, {240, 248, 255});
    x = nx;
    y = ny;
  }
  c.FillEllipse(x, 57, 6, 2.5f, {220, 236, 255});
}

void ShieldBubble(Canvas& c, int f) {
  const float shimmer = f * 1.047f;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const float d = std::hypot(x - 32.0f, (y - 36.0f) * 1.05f);
      if (d > 26 || d < 23) continue;
      const float a = std::atan2(y - 36.0f, x - 32.0f);
      // Three bright lobes go round the ring. The phase advances about a sixth of a turn per
      // frame, so six frames bring the pattern back to its start.
      const float glow = 0.5f + 0.5f * std::sin(a * 3 + shimmer);
      c.Set(x, y, Mix({60, 90, 200}, {190, 220, 255}, glow));
    }
}

void Poison(Canvas& c, int f) {
  // A fixed seed keeps each bubble's place across frames; per frame it rises 2.5 pixels and grows
  // 0.6.
  Rng rng(741);
  for (int i = 0; i < 9; ++i) {
    const float x = 16 + rng.Unit() * 32, y = 46 - rng.Unit() * 16 - f * 2.5f, r = 4 + rng.Unit() * 3 + f * 0.6f;
    c.FillEllipse(x, y, r, r * 0.8f, Mix({60, 140, 40}, {150, 220, 80}, rng.Unit()));
    c.FillEllipse(x - r * 0.3f, y - r * 0.3f, r * 0.35f, r * 0.3f, {190, 240, 140});
  }
}

void Blood(Canvas& c, int f) {
  Rng rng(751);
  for (int i = 0; i < 14; ++i) {
    const float a = rng.Unit() * 6.28f, v = 3 + rng.Unit() * 4;
    // Each drop flies out from (32, 36) at its own angle and speed, squashed to 0.7 vertically,
    // and falls by 0.4 * f^2. At frame 0 all drops sit at the centre.
    const float x = 32 + std::cos(a) * v * f, y = 36 + std::sin(a) * v * f * 0.7f + f * f * 0.4f;
    c.FillEllipse(x, y, 1.8f, 1.8f, {170, 20, 24});
  }
}

void LevelUp(Canvas& c, int f) {
  // The column rises 12 rows per frame from 20, capped at the full 64 by frame 4. The noise
  // scrolls 8 rows per frame, and a threshold that grows toward the edges thins the sides.
  const float h = std::min(64.0f, 20.0f + f * 12);
  for (int y = static_cast<int>(64 - h); y < 64; ++y)
    for (int x = 18; x < 46; ++x) {
      const float u = std::abs(x - 32.0f) / 14;
      if (u > 1 || ValueNoise(x / 2.0f, (y + f * 8) / 3.0f, 64, 761) < 0.35f + u * 0.4f) continue;
      c.Set(x, y, Mix({255, 250, 200}, {240, 190, 40}, u));
    }
}

void Ice(Canvas& c, int f) {
  Rng rng(771);
  for (int i = 0; i < 8; ++i) {
    const float a = i * 0.785f + 0.3f;
    // Shards grow 5 pixels per frame up to 24. Each has a fixed random factor from 0.7 to 1.1,
    // since the seed repeats every frame.
    const float len = std::min(6.0f + f * 5, 24.0f) * (0.7f + rng.Unit() * 0.4f);
    const float x0 = 32, y0 = 40;
    c.Line(x0, y0, x0 + std::cos(a) * len, y0 + std::sin(a) * len * 0.7f, {150, 210, 250}, 3);
    c.Line(x0, y0, x0 + std::cos(a) * len, y0 + std::sin(a) * len * 0.7f, {235, 250, 255});
  }
}

}  // namespace

void DrawEffects(Kit& kit) {
  // painters, speeds and lowered are parallel arrays indexed by n, and effects are numbered in
  // this push order.
  const std::function<void(Canvas&, int)> painters[] = {Heal, Fire, Lightning, ShieldBubble, Poison, Blood, LevelUp, Ice};
  const float speeds[] = {900, 600, 500, 800, 900, 450, 900, 600};
  // The client draws effects 1, 7 and 8 that many pixels lower; transparent
  // rows below the picture lift it back onto the character.
  const int lowered[] = {25, 0, 0, 0, 0, 0, 30, 35};
  int n = 0;
  for (const auto& paint : painters) {
    // Extra rows below the frames stay key; each still spans the full height, so they move with
    // every frame. Heal's sheet, for example, is 384x89.
    const int height = kSize + lowered[n];
    Canvas sheet(kSize * kFrames, height);
    for (int f = 0; f < kFrames; ++f) {
      Canvas frame(kSize, kSize);
      paint(frame, f);
      sheet.Draw(frame, f * kSize, 0);
    }
    const int bitmap = kit.AddBitmap(sheet);
    std::vector<std::int32_t> frames;
    for (int f = 0; f < kFrames; ++f) frames.push_back(kit.Still(bitmap, f * kSize, 0, kSize, height));
    kit.effects.push_back({static_cast<std::int16_t>(kit.Animation(frames, speeds[n++])), 0, 0});
  }
}

}  // namespace qv::demo
