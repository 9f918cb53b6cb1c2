#include "platform/sdl/main_window_input.h"

#include <imgui.h>

#include <algorithm>
#include <vector>

#include "core/support_log.h"
#include "engine/graphic_index.h"
#include "engine/surface_cache.h"
#include "platform/link_opener.h"
#include "platform/sdl/sdl_host.h"
#include "platform/sdl/sdl_keymap.h"
#include "platform/sdl/sdl_render.h"

namespace qv::sdl {

// What the input code asks of the windows: the held keys as the window's
// key events left them (SDL's own keyboard state does not see the script's
// pushed events), the window's focus, and the view's scroll.
class MainWindowInput::Host final : public ui::MainWindowInputHost {
 public:
  Host(ui::MainWindow& main, SdlHost& host, const std::array<bool, 256>& held,
       const std::array<bool, 256>& tapped, const Setup& setup)
      : MainWindowInputHost(main), host_(host), held_(held), tapped_(tapped), scrolling_(setup.view_scrolling),
        scroll_view_(setup.scroll_view), toggle_clan_(setup.toggle_clan_console) {}
  bool IsClientActive() const override { return host_.IsClientActive(); }
  bool IsKeyDown(int vk) const override {
    return vk > 0 && vk < static_cast<int>(held_.size()) && (held_[vk] || tapped_[vk]);
  }
  bool ViewScrolling() const override { return scrolling_ && scrolling_(); }
  void ScrollView(int heading) override {
    if (scroll_view_) scroll_view_(heading);
  }
  bool ToggleClanConsole() override { return toggle_clan_ && toggle_clan_(); }

 private:
  SdlHost& host_;
  const std::array<bool, 256>& held_;
  const std::array<bool, 256>& tapped_;
  std::function<bool()> scrolling_;
  std::function<void(int)> scroll_view_;
  std::function<bool()> toggle_clan_;
};

std::function<void(int, float, float, float, float)> GrhPictureDrawer(clsSurfaceManager& surfaces,
                                                                    const GraphicIndex& graphics) {
  // The cache may let a bitmap go when another is asked for; the pictures a
  // frame draws are held until the UI has rendered them.
  auto held = std::make_shared<std::vector<std::shared_ptr<Texture>>>();
  return [&surfaces, &graphics, held](int grh, float x, float y, float w, float h) {
    const GrhData* data = &graphics.At(grh);
    if (data->frame_count > 1) data = &graphics.At(data->Frame(1));
    if (data->frame_count == 0 || data->pixel_width <= 0 || data->pixel_height <= 0) return;
    std::shared_ptr<Texture> texture = surfaces.Surface(data->file_number);
    const auto* sdl_texture = dynamic_cast<const SdlTexture*>(texture.get());
    if (!sdl_texture || !sdl_texture->get()) return;
    int tw = 0, th = 0;
    if (SDL_QueryTexture(sdl_texture->get(), nullptr, nullptr, &tw, &th) != 0 || tw <= 0 || th <= 0) return;
    const float pw = std::min<float>(data->pixel_width, w), ph = std::min<float>(data->pixel_height, h);
    const ImVec2 uv0(static_cast<float>(data->source_x) / static_cast<float>(tw),
                     static_cast<float>(data->source_y) / static_cast<float>(th));
    const ImVec2 uv1((static_cast<float>(data->source_x) + pw) / static_cast<float>(tw),
                     (static_cast<float>(data->source_y) + ph) / static_cast<float>(th));
    // The engine sets the blending of each copy it makes; the cell shows the
    // picture with its transparent colour.
    SDL_SetTextureBlendMode(sdl_texture->get(), SDL_BLENDMODE_BLEND);
    ImGui::GetWindowDrawList()->AddImage(sdl_texture->get(), ImVec2(x, y), ImVec2(x + pw, y + ph), uv0, uv1);
    if (held->size() >= 64) held->erase(held->begin());
    held->push_back(std::move(texture));
  };
}

MainWindowInput::MainWindowInput(Setup setup)
    : s_(std::move(setup)), messages_(s_.folder), item_uses_(s_.clock) {
  keys_.LoadCustomKeys(s_.folder);
  InventoryLayout layout;
  layout.picture_width = static_cast<int>(ui::kPicInv.w);
  layout.picture_height = static_cast<int>(ui::kPicInv.h);
  layout.format_value = true;
  layout.drag_and_drop = true;
  inventory_.Initialize(layout);
  inventory_.SetGoldSource(s_.game.user);

  s_.game.console = &console_;
  input_.game = &s_.game;
  input_.item_uses = &item_uses_;
  input_.keys = &keys_;
  input_.inventory = &inventory_;
  keyboard_ = std::make_unique<KeyboardInput>(input_);
  mouse_ = std::make_unique<MouseInput>(input_, *keyboard_);
  inventory_input_ = std::make_unique<InventoryPanelInput>(input_, *keyboard_);
  main_ = std::make_unique<ui::MainWindow>(
      s_.windows, ui::MainWindowServices{s_.game, input_, *keyboard_, *mouse_, *inventory_input_, console_, messages_,
                                         [](std::string_view link) { return OpenLink(link); }, s_.end_main_loop,
                                         [this] {
                                           if (s_.host.window()) SDL_MinimizeWindow(s_.host.window());
                                         },
                                         s_.draw_grh});
  input_host_ = std::make_unique<Host>(*main_, s_.host, held_, tapped_, s_);
  input_.host = input_host_.get();
}

MainWindowInput::~MainWindowInput() {
  // The predefined messages are kept at shutdown, as edited.
  messages_.Save();
}

void MainWindowInput::SetScript(std::vector<ScriptAction> actions) { script_.emplace(std::move(actions), s_.clock); }

void MainWindowInput::MainWindowShown() {
  input_.timers = s_.timers ? s_.timers() : nullptr;
  if (script_ && !script_->Started()) script_->Start();
}

void MainWindowInput::OnEvent(const SDL_Event& event) {
  if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) return;
  const int vk = SdlKeyToVirtualKey(event.key.keysym.sym, event.key.keysym.scancode);
  if (vk <= 0 || vk >= static_cast<int>(held_.size())) return;
  // Held keys are followed even before the main window shows, so a key let
  // go meanwhile is not taken as still held.
  held_[static_cast<std::size_t>(vk)] = event.type == SDL_KEYDOWN;
  if (event.type == SDL_KEYDOWN) tapped_[static_cast<std::size_t>(vk)] = true;
  // Until the action timers exist nothing may act.
  if (!input_.timers || !s_.windows.IsVisible(ui::kMainWindow)) return;
  if (event.type == SDL_KEYDOWN)
    main_->KeyDown(vk, true);
  else
    main_->KeyUp(vk, SdlModifiersToMask(event.key.keysym.mod));
}

