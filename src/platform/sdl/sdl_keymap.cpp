/*
 * Translates between SDL keys and Windows-style virtual-key codes in both directions, and SDL
 * modifier flags into a three-bit mask. Letters and the digit row are computed from contiguous
 * ranges of key codes and scancodes; every other key comes from two fixed tables that both
 * translations search in order. A key that maps to nothing gives 0, and a code without a key gives
 * SDL_SCANCODE_UNKNOWN.
 */
#include "platform/sdl/sdl_keymap.h"

#include <array>
#include <utility>

namespace qv {

namespace {

// Keys other than letters and the digit row. Where two keys give one code
// (the two Shift keys, Return and the keypad's Enter, as Windows reports
// them), the first is the one a code turns back into.
constexpr std::array<std::pair<SDL_Scancode, int>, 62> kTable = {{
    {SDL_SCANCODE_BACKSPACE, 8},
    {SDL_SCANCODE_TAB, 9},
    {SDL_SCANCODE_RETURN, 13},
    {SDL_SCANCODE_KP_ENTER, 13},
    {SDL_SCANCODE_LSHIFT, 16},
    {SDL_SCANCODE_RSHIFT, 16},
    {SDL_SCANCODE_LCTRL, 17},
    {SDL_SCANCODE_RCTRL, 17},
    {SDL_SCANCODE_LALT, 18},
    {SDL_SCANCODE_RALT, 18},
    {SDL_SCANCODE_PAUSE, 19},
    {SDL_SCANCODE_CAPSLOCK, 20},
    {SDL_SCANCODE_ESCAPE, 27},
    {SDL_SCANCODE_SPACE, 32},
    {SDL_SCANCODE_PAGEUP, 33},
    {SDL_SCANCODE_PAGEDOWN, 34},
    {SDL_SCANCODE_END, 35},
    {SDL_SCANCODE_HOME, 36},
    {SDL_SCANCODE_LEFT, 37},
    {SDL_SCANCODE_UP, 38},
    {SDL_SCANCODE_RIGHT, 39},
    {SDL_SCANCODE_DOWN, 40},
    {SDL_SCANCODE_PRINTSCREEN, 44},
    {SDL_SCANCODE_INSERT, 45},
    {SDL_SCANCODE_DELETE, 46},
    {SDL_SCANCODE_LGUI, 91},
    {SDL_SCANCODE_RGUI, 92},
    {SDL_SCANCODE_APPLICATION, 93},
    {SDL_SCANCODE_KP_0, 96},
    {SDL_SCANCODE_KP_1, 97},
    {SDL_SCANCODE_KP_2, 98},
    {SDL_SCANCODE_KP_3, 99},
    {SDL_SCANCODE_KP_4, 100},
    {SDL_SCANCODE_KP_5, 101},
    {SDL_SCANCODE_KP_6, 102},
    {SDL_SCANCODE_KP_7, 103},
    {SDL_SCANCODE_KP_8, 104},
    {SDL_SCANCODE_KP_9, 105},
    {SDL_SCANCODE_KP_MULTIPLY, 106},
    {SDL_SCANCODE_KP_PLUS, 107},
    {SDL_SCANCODE_KP_MINUS, 109},
    {SDL_SCANCODE_KP_PERIOD, 110},
    {SDL_SCANCODE_KP_DIVIDE, 111},
    {SDL_SCANCODE_F1, 112},
    {SDL_SCANCODE_F2, 113},
    {SDL_SCANCODE_F3, 114},
    {SDL_SCANCODE_F4, 115},
    {SDL_SCANCODE_F5, 116},
    {SDL_SCANCODE_F6, 117},
    {SDL_SCANCODE_F7, 118},
    {SDL_SCANCODE_F8, 119},
    {SDL_SCANCODE_F9, 120},
    {SDL_SCANCODE_F10, 121},
    {SDL_SCANCODE_F11, 122},
    {SDL_SCANCODE_F12, 123},
    {SDL_SCANCODE_F13, 124},
    {SDL_SCANCODE_F14, 125},
    {SDL_SCANCODE_F15, 126},
    {SDL_SCANCODE_F16, 127},
    {SDL_SCANCODE_NUMLOCKCLEAR, 144},
    {SDL_SCANCODE_SCROLLLOCK, 145},
    {SDL_SCANCODE_SEMICOLON, 186},
}};

// The punctuation keys of the US layout, as Windows names them.
constexpr std::array<std::pair<SDL_Scancode, int>, 10> kPunctuation = {{
    {SDL_SCANCODE_EQUALS, 187},
    {SDL_SCANCODE_COMMA, 188},
    {SDL_SCANCODE_MINUS, 189},
    {SDL_SCANCODE_PERIOD, 190},
    {SDL_SCANCODE_SLASH, 191},
    {SDL_SCANCODE_GRAVE, 192},
    {SDL_SCANCODE_LEFTBRACKET, 219},
    {SDL_SCANCODE_BACKSLASH, 220},
    {SDL_SCANCODE_RIGHTBRACKET, 221},
    {SDL_SCANCODE_APOSTROPHE, 222},
}};

// Relies on SDL's scancode order: the keypad keys from divide through period, keypad Enter and the
// digits included, lie between these two values.
bool IsKeypad(SDL_Scancode s) { return s >= SDL_SCANCODE_KP_DIVIDE && s <= SDL_SCANCODE_KP_PERIOD; }

// A linear search that returns the first match; 0 for a scancode in neither table.
int FromTables(SDL_Scancode s) {
  for (const auto& [code, vk] : kTable)
    if (code == s) return vk;
  for (const auto& [code, vk] : kPunctuation)
    if (code == s) return vk;
  return 0;
}

}  // namespace

int SdlKeyToVirtualKey(SDL_Keycode key, SDL_Scancode scancode) {
  // Keypad keys always take the table's code, whatever keycode the layout reports: keypad 1 gives
  // 97 and keypad Enter gives 13.
  if (IsKeypad(scancode)) return FromTables(scancode);
  // The keycode follows the active layout, so a letter is named by what the key types; for example
  // SDLK_c gives 'A' + 2 = 'C'.
  if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
  // Falls back on the key's position when the layout's keycode is not a Latin letter or digit.
  // Scancodes run 1 to 9 and then 0, so 0 is handled on its own.
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return 'A' + (scancode - SDL_SCANCODE_A);
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return '1' + (scancode - SDL_SCANCODE_1);
  if (scancode == SDL_SCANCODE_0) return '0';
  return FromTables(scancode);
}

// Letters and digits go back to their position on the key row. For a code that two keys share, the
// first table entry wins, so 13 gives Return and 16 gives left Shift.
SDL_Scancode VirtualKeyToScancode(int vk) {
  if (vk >= 'A' && vk <= 'Z') return static_cast<SDL_Scancode>(SDL_SCANCODE_A + (vk - 'A'));
  if (vk >= '1' && vk <= '9') return static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (vk - '1'));
  if (vk == '0') return SDL_SCANCODE_0;
  for (const auto& [code, v] : kTable)
    if (v == vk) return code;
  for (const auto& [code, v] : kPunctuation)
    if (v == vk) return code;
  return SDL_SCANCODE_UNKNOWN;
}

// Either side of a modifier sets its bit: Shift gives 1, Ctrl 2 and Alt 4, so Ctrl with Shift
// gives 3. Other modifiers are dropped.
int SdlModifiersToMask(Uint16 mod) {
  int mask = 0;
  if (mod & KMOD_SHIFT) mask |= 1;
  if (mod & KMOD_CTRL) mask |= 2;
  if (mod & KMOD_ALT) mask |= 4;
  return mask;
}

}  // namespace qv
