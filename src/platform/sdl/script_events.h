#pragma once
// The script's raw input played as the window's own events: keys, typed
// text and clicks at client-area positions go into SDL's event queue, so
// the client takes them exactly as the player's; screenshots and quit act
// at once.
#include <functional>

#include "ui/input_script.h"

namespace qv::sdl {

class SdlHost;

void PlayRawScriptAction(SdlHost& host, const ScriptAction& action, const std::function<void()>& end_main_loop);

}  // namespace qv::sdl
