#pragma once
// Our look of the loading window: a panel with the status box and the
// progress bar, drawn from the LoadingWindow the start-up fills.
#include <SDL.h>

#include "app/loading_window.h"
#include "platform/sdl/text_cache.h"

namespace qv::sdl {

class LoadingWindowView {
 public:
  // The bar's frame holds the full 341 pixels the stages add up to.
  static constexpr int kBarMaxWidth = 341;
  static constexpr int kBarHeight = 14;
  static constexpr SDL_Rect kPanel{170, 150, 460, 300};
  static constexpr SDL_Rect kStatusBox{190, 200, 420, 185};
  static constexpr SDL_Point kBarOrigin{400 - kBarMaxWidth / 2, 405};
  static constexpr SDL_Color kBarColour{214, 168, 62, 255};

  explicit LoadingWindowView(SDL_Renderer* renderer);

  void Draw(const LoadingWindow& window);

 private:
  SDL_Renderer* renderer_;
  TextCache title_;
  TextCache status_;
};

}  // namespace qv::sdl
