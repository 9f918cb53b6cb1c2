#pragma once
// The game's own look for everything the UI draws by itself: message and
// input boxes, text boxes, combo lists, list rows, tooltips and scroll bars.
// Dark, opaque panels with gold edges and brown buttons, as the windows'
// plain look has them; nothing of the toolkit's stock blue, and nothing a
// window below shows through.
struct ImGuiStyle;

namespace qv::ui {

void ApplyGameStyle(ImGuiStyle& style);

}  // namespace qv::ui
