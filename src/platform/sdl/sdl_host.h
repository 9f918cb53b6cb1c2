#pragma once
// The client's window: an 800x600 SDL window with its renderer, the events
// the main loop yields to, and the frames it shows. Every frame is drawn into
// a texture of its own and then copied to the window, so the last frame drawn
// can still be read back (screenshots) after the window has moved on.
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/services.h"
#include "base/clock.h"
#include "engine/bmp_writer.h"
#include "platform/sdl/imgui_layer.h"
#include "platform/sdl/sdl_handles.h"

namespace qv::sdl {

class LoadingWindowView;

struct SdlHostOptions {
  // No visible window and no audio device: SDL's dummy video and audio
  // drivers and the software renderer. Everything else runs as usual.
  bool headless = false;
  // The full-screen question's answer when the command line gave it, or
  // when nobody is there to answer (a scripted or --login run).
  std::optional<bool> full_screen = std::nullopt;
};

class SdlHost final : public Host {
 public:
  static constexpr int kWidth = 800;
  static constexpr int kHeight = 600;

  using Painter = std::function<void(SDL_Renderer*)>;

  // Times the windows' keep-alive (see InvalidateWindows).
  explicit SdlHost(const Clock& clock = SteadyClock());
  ~SdlHost() override;
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  // Selects the drivers for headless runs; must come before SDL starts.
  static void PrepareEnvironment(const SdlHostOptions& options);

  // False with a reason when SDL, the window or the renderer cannot start.
  bool Open(const SdlHostOptions& options, std::string* error);

  // Host
  HostEvents PumpEvents(int wait_ms) override;
  bool MainWindowShown() const override;
  bool IsClientActive() const override;
  ViewPoint MainViewMouse() const override { return view_mouse_; }
  // A scaled, resizable window; the full-screen question unless headless.
  void SetDisplayMode(int colour_depth) override;
  void Wait(int ms) override;
  // Shows the message over the last frame and waits for OK. Headless runs
  // print it instead.
  void ShowMessageBox(std::string_view caption, std::string_view text) override;

  // What the frames show.
  void SetLoadingWindow(const LoadingWindow* window) {
    loading_ = window;
    InvalidateFrame();
  }
  void SetMainWindowShown(bool shown) {
    main_window_shown_ = shown;
    InvalidateFrame();
  }
  void SetMainWindowPainter(Painter painter) {
    main_window_painter_ = std::move(painter);
    InvalidateFrame();
  }
  // What the painter draws changed: the next frame is drawn whole. Otherwise
  // a frame whose windows draw what they drew before keeps the last picture.
  void InvalidateFrame() { frame_stale_ = true; }
  // Only this area of what the painter draws changed (the world view): when
  // nothing else did, only the area is drawn again, the windows over it
  // included, and the rest of the picture is kept. The painter is clipped to
  // it then, so it must draw, not clear.
  void InvalidateArea(const SDL_Rect& area);
  // How many times the renderer lost its textures' pixels; those who keep
  // pictures in textures of their own draw them again when it moves.
  std::uint64_t targets_reset() const { return targets_reset_; }
  void AddUiLayer(UiLayer* layer);
  // The hand pointer of picture buttons and inventory boxes.
  void UseHandCursor(CursorPtr hand) { imgui_.UseHandCursor(std::move(hand)); }
  // Sees every event after the UI has, for the game's own keyboard.
  void SetEventObserver(std::function<void(const SDL_Event&)> observer) { event_observer_ = std::move(observer); }
  void RemoveUiLayer(UiLayer* layer);
  // Around every pass of the loop: `before` just before the UI's frame
  // starts, `after` once it is over, with false when the windows did not
  // run. While `wants_frames` says so, the windows run every frame.
  void SetFrameHooks(std::function<void()> before, std::function<void(bool drew)> after,
                     std::function<bool()> wants_frames = {}) {
    before_frame_ = std::move(before);
    after_frame_ = std::move(after);
    wants_frames_ = std::move(wants_frames);
  }
  // The windows run (their controls are laid out and drawn) only when they
  // may show something new: after input and for a few frames more, while
  // a layer says it may have changed, while the player types or holds a key
  // or a button, and at least every kWindowsKeepAliveMs. Otherwise the last
  // frame's windows are kept. This makes the next frame run them.
  void InvalidateWindows() { windows_settle_ = std::max(windows_settle_, kSettleFrames); }
  static constexpr int kSettleFrames = 3;
  static constexpr std::int64_t kWindowsKeepAliveMs = 250;
  // A message with an OK button, shown over whatever else is on screen;
  // on_closed runs when it is answered. Texts are Windows-1252.
  void PostMessageBox(std::string_view caption, std::string_view text, std::function<void()> on_closed = {});
  bool MessageBoxOpen() const { return !messages_.empty(); }

