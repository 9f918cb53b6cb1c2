/*
 * Makes the window resizable with a minimum size, even when headless, then switches it to a
 * desktop-sized full-screen window or a restored window.
 */
#include "platform/sdl/sdl_render_display.h"

#include <string>

#include "engine/display_mode.h"
#include "base/text_encoding.h"

namespace qv::sdl {

namespace {

// Yes or No to the full-screen question; No when the box cannot be shown.
bool AskFullScreen(SDL_Window* window) {
  const std::string title = Cp1252ToUtf8(kDisplayModeTitle);
  const std::string question = Cp1252ToUtf8(kDisplayModeQuestion);
  const SDL_MessageBoxButtonData buttons[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "S\xC3\xAD"},
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
  };
  const SDL_MessageBoxData box{SDL_MESSAGEBOX_INFORMATION, window, title.c_str(), question.c_str(),
                               SDL_arraysize(buttons), buttons, nullptr};
  int answer = 0;
  // Button id 1 is the Return-key default and 0 the Escape-key default; only 1 means yes.
  if (SDL_ShowMessageBox(&box, &answer) != 0) return false;
  return answer == 1;
}

}  // namespace

void ApplyDisplayMode(SDL_Window* window, bool headless, std::optional<bool> full_screen) {
  if (!window) return;
  SDL_SetWindowResizable(window, SDL_TRUE);
  // Half the designed size is the smallest the window can be.
  SDL_SetWindowMinimumSize(window, kDesignedWidth / 2, kDesignedHeight / 2);
  if (headless) return;
  SDL_DisplayMode desktop{};
  const int display = SDL_GetWindowDisplayIndex(window);
  // A negative display index falls back to display 0; if the desktop mode cannot be read, nothing
  // is asked and the window keeps its mode.
  if (SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &desktop) != 0) return;
  const DisplayModeChoice choice = ChooseDisplayMode(desktop.w, desktop.h, full_screen ? *full_screen : AskFullScreen(window));
  if (choice.full_switch) {
    SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
  } else {
    SDL_SetWindowFullscreen(window, 0);
    SDL_RestoreWindow(window);
  }
}

}  // namespace qv::sdl
