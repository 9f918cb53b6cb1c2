// The table between SDL keys and the virtual-key codes of the bindings.
#include <gtest/gtest.h>

#include "platform/sdl/sdl_keymap.h"
#include "ui/key_bindings.h"

namespace qv {
namespace {

TEST(SdlKeymap, KeysTheGameNames) {
  const struct {
    SDL_Keycode key;
    SDL_Scancode scancode;
    int vk;
  } cases[] = {
      {SDLK_a, SDL_SCANCODE_A, 'A'},
      {SDLK_z, SDL_SCANCODE_Y, 'Z'},  // a German layout: the keycode decides
      {SDLK_0, SDL_SCANCODE_0, '0'},
      {SDLK_1, SDL_SCANCODE_1, '1'},
      {SDLK_AMPERSAND, SDL_SCANCODE_1, '1'},  // a French digit row
      {SDLK_UP, SDL_SCANCODE_UP, 38},
      {SDLK_LEFT, SDL_SCANCODE_LEFT, 37},
      {SDLK_RETURN, SDL_SCANCODE_RETURN, 13},
      {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 13},
      {SDLK_LCTRL, SDL_SCANCODE_LCTRL, 17},
      {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, 16},
      {SDLK_DELETE, SDL_SCANCODE_DELETE, 46},
      {SDLK_END, SDL_SCANCODE_END, 35},
      {SDLK_KP_MULTIPLY, SDL_SCANCODE_KP_MULTIPLY, 106},
      {SDLK_KP_5, SDL_SCANCODE_KP_5, 101},
      {SDLK_UNKNOWN, SDL_SCANCODE_KP_5, 101},  // Num Lock off
      {SDLK_F1, SDL_SCANCODE_F1, 112},
      {SDLK_F12, SDL_SCANCODE_F12, 123},
      {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 27},
      {SDLK_SPACE, SDL_SCANCODE_SPACE, 32},
      {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 8},
      {SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SdlKeyToVirtualKey(c.key, c.scancode), c.vk) << SDL_GetScancodeName(c.scancode);
}

// Every key that can be bound has a physical key, and that key reads back as
// the same code, so held-key queries and scripted input reach every binding.
TEST(SdlKeymap, EveryNamedKeyRoundTrips) {
  for (int vk = 1; vk < 256; ++vk) {
    if (clsCustomKeys::ReadableName(vk).empty() && !(vk >= '0' && vk <= '9')) continue;
    if (vk == 108) continue;  // the keypad's Enter reads as Enter, as Windows reports it
    const SDL_Scancode s = VirtualKeyToScancode(vk);
    ASSERT_NE(s, SDL_SCANCODE_UNKNOWN) << vk;
    EXPECT_EQ(SdlKeyToVirtualKey(SDL_GetKeyFromScancode(s), s), vk) << vk;
  }
}

TEST(SdlKeymap, Modifiers) {
  EXPECT_EQ(SdlModifiersToMask(KMOD_NONE), 0);
  EXPECT_EQ(SdlModifiersToMask(KMOD_LSHIFT), 1);
  EXPECT_EQ(SdlModifiersToMask(KMOD_RCTRL | KMOD_LALT), 6);
  EXPECT_EQ(SdlModifiersToMask(KMOD_NUM), 0);
}

}  // namespace
}  // namespace qv
