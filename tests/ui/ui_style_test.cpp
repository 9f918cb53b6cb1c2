// The game's look for what the UI draws by itself.
#include "ui/ui_style.h"

#include <gtest/gtest.h>
#include <imgui.h>

namespace qv::ui {
namespace {

// Message boxes, combo lists, tooltips and text boxes are opaque, and no
// colour of the style is the toolkit's stock blue (blue well above red and
// green).
TEST(GameStyle, OpaqueAndNeverStockBlue) {
  ImGuiStyle style;
  ImGui::StyleColorsDark(&style);
  ApplyGameStyle(style);
  for (ImGuiCol col : {ImGuiCol_WindowBg, ImGuiCol_PopupBg, ImGuiCol_FrameBg, ImGuiCol_FrameBgHovered,
                       ImGuiCol_FrameBgActive, ImGuiCol_TitleBg, ImGuiCol_TitleBgActive, ImGuiCol_Button,
                       ImGuiCol_ButtonHovered, ImGuiCol_Header, ImGuiCol_HeaderHovered, ImGuiCol_ScrollbarBg})
    EXPECT_EQ(style.Colors[col].w, 1.0f) << ImGui::GetStyleColorName(col);
  for (int col = 0; col < ImGuiCol_COUNT; ++col) {
    const ImVec4& c = style.Colors[col];
    if (c.w == 0.0f) continue;
    EXPECT_FALSE(c.z > c.x + 0.15f && c.z > c.y + 0.1f) << ImGui::GetStyleColorName(col);
  }
}

}  // namespace
}  // namespace qv::ui
