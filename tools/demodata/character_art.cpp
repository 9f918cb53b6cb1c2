// Characters: dressed bodies that walk in four headings, creatures, the
// ghost (body 87 with head 500), the heads of every race and gender offered
// at character creation, helmets, weapons and shields drawn to follow the
// hands of the walk frames.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "kit.h"

namespace qv::demo {
namespace {

// A body frame is 32x40; its bottom row stands on the tile's bottom row.
constexpr int kFrameW = 32, kFrameH = 40, kFrames = 4;
// Where the 16x16 head sits on the body frames.
constexpr std::int16_t kHeadOffsetX = 0, kHeadOffsetY = -27;
// Frame time passed to kit.Animation for people and equipment, so their walks stay in step.
constexpr float kWalkSpeedMs = 440.0f;
constexpr int kHeadSize = 16;

// The values double as sheet row numbers in AddBody and as indexes into Walk and FourHeadings.
enum Heading { kNorth = 0, kEast = 1, kSouth = 2, kWest = 3 };

// Entries that give only three colours keep the default skin and trim and no robe.
struct Outfit {
  Rgb shirt, pants, boots, skin{232, 184, 142};
  bool robe = false;
  Rgb trim{200, 170, 60};
};

// The walk cycle: stand, left foot forward, stand, right foot forward.
int Swing(int frame) { return frame == 1 ? 1 : frame == 3 ? -1 : 0; }

// Hand positions let weapons and shields follow the same walk frames as the bodies.
struct Hands {
  int rx, ry, lx, ly;  // right and left hand in frame pixels
};

// North swaps the hands' x because the figure faces away. In side views a hand moves 3 pixels
// forward or back. For example, south frame 1 (s = 1) puts the right hand at (8, 25) and the left
// at (24, 27).
Hands HandsOf(int heading, int frame) {
  const int s = Swing(frame);
  switch (heading) {
    case kSouth: return {8, 26 - s, 24, 26 + s};
    case kNorth: return {24, 26 - s, 8, 26 + s};
    case kEast: return {17 + 3 * s, 25, 15 - 2 * s, 25};
    default: return {14 - 3 * s, 25, 16 + 2 * s, 25};
  }
}

// Shades from 1.15 brightness on the left column down to 0.8 on the right; a one-column block gets
// the middle value, 0.975.
void Shaded(Canvas& c, int x0, int y0, int w, int h, Rgb col) {
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) {
      const float u = w > 1 ? static_cast<float>(x - x0) / (w - 1) : 0.5f;
      c.Set(x, y, Scale(col, 1.15f - u * 0.35f));
    }
}

// Each frame is painted on its own 32x40 canvas and outlined there, so neighbouring frames on the
// sheet cannot merge outlines. The frame is then copied at (ox, oy), mirrored for west. Later
// fills overwrite earlier ones, so the torso, robe and belt cover the tops of the legs.
void DrawPerson(Canvas& c, int ox, int oy, int heading, int frame, const Outfit& o) {
  Canvas f(kFrameW, kFrameH);
  const int s = Swing(frame);
  const bool side = heading == kEast || heading == kWest;
  if (!side) {
    // Legs: the stepping leg lifts its foot.
    const int lift_l = s > 0 ? 2 : 0, lift_r = s < 0 ? 2 : 0;
    // The lifted leg is 2 pixels shorter and its boot sits 2 pixels higher.
    Shaded(f, 11, 27, 4, 9 - lift_l, o.pants);
    Shaded(f, 17, 27, 4, 9 - lift_r, o.pants);
    f.FillRect(10, 35 - lift_l, 5, 3, o.boots);
    f.FillRect(17, 35 - lift_r, 5, 3, o.boots);
    // Arms swing against the legs, a shade darker than the chest.
    Shaded(f, 6, 15 + s, 3, 10, Scale(o.shirt, 0.8f));
    Shaded(f, 23, 15 - s, 3, 10, Scale(o.shirt, 0.8f));
    f.FillRect(6, 25 + s, 3, 2, o.skin);
    f.FillRect(23, 25 - s, 3, 2, o.skin);
    // Torso: neck, shoulders, narrower at the waist.
    for (int y = 12; y < 28; ++y) {
      // Half-width is 3 then 5 on rows 12 and 13 (neck into shoulders), 7 on rows 14 to 21, and 6
      // at the waist.
      const int half = y < 14 ? 3 + 2 * (y - 12) : (y < 22 ? 7 : 6);
      for (int x = 16 - half; x < 16 + half; ++x)
        f.Set(x, y, Scale(o.shirt, 1.18f - (x - (16 - half)) / (2.0f * half) * 0.4f));
    }
    if (o.robe)
      for (int y = 26; y < 37; ++y) {
        // The skirt widens by one pixel every three rows, and its rows below 32 shift by s to sway
        // with the step.
        const int half = 7 + (y - 26) / 3;
        for (int x = 16 - half + (y > 32 ? s : 0); x < 16 + half + (y > 32 ? s : 0); ++x)
          f.Set(x, y, Scale(o.shirt, 1.12f - (x - (16 - half)) / (2.0f * half) * 0.4f));
      }
    f.FillRect(9, 24, 14, 2, o.trim);  // belt
    // The south view gets a trim strip down the chest; north, the only other heading here, gets a
    // shadow line across the shoulders.
    if (heading == kSouth) f.FillRect(15, 13, 2, 10, Scale(o.trim, 0.9f));
    else f.FillRect(10, 14, 12, 1, Scale(o.shirt, 0.7f));
  } else {
    // Seen from the east; the west heading mirrors it.
    const int step = 3 * s;
    // The far leg is drawn first and darker, so the near leg covers it where they overlap.
    Shaded(f, 14 + step, 27, 4, 9, Scale(o.pants, 0.85f));
    Shaded(f, 14 - step, 27, 4, 9, o.pants);
    f.FillRect(14 + step, 35, 6, 3, Scale(o.boots, 0.85f));
    f.FillRect(14 - step, 35, 6, 3, o.boots);
    for (int y = 12; y < 28; ++y)
      for (int x = 11; x < 21; ++x) f.Set(x, y, Scale(o.shirt, 1.12f - (x - 11) / 10.0f * 0.35f));
    if (o.robe)
      for (int y = 26; y < 37; ++y)
        for (int x = 10 - (y - 26) / 4; x < 22 + (y - 26) / 4; ++x) f.Set(x, y, Scale(o.shirt, 1.1f - (x - 10) / 14.0f * 0.35f));
    f.FillRect(11, 24, 10, 2, o.trim);
    // The near arm swings forward and back.
    f.Line(15, 14, 16.0f + 3 * s, 24, Scale(o.shirt, 0.85f), 3);
    f.FillRect(15 + 3 * s, 24, 3, 2, o.skin);
  }
  f.Outline({34, 26, 22});
  c.Draw(f, ox, oy, heading == kWest);
}

// One frame-sheet per body: rows are headings 1..4, columns the frames.
using FramePainter = std::function<void(Canvas&, int ox, int oy, int heading, int frame)>;

// Paints a 128x160 sheet, one row per heading value and one column per frame. It registers each
// cell as a still and makes one animation of four stills per heading. head_y places the head
// relative to the frame; callers pass 0 for headless creatures.
BodyRecord AddBody(Kit& kit, const FramePainter& paint, float speed, std::int16_t head_y = kHeadOffsetY) {
  Canvas sheet(kFrameW * kFrames, kFrameH * 4);
  // Heading rows in table order: north, east, south, west.
  for (int h = 0; h < 4; ++h)
    for (int f = 0; f < kFrames; ++f) paint(sheet, f * kFrameW, h * kFrameH, h, f);
  const int bitmap = kit.AddBitmap(sheet);
  BodyRecord body;
  for (int h = 0; h < 4; ++h) {
    std::vector<std::int32_t> frames;
    for (int f = 0; f < kFrames; ++f) frames.push_back(kit.Still(bitmap, f * kFrameW, h * kFrameH, kFrameW, kFrameH));
    body.Walk[static_cast<std::size_t>(h)] = static_cast<std::int16_t>(kit.Animation(frames, speed));
  }
  body.HeadOffsetX = kHeadOffsetX;
  body.HeadOffsetY = head_y;
  return body;
}

// bob follows a quarter sine per frame (about 0, 1.5, 0, -1.5). Rows 10 to 38 narrow from
// half-width 9 toward 4; the top five rows shrink further into a rounded crown, so row 10 is only
// 2 wide. The hem wave grows with depth. Below 85% of the height, every fifth column (shifted by
// frame) is skipped to fray the hem.
void Ghost(Canvas& c, int ox, int oy, int heading, int frame) {
  Canvas f(kFrameW, kFrameH);
  const float bob = std::sin(frame * 1.5708f) * 1.5f;
  for (int y = 10; y < 39; ++y) {
    const float t = (y - 10) / 28.0f;
    const float wave = std::sin(t * 9 + frame * 1.5708f) * 2 * t;
    const float half = 9 * (1 - t * 0.55f) - (y < 15 ? (15 - y) * 1.4f : 0.0f);
    for (int x = 0; x < kFrameW; ++x) {
      const float dx = x - 16 - wave;
      if (std::abs(dx) > half || (t > 0.85f && static_cast<int>(x + frame) % 5 == 0)) continue;
      const float glow = 1 - std::abs(dx) / half;
      f.Set(x, static_cast<int>(y + bob), Mix({120, 150, 200}, {236, 244, 255}, glow * (1 - t * 0.6f)));
    }
  }
  if (heading != kNorth) {
    // Little arms reaching forward.
    const int dir = heading == kSouth ? 0 : 1;
    f.Line(8.0f + dir * 8, 18 + bob, 5.0f + dir * 16, 24 + bob, {200, 214, 240}, 2);
    f.Line(24.0f, 18 + bob, 27.0f, 24 + bob, {200, 214, 240}, 2);
  }
  c.Draw(f, ox, oy, heading == kWest);
}

void Slime(Canvas& c, int ox, int oy, int heading, int frame) {
  Canvas f(kFrameW, kFrameH);
  // Odd frames squash wide and flat (rx about 12.7, ry about 7.8) and even frames stretch narrow
  // and tall (about 9.9 and 10). The bottom stays on row 38.
  const float squash = frame % 2 ? 1.15f : 0.9f;
  const float rx = 11 * squash, ry = 9 / squash;
  for (int y = 0; y < kFrameH; ++y)
    for (int x = 0; x < kFrameW; ++x) {
      const float dx = (x - 16) / rx, dy = (y - (38 - ry)) / ry;
      if (dx * dx + dy * dy > 1 || y > 38) continue;
      f.Set(x, y, Mix({30, 120, 40}, {150, 230, 120}, std::clamp(0.6f - dx * 0.3f - dy * 0.5f, 0.0f, 1.0f)));
    }
  f.FillEllipse(12, 36 - ry * 1.2f, 2, 1.5f, {230, 255, 230});
  if (heading != kNorth) {
    // South shows both eyes at x 12 and 20. Side views keep only the +4 eye, shifted to x 24
    // toward the front; west gets it mirrored.
    const int shift = heading == kSouth ? 0 : 4;
    for (int e : {-4, 4}) {
      if (heading != kSouth && e < 0) continue;
      f.FillEllipse(16.0f + e + shift, 36 - ry, 1.8f, 2.2f, {20, 40, 20});
    }
  }
  f.Outline({14, 60, 20});
  c.Draw(f, ox, oy, heading == kWest);
}

void Bat(Canvas& c, int ox, int oy, int heading, int frame) {
  Canvas f(kFrameW, kFrameH);
  // Wing-tip lift per frame; frame must be 0 to 3, the range AddBody passes.
  const float flap = std::array<float, 4>{-6, 0, 5, 0}[static_cast<std::size_t>(frame)];
  const float cy = 20 + (frame == 2 ? 1.0f : 0.0f);
  for (int side : {-1, 1}) {
    for (int i = 0; i <= 12; ++i) {
      const float t = i / 12.0f;
      // Each wing is sampled at 13 points. Every point adds a rib from the body and a vertical
      // membrane strip that shortens toward the tip, and the middle points bow up by up to 3
      // pixels.
      const float x = 16 + side * (3 + t * 12), y = cy + flap * t - std::sin(t * 3.14159f) * 3;
      f.Line(16, cy + 1, x, y + 4 * (1 - t), {70, 50, 80});
      f.Line(x, y, x, y + 5 * (1 - t) + 1, {96, 70, 110});
    }
  }
  f.FillEllipse(16, cy + 2, 4, 5, {90, 66, 100});
  f.FillEllipse(14, cy - 3, 1.5f, 2.5f, {90, 66, 100});
  f.FillEllipse(18, cy - 3, 1.5f, 2.5f, {90, 66, 100});
  if (heading != kNorth) {
    f.Set(heading == kSouth ? 14 : 17, static_cast<int>(cy), {255, 60, 60});
    f.Set(heading == kSouth ? 18 : 19, static_cast<int>(cy), {255, 60, 60});
  }
  f.Outline({30, 20, 36});
  c.Draw(f, ox, oy, heading == kWest);
}

void Spider(Canvas& c, int ox, int oy, int heading, int frame) {
  Canvas f(kFrameW, kFrameH);
  const int s = Swing(frame);
  for (int i = 0; i < 4; ++i)
    for (int side : {-1, 1}) {
      const float kx = 16 + side * 8.0f, ky = 28.0f + i * 2;
      // The sign of the foot's shift alternates between neighbouring legs and between sides, so
      // alternate legs step as the walk swings.
      const float fx = 16 + side * (12.0f + i % 2), fy = 24.0f + i * 4 + ((i + (side > 0)) % 2 ? s : -s) * 2;
      f.Line(16 + side * 3.0f, 29.0f + i, kx, ky - 4, {50, 40, 40}, 2);
      f.Line(kx, ky - 4, fx, fy + 6, {50, 40, 40}, 1.5f);
    }
  f.FillEllipse(16, 32, 7, 5, {70, 56, 52});
  f.FillEllipse(16, 26, 4, 3.5f, {90, 72, 66});
  f.FillEllipse(14, 32, 2, 1.5f, {150, 40, 40});
  if (heading != kNorth) {
    f.Set(15, 25, {255, 80, 80});
    f.Set(17, 25, {255, 80, 80});
  }
  f.Outline({24, 18, 18});
  c.Draw(f, ox, oy, heading == kWest);
}

// ----- Heads ---------------------------------------------------------------

struct HeadLook {
  Rgb skin, hair;
  bool female = false, pointed_ears = false, beard = false, bald = false, ghost = false;
};

// Hair comes from a hash of the head number, so each number keeps its look on every run. The
// hundreds digit picks the race and the last two digits decide gender: 70 and above is female. For
// example, 102 is race 1, male, with pointed ears and, being even, the second hair colour.
HeadLook LookOf(int number) {
  static const Rgb hairs[] = {{60, 40, 26}, {120, 80, 40}, {200, 160, 80}, {30, 28, 30}, {150, 60, 30}, {220, 220, 210}};
  HeadLook look;
  const std::uint32_t h = Hash3(number, 0, 501);
  look.hair = hairs[h % 6];
  const int race = number / 100;
  const int within = number % 100;
  look.female = within >= 70;
  static const Rgb human_skins[] = {{236, 190, 150}, {210, 160, 120}, {170, 120, 84}, {120, 84, 60}};
  switch (race) {
    case 0: look.skin = human_skins[(h >> 4) % 4]; break;
    case 1: look.skin = {244, 212, 180}; look.pointed_ears = true; look.hair = within % 2 ? Rgb{236, 220, 150} : Rgb{200, 160, 80}; break;
    case 2: look.skin = {150, 150, 176}; look.pointed_ears = true; look.hair = {230, 230, 240}; break;
    case 3: look.skin = {222, 170, 130}; look.beard = !look.female; look.hair = hairs[(h >> 3) % 5]; break;
    default: look.skin = {236, 196, 160}; look.bald = !look.female && within % 2 == 0; break;
  }
  // Number 500 resets every flag before setting the ghost's pale colours, so no race rule survives
  // for it.
  if (number == 500) {
    look = {};
    look.ghost = true;
    look.skin = {226, 236, 250};
    look.hair = {200, 214, 240};
    look.bald = true;
  }
  return look;
}

void DrawHead(Canvas& c, int ox, int oy, int heading, const HeadLook& look) {
  Canvas f(kHeadSize, kHeadSize);
  const bool side = heading == kEast || heading == kWest;
  f.FillEllipse(8, 8.5f, 5.5f, 6.5f, look.skin);
  // Shading is applied only to opaque pixels, so the key around the oval stays transparent.
  // Brightness falls from 1.06 at column 2 to 0.84 at column 13.
  for (int y = 2; y < 16; ++y)
    for (int x = 2; x < 14; ++x)
      if (!f.IsKey(x, y)) f.Set(x, y, Scale(f.Get(x, y), 1.1f - x * 0.02f));
  if (look.pointed_ears && heading != kNorth) {
    if (!side || heading == kEast) f.Line(2, 9, 0, 5, look.skin);
    if (!side) f.Line(13, 9, 15, 5, look.skin);
    if (side) f.Line(4, 9, 2, 5, look.skin);
  }
  const Rgb hair = look.hair;
  // The back view draws hair even for bald looks, including the ghost.
  if (!look.bald || heading == kNorth) {
    if (heading == kNorth) {
      f.FillEllipse(8, 7.5f, 6, 6.5f, hair);
      if (look.female) f.FillRect(2, 8, 12, 7, hair);
    } else if (side) {
      f.FillEllipse(7, 5, 5.5f, 3.5f, hair);
      f.FillRect(2, 5, 5, look.female ? 10 : 6, hair);
    } else {
      f.FillEllipse(8, 4.5f, 6, 3, hair);
      f.FillRect(2, 4, 2, look.female ? 11 : 5, hair);
      f.FillRect(12, 4, 2, look.female ? 11 : 5, hair);
    }
  }
  if (heading == kSouth) {
    const Rgb eye = look.ghost ? Rgb{40, 50, 90} : Rgb{40, 30, 30};
    f.FillRect(5, 8, 2, look.ghost ? 3 : 2, eye);
    f.FillRect(9, 8, 2, look.ghost ? 3 : 2, eye);
    f.FillRect(7, 12, 2, 1, look.ghost ? Rgb{120, 140, 180} : Rgb{170, 90, 80});
  } else if (side) {
    f.FillRect(10, 8, 2, 2, look.ghost ? Rgb{40, 50, 90} : Rgb{40, 30, 30});
    f.Set(14, 10, Scale(look.skin, 0.85f));
    f.Set(13, 12, {170, 90, 80});
  }
  if (look.beard && heading != kNorth) {
    if (side) f.FillEllipse(10, 13, 3.5f, 3, hair);
    else f.FillEllipse(8, 13, 5, 3.5f, hair);
  }
  // Outlined before mirroring, like the bodies, so a west head is the exact mirror of its east
  // head.
  f.Outline({40, 28, 24});
  c.Draw(f, ox, oy, heading == kWest);
}

// Helmets are drawn over the head at the same point; a taller one rises above it.
enum class HelmetKind { kIron, kHood, kWizard, kCrown };

// The picture is 8 rows taller than a head, and the head's top is row 8, leaving room above for
// the wizard's cone and the crown's points. Mirroring for west is left to the caller.
Canvas HelmetPicture(HelmetKind kind, int heading) {
  Canvas f(kHeadSize, 24);
  const int top = 8;  // the head's top row in this picture
  switch (kind) {
    case HelmetKind::kIron:
      f.FillEllipse(8, top + 6, 6.5f, 5.5f, {156, 160, 170});
      f.FillRect(1, top + 6, 14, 2, {110, 114, 124});
      if (heading == kSouth) f.FillRect(7, top + 7, 2, 5, {110, 114, 124});
      f.Set(5, top + 3, {230, 232, 240});
      break;
    case HelmetKind::kHood:
      f.FillEllipse(8, top + 7, 7, 7, {96, 70, 44});
      // The opening is drawn in {1, 1, 1}, which Set lifts to {8, 8, 8}; the clearing loop below
      // then turns exactly that grey into the key.
      if (heading == kSouth) f.FillEllipse(8, top + 10, 4.5f, 5, {1, 1, 1});
      else if (heading != kNorth) f.FillEllipse(11, top + 10, 3, 5, {1, 1, 1});
      break;
    case HelmetKind::kWizard:
      // The cone starts one pixel wide at row 0 and widens 0.45 per row down to row 12, where the
      // brim covers its base.
      for (int y = 0; y < top + 5; ++y) {
        const float half = 1 + y * 0.45f;
        for (int x = static_cast<int>(8 - half); x <= static_cast<int>(8 + half); ++x) f.Set(x, y, Scale({60, 70, 170}, 1.2f - (x - 8 + half) / (2 * half) * 0.4f));
      }
      f.FillRect(0, top + 4, 16, 2, {50, 56, 140});
      f.Set(8, 5, {250, 230, 90});
      f.Set(6, 9, {250, 230, 90});
      break;
    case HelmetKind::kCrown:
      f.FillRect(3, top + 1, 10, 3, {230, 190, 50});
      for (int x : {3, 6, 9, 12}) f.FillRect(x, top - 1, 1, 2, {230, 190, 50});
      f.Set(8, top + 2, {220, 40, 60});
      break;
  }
  // Faces show through the hood's opening.
  for (int y = 0; y < f.Height(); ++y)
    for (int x = 0; x < f.Width(); ++x)
      if (f.Get(x, y).r == 8 && f.Get(x, y).g == 8) f.Clear(x, y);
  f.Outline({30, 26, 24});
  return f;
}

// The four headings sit side by side on a 64x24 sheet, with west mirrored by Draw, and each
// becomes one still.
FourHeadings AddHelmet(Kit& kit, HelmetKind kind) {
  Canvas sheet(kHeadSize * 4, 24);
  for (int h = 0; h < 4; ++h) sheet.Draw(HelmetPicture(kind, h), h * kHeadSize, 0, h == kWest);
  const int bitmap = kit.AddBitmap(sheet);
  FourHeadings out{};
  for (int h = 0; h < 4; ++h) out[static_cast<std::size_t>(h)] = static_cast<std::int16_t>(kit.Still(bitmap, h * kHeadSize, 0, kHeadSize, 24));
  return out;
}

// ----- Weapons and shields, following the hands ------------------------------

enum class WeaponKind { kSword, kAxe, kStaff };
enum class ShieldKind { kRound, kKite };

void DrawWeapon(Canvas& f, WeaponKind kind, int heading, const Hands& hands) {
  // The grip sits one pixel right of the right hand. lean tilts the top of the weapon by heading:
  // 3 pixels in front and back views, 4 in side views.
  const float hx = hands.rx + 1.0f, hy = static_cast<float>(hands.ry);
  const float lean = heading == kSouth ? -3.0f : heading == kNorth ? 3.0f : heading == kEast ? 4.0f : -4.0f;
  switch (kind) {
    case WeaponKind::kSword:
      f.Line(hx, hy + 2, hx + lean, hy - 13, {214, 218, 228}, 2);
      f.Line(hx - 3, hy - 1, hx + 3, hy - 1, {200, 170, 60}, 1.5f);
      break;
    case WeaponKind::kAxe:
      f.Line(hx, hy + 3, hx + lean, hy - 12, {120, 80, 44}, 2);
      // The axe head sits 3 pixels beyond the haft's top, on the side it leans toward.
      f.FillEllipse(hx + lean + (lean >= 0 ? 3.0f : -3.0f), hy - 11, 3.5f, 4, {170, 174, 184});
      break;
    case WeaponKind::kStaff:
      f.Line(hx, hy + 8, hx + lean * 0.5f, hy - 18, {130, 88, 48}, 2);
      f.FillEllipse(hx + lean * 0.5f, hy - 19, 2.5f, 2.5f, {90, 190, 250});
      break;
  }
}

// The shield is centred 3 pixels above the left hand, 5 pixels wide in half facing south and 3 in
// side views.
void DrawShield(Canvas& f, ShieldKind kind, int heading, const Hands& hands) {
  if (heading == kNorth) return;  // carried on the far arm, hidden by the body
  const float x = static_cast<float>(hands.lx), y = hands.ly - 3.0f;
  const float rx = heading == kSouth ? 5.0f : 3.0f;
  if (kind == ShieldKind::kRound) {
    f.FillEllipse(x, y, rx, 6, {150, 104, 56});
    f.FillEllipse(x, y, rx * 0.35f, 2, {190, 190, 200});
  } else {
    for (int j = 0; j < 13; ++j) {
      // The kite keeps full width for 7 rows, then tapers to a point. For example, row 10 has
      // half-width rx * 4/7. Its top 2 rows are trim-coloured.
      const float half = rx * (j < 7 ? 1.0f : 1 - (j - 7) / 7.0f);
      for (int i = static_cast<int>(x - half); i <= static_cast<int>(x + half); ++i)
        f.Set(i, static_cast<int>(y) - 6 + j, j < 2 ? Rgb{200, 170, 60} : Rgb{150, 156, 170});
    }
    f.Line(x, y - 4, x, y + 5, {180, 40, 40});
  }
}

// Goes through AddBody so equipment has the same frame layout and walk speed as the bodies and
// animates in step with them. Only the Walk array is kept; the head offsets are dropped.
FourHeadings AddEquipment(Kit& kit, const std::function<void(Canvas&, int heading, const Hands&)>& paint) {
  BodyRecord anim = AddBody(
      kit,
      [&](Canvas& sheet, int ox, int oy, int heading, int frame) {
        Canvas f(kFrameW, kFrameH);
        // Painted as seen from the east for the west heading, then mirrored,
        // so the hands match the mirrored body.
        const int painted = heading == kWest ? kEast : heading;
        paint(f, painted, HandsOf(painted, frame));
        f.Outline({30, 26, 24});
        sheet.Draw(f, ox, oy, heading == kWest);
      },
      kWalkSpeedMs);
  return anim.Walk;
}

}  // namespace

