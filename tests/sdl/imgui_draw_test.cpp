// The windows' drawing against ImGui's stock SDL_Renderer back end: each
// scene of the game style's shapes, drawn once by the stock back end and
// once by ours over the same patterned ground on the software renderer, must
// give the same pixels; and the shapes meant for the cheaper ways (fills,
// copies, triangles without the atlas) must take them.
#include "platform/sdl/imgui_draw.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_impl_sdlrenderer.h>
#include <imgui_internal.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/text_encoding.h"
#include "platform/sdl/imgui_layer.h"
#include "platform/sdl/sdl_handles.h"
#include "platform/sdl/text_cache.h"
#include "ui/ui_style.h"

namespace qv::sdl {
namespace {

constexpr int kWidth = 320, kHeight = 240;

struct Scene {
  const char* name;
  // Puts the scene's shapes in a frame; `picture` is 8x8 and see-through.
  std::function<void(ImTextureID picture)> build;
  SDL_Rect area{0, 0, 0, 0};  // drawn only there when not empty
  // What must have taken each cheaper way at least.
  int filled_rects = 0, copied_pictures = 0, plain_triangles = 0;
  int most_fill_calls = 1 << 30;
};

ImVec2 At(float x, float y) { return ImVec2(x, y); }

void BeginPlainWindow(const char* name, ImVec2 pos, ImVec2 size) {
  ImGui::SetNextWindowPos(pos);
  ImGui::SetNextWindowSize(size);
  ImGui::Begin(name, nullptr, ImGuiWindowFlags_NoSavedSettings);
}

void FlatRectangles(ImTextureID) {
  ImDrawList* dl = ImGui::GetForegroundDrawList();
  const ImU32 panel = IM_COL32(28, 30, 40, 255), well = IM_COL32(14, 13, 11, 255);
  dl->AddRectFilled(At(0, 0), At(kWidth, kHeight), panel);  // the whole target
  dl->AddRectFilled(At(10, 10), At(60, 40), well);           // a run of one colour
  dl->AddRectFilled(At(70, 10), At(120, 40), well);
  dl->AddRectFilled(At(130, 10), At(131, 200), well);          // one pixel wide
  dl->AddRectFilled(At(20, 30), At(100, 90), IM_COL32(200, 30, 60, 120));  // see-through, over them
  dl->AddRectFilled(At(40, 50), At(80, 120), IM_COL32(90, 200, 90, 255));  // opaque, over that
  dl->AddRectFilled(At(140.5f, 60.25f), At(190.75f, 99.5f), well);          // off the pixel grid
  dl->AddRectFilled(At(300, 220), At(340, 260), well);                       // past the edge
  dl->AddRectFilled(At(150, 150), At(150, 170), well);                       // empty
  dl->AddRectFilledMultiColor(At(200, 100), At(260, 140), IM_COL32(255, 0, 0, 255), IM_COL32(0, 255, 0, 255),
                              IM_COL32(0, 0, 255, 255), IM_COL32(255, 255, 255, 255));
  dl->AddRectFilled(At(210, 110), At(250, 130), IM_COL32(255, 255, 255, 0));  // invisible
}

void SeeThroughRectangles(ImTextureID) {
  ImDrawList* dl = ImGui::GetForegroundDrawList();
  int n = 0;
  for (int alpha = 1; alpha < 255; alpha += 3, ++n) {
    const float x = static_cast<float>(n % 12 * 26), y = static_cast<float>(n / 12 * 30);
    dl->AddRectFilled(At(x, y), At(x + 40, y + 40),
                      IM_COL32(n * 37 % 256, n * 91 % 256, 255 - n * 13 % 256, alpha));
  }
}

void RoundedFrames(ImTextureID) {
  BeginPlainWindow("Ventana", At(10, 10), At(220, 180));
  ImGui::Button("Aceptar", At(80, 20));
  static bool checked = true;
  ImGui::Checkbox("Recordar", &checked);
  static char line[32] = "Eldran";
  ImGui::InputText("Nombre", line, sizeof line);
  static float amount = 0.4f;
  ImGui::SliderFloat("Cantidad", &amount, 0.0f, 1.0f);
  ImGui::ProgressBar(0.63f, At(120, 12));
  ImGui::Separator();
  ImGui::BeginChild("Lista", At(150, 50), true);
  for (int i = 0; i < 8; ++i) ImGui::Text("Objeto %d", i);
  ImGui::EndChild();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->AddRectFilled(At(150, 30), At(220, 80), IM_COL32(200, 30, 60, 120), 4.0f);
  dl->AddRect(At(150, 30), At(220, 80), IM_COL32(176, 148, 84, 255), 4.0f, 0, 2.0f);
  dl->AddCircleFilled(At(190, 150), 15.0f, IM_COL32(90, 200, 90, 180));
  dl->AddLine(At(15, 185), At(225, 20), IM_COL32(255, 255, 0, 200), 1.5f);
  ImGui::End();
  BeginPlainWindow("Encima", At(150, 120), At(150, 100));  // overlapping, on top
  ImGui::Text("Oro: 48250");
  ImGui::End();
}

void Texts(ImTextureID) {
  ImDrawList* dl = ImGui::GetForegroundDrawList();
  dl->AddRectFilled(At(0, 0), At(kWidth, 60), IM_COL32(28, 30, 40, 255));
  dl->AddText(At(5, 5), IM_COL32(240, 224, 180, 255), "Has ganado 350 puntos de experiencia.");
  dl->AddText(At(5.5f, 25.25f), IM_COL32(255, 0, 0, 160), "Poci\xC3\xB3n Roja, le\xC3\xB1" "a");
  dl->AddText(At(5, 70), IM_COL32(220, 220, 255, 255), "Foro y noticias: sobre el suelo");
}

void Pictures(ImTextureID picture) {
  ImDrawList* dl = ImGui::GetForegroundDrawList();
  dl->AddImage(picture, At(100, 20), At(108, 28));                       // its own size: one copy
  dl->AddImage(picture, At(150, 90), At(190, 130));                      // scaled
  dl->AddImage(picture, At(30.5f, 40), At(38.5f, 48));                   // own size off the grid
  dl->AddImage(picture, At(60, 40), At(68, 48), At(0, 0), At(1, 1), IM_COL32(255, 128, 128, 255));  // tinted
  dl->AddImage(picture, At(60, 60), At(64, 64), At(0, 0), At(0.5f, 0.5f));  // a part of it
  dl->AddImage(picture, At(80, 80), At(88, 88), At(1, 1), At(0, 0));         // turned round
  ImGui::GetBackgroundDrawList()->AddImage(picture, At(101, 21), At(109, 29));  // below the first
}

void Clipped(ImTextureID picture) {
  ImDrawList* dl = ImGui::GetForegroundDrawList();
  dl->PushClipRect(At(20.5f, 20), At(120, 90.5f));
  dl->AddRectFilled(At(0, 0), At(200, 200), IM_COL32(28, 30, 40, 255));
  dl->AddImage(picture, At(110, 80), At(118, 88));
  dl->AddText(At(90, 30), IM_COL32(240, 224, 180, 255), "Recortado por el borde");
  dl->PopClipRect();
  dl->PushClipRect(At(200, 200), At(150, 150));  // nothing left
  dl->AddRectFilled(At(0, 0), At(300, 300), IM_COL32(255, 255, 255, 255));
  dl->PopClipRect();
}

const Scene kScenes[] = {
    // The seven rectangles on whole pixels go as fills, the three of the
    // well colour in a row as one.
    {"flat rectangles", FlatRectangles, {}, 7, 0, 0, 5},
    {"see-through rectangles", SeeThroughRectangles, {}, 80, 0, 0},
    {"rounded frames", RoundedFrames, {}, 0, 0, 1},
    {"texts", Texts, {}, 1, 0, 0},
    {"pictures", Pictures, {}, 0, 2, 0},
    {"clipped", Clipped, {}, 1, 1, 0},
    {"an area", RoundedFrames, {35, 25, 90, 61}, 0, 0, 1},
    {"an area cutting flat rectangles", FlatRectangles, {15, 5, 50, 100}, 1, 0, 0},
};

class ImGuiDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    surface_.reset(SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888));
    ASSERT_NE(surface_, nullptr) << SDL_GetError();
    renderer_ = SDL_CreateSoftwareRenderer(surface_.get());
    ASSERT_NE(renderer_, nullptr) << SDL_GetError();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(kWidth, kHeight);
    ui::ApplyGameStyle(ImGui::GetStyle());
    AddGameFont(io);
    ASSERT_TRUE(ImGui_ImplSDLRenderer_Init(renderer_));
    ImGui_ImplSDLRenderer_NewFrame();
    picture_.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 8, 8));
    Uint32 texels[64];
    for (int i = 0; i < 64; ++i) texels[i] = (static_cast<Uint32>(i * 4) << 24) | static_cast<Uint32>(i * 0x030507);
    SDL_UpdateTexture(picture_.get(), nullptr, texels, 8 * 4);
    SDL_SetTextureBlendMode(picture_.get(), SDL_BLENDMODE_BLEND);
  }
  void TearDown() override {
    picture_.reset();
    if (ImGui::GetCurrentContext()) {
      ImGui_ImplSDLRenderer_Shutdown();
      ImGui::DestroyContext();
    }
    if (renderer_) SDL_DestroyRenderer(renderer_);
  }

  // A ground no shape's colour matches, to show what each pixel covers;
  // partly see-through, as blending also mixes the alpha.
  std::vector<Uint32> Ground() {
    for (int y = 0; y < kHeight; ++y) {
      auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface_->pixels) + y * surface_->pitch);
      for (int x = 0; x < kWidth; ++x)
        row[x] = static_cast<Uint32>((255 - y % 64) << 24 | (x * 7 % 256) << 16 | (y * 5 % 256) << 8 |
                                     ((x + y) * 3 % 256));
    }
    return Pixels();
  }

  std::vector<Uint32> Pixels() const {
    std::vector<Uint32> pixels(kWidth * kHeight);
    for (int y = 0; y < kHeight; ++y)
      std::memcpy(&pixels[y * kWidth], static_cast<const char*>(surface_->pixels) + y * surface_->pitch, kWidth * 4);
    return pixels;
  }

  SurfacePtr surface_;
  SDL_Renderer* renderer_ = nullptr;
  TexturePtr picture_;
};

