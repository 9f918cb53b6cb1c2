/*
 * Runs the client's SDL window: Open starts SDL, TTF, the window, a renderer and an 800x600 target
 * texture, and every frame is composed in that texture and then copied to the window. PumpEvents
 * drains events into HandleEvent, which marks the UI windows and the window's picture stale.
 * RenderFrame then redraws the whole texture, only the area InvalidateArea collected, or nothing,
 * and presents only what the window needs. UI layers and message boxes run through the ImGui layer
 * only when WindowsDue says they may change, and WaitForNews with WindowsIdleMs lets the loop
 * sleep until input, the connection or the keep-alive wakes it.
 */
#include "platform/sdl/sdl_host.h"

#include <SDL_image.h>
#include <SDL_ttf.h>
#include <imgui.h>

#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "app/mod_general.h"
#include "platform/sdl/display_wait.h"
#include "platform/sdl/loading_window_view.h"
#include "platform/sdl/sdl_render_display.h"
#include "base/text_encoding.h"

namespace qv::sdl {
namespace {

// The colour the frame texture is cleared to, both for a whole frame and for a repainted area.
constexpr SDL_Color kBackground{16, 18, 24, 255};
// How long each pass of ShowMessageBox's own loop waits for an event before it draws a frame
// anyway.
constexpr int kMessageWaitMs = 50;

std::string SdlError(std::string_view what) { return std::string(what) + ": " + SDL_GetError(); }

}  // namespace

SdlHost::SdlHost(const Clock& clock) : clock_(clock) {}

// Releases in dependency order: the ImGui layer and the loading view, which draw with the
// renderer, go before it; the frame texture goes before the renderer that made it, and the
// renderer before its window. TTF and SDL are shut down only if Open got them started, so a host
// whose Open failed halfway still tears down cleanly.
SdlHost::~SdlHost() {
  imgui_.Shutdown();
  loading_view_.reset();
  frame_.reset();
  renderer_.reset();
  window_.reset();
  if (ttf_started_) TTF_Quit();
  if (sdl_started_) SDL_Quit();
}

// The third argument of setenv overwrites any driver the user's environment already chose; a run
// that is not headless leaves the environment untouched.
void SdlHost::PrepareEnvironment(const SdlHostOptions& options) {
  if (!options.headless) return;
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_RENDER_DRIVER", "software", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// Each step needs the one before, so the first failure returns at once. Whatever was already
// created stays held in the members and the flags, and the destructor releases it.
bool SdlHost::Open(const SdlHostOptions& options, std::string* error) {
  options_ = options;
  PrepareEnvironment(options);
  auto fail = [&](std::string text) {
    if (error) *error = std::move(text);
    return false;
  };

  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) return fail(SdlError("SDL_Init"));
  sdl_started_ = true;
  if (TTF_Init() != 0) return fail(std::string("TTF_Init: ") + TTF_GetError());
  ttf_started_ = true;

  window_.reset(SDL_CreateWindow("Quorvane KV", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight,
                                 SDL_WINDOW_SHOWN));
  if (!window_) return fail(SdlError("SDL_CreateWindow"));

  // Asking for target textures matters: frame_ is drawn into as a render target, so a renderer
  // without that support would fail at SDL_CreateTexture below.
  if (!options.headless)
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE));
  if (!renderer_)  // headless, or no accelerated renderer on this machine
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE));
  if (!renderer_) return fail(SdlError("SDL_CreateRenderer"));
  // The renderer scales the 800x600 picture to whatever size the window has, keeping its
  // proportions, so drawing code always works in 800x600 coordinates.
  SDL_RenderSetLogicalSize(renderer_.get(), kWidth, kHeight);

  frame_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kWidth, kHeight));
  if (!frame_) return fail(SdlError("SDL_CreateTexture"));
  // The new texture's pixels are undefined until drawn, so it is cleared to the background once; a
  // read or a present before the first composed frame then shows the background. The target goes
  // back to the window afterwards.
  SDL_SetRenderTarget(renderer_.get(), frame_.get());
  SDL_SetRenderDrawColor(renderer_.get(), kBackground.r, kBackground.g, kBackground.b, kBackground.a);
  SDL_RenderClear(renderer_.get());
  SDL_SetRenderTarget(renderer_.get(), nullptr);

  if (!imgui_.Init(window_.get(), renderer_.get())) return fail("the user interface could not start");
  loading_view_ = std::make_unique<LoadingWindowView>(renderer_.get());
  // WaitForNews polls this descriptor alongside the connection when it is 0 or more.
  display_handle_ = DisplayConnectionHandle(window_.get());
  // The software renderer draws on the window's own surface, which keeps
  // its pixels after a present; others may hand back any buffer.
  SDL_RendererInfo info{};
  // Only when this is true may RenderFrame present just the changed area, trusting the window to
  // still hold the rest.
  keeps_back_buffer_ = SDL_GetRendererInfo(renderer_.get(), &info) == 0 && info.name &&
                       std::string_view(info.name) == "software";
  return true;
}

