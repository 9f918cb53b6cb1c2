/*
 * Draws the skills window, the two ranking windows, the skill knobs and the ranking banners in
 * walnut and brass, through a Background of its own rather than WindowBackground. Background lays
 * the grain, two brass rims, the rule under the caption band, the insets and the corner rivets in
 * that order, so insets darken the grain and rivets sit over the rims. Knob and Banner size their
 * canvases from the skills layout, and Banner calls its Painter last so the emblem lies over cloth
 * and rim. DrawSkillsWindowArt returns every picture keyed by game path: backgrounds as 24-bit
 * BMP, knobs and banners as JPEG.
 */
#include "window_art_skills.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "canvas.h"
#include "engine/bmp_writer.h"
#include "jpeg_writer.h"
#include "ui/skills_layout.h"

namespace qv::demo {
namespace {

namespace L = ui::skills_layout;
using Box = L::Box;

// Dark walnut with a fine grain, lit a little from the top; brass rims.
constexpr Rgb kWoodDark{30, 20, 14};
constexpr Rgb kWoodLight{66, 44, 28};
constexpr Rgb kBrass{186, 150, 78};
constexpr Rgb kBrassDark{92, 70, 34};
constexpr Rgb kInset{14, 11, 9};

// Light falls with y from 1.0 at the top to about 0.65 at the bottom. The grain is a sine across y
// whose phase the noise bends. The mix toward the light wood is 0.25+0.6*grain*wave, for example
// 0.55 where grain is 1 and wave 0.5.
void Wood(Canvas& c, std::uint32_t seed) {
  for (int y = 0; y < c.Height(); ++y) {
    const float light = 1.0f - 0.35f * static_cast<float>(y) / static_cast<float>(c.Height());
    for (int x = 0; x < c.Width(); ++x) {
      // Long grain along x, with slow waves through it.
      const float wave = Fbm(static_cast<float>(x) / 160.0f, static_cast<float>(y) / 18.0f, 32, 3, seed);
      const float grain = 0.5f + 0.5f * std::sin(static_cast<float>(y) / 3.1f + wave * 9.0f);
      c.Set(x, y, Scale(Mix(kWoodDark, kWoodLight, 0.25f + 0.6f * grain * wave), light));
    }
  }
}

// Draws two one-pixel rings: the outer colour on the box's edge, the inner colour a pixel inside.
// A box {0, 0, 100, 50} gets its outer ring on x 0 and 99 and its inner ring on x 1 and 98.
void Rim(Canvas& c, const Box& b, Rgb outer, Rgb inner) {
  for (int i = 0; i < 2; ++i) {
    const Rgb col = i == 0 ? outer : inner;
    const int x0 = b.x + i, y0 = b.y + i, x1 = b.x + b.w - 1 - i, y1 = b.y + b.h - 1 - i;
    c.FillRect(x0, y0, x1 - x0 + 1, 1, col);
    c.FillRect(x0, y1, x1 - x0 + 1, 1, col);
    c.FillRect(x0, y0, 1, y1 - y0 + 1, col);
    c.FillRect(x1, y0, 1, y1 - y0 + 1, col);
  }
}

// Darkens the box 70% toward kInset, skipping pixels off the canvas, then frames it in dark brass
// with a dimmed brass inner ring.
void Inset(Canvas& c, const Box& b) {
  for (int y = b.y; y < b.y + b.h; ++y)
    for (int x = b.x; x < b.x + b.w; ++x)
      if (c.Inside(x, y)) c.Blend(x, y, kInset, 0.7f);
  Rim(c, b, kBrassDark, Scale(kBrass, 0.6f));
}

// A brass rivet at each corner of the window.
void Rivets(Canvas& c) {
  // Centres sit 9 pixels from the left and top and at Width()-10 and Height()-10, which is 9
  // pixels from the last pixel. The small disc one pixel up-left is the highlight.
  for (const auto& [x, y] : {std::pair{9, 9}, std::pair{c.Width() - 10, 9}, std::pair{9, c.Height() - 10},
                             std::pair{c.Width() - 10, c.Height() - 10}}) {
    c.FillEllipse(static_cast<float>(x), static_cast<float>(y), 4, 4, kBrassDark);
    c.FillEllipse(static_cast<float>(x) - 1, static_cast<float>(y) - 1, 2, 2, kBrass);
  }
}

Canvas Background(int w, int h, std::uint32_t seed, const std::vector<Box>& insets) {
  Canvas c(w, h);
  Wood(c, seed);
  Rim(c, Box{0, 0, w, h}, kBrassDark, kBrass);
  Rim(c, Box{4, 4, w - 8, h - 8}, kBrassDark, Scale(kBrass, 0.7f));
  // The two-line rule at y 30 and 31 marks off the caption band, 14 pixels in from each side.
  c.FillRect(14, 30, w - 28, 1, kBrassDark);
  c.FillRect(14, 31, w - 28, 1, Scale(kBrass, 0.5f));
  for (const Box& b : insets) Inset(c, b);
  Rivets(c);
  return c;
}

// A round brass knob for the skill buttons; `look` 0 normal, 1 lit, 2 pressed.
Canvas Knob(int look, bool plus) {
  // The canvas is square and sized from the plus button's width; the minus knob uses the same
  // size.
  const int size = L::kSkills.plus.w;
  Canvas c(size, size);
  const Rgb face = look == 1 ? Rgb{222, 184, 96} : look == 2 ? Rgb{120, 92, 44} : kBrass;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) c.Set(x, y, kWoodDark);
  const float r = size / 2.0f - 1;
  c.FillEllipse(size / 2.0f, size / 2.0f, r, r, kBrassDark);
  // For looks 0 and 1 the face shifts half a pixel up-left over the dark disc, leaving a darker
  // crescent at bottom-right; the pressed look centres it. With size 20, r is 9, the face radius 7
  // and the well's 4.
  c.FillEllipse(size / 2.0f - (look == 2 ? 0 : 0.5f), size / 2.0f - (look == 2 ? 0 : 0.5f), r - 2, r - 2, face);
  // A darker well the client draws its "+" or "-" over.
  const Rgb mark = plus ? Rgb{60, 110, 50} : Rgb{120, 46, 40};
  c.FillEllipse(size / 2.0f, size / 2.0f, r - 5, r - 5, Mix(face, mark, 0.6f));
  return c;
}

using Painter = std::function<void(Canvas&)>;

// A ranking's banner: a coloured cloth with its emblem at the left.
Canvas Banner(Rgb cloth, const Painter& emblem, std::uint32_t seed) {
  const Box b = L::kRankingTable.banner;
  Canvas c(b.w, b.h);
  for (int y = 0; y < b.h; ++y)
    for (int x = 0; x < b.w; ++x) {
      // Folds brighten and dim across x between 0.8 and 1.0, repeating about every 57 pixels
      // (2π×9).
      const float fold = 0.8f + 0.2f * std::sin(static_cast<float>(x) / 9.0f);
      const float n = Fbm(static_cast<float>(x) / 20.0f, static_cast<float>(y) / 20.0f, 16, 2, seed);
      c.Set(x, y, Scale(cloth, fold * (0.8f + 0.3f * n)));
    }
  Rim(c, Box{0, 0, b.w, b.h}, kBrassDark, kBrass);
  emblem(c);
  return c;
}

// Emblems draw at fixed coordinates around (30, 30), so they sit at the banner's left whatever its
// width.
void Sword(Canvas& c) {
  c.Line(14, 48, 44, 14, {220, 220, 230}, 4);
  c.Line(18, 34, 30, 46, kBrass, 3);
  c.Line(10, 52, 16, 46, kBrassDark, 4);
}
void Cup(Canvas& c) {
  c.FillEllipse(30, 24, 14, 12, kBrass);
  c.FillRect(27, 34, 6, 10, kBrassDark);
  c.FillRect(20, 44, 20, 5, kBrass);
}
void Star(Canvas& c) {
  for (int i = 0; i < 5; ++i) {
    // Stepping 144 degrees five times from straight up visits all five directions 72 degrees
    // apart.
    const float a = -1.5708f + static_cast<float>(i) * 2.513f;
    c.Line(30, 30, 30 + 18 * std::cos(a), 30 + 18 * std::sin(a), {250, 230, 120}, 5);
  }
}
void Coin(Canvas& c) {
  c.FillEllipse(30, 30, 18, 18, kBrassDark);
  c.FillEllipse(30, 30, 15, 15, {230, 196, 80});
  c.FillRect(28, 20, 4, 20, kBrassDark);
}
void Blades(Canvas& c) {
  c.Line(12, 48, 46, 12, {210, 210, 220}, 3);
  c.Line(12, 12, 46, 48, {210, 210, 220}, 3);
}
void Shield(Canvas& c) {
  c.FillEllipse(30, 24, 16, 14, {60, 80, 150});
  c.Line(30, 14, 30, 50, {60, 80, 150}, 10);
  c.Line(30, 12, 30, 44, kBrass, 2);
}

}  // namespace

