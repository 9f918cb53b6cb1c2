#include "platform/sdl/imgui_layer.h"

#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

#include <filesystem>

#include "platform/sdl/sdl_pictures.h"
#include "platform/sdl/text_cache.h"

namespace qv::sdl {

ImGuiLayer::ImGuiLayer() = default;
ImGuiLayer::~ImGuiLayer() { Shutdown(); }

bool ImGuiLayer::Init(SDL_Window* window, SDL_Renderer* renderer) {
  if (ready_) return true;
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // window places are the game's, not remembered by the UI
  io.LogFilename = nullptr;
  ImGui::StyleColorsDark();
  // The default range is Basic Latin plus Latin-1, enough for every letter
  // of the game's texts; without the file the built-in font shows ASCII only.
  if (std::filesystem::exists(kRegularFontFile))
    io.Fonts->AddFontFromFileTTF(kRegularFontFile, 15.0f, nullptr, io.Fonts->GetGlyphRangesDefault());
  if (!ImGui_ImplSDL2_InitForSDLRenderer(window) || !ImGui_ImplSDLRenderer_Init(renderer)) {
    ImGui::DestroyContext();
    return false;
  }
  ready_ = true;
  return true;
}

void ImGuiLayer::Shutdown() {
  pointer_.reset();
  if (!ready_) return;
  ImGui_ImplSDLRenderer_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
  ready_ = false;
}

bool ImGuiLayer::ProcessEvent(const SDL_Event& event) {
  if (!ready_) return false;
  ImGui_ImplSDL2_ProcessEvent(&event);
  const ImGuiIO& io = ImGui::GetIO();
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
      return io.WantCaptureKeyboard;
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
      return io.WantCaptureMouse;
    default:
      return false;
  }
}

void ImGuiLayer::BeginFrame(const std::function<void()>& before_ui_frame) {
  if (!ready_) return;
  ImGui_ImplSDLRenderer_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  if (before_ui_frame) before_ui_frame();
  ImGui::NewFrame();
}

void ImGuiLayer::EndFrame() {
  if (!ready_) return;
  ImGui::Render();
  ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
  if (pointer_) pointer_->Show(ImGui::GetMouseCursor());
}

void ImGuiLayer::UseHandCursor(CursorPtr hand) {
  if (!ready_ || !hand) return;
  // The back end knows only the system's pointers; with our own hand the
  // layer shows the shapes itself.
  pointer_ = std::make_unique<PointerShapes>(std::move(hand));
  ImGui::GetIO().ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
}

}  // namespace qv::sdl