// The colour depth is ignored; only headless and the full-screen answer from the options decide
// the mode.
void SdlHost::SetDisplayMode(int /*colour_depth*/) { ApplyDisplayMode(window_.get(), options_.headless, options_.full_screen); }

// Only the first event is waited for, up to wait_ms, and the rest already queued are taken without
// waiting; a wait_ms of 0 or less only polls. With nothing to show no frame is drawn, but
// after_frame_ is still called with false so the hook sees every pass of the loop.
HostEvents SdlHost::PumpEvents(int wait_ms) {
  HostEvents events;
  SDL_Event event;
  bool have = wait_ms > 0 ? SDL_WaitEventTimeout(&event, wait_ms) != 0 : SDL_PollEvent(&event) != 0;
  while (have) {
    HandleEvent(event, events);
    have = SDL_PollEvent(&event) != 0;
  }
  if (HasContent()) {
    RenderFrame();
  } else if (after_frame_) {
    after_frame_(false);
  }
  return events;
}

// Every event counts toward news() and makes the UI windows run for the next kSettleFrames frames,
// whatever its type. The observer is called last, after ImGui and the host have seen the event.
void SdlHost::HandleEvent(const SDL_Event& event, HostEvents& events) {
  ++events_seen_;
  imgui_.ProcessEvent(event);
  InvalidateWindows();
  switch (event.type) {
    case SDL_QUIT:
      events.close_requested = true;
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) events.close_requested = true;
      // The system may have discarded the window's pixels on any of these, so window_lost_ forces
      // the next present to copy the whole frame, not just a changed area.
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SHOWN ||
          event.window.event == SDL_WINDOWEVENT_RESTORED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          event.window.event == SDL_WINDOWEVENT_MAXIMIZED)
        window_stale_ = window_lost_ = true;
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      // The textures' contents are gone: everything is drawn again.
      frame_stale_ = window_stale_ = window_lost_ = true;
      ++targets_reset_;
      break;
    case SDL_MOUSEMOTION:
      // Stored relative to the main view's frame: with a frame whose left edge is 100, a motion at
      // x = 150 gives 50. Values outside the view come out negative or beyond its size, unclamped.
      view_mouse_ = ViewPoint{event.motion.x - kMainViewFrame.left, event.motion.y - kMainViewFrame.top};
      break;
    default:
      break;
  }
  if (event_observer_) event_observer_(event);
}

bool SdlHost::MainWindowShown() const {
  if (!main_window_shown_ || !window_) return false;
  // The dummy video driver's window flags are not consulted; setting the main window shown is
  // enough.
  if (options_.headless) return true;
  return (SDL_GetWindowFlags(window_.get()) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) == 0;
}

