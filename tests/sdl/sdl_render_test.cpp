// The engine's drawing modes on the SDL software renderer, read back pixel
// by pixel: black is transparent in keyed copies and drawn in opaque ones,
// blended and faded copies mix, the night pass darkens, and positions are
// back-buffer pixels shifted by the view's origin.
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/recorded_frame.h"
#include "platform/sdl/sdl_handles.h"
#include "platform/sdl/sdl_render.h"

namespace qv::sdl {
namespace {

class SdlRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window_.reset(SDL_CreateWindow("t", 0, 0, 64, 64, SDL_WINDOW_HIDDEN));
    ASSERT_TRUE(window_);
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
    ASSERT_TRUE(renderer_);
  }
  void TearDown() override {
    renderer_.reset();
    window_.reset();
    SDL_Quit();
  }
  // The view texture's pixel (x, y) as 0xRRGGBB.
  std::uint32_t Pixel(SdlRenderTarget& target, int x, int y) {
    std::uint32_t argb = 0;
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_.get());
    SDL_SetRenderTarget(renderer_.get(), target.view_texture());
    const SDL_Rect one{x, y, 1, 1};
    SDL_RenderReadPixels(renderer_.get(), &one, SDL_PIXELFORMAT_ARGB8888, &argb, 4);
    SDL_SetRenderTarget(renderer_.get(), previous);
    return argb & 0xFFFFFFu;
  }

  WindowPtr window_;
  RendererPtr renderer_;
};

TEST_F(SdlRenderTest, CopyModesTreatBlackAsTheyShould) {
  SdlRenderTarget target(renderer_.get(), Rect{100, 200, 8, 4});
  ASSERT_TRUE(target.ok());
  // Two pixels: black, red.
  const std::vector<std::uint32_t> pixels = {0x000000, 0xFF0000};
  const auto texture = target.CreateTexture(pixels, 2, 1);
  ASSERT_TRUE(texture);
  target.BeginFrame();
  target.Fill(Rect{100, 200, 8, 4}, Colour{0, 0, 200});
  target.Copy(*texture, Rect{0, 0, 2, 1}, Rect{100, 200, 2, 1}, CopyMode::kKeyed, 255);
  target.Copy(*texture, Rect{0, 0, 2, 1}, Rect{102, 201, 2, 1}, CopyMode::kOpaque, 255);
  target.Copy(*texture, Rect{0, 0, 2, 1}, Rect{104, 202, 2, 1}, CopyMode::kFaded, 0);
  target.Copy(*texture, Rect{0, 0, 2, 1}, Rect{106, 203, 2, 1}, CopyMode::kBlended, 128);
  target.EndFrame();

  EXPECT_EQ(Pixel(target, 0, 0), 0x0000C8u) << "keyed: black shows what lies below";
  EXPECT_EQ(Pixel(target, 1, 0), 0xFF0000u);
  EXPECT_EQ(Pixel(target, 2, 1), 0x000000u) << "opaque: black is drawn";
  EXPECT_EQ(Pixel(target, 5, 2), 0x0000C8u) << "opacity 0 leaves the view as it was";
  const std::uint32_t half = Pixel(target, 7, 3);
  EXPECT_NEAR(static_cast<int>(half >> 16), 128, 3);
  EXPECT_NEAR(static_cast<int>(half & 0xFF), 100, 3);
  EXPECT_EQ(Pixel(target, 6, 3), 0x0000C8u);
}

TEST_F(SdlRenderTest, NightDarkensEveryPixelOfTheArea) {
  SdlRenderTarget target(renderer_.get(), Rect{0, 0, 4, 4});
  target.BeginFrame();
  target.Fill(Rect{0, 0, 4, 4}, Colour{200, 200, 200});
  target.Darken(Rect{0, 0, 2, 4}, Colour{128, 128, 128});
  target.EndFrame();
  EXPECT_EQ(Pixel(target, 3, 3), 0xC8C8C8u);
  const std::uint32_t dark = Pixel(target, 1, 1);
  EXPECT_NEAR(static_cast<int>(dark & 0xFF), 100, 2);
}

}  // namespace
}  // namespace qv::sdl

namespace qv::sdl {
namespace {

// A frame drawn again only where it changed holds the pixels a whole
// drawing of it gives: a picture moved over a lit ground under a night pass.
TEST_F(SdlRenderTest, AFrameDrawnWhereItChangedMatchesOneDrawnWhole) {
  SdlRenderTarget target(renderer_.get(), Rect{100, 200, 40, 30});
  NullTextRenderer text;
  FrameRecorder recorder(target, text);
  std::vector<std::uint32_t> pixels(16);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = i % 3 == 0 ? 0 : 0x30A050 + static_cast<std::uint32_t>(i);
  const auto sprite = recorder.CreateTexture(pixels, 4, 4);
  ASSERT_TRUE(sprite);
  const auto frame = [&](int sprite_x) {
    recorder.BeginFrame();
    recorder.Fill(Rect{100, 200, 40, 30}, Colour{90, 60, 30});
    recorder.Copy(*sprite, Rect{0, 0, 4, 4}, Rect{105, 205, 4, 4}, CopyMode::kKeyed, 255);
    recorder.Copy(*sprite, Rect{0, 0, 4, 4}, Rect{sprite_x, 210, 4, 4}, CopyMode::kBlended, 255);
    recorder.Darken(Rect{100, 200, 40, 30}, Colour{160, 160, 200});
  };
  const auto read = [&] {
    std::vector<std::uint32_t> out;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) out.push_back(Pixel(target, x, y));
    return out;
  };
  frame(120);
  target.BeginFrame();
  ASSERT_TRUE(recorder.Commit());
  target.EndFrame();

  frame(124);
  const auto area = recorder.ChangedArea();
  ASSERT_TRUE(area);
  EXPECT_EQ(*area, (Rect{120, 210, 8, 4})) << "where the picture was and is";
  target.BeginArea(*area);
  ASSERT_TRUE(recorder.Commit(&*area));
  target.EndFrame();
  const auto in_part = read();

  recorder.Invalidate();
  frame(124);
  target.BeginFrame();
  ASSERT_TRUE(recorder.Commit());
  target.EndFrame();
  EXPECT_TRUE(read() == in_part);
}

}  // namespace
}  // namespace qv::sdl
