/*
 * Tests SdlHost, opened headless, covering: how wide the loading bar is painted, when frames are
 * drawn and when they are composed anew, close requests, the main window's painter, partial
 * redraws of invalidated areas, UI layers that rest until woken, posted message boxes, and the
 * text cache. The fixture builds the host on a FakeClock, so time moves only when a test advances
 * it. Each test gets its own temporary PNG path. The pixel helpers read the last frame back
 * through that file, or straight from the window's own surface. Tests that add a local layer
 * remove it before returning, since the host outlives the layer.
 */
#include "platform/sdl/sdl_host.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <imgui.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "app/loading_window.h"
#include "platform/sdl/loading_window_view.h"
#include "platform/sdl/text_cache.h"

namespace qv::sdl {
namespace {

namespace fs = std::filesystem;

// A layer whose visibility the test switches; while it is hidden the host should neither draw a
// frame nor call Draw, which the counter shows.
class CountingLayer : public UiLayer {
 public:
  bool Visible() const override { return visible; }
  void Draw() override { ++draws; }
  bool visible = false;
  int draws = 0;
};

class SdlHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(host_.Open(SdlHostOptions{true}, &error)) << error;
    std::random_device rd;
    // A random suffix keeps test runs that share a temporary directory from writing the same file.
    png_ = fs::temp_directory_path() / ("qv_frame_" + std::to_string(rd()) + ".png");
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code overload keeps a test that never saved a frame from throwing here.
    fs::remove(png_, ec);
  }

  // The pixel at (x, y) of the last frame, read back through a PNG file.
  SDL_Color FramePixel(int x, int y) {
    std::string error;
    EXPECT_TRUE(host_.SaveLastFrame(png_, &error)) << error;
    SurfacePtr loaded(IMG_Load(png_.c_str()));
    EXPECT_NE(loaded, nullptr) << IMG_GetError();
    // On a failed load it returns a zero colour; colour comparisons then fail instead of reading a
    // null surface.
    if (!loaded) return {};
    // Converting to RGBA32 puts the bytes in r, g, b, a order, whatever format the PNG loaded as.
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    const auto* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
    // Four bytes per pixel: for (70, 70) the pixel starts 280 bytes into row 70.
    const Uint8* p = row + x * 4;
    return SDL_Color{p[0], p[1], p[2], p[3]};
  }

