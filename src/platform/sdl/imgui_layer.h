#pragma once
// Dear ImGui on the SDL renderer: the context, the two back ends and a font
// that holds the Latin-1 letters the game's Spanish texts need. The windows
// of the game add themselves as UiLayer objects and draw between BeginFrame
// and EndFrame.
#include <SDL.h>

namespace qv::sdl {

class ImGuiLayer {
 public:
  ImGuiLayer() = default;
  ~ImGuiLayer();
  ImGuiLayer(const ImGuiLayer&) = delete;
  ImGuiLayer& operator=(const ImGuiLayer&) = delete;

  bool Init(SDL_Window* window, SDL_Renderer* renderer);
  void Shutdown();
  bool ready() const { return ready_; }

  // True when the UI wants the event for itself (typing in a text box).
  bool ProcessEvent(const SDL_Event& event);
  void BeginFrame();
  void EndFrame();

 private:
  bool ready_ = false;
};

}  // namespace qv::sdl