// The first pixel where `got` is not `want` (inside `area` when not empty;
// outside it, the ground must be untouched).
void ExpectSamePixels(const std::vector<Uint32>& want, const std::vector<Uint32>& ground,
                      const std::vector<Uint32>& got, const SDL_Rect& area) {
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const SDL_Point p{x, y};
      const bool inside = SDL_RectEmpty(&area) || SDL_PointInRect(&p, &area);
      const Uint32 expected = inside ? want[y * kWidth + x] : ground[y * kWidth + x];
      if (got[y * kWidth + x] != expected) {
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << got[y * kWidth + x] << ", not "
                      << expected << (inside ? "" : " (outside the area)");
        return;
      }
    }
}

TEST_F(ImGuiDrawTest, EachSceneLooksAsTheStockBackEndDrawsIt) {
  for (const Scene& scene : kScenes) {
    SCOPED_TRACE(scene.name);
    ImGui::NewFrame();
    scene.build(picture_.get());
    ImGui::Render();
    ImDrawData* data = ImGui::GetDrawData();
    const SDL_Rect* area = SDL_RectEmpty(&scene.area) ? nullptr : &scene.area;

    const std::vector<Uint32> ground = Ground();
    ImGui_ImplSDLRenderer_RenderDrawData(data);
    const std::vector<Uint32> stock = Pixels();

    Ground();
    ImGuiDrawCounts counts;
    DrawImGuiData(renderer_, data, area, &counts);
    ExpectSamePixels(stock, ground, Pixels(), scene.area);
    EXPECT_GE(counts.filled_rects, scene.filled_rects);
    EXPECT_LE(counts.fill_calls, scene.most_fill_calls);
    EXPECT_GE(counts.copied_pictures, scene.copied_pictures);
    EXPECT_GE(counts.plain_triangles, scene.plain_triangles);

    // The area narrowed only that drawing: the same data draws whole again.
    if (area) {
      Ground();
      DrawImGuiData(renderer_, data);
      ExpectSamePixels(stock, ground, Pixels(), SDL_Rect{});
    }
  }
}

