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
