/*
 * Paints the background bitmaps of the client's windows and returns them as 24-bit BMP bytes keyed
 * by game path. WindowBackground lays down blue-grey stone, two gold frames with studs at the
 * corners and a band under the caption, then draws the layout's panels, then its grids, then its
 * button plates, so each later layer paints over the earlier ones. The layouts come from three
 * places: fixed boxes for the login and creation windows, the ui::trade_layout constants that also
 * place the trade windows' controls, and the options and GM layouts. DrawWindowArt then merges in
 * the clan and party art and adds the four looks of the shared button.
 */
#include "window_art.h"

#include <algorithm>
#include <cmath>

#include "canvas.h"
#include "engine/bmp_writer.h"
#include "ui/trade_layout.h"

namespace qv::demo {
namespace {

using Box = ui::trade_layout::Box;
using Grid = ui::trade_layout::Grid;

// One shared palette, so every window and button uses the same stone and gold.
constexpr Rgb kStoneDark{24, 26, 36};
constexpr Rgb kStoneLight{48, 50, 66};
constexpr Rgb kGold{196, 160, 86};
constexpr Rgb kGoldDark{104, 80, 38};
constexpr Rgb kPanel{16, 18, 26};

// Dark blue-grey stone with a soft light from the top.
void Stone(Canvas& c, std::uint32_t seed) {
  for (int y = 0; y < c.Height(); ++y) {
    // Light falls linearly from 1.0 on the top row toward 0.55 at the bottom.
    const float light = 1.0f - 0.45f * static_cast<float>(y) / static_cast<float>(c.Height());
    for (int x = 0; x < c.Width(); ++x) {
      const float n = Fbm(static_cast<float>(x) / 48.0f, static_cast<float>(y) / 48.0f, 64, 4, seed);
      c.Set(x, y, Scale(Mix(kStoneDark, kStoneLight, n), light));
    }
  }
}

void Frame(Canvas& c, const Box& b, Rgb outer, Rgb inner) {
  for (int i = 0; i < 2; ++i) {
    const Rgb col = i == 0 ? outer : inner;
    // Draws two one-pixel rings, the outer colour on the box edge and the inner colour one pixel
    // inside it.
    const int x0 = b.x + i, y0 = b.y + i, x1 = b.x + b.w - 1 - i, y1 = b.y + b.h - 1 - i;
    c.FillRect(x0, y0, x1 - x0 + 1, 1, col);
    c.FillRect(x0, y1, x1 - x0 + 1, 1, col);
    c.FillRect(x0, y0, 1, y1 - y0 + 1, col);
    c.FillRect(x1, y0, 1, y1 - y0 + 1, col);
  }
}

// A sunken panel: darker inside, shadow at the top-left, gold rim.
void Panel(Canvas& c, const Box& b) {
  for (int y = b.y; y < b.y + b.h; ++y)
    for (int x = b.x; x < b.x + b.w; ++x)
      if (c.Inside(x, y)) c.Blend(x, y, kPanel, 0.72f);
  Frame(c, b, kGoldDark, Scale(kGold, 0.6f));
}

// A small diamond set into the border.
void Stud(Canvas& c, int cx, int cy) {
  for (int dy = -5; dy <= 5; ++dy)
    for (int dx = -5; dx <= 5; ++dx)
      if (std::abs(dx) + std::abs(dy) <= 5) c.Set(cx + dx, cy + dy, std::abs(dx) + std::abs(dy) <= 2 ? kGold : kGoldDark);
}

// Cells drawn into a panel, each a little darker than the panel with a rim.
void Cells(Canvas& c, const Grid& g) {
  const Box r = g.Rect();
  // The panel under a grid is the grid's rectangle grown by 3 pixels on each side, the same
  // padding as Around.
  Panel(c, Box{r.x - 3, r.y - 3, r.w + 6, r.h + 6});
  for (int row = 0; row < g.rows; ++row)
    for (int col = 0; col < g.columns; ++col) {
      const int x0 = g.x + col * g.cell_w, y0 = g.y + row * g.cell_h;
      // The fill skips each cell's outermost pixel, which the frame below then draws.
      for (int y = y0 + 1; y < y0 + g.cell_h - 1; ++y)
        for (int x = x0 + 1; x < x0 + g.cell_w - 1; ++x) c.Blend(x, y, Rgb{8, 9, 14}, 0.5f);
      Frame(c, Box{x0, y0, g.cell_w, g.cell_h}, Rgb{40, 36, 30}, Scale(kGoldDark, 0.7f));
    }
}

// A raised plate of any size set into the background.
void Plate(Canvas& c, const Box& b) {
  const Rgb top{120, 92, 48}, bottom{62, 48, 26};
  for (int y = b.y; y < b.y + b.h; ++y)
    for (int x = b.x; x < b.x + b.w; ++x)
      if (c.Inside(x, y)) c.Set(x, y, Mix(top, bottom, static_cast<float>(y - b.y) / static_cast<float>(std::max(1, b.h - 1))));
  Frame(c, b, Scale(kGold, 0.5f), kGold);
}

}  // namespace

// Grows a box by 3 pixels on every side, e.g. {10, 10, 20, 20} becomes {7, 7, 26, 26}.
Box Around(Box b) { return {b.x - 3, b.y - 3, b.w + 6, b.h + 6}; }

Canvas WindowBackground(const WindowLayout& w) {
  Canvas c(w.width, w.height);
  // Each window passes its own seed, so no two backgrounds share a stone pattern.
  Stone(c, w.seed);
  Frame(c, Box{0, 0, w.width, w.height}, kGoldDark, kGold);
  Frame(c, Box{5, 5, w.width - 10, w.height - 10}, kGoldDark, Scale(kGold, 0.7f));
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{5, 5}, {w.width - 6, 5}, {5, w.height - 6}, {w.width - 6, w.height - 6}})
    Stud(c, x, y);
  // A band under the caption.
  for (int y = ui::trade_layout::kCaptionBandY; y < ui::trade_layout::kCaptionBandY + 2; ++y)
    c.FillRect(12, y, w.width - 24, 1, kGoldDark);
  for (const Box& b : w.panels) Panel(c, b);
  for (const Grid& g : w.grids) Cells(c, g);
  for (const Box& b : w.buttons) Plate(c, b);
  return c;
}