TEST_F(ImGuiDrawTest, RendererStateIsKept) {
  ImGui::NewFrame();
  FlatRectangles(picture_.get());
  ImGui::Render();
  const SDL_Rect clip{5, 6, 70, 80};
  SDL_RenderSetClipRect(renderer_, &clip);
  SDL_SetRenderDrawColor(renderer_, 1, 2, 3, 4);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_ADD);
  DrawImGuiData(renderer_, ImGui::GetDrawData());
  SDL_Rect now_clip;
  SDL_RenderGetClipRect(renderer_, &now_clip);
  EXPECT_TRUE(SDL_RectEquals(&now_clip, &clip));
  Uint8 r, g, b, a;
  SDL_GetRenderDrawColor(renderer_, &r, &g, &b, &a);
  EXPECT_EQ((std::vector<int>{r, g, b, a}), (std::vector<int>{1, 2, 3, 4}));
  SDL_BlendMode blend;
  SDL_GetRenderDrawBlendMode(renderer_, &blend);
  EXPECT_EQ(blend, SDL_BLENDMODE_ADD);
}

// Every character of the game's encoding is in the UI font and draws as
// itself: the euro sign and the long dash as well as the letters, none as
// the "?" that stands in for a character the font lacks.
TEST_F(ImGuiDrawTest, EveryWindows1252CharacterDrawsAsItself) {
  if (!std::filesystem::exists(kRegularFontFile)) GTEST_SKIP() << "no " << kRegularFontFile;
  ImFont* font = ImGui::GetIO().Fonts->Fonts[0];
  const auto drawn = [&](const std::string& cp1252) {
    ImGui::NewFrame();
    ImGui::GetForegroundDrawList()->AddText(font, 30.0f, ImVec2(10, 10), IM_COL32(255, 255, 255, 255),
                                            Cp1252ToUtf8(cp1252).c_str());
    ImGui::Render();
    Ground();
    DrawImGuiData(renderer_, ImGui::GetDrawData());
    return Pixels();
  };
  const std::vector<Uint32> question = drawn("?");
  for (int b = 0x21; b <= 0xFF; ++b) {
    // DEL, the no-break space and the five bytes the encoding leaves undefined draw nothing.
    if (b == 0x7F || b == 0xA0 || b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D) continue;
    const std::string one(1, static_cast<char>(b));
    unsigned int code = 0;
    ImTextCharFromUtf8(&code, Cp1252ToUtf8(one).c_str(), nullptr);
    SCOPED_TRACE(code);
    EXPECT_NE(font->FindGlyphNoFallback(static_cast<ImWchar>(code)), nullptr);
    if (b != '?') EXPECT_NE(drawn(one), question);
  }
}

}  // namespace
}  // namespace qv::sdl
