/*
 * Draws the class emblems and head portraits as JPEG bytes keyed by resource path, and a
 * pointing-hand cursor as ICO bytes. Both kinds of picture start from a noisy vertical gradient
 * and finish with a three-line gold border. An emblem places a class-coloured shield and that
 * class's sign in between. A portrait places a face whose shape comes from race and gender and
 * whose colours are seeded by the head number. DrawClassAndHeadPictures walks the class numbers
 * and each race and gender's head list, drawing each head number once.
 */
#include "portrait_art.h"

#include <array>
#include <cmath>
#include <set>
#include <string_view>

#include "canvas.h"
#include "ico_writer.h"
#include "jpeg_writer.h"
#include "ui/game_lists.h"

namespace qv::demo {
namespace {

// Shield and ClassSign use fixed coordinates that assume the 80 x 100 emblem size.
constexpr int kEmblemWidth = 80, kEmblemHeight = 100;
constexpr int kPortraitWidth = 96, kPortraitHeight = 120;
constexpr Rgb kGold{196, 160, 86};
constexpr Rgb kGoldDark{104, 80, 38};
constexpr Rgb kSteel{190, 196, 210};
constexpr Rgb kWood{120, 78, 40};

void Background(Canvas& c, Rgb top, Rgb bottom, std::uint32_t seed) {
  for (int y = 0; y < c.Height(); ++y) {
    // t is 0 on the top row and just under 1 on the last. The noise scales each pixel's brightness
    // by 0.8 + 0.4 n.
    const float t = static_cast<float>(y) / static_cast<float>(c.Height());
    for (int x = 0; x < c.Width(); ++x) {
      const float n = Fbm(static_cast<float>(x) / 24.0f, static_cast<float>(y) / 24.0f, 32, 3, seed);
      c.Set(x, y, Scale(Mix(top, bottom, t), 0.8f + 0.4f * n));
    }
  }
}

void Border(Canvas& c) {
  const int w = c.Width(), h = c.Height();
  // Three 1 px rings working inward from the edge, a gold one between two dark ones. Each ring is
  // four FillRects: top, bottom, left and right.
  for (int i = 0; i < 3; ++i) {
    const Rgb col = i == 1 ? kGold : kGoldDark;
    c.FillRect(i, i, w - 2 * i, 1, col);
    c.FillRect(i, h - 1 - i, w - 2 * i, 1, col);
    c.FillRect(i, i, 1, h - 2 * i, col);
    c.FillRect(w - 1 - i, i, 1, h - 2 * i, col);
  }
}

// A heater shield: flat top, sides curving to a point at the bottom.
void Shield(Canvas& c, Rgb field) {
  // The sides are straight for the top 45% of the height; then the half-width follows a square
  // root down to 0 at y = 88. For example, t = 0.725 gives 28 * sqrt(0.5), about 19.8 px. The max
  // keeps the root's argument from going negative.
  const float cx = kEmblemWidth / 2.0f, top = 14, bottom = 88, half = 28;
  for (int y = static_cast<int>(top); y <= static_cast<int>(bottom); ++y) {
    const float t = (static_cast<float>(y) - top) / (bottom - top);
    const float w = t < 0.45f ? half : half * std::sqrt(std::max(0.0f, 1.0f - (t - 0.45f) / 0.55f));
    for (int x = static_cast<int>(cx - w); x <= static_cast<int>(cx + w); ++x) {
      // A 2.5 px gold rim runs down both sides and along the top; the field darkens from 1.1 to
      // 0.7 toward the point.
      const bool rim = std::abs(static_cast<float>(x) - cx) > w - 2.5f || y < top + 2.5f;
      c.Set(x, y, rim ? kGold : Scale(field, 1.1f - 0.4f * t));
    }
  }
}

void Star(Canvas& c, float cx, float cy, float r, Rgb col) {
  for (int i = 0; i < 5; ++i) {
    // Each point joins the one two places on: a pentagram.
    const float a = -1.5708f + static_cast<float>(i) * 1.2566f;
    const float b = -1.5708f + static_cast<float>(i + 2) * 1.2566f;
    c.Line(cx + r * std::cos(a), cy + r * std::sin(a), cx + r * std::cos(b), cy + r * std::sin(b), col, 2.5f);
  }
}

void Blade(Canvas& c, float x, float tip_y, float hilt_y, Rgb guard) {
  // The blade runs from tip to hilt, with an 18 px crossguard at the hilt and a 9 px wooden grip
  // below it.
  c.Line(x, tip_y, x, hilt_y, kSteel, 4.0f);
  c.Line(x - 9, hilt_y, x + 9, hilt_y, guard, 3.0f);
  c.Line(x, hilt_y, x, hilt_y + 9, kWood, 3.0f);
}

// One simple sign for each class, in the order of the class list.
void ClassSign(Canvas& c, int number) {
  // Numbers 1 to 10 select their own signs; every other number, 11 included, gets the anchor. All
  // signs are centred near (40, 46) on the shield.
  const float cx = kEmblemWidth / 2.0f, cy = 46;
  switch (number) {
    case 1: Star(c, cx, cy, 16, {250, 230, 120}); break;  // mage
    case 2:                                                // cleric
      c.FillRect(36, 28, 8, 36, {245, 240, 225});
      c.FillRect(26, 38, 28, 8, {245, 240, 225});
      break;
    case 3: Blade(c, cx, 24, 60, kGold); break;  // warrior
    case 4:                                      // assassin: two daggers
      c.Line(28, 30, 52, 62, kSteel, 3.0f);
      c.Line(52, 30, 28, 62, kSteel, 3.0f);
      break;
    case 5:  // thief: a purse
      c.FillEllipse(cx, cy + 6, 14, 12, {150, 110, 60});
      c.Line(cx - 6, cy - 8, cx + 6, cy - 8, kGold, 3.0f);
      break;
    case 6:  // bard: a lute
      c.FillEllipse(cx - 4, cy + 8, 11, 13, kWood);
      c.FillEllipse(cx - 4, cy + 8, 3, 3, {40, 24, 12});
      c.Line(cx + 2, cy - 2, cx + 14, cy - 22, kWood, 3.0f);
      break;
    case 7:  // druid: a leaf
      c.FillEllipse(cx, cy, 10, 18, {90, 170, 70});
      c.Line(cx, cy - 16, cx, cy + 22, {40, 90, 30}, 2.0f);
      break;
    case 8:  // paladin: a sword over a cross
      c.FillRect(26, 40, 28, 6, {245, 240, 225});
      Blade(c, cx, 24, 62, {245, 240, 225});
      break;
    case 9:  // hunter: bow and arrow
      for (int i = 0; i <= 20; ++i) {
        // 21 dots on an arc from -1.2 to 1.2 rad around a point 6 px left of centre. The string
        // joins the ends of the arc, and the arrow crosses both.
        const float a = -1.2f + 2.4f * static_cast<float>(i) / 20.0f;
        c.FillEllipse(cx - 6 + 16 * std::cos(a), cy + 18 * std::sin(a), 1.5f, 1.5f, kWood);
      }
      c.Line(cx - 6 + 16 * std::cos(-1.2f), cy + 18 * std::sin(-1.2f), cx - 6 + 16 * std::cos(1.2f), cy + 18 * std::sin(1.2f),
             {230, 230, 230}, 1.0f);
      c.Line(cx - 14, cy, cx + 16, cy, kSteel, 2.0f);
      break;
    case 10:  // worker: a hammer
      c.Line(cx - 8, cy + 20, cx + 6, cy - 6, kWood, 3.5f);
      // The hammer head is a 7 px thick line laid across the end of the handle.
      c.Line(cx - 2, cy - 16, cx + 16, cy + 2, kSteel, 7.0f);
      break;
    default:  // pirate: an anchor
      c.Line(cx, cy - 18, cx, cy + 18, kSteel, 3.0f);
      c.FillEllipse(cx, cy - 20, 4, 4, kSteel);
      c.Line(cx - 10, cy - 10, cx + 10, cy - 10, kSteel, 3.0f);
      for (int i = 0; i <= 16; ++i) {
        // Dots from 0.3 to 2.8 rad form the curved arms below the shank.
        const float a = 0.3f + 2.5f * static_cast<float>(i) / 16.0f;
        c.FillEllipse(cx + 14 * std::cos(a), cy + 4 + 14 * std::sin(a), 1.6f, 1.6f, kSteel);
      }
      break;
  }
}

RgbImage ClassEmblem(int number) {
  Canvas c(kEmblemWidth, kEmblemHeight);
  // The seed changes with the class, so every background differs. Drawing order is background,
  // shield, sign, then the border on top.
  Background(c, {40, 40, 58}, {18, 18, 26}, 700u + static_cast<std::uint32_t>(number));
  constexpr std::array<Rgb, kClassCount> kFields = {{{60, 70, 160}, {200, 200, 210}, {150, 40, 40}, {50, 50, 60},
                                                     {70, 90, 60}, {140, 70, 140}, {50, 110, 50}, {210, 180, 90},
                                                     {80, 120, 60}, {120, 100, 80}, {40, 80, 130}}};
  // number is 1-based, so kFields[number - 1] is the shield colour for that class.
  Shield(c, kFields[static_cast<std::size_t>(number - 1)]);
  ClassSign(c, number);
  Border(c);
  return c.Image();
}

// A face for a head number: skin and ears by race, hair by number, long hair
// for women, a beard for dwarf men.
RgbImage HeadPortrait(int head, int race, int gender) {
  Canvas c(kPortraitWidth, kPortraitHeight);
  Background(c, {56, 60, 80}, {22, 22, 30}, 900u + static_cast<std::uint32_t>(head));
  constexpr std::array<Rgb, kRaceCount> kSkins = {
      {{224, 176, 140}, {240, 214, 190}, {120, 110, 150}, {214, 160, 130}, {200, 150, 110}}};
  constexpr std::array<Rgb, 6> kHair = {
      {{60, 40, 24}, {200, 170, 90}, {120, 50, 30}, {30, 30, 36}, {210, 210, 220}, {150, 100, 50}}};
  // Seeding from the head number gives the same face for that head on every run. Skin, hair, tunic
  // and eye colours draw from rng in that order, so reordering those draws changes every face.
  Rng rng(static_cast<std::uint64_t>(head) * 7919u);
  const Rgb skin = Add(kSkins[static_cast<std::size_t>(race - 1)], rng.Range(-12, 12));
  const Rgb hair = kHair[static_cast<std::size_t>(rng.Range(0, static_cast<int>(kHair.size()) - 1))];
  const bool woman = gender == 2, elf = race == 2 || race == 3;
  // Races 4 and up get a wider, shorter face.
  const float cx = kPortraitWidth / 2.0f, cy = 62, fw = race >= 4 ? 25 : 22, fh = race >= 4 ? 28 : 31;

  const Rgb tunic{rng.Range(40, 140), rng.Range(40, 110), rng.Range(40, 140)};
  // The shoulders are centred below the 120 px canvas, so only their top shows.
  c.FillEllipse(cx, 124, 40, 28, tunic);  // shoulders
  // Women's long hair is drawn before the face, so the face covers all of it except the sides and
  // bottom.
  if (woman) c.FillEllipse(cx, cy + 8, fw + 8, fh + 10, hair);
  // Races 2 and 3 get pointed ears drawn as slanted lines; the others get round ears at the sides
  // of the face.
  if (elf) {
    c.Line(cx - fw + 2, cy, cx - fw - 10, cy - 16, skin, 5.0f);
    c.Line(cx + fw - 2, cy, cx + fw + 10, cy - 16, skin, 5.0f);
  } else {
    c.FillEllipse(cx - fw, cy + 2, 5, 8, skin);
    c.FillEllipse(cx + fw, cy + 2, 5, 8, skin);
  }
  c.FillEllipse(cx, cy, fw, fh, skin);
  c.FillEllipse(cx, cy - fh + 8, fw + 2, 12, hair);  // hair over the brow
  const Rgb eye = Add({40, 60, 90}, rng.Range(0, 60));
  c.FillEllipse(cx - 9, cy - 2, 4, 3, {240, 240, 240});
  c.FillEllipse(cx + 9, cy - 2, 4, 3, {240, 240, 240});
  c.FillEllipse(cx - 9, cy - 2, 2, 2.5f, eye);
  c.FillEllipse(cx + 9, cy - 2, 2, 2.5f, eye);
  c.Line(cx, cy, cx - 2, cy + 9, Scale(skin, 0.75f), 2.0f);
  c.Line(cx - 7, cy + 16, cx + 7, cy + 16, woman ? Rgb{180, 70, 80} : Scale(skin, 0.6f), 2.0f);
  // Race 5 men get a beard, drawn after the mouth so that it covers the mouth and chin.
  if (race == 5 && !woman) c.FillEllipse(cx, cy + 22, fw - 2, 16, hair);
  Border(c);
  return c.Image();
}

}  // namespace

std::map<std::string, std::vector<std::uint8_t>> DrawClassAndHeadPictures() {
  std::map<std::string, std::vector<std::uint8_t>> out;
  // Class pictures are named from ClassPictureNames, in class order.
  for (int number = 1; number <= kClassCount; ++number)
    out["\\Recursos\\Clases\\" + std::string(ClassPictureNames[static_cast<std::size_t>(number - 1)])] =
        EncodeJpeg(ClassEmblem(number));
  // A head number that appears in several race and gender lists is drawn only once, using the
  // first race and gender in loop order.
  std::set<int> drawn;
  for (int race = 1; race <= kRaceCount; ++race)
    for (int gender = 1; gender <= kGenderCount; ++gender)
      for (const int head : HeadList(race, gender))
        if (drawn.insert(head).second)
          out["\\RECURSOS\\HEAD\\" + std::to_string(head) + ".jpg"] = EncodeJpeg(HeadPortrait(head, race, gender));
  return out;
}

std::vector<std::uint8_t> DrawHandIcon() {
  // A pointing hand: '#' outline, 'o' fill, anything else clear. The tip of
  // the finger is the first opaque pixel from the top, where the pointer
  // points.
  static constexpr std::array<std::string_view, 22> kHand = {
      "     ##           ",
      "    #oo#          ",
      "    #oo#          ",
      "    #oo#          ",
      "    #oo#          ",
      "    #oo###        ",
      "    #oo#oo###     ",
      "    #oo#oo#oo##   ",
      " ## #oo#oo#oo#o#  ",
      "#oo##oooooooo#oo# ",
      "#ooo#ooooooooooo# ",
      " #oooooooooooooo# ",
      "  #ooooooooooooo# ",
      "  #ooooooooooooo# ",
      "   #ooooooooooo#  ",
      "   #ooooooooooo#  ",
      "    #ooooooooo#   ",
      "    #ooooooooo#   ",
      "     #########    ",
      "     #ooooooo#    ",
      "     #ooooooo#    ",
      "     #########    ",
  };
  // The pattern rows go into the top-left of a 32 x 32 image. Only '#' (black) and 'o' (white)
  // pixels are written, with alpha 255; every other pixel keeps the image's starting value. (y *
  // 32 + x) * 4 indexes the RGBA bytes, so rows must stay within 32 characters.
  RgbaImage icon(32, 32);
  for (std::size_t y = 0; y < kHand.size(); ++y)
    for (std::size_t x = 0; x < kHand[y].size(); ++x) {
      const char pixel = kHand[y][x];
      if (pixel != '#' && pixel != 'o') continue;
      const std::uint8_t v = pixel == '#' ? 0 : 255;
      std::uint8_t* p = &icon.Rgba[(y * 32 + x) * 4];
      p[0] = p[1] = p[2] = v;
      p[3] = 255;
    }
  return EncodeIco(icon);
}

}  // namespace qv::demo
