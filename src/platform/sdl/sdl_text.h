#pragma once
// The overhead font (DejaVu Sans Bold) for the world engine. Each text is
// rasterised once per colour, its shadow included, and kept as a texture, so
// a name costs one plain copy a frame: no tinting, which would take the
// renderer off its fast blending path.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/render_target.h"
#include "platform/sdl/sdl_handles.h"

namespace qv::sdl {

class SdlTextRenderer final : public TextRenderer {
 public:
  static constexpr int kPointSize = 11;  // the game's 8.25-point font at 96 dots an inch
  // Beyond this many texts the cache starts afresh, so ever-new texts
  // (damage numbers, chat) cannot make it grow without end.
  static constexpr std::size_t kMaxEntries = 8192;

  // TTF_Init must have been called. `origin` is subtracted from every
  // position (the back-buffer pixel the view texture starts at).
  SdlTextRenderer(SDL_Renderer* renderer, const std::filesystem::path& font_file, int origin_x, int origin_y);

  bool has_font() const { return font_ != nullptr; }
  int TextWidth(std::string_view text) override;
  int LineHeight() const override;
  void DrawText(std::string_view text, int x, int y, Colour colour) override;
  void DrawShadowedText(std::string_view text, int x, int y, Colour colour) override;

  std::size_t renders() const { return renders_; }

 private:
  struct Entry {
    TexturePtr texture;
    int width = 0;
    int height = 0;
  };
  const Entry* Get(std::string_view text, Colour colour, bool shadowed);
  SurfacePtr Render(std::string_view text, Colour colour);
  void Copy(const Entry* entry, int x, int y);

  SDL_Renderer* renderer_;
  FontPtr font_;
  int origin_x_, origin_y_;
  std::unordered_map<std::string, Entry> entries_;  // by kind, colour and text
  std::unordered_map<std::string, int> widths_;
  std::size_t renders_ = 0;
};

}  // namespace qv::sdl
