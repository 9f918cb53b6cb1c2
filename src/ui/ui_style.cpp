/*
 * Resets an ImGui style to the library defaults and then overwrites its rounding, border sizes,
 * title alignment and the colour slots listed below with the game's palette. Because it starts
 * from defaults, calling it again gives the same style, and any slot not named here keeps ImGui's
 * default.
 */
#include "ui/ui_style.h"

#include <imgui.h>

namespace qv::ui {
namespace {

// Scales 0–255 channels to ImGui's 0–1 floats, so 255 becomes 1.0 and 128 about 0.502; alpha is
// passed through as it is.
ImVec4 Rgb(int r, int g, int b, float alpha = 1.0f) {
  return ImVec4(static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f, alpha);
}

}  // namespace

void ApplyGameStyle(ImGuiStyle& style) {
  // Starting from a fresh style means nothing set by an earlier call or by other code survives.
  style = ImGuiStyle();
  style.WindowRounding = 4.0f;
  style.ChildRounding = 3.0f;
  style.FrameRounding = 3.0f;
  style.PopupRounding = 3.0f;
  style.GrabRounding = 3.0f;
  style.WindowBorderSize = 2.0f;
  style.PopupBorderSize = 1.0f;
  style.FrameBorderSize = 1.0f;
  // Centres the title both horizontally and vertically.
  style.WindowTitleAlign = ImVec2(0.5f, 0.5f);

  const ImVec4 text = Rgb(240, 224, 180);
  const ImVec4 gold = Rgb(176, 148, 84);
  const ImVec4 panel = Rgb(28, 30, 40);
  // Used for frames and scroll bar tracks alike.
  const ImVec4 well = Rgb(14, 13, 11);  // where the player types or picks
  const ImVec4 brown = Rgb(70, 56, 34), brown_lit = Rgb(112, 88, 44), brown_down = Rgb(46, 36, 22);
  const ImVec4 chosen = Rgb(96, 74, 38);

  ImVec4* c = style.Colors;
  c[ImGuiCol_Text] = text;
  c[ImGuiCol_TextDisabled] = Rgb(140, 140, 140);
  c[ImGuiCol_WindowBg] = panel;
  c[ImGuiCol_ChildBg] = Rgb(0, 0, 0, 0.0f);  // a child is inside its own opaque window
  c[ImGuiCol_PopupBg] = Rgb(24, 22, 18);
  c[ImGuiCol_Border] = gold;
  c[ImGuiCol_BorderShadow] = Rgb(0, 0, 0, 0.0f);
  c[ImGuiCol_FrameBg] = well;
  c[ImGuiCol_FrameBgHovered] = Rgb(34, 28, 20);
  c[ImGuiCol_FrameBgActive] = Rgb(44, 36, 24);
  c[ImGuiCol_TitleBg] = brown;
  c[ImGuiCol_TitleBgActive] = chosen;
  c[ImGuiCol_TitleBgCollapsed] = brown;
  c[ImGuiCol_MenuBarBg] = brown_down;
  c[ImGuiCol_ScrollbarBg] = well;
  c[ImGuiCol_ScrollbarGrab] = brown;
  c[ImGuiCol_ScrollbarGrabHovered] = brown_lit;
  c[ImGuiCol_ScrollbarGrabActive] = gold;
  c[ImGuiCol_CheckMark] = Rgb(240, 210, 130);
  c[ImGuiCol_SliderGrab] = gold;
  c[ImGuiCol_SliderGrabActive] = Rgb(220, 190, 110);
  c[ImGuiCol_Button] = brown;
  c[ImGuiCol_ButtonHovered] = brown_lit;
  c[ImGuiCol_ButtonActive] = brown_down;
  c[ImGuiCol_Header] = chosen;
  c[ImGuiCol_HeaderHovered] = brown_lit;
  c[ImGuiCol_HeaderActive] = Rgb(130, 102, 52);
  c[ImGuiCol_Separator] = gold;
  c[ImGuiCol_SeparatorHovered] = gold;
  c[ImGuiCol_SeparatorActive] = gold;
  // All three resize grip states are fully transparent, so the grip is never seen.
  c[ImGuiCol_ResizeGrip] = Rgb(0, 0, 0, 0.0f);
  c[ImGuiCol_ResizeGripHovered] = Rgb(0, 0, 0, 0.0f);
  c[ImGuiCol_ResizeGripActive] = Rgb(0, 0, 0, 0.0f);
  c[ImGuiCol_Tab] = brown_down;
  c[ImGuiCol_TabHovered] = brown_lit;
  c[ImGuiCol_TabActive] = chosen;
  c[ImGuiCol_TabUnfocused] = brown_down;
  c[ImGuiCol_TabUnfocusedActive] = chosen;
  c[ImGuiCol_PlotLines] = gold;
  c[ImGuiCol_PlotLinesHovered] = text;
  c[ImGuiCol_PlotHistogram] = gold;
  c[ImGuiCol_PlotHistogramHovered] = text;
  c[ImGuiCol_TableHeaderBg] = brown;
  c[ImGuiCol_TableBorderStrong] = gold;
  c[ImGuiCol_TableBorderLight] = brown;
  c[ImGuiCol_TableRowBg] = Rgb(0, 0, 0, 0.0f);
  // Alternate table rows are lifted by 4% white over a transparent row colour.
  c[ImGuiCol_TableRowBgAlt] = Rgb(255, 255, 255, 0.04f);
  c[ImGuiCol_TextSelectedBg] = brown_lit;
  c[ImGuiCol_DragDropTarget] = gold;
  c[ImGuiCol_NavHighlight] = gold;
  c[ImGuiCol_NavWindowingHighlight] = gold;
  c[ImGuiCol_NavWindowingDimBg] = Rgb(0, 0, 0, 0.5f);
  // Only what lies behind a message box is dimmed; the box itself is opaque.
  c[ImGuiCol_ModalWindowDimBg] = Rgb(0, 0, 0, 0.45f);
}

}  // namespace qv::ui