std::map<std::string, std::vector<std::uint8_t>> DrawSkillsWindowArt() {
  std::map<std::string, std::vector<std::uint8_t>> files;
  const L::SkillsLayout& s = L::kSkills;
  std::vector<Box> skill_insets = {s.attributes_panel, s.reputation_panel, s.kills_panel, s.skills_panel,
                                   Box{s.points.x - 4, s.points.y - 2, s.points.w + 8, s.points.h + 4}};
  // A slot under each skill's value.
  for (int skill = 0; skill < 22; ++skill) {
    // Skills fill columns of skill_rows each. With skill_rows 11, skill 13 is column 1, row 2: one
    // column step right and two row steps down. Its slot pads the value box by 1 pixel at each
    // side and 2 above and below.
    const Box v = s.value.Right((skill / s.skill_rows) * s.skill_column_step).Down((skill % s.skill_rows) * s.skill_row_step);
    skill_insets.push_back(Box{v.x - 1, v.y - 2, v.w + 2, v.h + 4});
  }
  files["\\RECURSOS\\frmSkills3.bmp"] = EncodeBmp24(Background(s.window.w, s.window.h, 91, skill_insets).Image());
  const L::RankingMenuLayout& m = L::kRankingMenu;
  // One inset for the menu's three rows, starting at y 40 below the caption rule.
  files["\\RECURSOS\\FrmRanking.bmp"] =
      EncodeBmp24(Background(m.window.w, m.window.h, 92, {Box{16, 40, m.window.w - 32, 3 * m.row_step + 4}}).Image());
  const L::RankingTableLayout& t = L::kRankingTable;
  files["\\RECURSOS\\FrmRanking2.bmp"] =
      EncodeBmp24(Background(t.window.w, t.window.h, 93, {t.places_panel}).Image());

  // The index matches Knob's look, so the normal knob is BotonMasSkills.jpg and the lit one
  // BotonMasRolloverSkills.jpg.
  const char* looks[] = {"", "Rollover", "Click"};
  for (int look = 0; look < 3; ++look) {
    files["\\RECURSOS\\BotonMas" + std::string(looks[look]) + "Skills.jpg"] = EncodeJpeg(Knob(look, true).Image());
    files["\\RECURSOS\\BotonMenos" + std::string(looks[look]) + "Skills.jpg"] = EncodeJpeg(Knob(look, false).Image());
  }
  const struct {
    const char* file;
    Rgb cloth;
    Painter emblem;
  } banners[] = {
      {"RankingFrags", {120, 28, 24}, Sword},       {"RankingTorneos", {40, 70, 120}, Cup},
      {"CiudadanosMatados", {40, 100, 60}, Star},   {"RankingOro", {110, 86, 30}, Coin},
      {"RankingRetos", {70, 40, 100}, Blades},      {"CriminalesMatados", {60, 60, 66}, Shield},
  };
  // Seeds run from 100 to 105, one per banner, so each cloth's noise differs.
  std::uint32_t seed = 100;
  for (const auto& b : banners)
    files["\\Recursos\\" + std::string(b.file) + ".jpg"] = EncodeJpeg(Banner(b.cloth, b.emblem, seed++).Image());
  return files;
}

}  // namespace qv::demo