bool SdlHost::IsClientActive() const {
  if (!window_) return false;
  // A headless run has no focus to give; it counts as the active client.
  if (options_.headless) return true;
  return (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

// Zero and negative waits return at once rather than being passed to SDL_Delay as an unsigned
// value.
void SdlHost::Wait(int ms) {
  if (ms > 0) SDL_Delay(static_cast<Uint32>(ms));
}

// Null and a layer already added are ignored. RunWindows visits the layers in the order they were
// added.
void SdlHost::AddUiLayer(UiLayer* layer) {
  if (layer && std::find(layers_.begin(), layers_.end(), layer) == layers_.end()) layers_.push_back(layer);
}

// Removing a layer that was never added does nothing.
void SdlHost::RemoveUiLayer(UiLayer* layer) { std::erase(layers_, layer); }

// The texts are converted to UTF-8 once here. Messages queue up and are shown one at a time,
// oldest first, by DrawMessageBox.
void SdlHost::PostMessageBox(std::string_view caption, std::string_view text, std::function<void()> on_closed) {
  messages_.push_back(PendingMessage{Cp1252ToUtf8(caption), Cp1252ToUtf8(text), std::move(on_closed)});
  InvalidateWindows();
}

// With no queued messages, waiting_for is 1 and the loop ends when answering the message brings
// the queue back to 0. A close request ends the wait by dropping every queued message, and none of
// their on_closed callbacks run.
void SdlHost::ShowMessageBox(std::string_view caption, std::string_view text) {
  if (options_.headless || !renderer_) {
    std::fprintf(stderr, "%s: %s\n", Cp1252ToUtf8(caption).c_str(), Cp1252ToUtf8(text).c_str());
    return;
  }
  PostMessageBox(caption, text);
  const std::size_t waiting_for = messages_.size();
  // Our own small loop, used only before the main loop starts, so it never
  // runs inside another one. Closing the window answers the message too.
  while (messages_.size() >= waiting_for) {
    SDL_Event event;
    HostEvents events;
    bool have = SDL_WaitEventTimeout(&event, kMessageWaitMs) != 0;
    while (have) {
      HandleEvent(event, events);
      have = SDL_PollEvent(&event) != 0;
    }
    if (events.close_requested) {
      messages_.clear();
      break;
    }
    // Drawn every pass, even with no event, so the popup keeps being laid out and shown while
    // nothing happens.
    RenderFrame();
  }
}

bool SdlHost::HasContent() const {
  if (MainWindowShown() || !messages_.empty()) return true;
  if (loading_ && loading_->visible()) return true;
  // A layer only counts while it says it is visible; hidden layers alone do not keep frames
  // coming.
  return std::any_of(layers_.begin(), layers_.end(), [](const UiLayer* l) { return l->Visible(); });
}

void SdlHost::DrawMessageBox() {
  if (messages_.empty()) return;
  PendingMessage& message = messages_.front();
  // The suffix keeps the popup's ImGui ID apart from other windows with the same title; two queued
  // messages with the same caption are shown one after the other, so they never clash.
  const std::string id = message.caption + "##qv_message";
  // The popup is opened again whenever ImGui does not have it open, which is how the next queued
  // message appears after the front one is answered.
  if (!ImGui::IsPopupOpen(id.c_str())) ImGui::OpenPopup(id.c_str());
  ImGui::SetNextWindowPos(ImVec2(kWidth / 2.0f, kHeight / 2.0f), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  bool answered = false;
  if (ImGui::BeginPopupModal(id.c_str(), nullptr, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoMove)) {
    ImGui::PushTextWrapPos(360.0f);
    ImGui::TextUnformatted(message.text.c_str());
    ImGui::PopTextWrapPos();
    ImGui::Spacing();
    // Enter answers the message as well as the OK button does.
    if (ImGui::Button("OK", ImVec2(120, 0)) || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter))) {
      ImGui::CloseCurrentPopup();
      answered = true;
    }
    ImGui::EndPopup();
  }
  if (answered) {
    // The callback is moved out before pop_front destroys the entry, and runs only after it is
    // gone, so it sees a queue without this message and may post another.
    auto on_closed = std::move(message.on_closed);
    messages_.pop_front();
    if (on_closed) on_closed();
  }
}

// Several calls grow one bounding rectangle: {0,0,10,10} followed by {20,20,10,10} gives
// {0,0,30,30}, so the pixels between the two areas are redrawn as well.
void SdlHost::InvalidateArea(const SDL_Rect& area) {
  if (!stale_area_) {
    stale_area_ = area;
  } else {
    SDL_Rect both;
    SDL_UnionRect(&*stale_area_, &area, &both);
    stale_area_ = both;
  }
}

bool SdlHost::WindowsDue() const {
  if (frame_stale_ || windows_settle_ > 0 || imgui_.Busy()) return true;
  if (loading_ && loading_->visible()) return true;
  if (wants_frames_ && wants_frames_()) return true;
  // Keep-alive: 250 ms after the last run the windows are due again even with nothing else
  // pending.
  if (clock_.NowMs() - windows_run_ms_ >= kWindowsKeepAliveMs) return true;
  return std::any_of(layers_.begin(), layers_.end(),
                     [](const UiLayer* l) { return l->Visible() && l->MayHaveChanged(); });
}

// Example: with a limit of 100 and the windows last run 200 ms ago, 250 - 200 = 50 ms are left and
// 50 is returned; after 300 ms WindowsDue is already true and the result is 0. A limit of 0 or
// less always gives 0.
int SdlHost::WindowsIdleMs(int limit_ms) const {
  if (limit_ms <= 0 || WindowsDue()) return 0;
  const std::int64_t left = kWindowsKeepAliveMs - (clock_.NowMs() - windows_run_ms_);
  return static_cast<int>(std::clamp<std::int64_t>(left, 0, limit_ms));
}

void SdlHost::WaitForNews(int ms) {
  if (ms <= 0) return;
  // Pumping first moves pending system input into SDL's queue, so an event already waiting ends
  // the wait before any sleep.
  SDL_PumpEvents();
  if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return;
  const int socket = wake_socket_ ? wake_socket_() : -1;
  // A headless run has no input but a signal, which ends the wait too.
  const bool input_watched = options_.headless || display_handle_ >= 0;
  // When either source cannot be watched, the sleep is cut to 16 ms so it is looked at again soon.
  if (socket < 0 || !input_watched) ms = std::min(ms, kUnwatchedWaitMs);
  if (!input_watched) {
    SDL_WaitEventTimeout(nullptr, ms);
    return;
  }
  pollfd fds[2];
  nfds_t count = 0;
  if (socket >= 0) fds[count++] = pollfd{socket, POLLIN, 0};
  if (display_handle_ >= 0) fds[count++] = pollfd{display_handle_, POLLIN, 0};
  // The result is not examined: the wait only needs to end, and the next PumpEvents reads whatever
  // arrived. With no descriptor at all, as in a headless run without a connection, poll gets zero
  // entries and just sleeps up to the capped time.
  poll(fds, count, ms);
}

bool SdlHost::RunWindows() {
  imgui_.BeginFrame(before_frame_);
  for (UiLayer* layer : std::vector<UiLayer*>(layers_))  // a layer may remove itself
    if (layer->Visible()) layer->Draw();
  DrawMessageBox();
  const bool changed = imgui_.EndFrame();
  ++windows_run_;
  windows_run_ms_ = clock_.NowMs();
  // After input windows_settle_ is 3, so the windows run for at least three frames; each run that
  // changes something keeps it at 1 or more, so they stop only after a run that drew the same as
  // before and the count reaching 0.
  if (windows_settle_ > 0) --windows_settle_;
  // What a frame changes can move the next one (a window fitting its
  // contents, hovering): they run until they draw the same twice.
  if (changed) windows_settle_ = std::max(windows_settle_, 1);
  return changed;
}

void SdlHost::RenderFrame() {
  if (!renderer_ || !frame_) return;
  SDL_Renderer* r = renderer_.get();
  // The windows are worked out first, when they may show anything new; the
  // picture is drawn again only when they or what lies under them changed.
  // The loading window draws straight on the frame and is always drawn.
  const bool windows_ran = WindowsDue();
  const bool windows_changed = windows_ran && RunWindows();
  const bool loading = loading_ && loading_->visible() && loading_view_;
  if (frame_stale_ || windows_changed || loading) {
    SDL_SetRenderTarget(r, frame_.get());
    SDL_SetRenderDrawColor(r, kBackground.r, kBackground.g, kBackground.b, kBackground.a);
    SDL_RenderClear(r);
    if (MainWindowShown() && main_window_painter_) main_window_painter_(r);
    if (loading) loading_view_->Draw(*loading_);
    imgui_.Draw();
  } else if (stale_area_) {
    // The same drawing, clipped to the area: the pixels inside come out as
    // a whole drawing gives them, those outside stay as they were.
    const SDL_Rect area = *stale_area_;
    SDL_SetRenderTarget(r, frame_.get());
    SDL_RenderSetClipRect(r, &area);
    // Without blending the fill replaces the area's old pixels, alpha included, instead of mixing
    // with them, so the area starts from the same background a full redraw would.
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, kBackground.r, kBackground.g, kBackground.b, kBackground.a);
    SDL_RenderFillRect(r, &area);
    if (MainWindowShown() && main_window_painter_) main_window_painter_(r);
    imgui_.Draw(&area);
    SDL_RenderSetClipRect(r, nullptr);
  }
  // What the window needs of the frame: only the area when nothing else of
  // it changed and the window still holds the rest.
  std::optional<SDL_Rect> present_area;
  // A whole redraw leaves present_area empty so the entire frame is copied; only a partial redraw
  // limits the copy to the area.
  if (!(frame_stale_ || windows_changed || loading)) present_area = stale_area_;
  if (frame_stale_ || windows_changed || loading || stale_area_) {
    frame_stale_ = false;
    stale_area_.reset();
    window_stale_ = true;
    ++frames_composed_;
  }
  // Called on every frame, before the flags could let the present be skipped, so a reader always
  // finds the texture as the window should show it.
  if (after_draw_) after_draw_();
  // The window keeps showing the last picture until the system says it lost
  // it (uncovered, resized, restored).
  if (window_stale_) {
    SDL_SetRenderTarget(r, nullptr);
    if (present_area && keeps_back_buffer_ && !window_lost_) {
      SDL_RenderCopy(r, frame_.get(), &*present_area, &*present_area);
    } else {
      // The clear to black first fills the bars left around the 800x600 picture when the window's
      // shape differs from it.
      SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
      SDL_RenderClear(r);
      SDL_RenderCopy(r, frame_.get(), nullptr, nullptr);
    }
    SDL_RenderPresent(r);
    window_stale_ = window_lost_ = false;
  }
  // Counts every call that got this far, including frames that neither composed nor presented
  // anything.
  ++frames_drawn_;
  if (after_frame_) after_frame_(windows_ran);
}

