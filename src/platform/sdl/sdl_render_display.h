#pragma once
// The display mode on SDL: the window always shows the game's 800x600 logical
// pixels scaled to its client area and can be resized. Unless headless, the
// player is asked whether to play full screen; a full switch becomes a
// full-screen window at the desktop's size (the game keeps its logical size),
// so the desktop's own mode is never changed.
#include <SDL.h>

#include <optional>

namespace qv::sdl {

// Asks the question (not when headless, nor when the answer is given) and
// applies the answer.
void ApplyDisplayMode(SDL_Window* window, bool headless, std::optional<bool> full_screen = std::nullopt);

}  // namespace qv::sdl
