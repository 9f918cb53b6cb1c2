#pragma once
// Dear ImGui on the SDL renderer: the context, the two back ends and a font
// that holds every character of the game's encoding. The windows
// of the game add themselves as UiLayer objects and draw between BeginFrame
// and EndFrame.
#include <SDL.h>
#include <imgui.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/sdl/sdl_handles.h"

namespace qv::sdl {

class PointerShapes;

// The UI font's characters: every one Windows-1252 holds ("\x80" is the
// euro sign, "\x97" the long dash), not only Latin-1; a character left out
// draws as "?". The five bytes the encoding leaves undefined are controls
// and draw nothing. The list lives as long as the program.
const ImWchar* GameGlyphRanges();
// The game's UI font, when its file is there (else ImGui's own, ASCII only).
void AddGameFont(ImGuiIO& io);

class ImGuiLayer {
 public:
  ImGuiLayer();
  ~ImGuiLayer();
  ImGuiLayer(const ImGuiLayer&) = delete;
  ImGuiLayer& operator=(const ImGuiLayer&) = delete;

  bool Init(SDL_Window* window, SDL_Renderer* renderer);
  void Shutdown();
  bool ready() const { return ready_; }

  // True while the UI must run every frame: a text box has the keyboard (its
  // cursor blinks), a control is held, a key or a mouse button is down
  // (repeats, drags), or typed input still waits for a frame to take it.
  bool Busy() const;
  // True when the UI wants the event for itself (typing in a text box).
  bool ProcessEvent(const SDL_Event& event);
  // `before_ui_frame` runs once the back ends have put the window's input in
  // and before the UI's frame starts (the script's hand goes in there).
  void BeginFrame(const std::function<void()>& before_ui_frame = {});
  // Ends the UI's frame; true when it would draw anything other than what
  // the last frame drew (shapes, texts, pictures, clipping).
  bool EndFrame();
  // Draws the ended frame on the current target; with `area`, only what
  // falls inside it.
  void Draw(const SDL_Rect* area = nullptr);
  // The game's own hand pointer for buttons and inventory boxes; without one
  // the system's hand shows.
  void UseHandCursor(CursorPtr hand);

 private:
  // The back end keeps only the held state of keys, so a key pressed and let
  // go between two frames would never be seen; such a release waits until a
  // frame has seen the key down.
  std::vector<int> pressed_unseen_;    // scancodes pressed since the last frame began
  std::vector<int> release_after_frame_;
  // Characters typed before any text box could take them (a box the same
  // keys just opened gets the keyboard one frame later) are offered to the
  // next frames too, for a little while.
  std::vector<std::pair<ImWchar, int>> unclaimed_;  // with the frames each may still wait
  // Where the pointer is, from the window's own events (in the client
  // area's 800x600 units however the window is scaled); unset while it is
  // outside the window.
  bool pointer_known_ = false;
  bool pointer_inside_ = false;
  float pointer_x_ = 0, pointer_y_ = 0;

  void HoldCharactersForATextBox(ImGuiIO& io);

  // The last frame's draw lists, flat, to tell a frame that draws the same.
  std::vector<char> last_lists_;
  std::vector<char> lists_;

  bool ready_ = false;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<PointerShapes> pointer_;
};

}  // namespace qv::sdl
