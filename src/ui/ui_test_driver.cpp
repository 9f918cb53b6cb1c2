#include "ui/ui_test_driver.h"

#include <imgui.h>

namespace qv::ui {
namespace {

int KeyIndex(TestKey key) {
  switch (key) {
    case TestKey::Enter: return ImGuiKey_Enter;
    case TestKey::Escape: return ImGuiKey_Escape;
    case TestKey::Tab: return ImGuiKey_Tab;
    case TestKey::Backspace: return ImGuiKey_Backspace;
  }
  return ImGuiKey_Enter;
}

}  // namespace

UiTestDriver::UiTestDriver(WindowManager& windows) : windows_(windows) {
  previous_ = ImGui::GetCurrentContext();
  context_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  io.DisplaySize = ImVec2(kClientWidth, kClientHeight);
  io.DeltaTime = 1.0f / 60.0f;
  // Our key indexes are ImGui's own key numbers.
  for (int k = 0; k < ImGuiKey_COUNT; ++k) io.KeyMap[k] = k;
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(1)));
  Frame();
}

UiTestDriver::~UiTestDriver() {
  ImGui::DestroyContext(context_);
  ImGui::SetCurrentContext(previous_);
}

void UiTestDriver::Frame(int n) {
  ImGui::SetCurrentContext(context_);
  for (int i = 0; i < n; ++i) {
    ImGui::NewFrame();
    windows_.Draw();
    ImGui::Render();
  }
}

void UiTestDriver::MoveMouse(float x, float y) {
  ImGui::GetIO().MousePos = ImVec2(x, y);
  // Hovering settles over two frames (the UI remembers the last frame's).
  Frame(2);
}

void UiTestDriver::MouseButton(bool down) {
  ImGui::GetIO().MouseDown[0] = down;
  Frame();
}

void UiTestDriver::TypeCharacters(std::string_view utf8) {
  ImGui::GetIO().AddInputCharactersUTF8(std::string(utf8).c_str());
  Frame();
}

void UiTestDriver::Press(TestKey key) {
  ImGuiIO& io = ImGui::GetIO();
  io.KeysDown[KeyIndex(key)] = true;
  Frame();
  io.KeysDown[KeyIndex(key)] = false;
  Frame();
}

const ControlInfo* UiTestDriver::Find(std::string_view window, std::string_view control) {
  return windows_.Controls().Find(window, control);
}

std::string UiTestDriver::Text(std::string_view window, std::string_view control) {
  const ControlInfo* info = Find(window, control);
  return info ? info->text : std::string();
}

bool UiTestDriver::Hover(std::string_view window, std::string_view control) {
  const ControlInfo* info = Find(window, control);
  if (!info) return false;
  MoveMouse(info->rect.CentreX(), info->rect.CentreY());
  return true;
}

bool UiTestDriver::Click(std::string_view window, std::string_view control) {
  const ControlInfo* info = Find(window, control);
  if (!info) {
    // Something shown by the last action appears with the next frame.
    Frame();
    info = Find(window, control);
  }
  if (!info) return false;
  // Near the left edge: a combo box opens from there as well, and a text box
  // puts the cursor at its end.
  const float x = info->rect.x + std::min(info->rect.w / 2, 6.0f);
  const float y = info->rect.CentreY();
  MoveMouse(x, y);
  MouseButton(true);
  MouseButton(false);
  Frame();  // what the click changed is drawn
  return true;
}

bool UiTestDriver::Type(std::string_view window, std::string_view control, std::string_view utf8) {
  if (!Click(window, control)) return false;
  ImGuiIO& io = ImGui::GetIO();
  // Select all, then type over it.
  io.KeyCtrl = true;
  io.KeysDown[ImGuiKey_A] = true;
  Frame();
  io.KeysDown[ImGuiKey_A] = false;
  io.KeyCtrl = false;
  Frame();
  if (utf8.empty()) {
    Press(TestKey::Backspace);
  } else {
    TypeCharacters(utf8);
  }
  Frame();
  return true;
}

bool UiTestDriver::Choose(std::string_view window, std::string_view combo, int index) {
  if (!Click(window, combo)) return false;
  Frame();  // the list settles in its place
  return Click(window, std::string(combo) + "#" + std::to_string(index));
}

}  // namespace qv::ui
