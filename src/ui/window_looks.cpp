/*
 * Draws into the ImGui window currently being built: MarkChosenTab paints a glow, a border and an
 * underline bar over a picture button's rectangle, and ShrinkToFit lowers the window font scale
 * for as long as it lives.
 */
#include "ui/window_looks.h"

#include <imgui.h>

#include "base/text_encoding.h"

namespace qv::ui {

// The button's rectangle is relative to the window, so it is offset by the window position to get
// the screen coordinates the draw list needs.
void MarkChosenTab(const clsGraphicalButton& button) {
  constexpr ImU32 kLit = IM_COL32(240, 200, 96, 255);
  constexpr ImU32 kGlow = IM_COL32(255, 220, 120, 48);
  const ImVec2 origin = ImGui::GetWindowPos();
  const UiRect r = button.Rect();
  const ImVec2 a(origin.x + r.x, origin.y + r.y), b(origin.x + r.x + r.w, origin.y + r.y + r.h);
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->AddRectFilled(a, b, kGlow, 3.0f);
  dl->AddRect(a, b, kLit, 3.0f, 0, 2.0f);
  // The bar is inset 6 pixels on each side and runs from 2 to 4 pixels below the button.
  dl->AddRectFilled(ImVec2(a.x + 6, b.y + 2), ImVec2(b.x - 6, b.y + 4), kLit);
}

// Measures the text in UTF-8, as ImGui draws it. With a natural width of 200 and room of 150 the
// scale becomes 0.75; an empty or zero-width text leaves the scale untouched.
ShrinkToFit::ShrinkToFit(std::string_view text, float room) {
  const float natural = ImGui::CalcTextSize(Cp1252ToUtf8(text).c_str()).x;
  if (natural <= room || natural <= 0.0f) return;
  ImGui::SetWindowFontScale(room / natural);
  shrunk_ = true;
}

// Restores a scale of 1.0, not whatever scale was set before.
ShrinkToFit::~ShrinkToFit() {
  if (shrunk_) ImGui::SetWindowFontScale(1.0f);
}

}  // namespace qv::ui
