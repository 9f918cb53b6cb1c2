/*
 * Draws the loading window onto the SDL renderer: a filled, outlined panel with a centred title, a
 * black status box showing the newest coloured lines that fit, and a framed progress bar. Text
 * goes through two TextCache objects, a large bold one for the title and a small one for the
 * status lines, both built on the same renderer. The view keeps no state between draws; every call
 * repaints everything from the LoadingWindow it is given.
 */
#include "platform/sdl/loading_window_view.h"

#include <algorithm>

namespace qv::sdl {
namespace {

void Fill(SDL_Renderer* r, const SDL_Rect& rect, SDL_Color c) {
  SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
  SDL_RenderFillRect(r, &rect);
}

void Outline(SDL_Renderer* r, const SDL_Rect& rect, SDL_Color c) {
  SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
  SDL_RenderDrawRect(r, &rect);
}

// The cached texture's width gives the left edge: text 100 pixels wide centred on x 400 starts at
// 350.
void DrawCentred(TextCache& cache, std::string_view text, Colour colour, int centre_x, int y) {
  cache.Draw(text, colour, centre_x - cache.Get(text, colour).width / 2, y);
}

}  // namespace

LoadingWindowView::LoadingWindowView(SDL_Renderer* renderer)
    : renderer_(renderer), title_(renderer, kBoldFontFile, 22), status_(renderer, kBoldFontFile, 12) {}

void LoadingWindowView::Draw(const LoadingWindow& window) {
  Fill(renderer_, kPanel, SDL_Color{34, 40, 56, 255});
  Outline(renderer_, kPanel, SDL_Color{110, 120, 150, 255});
  DrawCentred(title_, "Quorvane KV", Colour{235, 220, 180}, kPanel.x + kPanel.w / 2, kPanel.y + 12);

  Fill(renderer_, kStatusBox, SDL_Color{0, 0, 0, 255});
  Outline(renderer_, kStatusBox, SDL_Color{70, 78, 100, 255});
  // The floor of 1 keeps the division below from dividing by zero when the cache reports no line
  // height.
  const int line_height = std::max(status_.line_height(), 1);
  int y = kStatusBox.y + 6;
  // The box shows its last lines when more arrive than fit.
  const int fits = (kStatusBox.h - 12) / line_height;
  const auto& lines = window.lines();
  const std::size_t first = lines.size() > static_cast<std::size_t>(fits) ? lines.size() - fits : 0;
  for (std::size_t i = first; i < lines.size(); ++i) {
    // Each line's runs sit side by side, each one moved right by the width of the run before it.
    int x = kStatusBox.x + 8;
    for (const StatusRun& run : lines[i]) {
      const auto text = status_.Get(run.text, run.colour);
      status_.Draw(run.text, run.colour, x, y);
      x += text.width;
    }
    y += line_height;
  }

  // The frame is one pixel larger on every side so its outline surrounds the bar rather than
  // covering it.
  const SDL_Rect frame{kBarOrigin.x - 1, kBarOrigin.y - 1, kBarMaxWidth + 2, kBarHeight + 2};
  Fill(renderer_, frame, SDL_Color{12, 14, 20, 255});
  Outline(renderer_, frame, SDL_Color{110, 120, 150, 255});
  // Clamping keeps the bar inside its frame; zero or negative widths draw nothing.
  const int width = std::clamp(window.bar_width(), 0, kBarMaxWidth);
  if (width > 0) Fill(renderer_, SDL_Rect{kBarOrigin.x, kBarOrigin.y, width, kBarHeight}, kBarColour);
}

}  // namespace qv::sdl
