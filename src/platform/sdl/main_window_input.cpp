#include "platform/sdl/main_window_input.h"

#include <imgui.h>

#include <algorithm>
#include <vector>

#include "world/graphic_index.h"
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
  // A missing or bad file gives the defaults, written back at once.
  keys_.StartUp(s_.folder);
  InventoryLayout layout;
  layout.picture_width = static_cast<int>(ui::kPicInv.w);
  layout.picture_height = static_cast<int>(ui::kPicInv.h);
  layout.format_value = true;
  layout.drag_and_drop = true;
  inventory_.Initialize(layout);
  inventory_.SetGoldSource(s_.game.user);

  input_.game = &s_.game;
  input_.item_uses = &item_uses_;
  input_.keys = &keys_;
  input_.inventory = &inventory_;
  input_.audio = s_.audio;
  keyboard_ = std::make_unique<KeyboardInput>(input_);
  mouse_ = std::make_unique<MouseInput>(input_, *keyboard_);
  inventory_input_ = std::make_unique<InventoryPanelInput>(input_, *keyboard_);
  main_ = std::make_unique<ui::MainWindow>(
      s_.windows, ui::MainWindowServices{s_.game, input_, *keyboard_, *mouse_, *inventory_input_, s_.console, messages_,
                                         [](std::string_view link) { return OpenLink(link); }, s_.end_main_loop,
                                         [this] {
                                           if (s_.host.window()) SDL_MinimizeWindow(s_.host.window());
                                         },
                                         s_.draw_grh,
                                         ui::OptionsWindowServices{s_.options, s_.audio, &s_.folder,
                                                                   s_.clan_console_on, s_.set_clan_console,
                                                                   [](std::string_view link) { return OpenLink(link); },
                                                                   {}}});
  input_host_ = std::make_unique<Host>(*main_, s_.host, held_, tapped_, s_);
  input_.host = input_host_.get();
}

MainWindowInput::~MainWindowInput() {
  // The predefined messages and the keys are kept at shutdown, as edited.
  messages_.Save();
  keys_.SaveCustomKeys(s_.folder);
}

void MainWindowInput::MainWindowShown() {
  input_.timers = s_.timers ? s_.timers() : nullptr;
}

void MainWindowInput::OnEvent(const SDL_Event& event) {
  if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) return;
  const int vk = SdlKeyToVirtualKey(event.key.keysym.sym, event.key.keysym.scancode);
  if (vk <= 0 || vk >= static_cast<int>(held_.size())) return;
  // Held keys are followed even before the main window shows, so a key let
  // go meanwhile is not taken as still held.
  held_[static_cast<std::size_t>(vk)] = event.type == SDL_KEYDOWN;
  if (event.type == SDL_KEYDOWN) tapped_[static_cast<std::size_t>(vk)] = true;
  TakeOptions();
  // Until the action timers exist nothing may act.
  if (!input_.timers || !s_.windows.IsVisible(ui::kMainWindow)) return;
  if (event.type == SDL_KEYDOWN)
    main_->KeyDown(vk, true);
  else
    main_->KeyUp(vk, SdlModifiersToMask(event.key.keysym.mod));
}

void MainWindowInput::TakeOptions() {
  if (!s_.options) return;
  input_.options.walk_while_typing_off = s_.options->walk_while_typing_off;
  input_.options.show_profiles = s_.options->right_click_profiles;
}

void MainWindowInput::PollMovementKeys() {
  if (!input_.timers) return;
  TakeOptions();
  // A tap counts until the keys were really read with the view at rest.
  const bool scrolling = s_.view_scrolling && s_.view_scrolling();
  const auto last_read = keyboard_->LastMovementPoll();
  keyboard_->PollMovementKeys();
  if (!scrolling && keyboard_->LastMovementPoll() != last_read) tapped_.fill(false);
  keyboard_->UpdateTimers();
}

void MainWindowInput::Step(int heading) {
  if (input_.timers) keyboard_->StepInDirection(heading);
}

}  // namespace qv::sdl
