#pragma once
// The window system's connection as a descriptor, so the loop can sleep on
// it together with the game's socket instead of waking every frame to look.
#include <SDL.h>

namespace qv::sdl {

// -1 when the window system has none SDL lets us see (only X11 is read).
int DisplayConnectionHandle(SDL_Window* window);

}  // namespace qv::sdl
