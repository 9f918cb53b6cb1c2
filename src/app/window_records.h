#pragma once
// The open game windows and their controls as the last frame drew them, for
// the state dump.
#include <vector>

#include "app/state_dump.h"
#include "ui/window_manager.h"

namespace qv::sdl {

// Every loaded window, bottom first, then the open message box as "MsgBox".
// Rows of lists appear in their list, not as controls of their own; a
// password box's text is left out.
std::vector<WindowRecord> DescribeWindows(const ui::WindowManager& windows);

}  // namespace qv::sdl
