#include "platform/sdl/display_wait.h"

// Kept apart: the window system's header defines names (None, Status, Bool)
// that must not reach the rest of the code.
#include <SDL_syswm.h>

namespace qv::sdl {

int DisplayConnectionHandle(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (!window) return -1;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display) return -1;
  return ConnectionNumber(info.info.x11.display);
#else
  (void)window;
  return -1;
#endif
}

}  // namespace qv::sdl