void MainWindowInput::PollMovementKeys() {
  if (!input_.timers) return;
  // A tap counts until the keys were really read with the view at rest.
  const bool scrolling = s_.view_scrolling && s_.view_scrolling();
  const auto last_read = keyboard_->LastMovementPoll();
  keyboard_->PollMovementKeys();
  if (!scrolling && keyboard_->LastMovementPoll() != last_read) tapped_.fill(false);
  keyboard_->UpdateTimers();
  if (!script_ || !script_->Started()) return;
  for (const ScriptAction& action : script_->TakeDue()) Play(action);
}

void MainWindowInput::Play(const ScriptAction& action) {
  SDL_Window* window = s_.host.window();
  const Uint32 id = window ? SDL_GetWindowID(window) : 0;
  const auto key = [&](Uint32 type, int vk) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = id;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = VirtualKeyToScancode(vk);
    e.key.keysym.sym = SDL_GetKeyFromScancode(e.key.keysym.scancode);
    SDL_PushEvent(&e);
  };
  // Script positions are in the 800x600 client area; the window may be
  // scaled, and SDL maps pushed window positions back as it does real ones.
  const auto place = [&](int x, int y) {
    int wx = x, wy = y;
    if (SDL_Renderer* r = s_.host.renderer()) {
      int fx = 0, fy = 0;
      SDL_RenderLogicalToWindow(r, static_cast<float>(x), static_cast<float>(y), &fx, &fy);
      if (fx > 0 || fy > 0) wx = fx, wy = fy;
    }
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = id;
    e.motion.x = wx;
    e.motion.y = wy;
    SDL_PushEvent(&e);
    return std::pair{wx, wy};
  };
  const auto button = [&](std::pair<int, int> at, Uint8 which, Uint8 clicks) {
    for (Uint32 type : {Uint32{SDL_MOUSEBUTTONDOWN}, Uint32{SDL_MOUSEBUTTONUP}}) {
      SDL_Event e{};
      e.type = type;
      e.button.windowID = id;
      e.button.button = which;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.clicks = clicks;
      e.button.x = at.first;
      e.button.y = at.second;
      SDL_PushEvent(&e);
    }
  };
  switch (action.kind) {
    case ScriptActionKind::Key:
      key(SDL_KEYDOWN, action.key);
      key(SDL_KEYUP, action.key);
      break;
    case ScriptActionKind::Down: key(SDL_KEYDOWN, action.key); break;
    case ScriptActionKind::Up: key(SDL_KEYUP, action.key); break;
    case ScriptActionKind::Text: {
      // A text event holds a few bytes; longer text goes in pieces cut
      // between characters.
      std::string_view rest = action.text;
      while (!rest.empty()) {
        std::size_t n = std::min(rest.size(), std::size_t{SDL_TEXTINPUTEVENT_TEXT_SIZE - 1});
        while (n < rest.size() && n > 0 && (static_cast<unsigned char>(rest[n]) & 0xC0) == 0x80) --n;
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = id;
        std::copy_n(rest.data(), n, e.text.text);
        SDL_PushEvent(&e);
        rest.remove_prefix(n);
      }
      break;
    }
    case ScriptActionKind::Click:
      button(place(action.x, action.y), action.right ? SDL_BUTTON_RIGHT : SDL_BUTTON_LEFT, 1);
      break;
    case ScriptActionKind::DoubleClick: {
      const auto at = place(action.x, action.y);
      button(at, SDL_BUTTON_LEFT, 1);
      button(at, SDL_BUTTON_LEFT, 2);
      break;
    }
    case ScriptActionKind::Shot: {
      std::string error;
      if (!s_.host.SaveLastFrame(action.text, &error)) LogError("Script: " + error);
      break;
    }
    case ScriptActionKind::Quit:
      if (s_.end_main_loop) s_.end_main_loop();
      break;
  }
}

}  // namespace qv::sdl