CharacterArt DrawCharacters(Kit& kit) {
  CharacterArt art;
  const Outfit outfits[] = {
      {{70, 130, 60}, {110, 90, 60}, {80, 56, 36}},                                   // 1 villager tunic
      {{50, 70, 170}, {50, 60, 120}, {60, 50, 60}, {232, 184, 142}, true, {230, 200, 80}},  // 2 mage robe
      {{140, 96, 56}, {90, 70, 50}, {70, 48, 30}},                                    // 3 leather
      {{160, 166, 178}, {120, 124, 134}, {90, 92, 100}, {232, 184, 142}, false, {200, 60, 50}},  // 4 plate
      {{180, 50, 60}, {140, 40, 50}, {80, 50, 40}, {232, 184, 142}, true, {240, 220, 160}},      // 5 dress
      {{110, 60, 140}, {70, 50, 80}, {70, 50, 40}, {232, 184, 142}, true, {220, 190, 70}},       // 6 merchant
      {{60, 90, 170}, {130, 134, 146}, {80, 82, 90}, {232, 184, 142}, false, {230, 200, 80}},    // 7 guard
  };
  for (const auto& o : outfits) {
    // AddBody calls the painter before it returns, so capturing the outfit by reference is used
    // only while o is alive. A body's number is the list size after its push, counting from 1, so
    // these are bodies 1 to 7.
    kit.bodies.push_back(AddBody(kit, [&o](Canvas& c, int ox, int oy, int h, int f) { DrawPerson(c, ox, oy, h, f, o); }, kWalkSpeedMs));
    art.people_bodies.push_back(static_cast<int>(kit.bodies.size()));
  }
  // Creatures have no head; their walk runs faster.
  kit.bodies.push_back(AddBody(kit, Bat, 300.0f, 0));
  // The creatures become bodies 8, 9 and 10, right after the seven people.
  art.creature_bodies.push_back(static_cast<int>(kit.bodies.size()));
  kit.bodies.push_back(AddBody(kit, Slime, 520.0f, 0));
  art.creature_bodies.push_back(static_cast<int>(kit.bodies.size()));
  kit.bodies.push_back(AddBody(kit, Spider, 360.0f, 0));
  art.creature_bodies.push_back(static_cast<int>(kit.bodies.size()));
  // The keepers come after the creatures so that the bodies saved
  // characters wear keep their numbers.
  const Outfit keepers[] = {
      {{84, 62, 48}, {58, 48, 42}, {38, 30, 26}, {214, 164, 124}, false, {210, 120, 50}},   // smith: leather apron
      {{40, 120, 90}, {60, 70, 50}, {70, 50, 36}, {232, 184, 142}, true, {236, 204, 96}},   // merchant: green robe
      {{30, 34, 58}, {40, 40, 52}, {28, 28, 34}, {226, 190, 160}, true, {226, 196, 92}},    // banker: dark coat
      {{176, 134, 76}, {96, 84, 60}, {74, 52, 34}, {222, 172, 130}, false, {80, 130, 70}},  // carpenter: tan smock
      {{50, 130, 140}, {50, 70, 80}, {60, 50, 50}, {232, 184, 142}, true, {200, 206, 216}}, // exchange keeper
  };
  for (const auto& o : keepers) {
    kit.bodies.push_back(AddBody(kit, [&o](Canvas& c, int ox, int oy, int h, int f) { DrawPerson(c, ox, oy, h, f, o); }, kWalkSpeedMs));
    art.keeper_bodies.push_back(static_cast<int>(kit.bodies.size()));
  }
  // Pads with default records or cuts the list, so the next push lands the ghost at number
  // art.ghost_body.
  kit.bodies.resize(static_cast<std::size_t>(art.ghost_body - 1));
  kit.bodies.push_back(AddBody(kit, Ghost, 700.0f, -25));

  // Heads: every number the creation window offers, and the ghost's.
  std::vector<int> numbers;
  for (int n = 1; n <= 25; ++n) numbers.push_back(n);
  // Ten from the start of each list cover every list with room to spare.
  for (int first : {71, 102, 170, 201, 270, 301, 370, 401, 471})
    for (int n = first; n < first + 10; ++n) numbers.push_back(n);
  numbers.push_back(art.ghost_head);
  // Sorting puts the largest number last for the resize below, and unique drops the ghost's number
  // if it repeats one already listed.
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  // One 16-pixel row per head number, with the four headings across.
  Canvas heads(kHeadSize * 4, kHeadSize * static_cast<int>(numbers.size()));
  for (std::size_t i = 0; i < numbers.size(); ++i)
    for (int h = 0; h < 4; ++h) DrawHead(heads, h * kHeadSize, static_cast<int>(i) * kHeadSize, h, LookOf(numbers[i]));
  const int head_bitmap = kit.AddBitmap(heads);
  // Sized to the largest number so that index numbers[i] - 1 is in range; numbers not drawn keep
  // empty entries.
  kit.heads.resize(static_cast<std::size_t>(numbers.back()));
  // Each head takes four consecutive graphic indexes, 115 numbers plus the ghost's in all. The
  // check throws before any index past the block is written.
  if (kHeadGraphicsFirst + 4 * static_cast<int>(numbers.size()) > kHeadGraphicsLast + 1)
    throw std::logic_error("more heads than their block of graphic indexes holds");
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    FourHeadings entry{};
    for (int h = 0; h < 4; ++h) {
      const int index = kHeadGraphicsFirst + static_cast<int>(i) * 4 + h;
      kit.StillAt(index, head_bitmap, h * kHeadSize, static_cast<int>(i) * kHeadSize, kHeadSize, kHeadSize);
      entry[static_cast<std::size_t>(h)] = static_cast<std::int16_t>(index);
    }
    kit.heads[static_cast<std::size_t>(numbers[i] - 1)] = entry;
  }

  // Equipment: entry 2 of each table is the empty one.
  kit.helmets = {AddHelmet(kit, HelmetKind::kIron), FourHeadings{}, AddHelmet(kit, HelmetKind::kHood),
                 AddHelmet(kit, HelmetKind::kWizard), AddHelmet(kit, HelmetKind::kCrown)};
  auto weapon = [&](WeaponKind kind) {
    return AddEquipment(kit, [kind](Canvas& f, int h, const Hands& hands) { DrawWeapon(f, kind, h, hands); });
  };
  auto shield = [&](ShieldKind kind) {
    return AddEquipment(kit, [kind](Canvas& f, int h, const Hands& hands) { DrawShield(f, kind, h, hands); });
  };
  // As with helmets, each call adds its bitmap and stills in the order the entries are listed.
  kit.weapons = {weapon(WeaponKind::kSword), FourHeadings{}, weapon(WeaponKind::kAxe), weapon(WeaponKind::kStaff)};
  kit.shields = {shield(ShieldKind::kRound), FourHeadings{}, shield(ShieldKind::kKite)};
  return art;
}

}  // namespace qv::demo
