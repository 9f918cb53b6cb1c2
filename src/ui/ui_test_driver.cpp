/*
 * Owns a separate ImGui context for driving the windows with no display, and makes it current
 * again before running frames. Low-level calls such as MoveMouse, MouseButton, TypeCharacters and
 * key presses set IO directly and then run frames. Click, Type, Choose and the address forms hand
 * the action to UiHand, and RunHand steps frames until the hand is idle and copies its error.
 * Address parses script addresses and writes a message into last_error_ when one is malformed.
 */
#include "ui/ui_test_driver.h"

#include <imgui.h>

namespace qv::ui {
namespace {

// Because KeyMap is the identity here, the ImGuiKey number returned is also the KeysDown index.
// Values outside the enum fall back to Enter.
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

// The caller's current context is saved before creating this one, and this one stays current after
// construction. One frame is run at the end so the controls registry is filled before the first
// lookup.
UiTestDriver::UiTestDriver(WindowManager& windows) : windows_(windows), hand_(windows) {
  previous_ = ImGui::GetCurrentContext();
  context_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  // No settings or log file is written.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  io.DisplaySize = ImVec2(kClientWidth, kClientHeight);
  io.DeltaTime = 1.0f / 60.0f;
  // Our key indexes are ImGui's own key numbers.
  for (int k = 0; k < ImGuiKey_COUNT; ++k) io.KeyMap[k] = k;
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  // The atlas is built here because NewFrame needs a built font atlas; no renderer reads the
  // texture id afterwards.
  io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(1)));
  Frame();
}

UiTestDriver::~UiTestDriver() {
  ImGui::DestroyContext(context_);
  ImGui::SetCurrentContext(previous_);
}

// The context is made current on every call, so frames run here even if another context became
// current in between. Each frame draws every window, which refills the controls registry.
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

// A down frame followed by an up frame gives the UI exactly one press.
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

// Returns false without moving the pointer when the control was not drawn.
bool UiTestDriver::Hover(std::string_view window, std::string_view control) {
  const ControlInfo* info = Find(window, control);
  if (!info) return false;
  MoveMouse(info->rect.CentreX(), info->rect.CentreY());
  return true;
}

// A control that never shows still ends the loop, because the hand fails after its wait.
// last_error_ is overwritten, so it is empty after a success.
bool UiTestDriver::RunHand() {
  ImGui::SetCurrentContext(context_);
  while (hand_.Busy()) {
    hand_.BeforeFrame();
    Frame();
    hand_.AfterFrame();
  }
  last_error_ = hand_.Error();
  return last_error_.empty();
}

std::optional<ControlAddress> UiTestDriver::Address(std::string_view address) {
  auto parsed = ParseControlAddress(address);
  if (!parsed) last_error_ = "bad control address \"" + std::string(address) + "\"";
  return parsed;
}

// The window-and-control forms skip address parsing; the names go straight to the hand, which
// reports unknown ones through its error.
bool UiTestDriver::Click(std::string_view window, std::string_view control) {
  hand_.Press(ControlAddress{std::string(window), std::string(control)});
  return RunHand();
}

bool UiTestDriver::Type(std::string_view window, std::string_view control, std::string_view utf8) {
  hand_.Set(ControlAddress{std::string(window), std::string(control)}, std::string(utf8));
  return RunHand();
}

bool UiTestDriver::Choose(std::string_view window, std::string_view combo, int index) {
  hand_.Select(ControlAddress{std::string(window), std::string(combo)}, index);
  return RunHand();
}

bool UiTestDriver::Press(std::string_view address) {
  const auto at = Address(address);
  if (!at) return false;
  hand_.Press(*at);
  return RunHand();
}

bool UiTestDriver::DoubleClick(std::string_view address) {
  const auto at = Address(address);
  if (!at) return false;
  hand_.DoubleClick(*at);
  return RunHand();
}

bool UiTestDriver::Set(std::string_view address, std::string_view utf8) {
  const auto at = Address(address);
  if (!at) return false;
  hand_.Set(*at, std::string(utf8));
  return RunHand();
}

bool UiTestDriver::Select(std::string_view address, int n) {
  const auto at = Address(address);
  if (!at) return false;
  hand_.Select(*at, n);
  return RunHand();
}

// A malformed address sets last_error_ and returns nullptr. A well-formed one that was not drawn
// also returns nullptr but leaves last_error_ as it was.
const ControlInfo* UiTestDriver::Find(std::string_view address) {
  const auto at = Address(address);
  return at ? Find(at->window, at->control) : nullptr;
}

std::string UiTestDriver::Text(std::string_view address) {
  const ControlInfo* info = Find(address);
  return info ? info->text : std::string();
}

}  // namespace qv::ui