std::optional<RgbImage> SdlHost::ReadFrame(std::string* error) {
  if (!renderer_ || !frame_) {
    if (error) *error = "there is no window";
    return std::nullopt;
  }
  RgbImage image(kWidth, kHeight);
  SDL_Texture* previous = SDL_GetRenderTarget(renderer_.get());
  SDL_SetRenderTarget(renderer_.get(), frame_.get());
  // Reads the frame texture, not the window, so the image is 800x600 at any window size; each row
  // is 800 * 3 = 2400 bytes of RGB. The previous render target is put back whether or not the read
  // worked.
  const int read = SDL_RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_RGB24, image.Rgb.data(), kWidth * 3);
  SDL_SetRenderTarget(renderer_.get(), previous);
  if (read != 0) {
    if (error) *error = SdlError("SDL_RenderReadPixels");
    return std::nullopt;
  }
  return image;
}

bool SdlHost::SaveLastFrame(const std::filesystem::path& png, std::string* error) {
  auto fail = [&](std::string text) {
    if (error) *error = std::move(text);
    return false;
  };
  if (!renderer_ || !frame_) return fail("there is no window");
  SurfacePtr pixels(SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!pixels) return fail(SdlError("SDL_CreateRGBSurfaceWithFormat"));
  SDL_SetRenderTarget(renderer_.get(), frame_.get());
  // The surface's own pitch is given, since SDL may pad its rows. The target is left on the window
  // afterwards.
  const int read = SDL_RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_ARGB8888, pixels->pixels, pixels->pitch);
  SDL_SetRenderTarget(renderer_.get(), nullptr);
  if (read != 0) return fail(SdlError("SDL_RenderReadPixels"));
  if (IMG_SavePNG(pixels.get(), png.c_str()) != 0) return fail(std::string("IMG_SavePNG: ") + IMG_GetError());
  return true;
}

void SdlWindowHooks::ShowLoadingWindow(const LoadingWindow& window) {
  // The host keeps only the address, so the window passed here has to stay alive until
  // UnloadLoadingWindow clears it. The frame is drawn at once rather than at the next pass of the
  // loop.
  host_.SetLoadingWindow(&window);
  host_.RenderFrame();
}

void SdlWindowHooks::PaintLoadingWindow(const LoadingWindow& window) {
  host_.SetLoadingWindow(&window);
  // Keep the window system answered while the start-up works between stages.
  SDL_PumpEvents();
  host_.RenderFrame();
}

// Clearing the pointer marks the frame stale, so the next frame is drawn without the loading
// window.
void SdlWindowHooks::UnloadLoadingWindow() { host_.SetLoadingWindow(nullptr); }

}  // namespace qv::sdl
