#pragma once
// What Esc acts as in each game window: its close, cancel or exit control,
// by the window's and the control's names. The windows keep their own
// buttons as they are; Esc presses one of them, so whatever the button sends
// the server hears the same. A window left out here is one Esc leaves alone:
// the main window (Esc is then a key the player may bind), the connect
// window (its own Esc ends the game), the key-binding window (Esc is a key
// to bind) and windows whose only way out also sends something only that
// window can mean (the clan's web page, the follow panel).
#include <span>
#include <string_view>
#include <utility>

namespace qv::ui {

using EscapeControlEntry = std::pair<std::string_view, std::string_view>;
// The whole table: window, control.
std::span<const EscapeControlEntry> EscapeControls();

// The control's name, Form::kEscapeUnloads for a window closed by Esc alone,
// or empty.
std::string_view EscapeControlOf(std::string_view window);

}  // namespace qv::ui
