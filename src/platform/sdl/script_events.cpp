#include "platform/sdl/script_events.h"

#include <SDL.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "base/support_log.h"
#include "platform/sdl/sdl_host.h"
#include "platform/sdl/sdl_keymap.h"

namespace qv::sdl {

void PlayRawScriptAction(SdlHost& host, const ScriptAction& action, const std::function<void()>& end_main_loop) {
  SDL_Window* window = host.window();
  const Uint32 id = window ? SDL_GetWindowID(window) : 0;
  const auto key = [&](Uint32 type, int vk) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = id;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = VirtualKeyToScancode(vk);
    e.key.keysym.sym = SDL_GetKeyFromScancode(e.key.keysym.scancode);
    SDL_PushEvent(&e);
  };
  // Script positions are in the 800x600 client area; the window may be
  // scaled, and SDL maps pushed window positions back as it does real ones.
  const auto place = [&](int x, int y) {
    int wx = x, wy = y;
    if (SDL_Renderer* r = host.renderer()) {
      int fx = 0, fy = 0;
      SDL_RenderLogicalToWindow(r, static_cast<float>(x), static_cast<float>(y), &fx, &fy);
      if (fx > 0 || fy > 0) wx = fx, wy = fy;
    }
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = id;
    e.motion.x = wx;
    e.motion.y = wy;
    SDL_PushEvent(&e);
    return std::pair{wx, wy};
  };
  const auto button = [&](std::pair<int, int> at, Uint8 which, Uint8 clicks) {
    for (Uint32 type : {Uint32{SDL_MOUSEBUTTONDOWN}, Uint32{SDL_MOUSEBUTTONUP}}) {
      SDL_Event e{};
      e.type = type;
      e.button.windowID = id;
      e.button.button = which;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.clicks = clicks;
      e.button.x = at.first;
      e.button.y = at.second;
      SDL_PushEvent(&e);
    }
  };
  switch (action.kind) {
    case ScriptActionKind::Key:
      key(SDL_KEYDOWN, action.key);
      key(SDL_KEYUP, action.key);
      break;
    case ScriptActionKind::Down: key(SDL_KEYDOWN, action.key); break;
    case ScriptActionKind::Up: key(SDL_KEYUP, action.key); break;
    case ScriptActionKind::Text: {
      // A text event holds a few bytes; longer text goes in pieces cut
      // between characters.
      std::string_view rest = action.text;
      while (!rest.empty()) {
        std::size_t n = std::min(rest.size(), std::size_t{SDL_TEXTINPUTEVENT_TEXT_SIZE - 1});
        while (n < rest.size() && n > 0 && (static_cast<unsigned char>(rest[n]) & 0xC0) == 0x80) --n;
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = id;
        std::copy_n(rest.data(), n, e.text.text);
        SDL_PushEvent(&e);
        rest.remove_prefix(n);
      }
      break;
    }
    case ScriptActionKind::Click:
      button(place(action.x, action.y), action.right ? SDL_BUTTON_RIGHT : SDL_BUTTON_LEFT, 1);
      break;
    case ScriptActionKind::DoubleClick:
      // The second click only: the script runner played the first as a
      // click, a frame or two before, so the UI saw two presses.
      button(place(action.x, action.y), SDL_BUTTON_LEFT, 2);
      break;
    case ScriptActionKind::Shot: {
      std::string error;
      if (!host.SaveLastFrame(action.text, &error)) LogError("Script: " + error);
      break;
    }
    case ScriptActionKind::Quit:
      if (end_main_loop) end_main_loop();
      break;
    default:  // the named actions and waits are the script runner's
      break;
  }
}

}  // namespace qv::sdl