  // Every pixel of the last frame.
  // What the window itself shows (the software renderer's own surface).
  std::vector<Uint32> WindowPixels() {
    // The cast to size_t is made before multiplying, so the product is computed in size_t, not
    // int.
    std::vector<Uint32> pixels(static_cast<std::size_t>(SdlHost::kWidth) * SdlHost::kHeight);
    // A null target reads the window itself, not any texture the host may have left as the render
    // target.
    SDL_SetRenderTarget(host_.renderer(), nullptr);
    // The pitch is kWidth * 4 because ARGB8888 takes four bytes a pixel.
    EXPECT_EQ(SDL_RenderReadPixels(host_.renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                                   SdlHost::kWidth * 4),
              0)
        << SDL_GetError();
    return pixels;
  }
  // Copies the saved frame row by row, skipping any padding past each row's width, so the result
  // compares directly with WindowPixels. It returns an empty vector if the PNG cannot be loaded.
  std::vector<Uint32> FramePixels() {
    std::string error;
    EXPECT_TRUE(host_.SaveLastFrame(png_, &error)) << error;
    SurfacePtr loaded(IMG_Load(png_.c_str()));
    if (!loaded) return {};
    SurfacePtr argb(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    std::vector<Uint32> pixels;
    for (int y = 0; y < argb->h; ++y) {
      const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
      pixels.insert(pixels.end(), row, row + argb->w);
    }
    return pixels;
  }

  // Declared before host_, so it is constructed first; host_ is built from it.
  FakeClock clock_;
  SdlHost host_{clock_};
  fs::path png_;
};

// One window of the UI with a line of text.
class TextLayer : public UiLayer {
 public:
  bool Visible() const override { return true; }
  void Draw() override {
    // The fixed position and size put this window over x 100–340, y 100–180, which the painted
    // areas in later tests partly overlap.
    ImGui::SetNextWindowPos(ImVec2(100, 100));
    ImGui::SetNextWindowSize(ImVec2(240, 80));
    ImGui::Begin("capa", nullptr, ImGuiWindowFlags_NoDecoration);
    ImGui::TextUnformatted(text.c_str());
    ImGui::End();
  }
  std::string text = "Bienvenido";
};

// Alpha is ignored; only the three colour channels are compared.
bool SameColour(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

TEST_F(SdlHostTest, LoadingBarIsDrawnAsWideAsTheWindowSays) {
  SdlWindowHooks windows(host_);
  LoadingWindow loading;
  loading.Load();
  loading.Show();
  // A row halfway down the bar, so both edge checks fall inside it.
  const int y = LoadingWindowView::kBarOrigin.y + LoadingWindowView::kBarHeight / 2;
  const int x0 = LoadingWindowView::kBarOrigin.x;
  for (const int width : {1, 100, 341}) {
    SCOPED_TRACE(width);
    // The argument is the change in width, so the current width is subtracted to reach the target.
    // For 100 after 1, the call widens by 99.
    loading.WidenBar(width - loading.bar_width());
    windows.PaintLoadingWindow(loading);
    EXPECT_TRUE(SameColour(FramePixel(x0, y), LoadingWindowView::kBarColour));
    EXPECT_TRUE(SameColour(FramePixel(x0 + width - 1, y), LoadingWindowView::kBarColour));
    // The pixel just past the bar must differ. With width 100: x0 to x0+99 are bar-coloured and
    // x0+100 is not.
    EXPECT_FALSE(SameColour(FramePixel(x0 + width, y), LoadingWindowView::kBarColour));
  }
}

TEST_F(SdlHostTest, FramesAreDrawnOnlyWhenSomethingIsShown) {
  CountingLayer layer;
  host_.AddUiLayer(&layer);
  // A baseline, so the counts below are measured from whatever the host drew when it was opened.
  const auto before = host_.frames_drawn();
  host_.PumpEvents(0);
  EXPECT_EQ(host_.frames_drawn(), before);
  EXPECT_EQ(layer.draws, 0);

  layer.visible = true;
  host_.PumpEvents(0);
  host_.PumpEvents(0);
  // Each pump with something visible gives exactly one frame and one Draw.
  EXPECT_EQ(host_.frames_drawn(), before + 2);
  EXPECT_EQ(layer.draws, 2);

  host_.RemoveUiLayer(&layer);
  host_.PumpEvents(0);
  EXPECT_EQ(layer.draws, 2);
}

TEST_F(SdlHostTest, LastFrameSurvivesUnloadingTheLoadingWindow) {
  SdlWindowHooks windows(host_);
  LoadingWindow loading;
  loading.Load();
  loading.Show();
  loading.WidenBar(340);
  windows.ShowLoadingWindow(loading);
  windows.UnloadLoadingWindow();
  loading.Unload();
  host_.PumpEvents(1);  // nothing to show: no new frame
  // The loading window is gone and no new frame was drawn, yet the saved frame still shows the
  // bar.
  EXPECT_TRUE(SameColour(FramePixel(LoadingWindowView::kBarOrigin.x + 340, LoadingWindowView::kBarOrigin.y),
                         LoadingWindowView::kBarColour));
}

TEST_F(SdlHostTest, CloseRequestsReachTheLoop) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_TRUE(host_.PumpEvents(0).close_requested);
  // The request is reported by one pump only; the next pump, with no new event, reports none.
  EXPECT_FALSE(host_.PumpEvents(0).close_requested);

  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  // A close event counts once it carries this host's window ID.
  close.window.windowID = SDL_GetWindowID(host_.window());
  SDL_PushEvent(&close);
  EXPECT_TRUE(host_.PumpEvents(0).close_requested);
}

TEST_F(SdlHostTest, MainWindowIsDrawnOnlyWhileShown) {
  int painted = 0;
  host_.SetMainWindowPainter([&](SDL_Renderer*) { ++painted; });
  EXPECT_FALSE(host_.MainWindowShown());
  host_.PumpEvents(0);
  EXPECT_EQ(painted, 0);
  host_.SetMainWindowShown(true);
  EXPECT_TRUE(host_.MainWindowShown());
  host_.PumpEvents(0);
  EXPECT_EQ(painted, 1);
}

TEST_F(SdlHostTest, AFrameThatWouldDrawTheSameKeepsThePictureItHas) {
  TextLayer layer;
  host_.AddUiLayer(&layer);
  Uint8 red = 200;
  host_.SetMainWindowPainter([&](SDL_Renderer* r) {
    SDL_SetRenderDrawColor(r, red, 0, 0, 255);
    const SDL_Rect area{0, 0, 50, 50};
    SDL_RenderFillRect(r, &area);
  });
  host_.SetMainWindowShown(true);
  for (int i = 0; i < 3; ++i) host_.PumpEvents(0);  // the UI settles its new window
  auto composed = host_.frames_composed();
  const auto drawn = host_.frames_drawn();
  host_.PumpEvents(0);
  // The frame was presented, but its picture was reused rather than composed again, so composed
  // stays and drawn grows.
  EXPECT_EQ(host_.frames_composed(), composed);
  EXPECT_EQ(host_.frames_drawn(), drawn + 1);
  const std::vector<Uint32> kept = FramePixels();
  ASSERT_FALSE(kept.empty());

  // The picture kept is the one the frame gives when drawn whole.
  host_.InvalidateFrame();
  host_.PumpEvents(0);
  EXPECT_EQ(host_.frames_composed(), ++composed);
  EXPECT_TRUE(FramePixels() == kept);

  // What the windows draw changed: drawn again.
  layer.text = "Bienvenida";
  // A change in what the layer draws is noticed without any invalidation.
  host_.PumpEvents(0);
  EXPECT_EQ(host_.frames_composed(), ++composed);
  EXPECT_FALSE(FramePixels() == kept);

  // What lies under them changed, and its painter said so.
  red = 90;
  // The painter's own changes need InvalidateFrame; the host recomposes on that call, not on a
  // change in the painter's colour.
  host_.InvalidateFrame();
  host_.PumpEvents(0);
  // (10, 10) lies in the painted square and outside the text window, so it shows the painter's new
  // colour alone.
  EXPECT_TRUE(SameColour(FramePixel(10, 10), SDL_Color{90, 0, 0, 255}));
  host_.RemoveUiLayer(&layer);
}

TEST_F(SdlHostTest, AChangedAreaIsDrawnAgainAsAWholeFrameWouldDrawIt) {
  // The painted area lies partly under a window of the UI.
  TextLayer layer;
  host_.AddUiLayer(&layer);
  const SDL_Rect area{60, 60, 120, 90};
  Uint8 green = 200;
  host_.SetMainWindowPainter([&](SDL_Renderer* r) {
    SDL_SetRenderDrawColor(r, 0, 40, 0, 255);
    SDL_RenderFillRect(r, nullptr);  // a painter draws; clearing would ignore the clipping
    SDL_SetRenderDrawColor(r, 0, green, 0, 255);
    SDL_RenderFillRect(r, &area);
  });
  host_.SetMainWindowShown(true);
  for (int i = 0; i < 3; ++i) host_.PumpEvents(0);

  green = 90;
  // Only this area is marked. It spans x 60–180 and y 60–150, so part of it lies under the text
  // window.
  host_.InvalidateArea(area);
  const auto composed = host_.frames_composed();
  host_.PumpEvents(0);
  EXPECT_EQ(host_.frames_composed(), composed + 1);
  const std::vector<Uint32> in_part = FramePixels();
  // (70, 70) is inside the area but outside the window, so it shows the new green directly.
  EXPECT_TRUE(SameColour(FramePixel(70, 70), SDL_Color{0, 90, 0, 255}));
  host_.InvalidateFrame();
  host_.PumpEvents(0);
  // Redrawing one area must match the whole frame, including where the window covers the area.
  EXPECT_TRUE(FramePixels() == in_part) << "the area drawn alone differs from the whole frame";
  host_.RemoveUiLayer(&layer);
}

// A window that says whether it may show anything new.
class QuietLayer : public TextLayer {
 public:
  void Draw() override {
    ++draws;
    TextLayer::Draw();
  }
  // While this is false, the host may reuse the layer's last drawing instead of calling Draw.
  bool MayHaveChanged() const override { return changed; }
  bool changed = false;
  int draws = 0;
};

TEST_F(SdlHostTest, WindowsRunOnlyWhenTheyMayShowSomethingNew) {
  QuietLayer layer;
  host_.AddUiLayer(&layer);
  // Two parts of the world, both partly under the window.
  const SDL_Rect parts[2] = {{60, 60, 60, 90}, {120, 60, 60, 90}};
  Uint8 green[2] = {200, 200};
  host_.SetMainWindowPainter([&](SDL_Renderer* r) {
    SDL_SetRenderDrawColor(r, 0, 40, 0, 255);
    SDL_RenderFillRect(r, nullptr);
    for (int i = 0; i < 2; ++i) {
      SDL_SetRenderDrawColor(r, 0, green[i], 0, 255);
      SDL_RenderFillRect(r, &parts[i]);
    }
  });
  host_.SetMainWindowShown(true);
  // A new window runs until it draws the same twice, then rests.
  for (int i = 0; i < 8; ++i) host_.PumpEvents(0);
  // The layer must come to rest before eight pumps run out.
  ASSERT_LT(layer.draws, 8);
  auto draws = layer.draws;
  host_.PumpEvents(0);
  EXPECT_EQ(layer.draws, draws);

  struct Case {
    const char* what;
    std::function<void()> wake;
  };
  // Each waking cause must run the layer exactly once more, and it must come to rest again
  // afterwards.
  const Case cases[] = {
      {"the layer may have changed", [&] { layer.changed = true; }},
      {"the keep-alive ran out", [&] { clock_.Advance(SdlHost::kWindowsKeepAliveMs); }},
      {"input came", [&] {
         SDL_Event motion{};
         motion.type = SDL_MOUSEMOTION;
         motion.motion.x = motion.motion.y = 5;
         SDL_PushEvent(&motion);
       }},
      {"it was told to", [&] { host_.InvalidateWindows(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.wake();
    host_.PumpEvents(0);
    EXPECT_EQ(layer.draws, draws + 1);
    // Cleared before settling, so the next case starts from a resting layer.
    layer.changed = false;
    for (int i = 0; i < 8; ++i) host_.PumpEvents(0);
    draws = layer.draws;
    host_.PumpEvents(0);
    EXPECT_EQ(layer.draws, draws) << "the windows did not come to rest";
  }

  // The world under resting windows changes in one part, then in the
  // other: the picture comes out as a whole frame gives it, the window over
  // both parts included.
  for (int i = 0; i < 2; ++i) {
    green[i] = 90;
    host_.InvalidateArea(parts[i]);
    host_.PumpEvents(0);
  }
  // Redrawing areas under a resting window does not run the layer again.
  EXPECT_EQ(layer.draws, draws);
  const std::vector<Uint32> in_parts = FramePixels();
  // The window's own surface must equal the saved frame, not only the file.
  EXPECT_TRUE(WindowPixels() == in_parts) << "the window, given only the areas, differs from the frame";
  host_.InvalidateFrame();
  host_.PumpEvents(0);
  EXPECT_TRUE(FramePixels() == in_parts) << "the areas drawn alone differ from the whole frame";
  host_.RemoveUiLayer(&layer);
}

TEST_F(SdlHostTest, PostedMessageKeepsFramesComingUntilAnswered) {
  bool closed = false;
  host_.PostMessageBox("Quorvane KV", "Cr\xE9" "dito", [&] { closed = true; });
  EXPECT_TRUE(host_.MessageBoxOpen());
  // An open posted box counts as content with no layer added, so the next pump draws a frame.
  EXPECT_TRUE(host_.HasContent());
  const auto before = host_.frames_drawn();
  host_.PumpEvents(0);
  EXPECT_EQ(host_.frames_drawn(), before + 1);
  // The callback waits for an answer; drawing the box does not call it.
  EXPECT_FALSE(closed);
  // Headless, the blocking form prints and returns at once.
  host_.ShowMessageBox("Quorvane KV", "texto");
  EXPECT_TRUE(host_.MessageBoxOpen());
}

TEST_F(SdlHostTest, TextIsRenderedOncePerTextAndColour) {
  TextCache cache(host_.renderer(), kBoldFontFile, 12);
  ASSERT_TRUE(cache.has_font());
  const auto first = cache.Get("Hecho", Colour{255, 0, 0});
  EXPECT_GT(first.width, 0);
  EXPECT_EQ(cache.Get("Hecho", Colour{255, 0, 0}).texture, first.texture);
  // The second request for the same text and colour reuses the texture, so only one render has
  // happened.
  EXPECT_EQ(cache.renders(), 1u);
  cache.Get("Hecho", Colour{255, 255, 255});
  cache.Get("gr\xE1" "fico", Colour{255, 255, 255});
  // A new colour and a new text each render once, giving three renders.
  EXPECT_EQ(cache.renders(), 3u);
  // Empty text yields no texture.
  EXPECT_EQ(cache.Get("", Colour{}).texture, nullptr);

  // Ever-changing texts cannot grow the cache without end.
  for (std::size_t i = 0; i < TextCache::kMaxEntries + 10; ++i) cache.Get(std::to_string(i), Colour{});
  // Ten more distinct texts than the limit still leave the cache at or below kMaxEntries.
  EXPECT_LE(cache.size(), TextCache::kMaxEntries);
}

}  // namespace
}  // namespace qv::sdl
