#include "platform/sdl/imgui_layer.h"

#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <filesystem>
#include <iterator>
#include <string>

#include "base/text_encoding.h"
#include "platform/sdl/imgui_draw.h"
#include "platform/sdl/sdl_pictures.h"
#include "platform/sdl/text_cache.h"
#include "ui/ui_style.h"

namespace qv::sdl {
namespace {
// How many further frames typed characters wait for a text box to take them.
constexpr int kUnclaimedCharFrames = 3;
}  // namespace

const ImWchar* GameGlyphRanges() {
  static const ImVector<ImWchar> ranges = [] {
    std::string all;
    for (int b = 0x20; b <= 0xFF; ++b) all.push_back(static_cast<char>(b));
    ImFontGlyphRangesBuilder builder;
    builder.AddText(Cp1252ToUtf8(all).c_str());
    ImVector<ImWchar> built;
    builder.BuildRanges(&built);
    return built;
  }();
  return ranges.Data;
}

void AddGameFont(ImGuiIO& io) {
  if (std::filesystem::exists(kRegularFontFile))
    io.Fonts->AddFontFromFileTTF(kRegularFontFile, 15.0f, nullptr, GameGlyphRanges());
}

ImGuiLayer::ImGuiLayer() = default;
ImGuiLayer::~ImGuiLayer() { Shutdown(); }

bool ImGuiLayer::Init(SDL_Window* window, SDL_Renderer* renderer) {
  if (ready_) return true;
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // window places are the game's, not remembered by the UI
  io.LogFilename = nullptr;
  ui::ApplyGameStyle(ImGui::GetStyle());
  AddGameFont(io);
  if (!ImGui_ImplSDL2_InitForSDLRenderer(window) || !ImGui_ImplSDLRenderer_Init(renderer)) {
    ImGui::DestroyContext();
    return false;
  }
  renderer_ = renderer;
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
  ImGuiIO& io = ImGui::GetIO();
  switch (event.type) {
    case SDL_KEYDOWN:
      pressed_unseen_.push_back(event.key.keysym.scancode);
      break;
    case SDL_KEYUP: {
      const int scancode = event.key.keysym.scancode;
      const auto unseen = std::find(pressed_unseen_.begin(), pressed_unseen_.end(), scancode);
      if (unseen != pressed_unseen_.end() && scancode >= 0 && scancode < IM_ARRAYSIZE(io.KeysDown)) {
        io.KeysDown[scancode] = true;
        release_after_frame_.push_back(scancode);
      }
      break;
    }
    case SDL_MOUSEMOTION:
      pointer_known_ = pointer_inside_ = true;
      pointer_x_ = static_cast<float>(event.motion.x), pointer_y_ = static_cast<float>(event.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      pointer_known_ = pointer_inside_ = true;
      pointer_x_ = static_cast<float>(event.button.x), pointer_y_ = static_cast<float>(event.button.y);
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_LEAVE) pointer_inside_ = false;
      if (event.window.event == SDL_WINDOWEVENT_ENTER) pointer_inside_ = pointer_known_;
      break;
    default:
      break;
  }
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

bool ImGuiLayer::Busy() const {
  if (!ready_) return false;
  if (!pressed_unseen_.empty() || !release_after_frame_.empty() || !unclaimed_.empty()) return true;
  const ImGuiIO& io = ImGui::GetIO();
  if (io.WantTextInput || ImGui::GetCurrentContext()->ActiveId != 0) return true;
  return std::any_of(std::begin(io.KeysDown), std::end(io.KeysDown), [](bool down) { return down; }) ||
         std::any_of(std::begin(io.MouseDown), std::end(io.MouseDown), [](bool down) { return down; });
}

void ImGuiLayer::HoldCharactersForATextBox(ImGuiIO& io) {
  // A text box takes characters only once it has the keyboard; the frame in
  // which it gets it drops what was typed. Until a box has it, what was typed
  // waits a few frames (a line the same keys opened gets it a frame later).
  const ImGuiContext& g = *ImGui::GetCurrentContext();
  const bool box_has_keys = g.ActiveId != 0 && g.ActiveId == g.InputTextState.ID;
  std::vector<ImWchar> typed;
  for (const auto& [c, frames] : unclaimed_) typed.push_back(c);
  typed.insert(typed.end(), io.InputQueueCharacters.begin(), io.InputQueueCharacters.end());
  io.InputQueueCharacters.resize(0);
  if (box_has_keys) {
    for (ImWchar c : typed) io.InputQueueCharacters.push_back(c);
    unclaimed_.clear();
    return;
  }
  std::vector<std::pair<ImWchar, int>> waiting;
  const std::size_t older = unclaimed_.size();
  for (std::size_t i = 0; i < typed.size(); ++i) {
    const int frames_left = i < older ? unclaimed_[i].second - 1 : kUnclaimedCharFrames;
    if (frames_left > 0) waiting.emplace_back(typed[i], frames_left);
  }
  unclaimed_ = std::move(waiting);
}

void ImGuiLayer::BeginFrame(const std::function<void()>& before_ui_frame) {
  if (!ready_) return;
  ImGui_ImplSDLRenderer_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGuiIO& io = ImGui::GetIO();
  // The back end asks the system where the pointer is, in window pixels;
  // the events say it in the client area's units, scaled window or not, and
  // also for events the script put in.
  if (pointer_known_) io.MousePos = pointer_inside_ ? ImVec2(pointer_x_, pointer_y_) : ImVec2(-FLT_MAX, -FLT_MAX);
  HoldCharactersForATextBox(io);
  pressed_unseen_.clear();
  if (before_ui_frame) before_ui_frame();
  ImGui::NewFrame();
}

namespace {

template <class T>
void Append(std::vector<char>& out, const T* data, std::size_t count) {
  const auto* bytes = reinterpret_cast<const char*>(data);
  out.insert(out.end(), bytes, bytes + count * sizeof(T));
}

// Everything the back end reads from the draw data, flat: vertices, indices
// and each command's clipping, texture and range.
void Flatten(const ImDrawData& data, std::vector<char>& out) {
  out.clear();
  const float header[4] = {data.DisplayPos.x, data.DisplayPos.y, data.DisplaySize.x, data.DisplaySize.y};
  Append(out, header, 4);
  for (int n = 0; n < data.CmdListsCount; ++n) {
    const ImDrawList& list = *data.CmdLists[n];
    const int sizes[3] = {list.VtxBuffer.Size, list.IdxBuffer.Size, list.CmdBuffer.Size};
    Append(out, sizes, 3);
    Append(out, list.VtxBuffer.Data, static_cast<std::size_t>(list.VtxBuffer.Size));
    Append(out, list.IdxBuffer.Data, static_cast<std::size_t>(list.IdxBuffer.Size));
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
      Append(out, &cmd.ClipRect, 1);
      Append(out, &cmd.TextureId, 1);
      const unsigned range[3] = {cmd.VtxOffset, cmd.IdxOffset, cmd.ElemCount};
      Append(out, range, 3);
      Append(out, &cmd.UserCallback, 1);
    }
  }
}

}  // namespace

bool ImGuiLayer::EndFrame() {
  if (!ready_) return false;
  ImGuiIO& io = ImGui::GetIO();
  ImGui::Render();
  // The frame saw these keys down; now they may go up.
  for (int scancode : release_after_frame_) io.KeysDown[scancode] = false;
  release_after_frame_.clear();
  if (pointer_) pointer_->Show(ImGui::GetMouseCursor());
  Flatten(*ImGui::GetDrawData(), lists_);
  if (lists_ == last_lists_) return false;
  std::swap(lists_, last_lists_);
  return true;
}

void ImGuiLayer::Draw(const SDL_Rect* area) {
  if (!ready_) return;
  DrawImGuiData(renderer_, ImGui::GetDrawData(), area);
}

void ImGuiLayer::UseHandCursor(CursorPtr hand) {
  if (!ready_ || !hand) return;
  // The back end knows only the system's pointers; with our own hand the
  // layer shows the shapes itself.
  pointer_ = std::make_unique<PointerShapes>(std::move(hand));
  ImGui::GetIO().ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
}

}  // namespace qv::sdl