  // True when a frame would show anything: the main window, the loading
  // window, a UI window or a message.
  bool HasContent() const;
  // Draws one frame now and shows it.
  void RenderFrame();
  std::uint64_t frames_drawn() const { return frames_drawn_; }
  // Frames whose picture was drawn anew (the others showed the last one).
  std::uint64_t frames_composed() const { return frames_composed_; }
  // Frames in which the windows ran.
  std::uint64_t windows_run() const { return windows_run_; }
  // Grows with every event and every run of the windows, which run on
  // everything that may move what they or the world show (the connection,
  // input, scripts) and at their keep-alive.
  std::uint64_t news() const { return events_seen_ + windows_run_; }
  // How long the loop may sleep, up to `limit_ms`, before the windows are
  // due (0 when they are due at the next frame).
  int WindowsIdleMs(int limit_ms) const;
  // The descriptor of the game's connection (-1 for none), which wakes a
  // sleeping loop as input does.
  void SetWakeSocket(std::function<int()> socket) { wake_socket_ = std::move(socket); }
  // Sleeps up to `ms`, less when input or the connection has news. Where
  // one of them cannot be watched it looks again after kUnwatchedWaitMs.
  void WaitForNews(int ms);
  static constexpr int kUnwatchedWaitMs = 16;

  // Runs after every frame is drawn, before it is shown; the frame can be
  // read back from it.
  void SetAfterDraw(std::function<void()> after_draw) { after_draw_ = std::move(after_draw); }
  // The last frame drawn, 800x600 whatever the window's size; empty with a
  // reason when it cannot be read.
  std::optional<RgbImage> ReadFrame(std::string* error);
  // Writes the last frame drawn as a PNG file.
  bool SaveLastFrame(const std::filesystem::path& png, std::string* error);

  bool headless() const { return options_.headless; }
  SDL_Window* window() const { return window_.get(); }
  SDL_Renderer* renderer() const { return renderer_.get(); }

 private:
  struct PendingMessage {
    std::string caption;  // UTF-8
    std::string text;     // UTF-8
    std::function<void()> on_closed;
  };

  void HandleEvent(const SDL_Event& event, HostEvents& events);
  bool WindowsDue() const;
  // Runs the windows for this frame; true when they draw anything other
  // than they drew last time.
  bool RunWindows();
  void DrawMessageBox();

  const Clock& clock_;
  SdlHostOptions options_;
  bool sdl_started_ = false;
  bool ttf_started_ = false;
  WindowPtr window_;
  RendererPtr renderer_;
  TexturePtr frame_;
  ImGuiLayer imgui_;
  std::unique_ptr<LoadingWindowView> loading_view_;

  const LoadingWindow* loading_ = nullptr;
  bool main_window_shown_ = false;
  Painter main_window_painter_;
  std::vector<UiLayer*> layers_;
  std::function<void(const SDL_Event&)> event_observer_;
  std::function<void()> before_frame_;
  std::function<void(bool)> after_frame_;
  std::function<bool()> wants_frames_;
  std::function<void()> after_draw_;
  std::function<int()> wake_socket_;
  int display_handle_ = -1;  // the window system's connection, when it has one
  std::uint64_t events_seen_ = 0;
  std::deque<PendingMessage> messages_;
  ViewPoint view_mouse_;
  std::uint64_t frames_drawn_ = 0;
  std::uint64_t frames_composed_ = 0;
  std::uint64_t windows_run_ = 0;
  std::int64_t windows_run_ms_ = 0;
  int windows_settle_ = kSettleFrames;
  bool frame_stale_ = true;
  std::optional<SDL_Rect> stale_area_;
  bool window_stale_ = true;
  // The window lost its picture (uncovered, resized, a lost target): the
  // next present copies the whole frame, not only what changed.
  bool window_lost_ = true;
  bool keeps_back_buffer_ = false;
  std::uint64_t targets_reset_ = 0;
};

// The game's windows as far as this window shows them so far: the loading
// window, and the labels the start-up sets for windows still to come.
class SdlWindowHooks : public WindowHooks {
 public:
  explicit SdlWindowHooks(SdlHost& host) : host_(host) {}

  void ShowLoadingWindow(const LoadingWindow& window) override;
  void PaintLoadingWindow(const LoadingWindow& window) override;
  void UnloadLoadingWindow() override;
  void SetVersionLabel(std::string_view text) override { version_label_ = text; }
  void SetFpsLabel(std::string_view text) override { fps_label_ = text; }
  void LoadMouseIcon(std::string_view game_path) override {
    if (load_mouse_icon) load_mouse_icon(game_path);
  }

  // Reads the shared hand pointer from the client folder.
  std::function<void(std::string_view)> load_mouse_icon;

  const std::string& version_label() const { return version_label_; }
  const std::string& fps_label() const { return fps_label_; }

 private:
  SdlHost& host_;
  std::string version_label_;
  std::string fps_label_;
};

}  // namespace qv::sdl
