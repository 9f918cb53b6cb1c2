#pragma once
// Dear ImGui on the SDL renderer: the context, the two back ends and a font
// that holds the Latin-1 letters the game's Spanish texts need. The windows
// of the game add themselves as UiLayer objects and draw between BeginFrame
// and EndFrame.
#include <SDL.h>

#include <functional>
#include <memory>

#include "platform/sdl/sdl_handles.h"

namespace qv::sdl {

class PointerShapes;

class ImGuiLayer {
 public:
  ImGuiLayer();
  ~ImGuiLayer();
  ImGuiLayer(const ImGuiLayer&) = delete;
  ImGuiLayer& operator=(const ImGuiLayer&) = delete;

  bool Init(SDL_Window* window, SDL_Renderer* renderer);
  void Shutdown();
  bool ready() const { return ready_; }

  // True when the UI wants the event for itself (typing in a text box).
  bool ProcessEvent(const SDL_Event& event);
  // `before_ui_frame` runs once the back ends have put the window's input in
  // and before the UI's frame starts (the script's hand goes in there).
  void BeginFrame(const std::function<void()>& before_ui_frame = {});
  void EndFrame();
  // The game's own hand pointer for buttons and inventory boxes; without one
  // the system's hand shows.
  void UseHandCursor(CursorPtr hand);

 private:
  bool ready_ = false;
  std::unique_ptr<PointerShapes> pointer_;
};

}  // namespace qv::sdl