namespace {

// A raised plate; `look` 0 normal, 1 roll-over, 2 pressed, 3 disabled.
Canvas ButtonPlate(int look) {
  constexpr int kW = 160, kH = 32;
  Canvas c(kW, kH);
  // A pressed plate reverses the gradient, dark on top and lighter below; the normal and roll-over
  // looks darken toward the bottom to 0.55 of the top colour.
  const Rgb top = look == 3 ? Rgb{78, 78, 78} : look == 1 ? Rgb{150, 116, 58} : look == 2 ? Rgb{54, 42, 24} : Rgb{112, 86, 44};
  const Rgb bottom = look == 3 ? Rgb{52, 52, 52} : look == 2 ? Rgb{96, 74, 38} : Scale(top, 0.55f);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) c.Set(x, y, Mix(top, bottom, static_cast<float>(y) / (kH - 1)));
  const Rgb rim = look == 3 ? Rgb{110, 110, 110} : look == 1 ? Rgb{240, 206, 120} : kGold;
  Frame(c, Box{0, 0, kW, kH}, Scale(rim, 0.5f), rim);
  return c;
}


// The trade, bank, crafting, amount and exchange windows, drawn from the
// layout their controls are placed by.
std::vector<WindowLayout> TradeWindowLayouts() {
  namespace L = ui::trade_layout;
  const L::MerchantLayout& m = L::kMerchant;
  const L::BankLayout& b = L::kBank;
  const L::PlayerTradeLayout& t = L::kPlayerTrade;
  const L::CraftingLayout& k = L::kCrafting;
  const L::AmountLayout& a = L::kAmount;
  const L::ExchangeLayout& e = L::kExchange;
  // Each entry gives name, width, height, seed, panels, buttons and grids; amount fields and text
  // areas get a sunken panel through Around, and the smith and carpenter windows share the
  // crafting layout.
  return {
      {"frmComerciar", m.window.w, m.window.h, 79, {m.info_panel, Around(m.amount)}, {m.buy, m.sell, m.close},
       {m.goods, m.inventory}},
      {"frmBancoObj", b.window.w, b.window.h, 80,
       {b.vault_panel, b.inventory_panel, b.gold_panel, Around(b.amount), Around(b.gold_amount)},
       {b.withdraw, b.deposit, b.deposit_gold, b.withdraw_gold, b.close},
       {b.vault, b.inventory}},
      {"frmComerciarUsu", t.window.w, t.window.h, 81, {Around(t.amount), Around(t.console), Around(t.chat)},
       {t.add, t.remove, t.confirm, t.accept, t.reject, t.cancel},
       {t.copy, t.own_offer, t.peer_offer, t.own_gold, t.own_offer_gold, t.peer_offer_gold}},
      {"frmHerrero", k.window.w, k.window.h, 82, {Around(k.smith_list)},
       {k.weapons_tab, k.armours_tab, k.build, k.close}, {}},
      {"frmCarp", k.window.w, k.window.h, 83, {Around(k.carpenter_list)}, {k.build, k.close}, {}},
      {"FrmCantidad", a.window.w, a.window.h, 84, {Around(a.amount)}, {a.drop, a.drop_all}, {}},
      {"FrmCanje", e.window.w, e.window.h, 85, {e.details_panel, Around(e.required)}, {e.exchange, e.close},
       {e.prizes}},
  };
}

}  // namespace

