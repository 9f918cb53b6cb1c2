#pragma once
// The pictures of the game windows: a background for each
// window (named "\RECURSOS\" + window name + ".bmp") with recessed panels
// where its controls sit, 32-pixel cells where its item grids sit, raised
// plates where its picture buttons are read, and the four plates every picture button is drawn
// on ("\RECURSOS\Botones\Boton.bmp", "_over", "_click", "_off"). Captions
// are drawn over them by the client, so the pictures hold no text.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "canvas.h"
#include "ui/trade_layout.h"

namespace qv::demo {

// One window's background: its size and where its panels, button plates and
// item cells are drawn.
struct WindowLayout {
  const char* name;
  int width, height;
  std::uint32_t seed;
  std::vector<ui::trade_layout::Box> panels;   // where groups of controls sit
  std::vector<ui::trade_layout::Box> buttons;  // image areas the window reads as buttons
  std::vector<ui::trade_layout::Grid> grids;   // a graphical inventory's cells
};

// The background as BMP file bytes.
std::vector<std::uint8_t> EncodeWindowBackground(const WindowLayout& w);

// frmOpciones (window_art_options.cpp).
WindowLayout OptionsWindowLayout();

// The game master's windows (window_art_gm.cpp).
std::vector<WindowLayout> GmWindowLayouts();

// The market, travel, map, profile and notice windows' pictures, the world
// map and the achievements' pictures and cover (window_art_market.cpp).
std::map<std::string, std::vector<std::uint8_t>> DrawMarketWindowArt();

// The background drawn, before it is encoded.
Canvas WindowBackground(const WindowLayout& w);
// A sunken rim around a control that draws its own face.
ui::trade_layout::Box Around(ui::trade_layout::Box b);

// The clan windows' backgrounds (window_art_clans.cpp), including the
// pictures the offer and rejection windows take by their kind.
std::map<std::string, std::vector<std::uint8_t>> DrawClanWindowArt();
// One window's background as every window's is drawn: stone, a gold frame,
// the caption band, sunken panels and raised plates.
struct WindowPlan {
  int width = 0, height = 0;
  std::uint32_t seed = 0;
  std::vector<ui::trade_layout::Box> panels, buttons;
};
Canvas DrawWindowBackground(const WindowPlan& plan);

// The party, quest, trainer and duel windows' pictures (window_art_party.cpp).
std::map<std::string, std::vector<std::uint8_t>> DrawPartyWindowArt();

// Game path -> BMP file bytes.
std::map<std::string, std::vector<std::uint8_t>> DrawWindowArt();

}  // namespace qv::demo
