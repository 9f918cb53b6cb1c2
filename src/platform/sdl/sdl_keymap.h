#pragma once
// The one table between SDL's keys and the Windows virtual-key codes the
// game's key bindings, its key file and the input scripts use.
#include <SDL.h>

namespace qv {

// The virtual-key code of an SDL key event; 0 for a key the game has no code
// for. The keypad is recognised by its scancode (its keycodes change with Num
// Lock); letters and digits by their keycode, so the layout decides as it
// does on Windows, with the scancode when the layout's key is not a letter.
int SdlKeyToVirtualKey(SDL_Keycode key, SDL_Scancode scancode);

// The scancode that produces a virtual-key code (the US layout's key for
// letters and digits), for held-key queries and scripted input;
// SDL_SCANCODE_UNKNOWN when none does.
SDL_Scancode VirtualKeyToScancode(int vk);

// SDL's modifier state as the input code's mask (shift 1, control 2, alt 4).
int SdlModifiersToMask(Uint16 mod);

}  // namespace qv