std::vector<std::uint8_t> EncodeWindowBackground(const WindowLayout& w) {
  return EncodeBmp24(WindowBackground(w).Image());
}

Canvas DrawWindowBackground(const WindowPlan& plan) {
  // A plan has no name and no grids, so only the stone, frames, panels and plates are drawn.
  return WindowBackground(WindowLayout{"", plan.width, plan.height, plan.seed, plan.panels, plan.buttons, {}});
}

std::map<std::string, std::vector<std::uint8_t>> DrawWindowArt() {
  std::vector<WindowLayout> windows = {
      {"frmConnect", 800, 600, 71, {{280, 215, 240, 270}, {12, 528, 270, 42}, {650, 528, 140, 42}}, {}, {}},
      {"FrmNuevaCuenta", 800, 600, 72, {{260, 160, 280, 360}}, {}, {}},
      {"FrmCuenta", 800, 600, 73, {{50, 62, 280, 318}, {350, 90, 190, 232}}, {}, {}},
      {"frmCrearPersonaje", 800, 600, 74, {{50, 70, 270, 410}, {430, 70, 340, 240}, {430, 320, 340, 170}}, {}, {}},
      {"FrmNewCara", 200, 250, 75, {{48, 46, 104, 128}}, {}, {}},
      {"frmNewPassword", 300, 260, 76, {{12, 34, 276, 160}}, {}, {}},
      {"frmNewpin", 300, 260, 77, {{12, 34, 276, 160}}, {}, {}},
      {"frmtip", 340, 200, 78, {{12, 32, 316, 110}}, {}, {}},
  };
  std::map<std::string, std::vector<std::uint8_t>> files;
  // The trade, options and GM windows are appended after the fixed ones, and each becomes
  // "\RECURSOS\<name>.bmp".
  for (const WindowLayout& w : TradeWindowLayouts()) windows.push_back(w);
  windows.push_back(OptionsWindowLayout());
  for (const WindowLayout& w : GmWindowLayouts()) windows.push_back(w);
  for (const WindowLayout& w : windows)
    files["\\RECURSOS\\" + std::string(w.name) + ".bmp"] = EncodeBmp24(WindowBackground(w).Image());
  // std::map::merge leaves a key that is already present untouched, so clan art never replaces a
  // window drawn above.
  files.merge(DrawClanWindowArt());
  const char* suffixes[] = {"", "_over", "_click", "_off"};
  // The suffixes follow the look numbers, giving the normal, roll-over, pressed and disabled
  // button files.
  for (int look = 0; look < 4; ++look)
    files["\\RECURSOS\\Botones\\Boton" + std::string(suffixes[look]) + ".bmp"] = EncodeBmp24(ButtonPlate(look).Image());
  files.merge(DrawPartyWindowArt());
  return files;
}

}  // namespace qv::demo
