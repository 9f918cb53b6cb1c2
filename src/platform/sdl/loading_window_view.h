#pragma once
// Our look of the loading window: a panel with the status box and the
// progress bar, drawn from the LoadingWindow the start-up fills.
#include <SDL.h>

#include "app/loading_window.h"
#include "platform/sdl/text_cache.h"

namespace qv::sdl {

class LoadingWindowView {
 public:
  static constexpr int kBarMaxWidth = kLoadingBarMaxWidth;
  static constexpr int kBarHeight = kLoadingBar.h;
  static constexpr SDL_Rect kPanel{kLoadingPanel.x, kLoadingPanel.y, kLoadingPanel.w, kLoadingPanel.h};
  static constexpr SDL_Rect kStatusBox{kLoadingStatusBox.x, kLoadingStatusBox.y, kLoadingStatusBox.w,
                                       kLoadingStatusBox.h};
  static constexpr SDL_Point kBarOrigin{kLoadingBar.x, kLoadingBar.y};
  static constexpr SDL_Color kBarColour{214, 168, 62, 255};

  explicit LoadingWindowView(SDL_Renderer* renderer);

  void Draw(const LoadingWindow& window);

 private:
  SDL_Renderer* renderer_;
  TextCache title_;
  TextCache status_;
};

}  // namespace qv::sdl
