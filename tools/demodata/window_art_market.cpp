// The backgrounds of the market, travel, profile and notice windows, drawn
// from the layout their controls are placed by; the world map (a parchment
// with the village, the forest and the beach joined by the road); and the
// achievements' medallions with the cover laid over those not yet earned.
#include <algorithm>
#include <cmath>

#include "canvas.h"
#include "engine/bmp_writer.h"
#include "ui/market_layout.h"
#include "window_art.h"
#include "world/market.h"

namespace qv::demo {
namespace {

namespace L = ui::market_layout;
using Box = L::Box;

std::vector<WindowLayout> MarketLayouts() {
  const L::MarketLayout& m = L::kMarket;
  const L::PublicationLayout& p = L::kPublication;
  const L::SheetLayout& s = L::kSheet;
  const L::OffersLayout& o = L::kOffers;
  const L::TravelLayout& t = L::kTravel;
  const L::ProfileLayout& f = L::kProfile;
  const L::NoticeLayout& n = L::kNotice;
  return {
      {"FrmPjsMkv", m.window.w, m.window.h, 91,
       {Around(m.published), Around(m.price), Around(m.own), Around(m.to_publish), Around(m.gold), Around(m.coins),
        Around(m.title)},
       {m.info, m.offers, m.publish, m.close}, {}},
      {"FrmInfoMkv", p.window.w, p.window.h, 92,
       {Around(p.title), Around(p.characters), Around(p.own), Around(p.offered)}, {p.confirm, p.leave}, {}},
      {"FrmInfoMkvPjs", s.window.w, s.window.h, 93,
       {s.values_panel, s.attributes_panel, Around(s.skills), Around(s.spells), Around(s.name)}, {s.back},
       {s.inventory, s.bank}},
      {"FrmOfferMkv", o.window.w, o.window.h, 94, {Around(o.sent), Around(o.received)}, {o.accept, o.back}, {}},
      {"FrmViajes", t.window.w, t.window.h, 95, {Around(t.destinations), Around(t.price)}, {t.travel, t.cancel}, {}},
      {"frmPerfil", f.window.w, f.window.h, 96, {Around(f.name), Around(f.clan)}, {f.close}, {f.achievements}},
      {"frmMensaje", n.window.w, n.window.h, 97, {Around(n.text)}, {n.close}, {}},
  };
}

// Aged paper: warm, with darker blotches and a burnt rim.
Rgb Paper(int x, int y, int w, int h) {
  const float n = Fbm(x / 40.0f, y / 40.0f, 64, 4, 501);
  const float edge = std::min({x, y, w - 1 - x, h - 1 - y}) / 24.0f;
  const Rgb base = Mix(Rgb{214, 190, 140}, Rgb{176, 146, 96}, n);
  return Scale(base, 0.55f + 0.45f * std::min(1.0f, edge));
}

std::vector<std::uint8_t> WorldMap() {
  const Box w = L::kWorldMap.window;
  Canvas c(w.w, w.h);
  for (int y = 0; y < w.h; ++y)
    for (int x = 0; x < w.w; ++x) c.Set(x, y, Paper(x, y, w.w, w.h));
  const Rgb ink{70, 48, 26};
  // The sea along the east, with wavy hatching.
  for (int y = 20; y < w.h - 40; ++y) {
    const int shore = 500 + static_cast<int>(std::sin(y / 22.0f) * 14 + ValueNoise(0, y / 9.0f, 64, 502) * 10);
    for (int x = shore; x < w.w - 16; ++x) c.Blend(x, y, Rgb{70, 110, 150}, 0.55f);
    c.Set(shore, y, ink);
  }
  for (int y = 40; y < w.h - 60; y += 18)
    for (int x = 530; x < w.w - 30; x += 26) c.Line(x, y, x + 8, y - 3, Scale(ink, 1.4f));
  // The forest: clusters of little trees.
  Rng rng(503);
  for (int i = 0; i < 90; ++i) {
    const float tx = 250 + rng.Range(0, 200), ty = 120 + rng.Range(0, 280);
    c.FillEllipse(tx, ty, 7, 6, Rgb{60, 104, 52});
    c.Line(tx, ty + 5, tx, ty + 10, ink, 2);
  }
  // The lake of the forest and the village's pond.
  c.FillEllipse(340, 170, 38, 22, Rgb{74, 120, 158});
  c.FillEllipse(110, 370, 20, 13, Rgb{74, 120, 158});
  // The village: houses round the square.
  for (auto [hx, hy] : {std::pair{90, 230}, {140, 220}, {120, 280}, {170, 270}, {70, 290}}) {
    c.FillRect(hx, hy, 20, 14, Rgb{150, 86, 52});
    c.Line(hx - 2, hy, hx + 10, hy - 9, ink, 2);
    c.Line(hx + 10, hy - 9, hx + 22, hy, ink, 2);
  }
  // The road east through the forest to the beach, dashed.
  for (int x = 60; x < 500; x += 14) {
    const float y0 = 260 + std::sin(x / 60.0f) * 12, y1 = 260 + std::sin((x + 8) / 60.0f) * 12;
    c.Line(x, y0, x + 8, y1, ink, 2.5f);
  }
  // A compass rose in the corner.
  const float cx = 80, cy = 90;
  c.FillEllipse(cx, cy, 26, 26, Rgb{196, 170, 120});
  c.Line(cx, cy - 34, cx, cy + 34, ink, 2);
  c.Line(cx - 34, cy, cx + 34, cy, ink, 2);
  c.Line(cx - 16, cy - 16, cx + 16, cy + 16, ink, 1);
  c.Line(cx - 16, cy + 16, cx + 16, cy - 16, ink, 1);
  c.FillEllipse(cx, cy - 30, 4, 6, Rgb{150, 40, 30});
  // A frame.
  for (int i = 0; i < 3; ++i) {
    const Rgb col = i == 1 ? Rgb{196, 160, 86} : Rgb{104, 80, 38};
    c.FillRect(i, i, w.w - 2 * i, 1, col);
    c.FillRect(i, w.h - 1 - i, w.w - 2 * i, 1, col);
    c.FillRect(i, i, 1, w.h - 2 * i, col);
    c.FillRect(w.w - 1 - i, i, 1, w.h - 2 * i, col);
  }
  return EncodeBmp24(c.Image());
}

// A medallion per achievement: its hue by group (register, level, founder,
// users, frags, duels, events), a ring and a mark that grows with the rank.
std::vector<std::uint8_t> Medallion(int n, int size) {
  Canvas c(size, size);
  const Rgb hues[] = {{96, 160, 220}, {230, 190, 60}, {180, 90, 200}, {220, 180, 70}, {200, 200, 210},
                      {200, 60, 50},  {70, 170, 90}};
  const int group = n == 0 ? 0 : n == 1 ? 1 : n == 2 ? 2 : n <= 4 ? 3 : n <= 10 ? 4 : n <= 16 ? 5 : 6;
  const Rgb hue = hues[group];
  const float r = size / 2.0f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float d = std::hypot(x + 0.5f - r, y + 0.5f - r) / r;
      const float n2 = Fbm(x / 8.0f, y / 8.0f, 64, 2, 600 + static_cast<std::uint32_t>(n));
      if (d > 1) c.Set(x, y, Rgb{20, 22, 30});
      else if (d > 0.84f) c.Set(x, y, Scale(Rgb{196, 160, 86}, 1.1f - d * 0.3f));
      else c.Set(x, y, Scale(hue, 0.55f + 0.35f * (1 - d) + 0.15f * n2));
    }
  // Rank marks: one to six small stars around the centre.
  const int marks = 1 + (n % 6);
  for (int i = 0; i < marks; ++i) {
    const float a = 6.2832f * i / marks - 1.5708f;
    c.FillEllipse(r + std::cos(a) * r * 0.45f, r + std::sin(a) * r * 0.45f, 3.5f, 3.5f, Rgb{250, 240, 200});
  }
  c.FillEllipse(r, r, r * 0.18f, r * 0.18f, Scale(hue, 1.4f));
  return EncodeBmp24(c.Image());
}

// The cover over an achievement not yet earned: a dark shield with a lock.
std::vector<std::uint8_t> Cover(int size) {
  Canvas c(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      c.Set(x, y, Scale(Rgb{52, 54, 64}, 0.7f + 0.3f * Fbm(x / 10.0f, y / 10.0f, 64, 3, 650)));
  const float m = size / 2.0f;
  c.FillRect(static_cast<int>(m - 12), static_cast<int>(m - 2), 24, 18, Rgb{120, 110, 90});
  for (float a = 3.1416f; a <= 6.2832f; a += 0.05f)
    c.FillEllipse(m + std::cos(a) * 8, m - 2 + std::sin(a) * 10, 1.6f, 1.6f, Rgb{150, 140, 118});
  c.FillEllipse(m, m + 6, 2.5f, 3.5f, Rgb{30, 30, 36});
  for (int i = 0; i < size; ++i) {
    c.Set(i, 0, Rgb{104, 80, 38});
    c.Set(i, size - 1, Rgb{104, 80, 38});
    c.Set(0, i, Rgb{104, 80, 38});
    c.Set(size - 1, i, Rgb{104, 80, 38});
  }
  return EncodeBmp24(c.Image());
}

}  // namespace

std::map<std::string, std::vector<std::uint8_t>> DrawMarketWindowArt() {
  std::map<std::string, std::vector<std::uint8_t>> files;
  for (const WindowLayout& w : MarketLayouts())
    files["\\RECURSOS\\" + std::string(w.name) + ".bmp"] = EncodeWindowBackground(w);
  files["\\RECURSOS\\frmMapa.bmp"] = WorldMap();
  const L::ProfileLayout& p = L::kProfile;
  const int picture = p.achievements.cell_w - 2 * p.picture_inset;
  for (int n = 0; n < kAchievementCount; ++n)
    files["\\RECURSOS\\Logros\\" + std::to_string(n) + ".bmp"] = Medallion(n, picture);
  files["\\RECURSOS\\Logros\\Bloqueado.bmp"] = Cover(picture);
  return files;
}

}  // namespace qv::demo
