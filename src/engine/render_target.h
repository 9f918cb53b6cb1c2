#pragma once
// What the world engine draws with: textures made from bitmap pixels (black
// is the transparent colour), copies of rectangles in four modes, colour
// fills, a darkening pass and text. The SDL renderer implements it for the
// client; tests use a recording fake and headless runs the null version.
// All coordinates are back-buffer pixels.
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "base/colour.h"

namespace qv {

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;

  bool Empty() const { return w <= 0 || h <= 0; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

inline constexpr Colour kBlack{0, 0, 0};
inline constexpr Colour kWhite{255, 255, 255};

// A picture the target can copy from. Only the target that made it knows
// what lies behind it.
class Texture {
 public:
  Texture(int width, int height) : width_(width), height_(height) {}
  virtual ~Texture() = default;
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  // What the texture costs the surface cache: four bytes a pixel.
  std::int64_t bytes() const { return static_cast<std::int64_t>(width_) * height_ * 4; }

 private:
  int width_;
  int height_;
};

enum class CopyMode {
  kOpaque,   // every pixel, black too
  kKeyed,    // black pixels left out
  kBlended,  // black left out, the rest half transparent
  kFaded,    // black left out, the rest at the given opacity
};

class RenderTarget {
 public:
  virtual ~RenderTarget() = default;
  // Pixels are 0xRRGGBB, top row first. Null when the texture cannot be made.
  virtual std::shared_ptr<Texture> CreateTexture(std::span<const std::uint32_t> pixels, int width, int height) = 0;
  // `source` lies inside the texture and `dest` has the same size; both are
  // already clipped by the caller. `opacity` counts only for kFaded.
  virtual void Copy(const Texture& texture, const Rect& source, const Rect& dest, CopyMode mode,
                    std::uint8_t opacity) = 0;
  virtual void Fill(const Rect& area, Colour colour) = 0;
  // Multiplies every pixel of the area by the colour (255 keeps a channel).
  virtual void Darken(const Rect& area, Colour multiplier) = 0;
};

// Text in the game's overhead font. Texts are Windows-1252.
class TextRenderer {
 public:
  virtual ~TextRenderer() = default;
  virtual int TextWidth(std::string_view text) = 0;
  // Height of one line in pixels.
  virtual int LineHeight() const = 0;
  virtual void DrawText(std::string_view text, int x, int y, Colour colour) = 0;
  // The text over its black shadow 2 pixels left and 1 up. A renderer may
  // keep both as one picture.
  virtual void DrawShadowedText(std::string_view text, int x, int y, Colour colour) {
    DrawText(text, x - 2, y - 1, kBlack);
    DrawText(text, x, y, colour);
  }
};

class NullTexture final : public Texture {
 public:
  using Texture::Texture;
};

// Draws nothing; textures still carry their sizes so the cache's budget works.
class NullRenderTarget : public RenderTarget {
 public:
  std::shared_ptr<Texture> CreateTexture(std::span<const std::uint32_t>, int width, int height) override {
    return std::make_shared<NullTexture>(width, height);
  }
  void Copy(const Texture&, const Rect&, const Rect&, CopyMode, std::uint8_t) override {}
  void Fill(const Rect&, Colour) override {}
  void Darken(const Rect&, Colour) override {}
};

// Measures six pixels a character and draws nothing.
class NullTextRenderer : public TextRenderer {
 public:
  int TextWidth(std::string_view text) override { return static_cast<int>(text.size()) * 6; }
  int LineHeight() const override { return 13; }
  void DrawText(std::string_view, int, int, Colour) override {}
};

// Clips a copy of `source` to `dest_pos` against `clip`: both rectangles
// shrink together, so the picture keeps its place. False when nothing is left.
bool ClipCopy(Rect& source, Rect& dest, const Rect& clip);

}  // namespace qv
