/*
 * Draws overhead text with SDL_ttf and keeps each rendered string as a texture, so a repeated draw
 * is one SDL_RenderCopy. DrawText and DrawShadowedText both go through Get, which looks the text
 * up by kind, colour and text and, on a miss, rasterises it with Render and uploads the surface.
 * Copy then places the texture after shifting it by the view origin. TextWidth keeps its own cache
 * of widths, keyed by text alone, since colour does not change size. Each cache is emptied whole
 * once it holds kMaxEntries items.
 */
#include "platform/sdl/sdl_text.h"

#include "base/support_log.h"
#include "base/text_encoding.h"

namespace qv::sdl {

SdlTextRenderer::SdlTextRenderer(SDL_Renderer* renderer, const std::filesystem::path& font_file, int origin_x,
                                 int origin_y)
    : renderer_(renderer), font_(TTF_OpenFont(font_file.c_str(), kPointSize)), origin_x_(origin_x), origin_y_(origin_y) {
  // A failed open leaves font_ null, and every later call then answers 0 or draws nothing.
  if (!font_) LogError("No se pudo abrir la fuente " + font_file.string() + ": " + TTF_GetError());
}

int SdlTextRenderer::LineHeight() const { return font_ ? TTF_FontLineSkip(font_.get()) : 0; }

SurfacePtr SdlTextRenderer::Render(std::string_view text, Colour colour) {
  const std::string utf8 = Cp1252ToUtf8(text);
  return SurfacePtr(TTF_RenderUTF8_Blended(font_.get(), utf8.c_str(), SDL_Color{colour.r, colour.g, colour.b, 255}));
}

const SdlTextRenderer::Entry* SdlTextRenderer::Get(std::string_view text, Colour colour, bool shadowed) {
  if (!font_ || text.empty()) return nullptr;
  std::string key;
  key.reserve(text.size() + 4);
  // The key is one kind byte, three colour bytes, then the text. A shadowed "Ana" in (255,0,0)
  // gives 's', 255, 0, 0, "Ana". The fixed four-byte prefix keeps keys of different kinds or
  // colours apart.
  key += shadowed ? 's' : 'p';
  key += static_cast<char>(colour.r);
  key += static_cast<char>(colour.g);
  key += static_cast<char>(colour.b);
  key += text;
  if (auto it = entries_.find(key); it != entries_.end()) return &it->second;
  // Clearing destroys every texture, so Entry pointers handed out earlier must not outlive the
  // call that got them, as Copy does.
  if (entries_.size() >= kMaxEntries) entries_.clear();

  SurfacePtr face = Render(text, colour);
  if (!face) return nullptr;
  if (shadowed) {
    SurfacePtr shadow = Render(text, kBlack);
    // The canvas is two pixels wider and one taller, so the face drawn at (2,1) fits over the
    // shadow drawn at (0,0).
    SurfacePtr both(SDL_CreateRGBSurfaceWithFormat(0, face->w + 2, face->h + 1, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!shadow || !both) return nullptr;
    // The canvas starts fully transparent, so pixels neither text covers show nothing.
    SDL_FillRect(both.get(), nullptr, 0);
    // With blending, the face's anti-aliased edges mix over the shadow instead of replacing it.
    SDL_SetSurfaceBlendMode(shadow.get(), SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceBlendMode(face.get(), SDL_BLENDMODE_BLEND);
    SDL_Rect at{0, 0, shadow->w, shadow->h};
    SDL_BlitSurface(shadow.get(), nullptr, both.get(), &at);
    at = SDL_Rect{2, 1, face->w, face->h};
    SDL_BlitSurface(face.get(), nullptr, both.get(), &at);
    face = std::move(both);
  }
  TexturePtr texture(SDL_CreateTextureFromSurface(renderer_, face.get()));
  if (!texture) return nullptr;
  SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
  // Counts only new rasterisations; cache hits leave it unchanged.
  ++renders_;
  Entry& entry = entries_[std::move(key)];
  entry = Entry{std::move(texture), face->w, face->h};
  return &entry;
}

int SdlTextRenderer::TextWidth(std::string_view text) {
  if (!font_ || text.empty()) return 0;
  if (auto it = widths_.find(std::string(text)); it != widths_.end()) return it->second;
  if (widths_.size() >= kMaxEntries) widths_.clear();
  int w = 0, h = 0;
  const std::string utf8 = Cp1252ToUtf8(text);
  // On failure the width becomes 0, and that 0 is cached like any width.
  if (TTF_SizeUTF8(font_.get(), utf8.c_str(), &w, &h) != 0) w = 0;
  widths_.emplace(std::string(text), w);
  return w;
}

void SdlTextRenderer::Copy(const Entry* entry, int x, int y) {
  if (!entry) return;
  // With an origin of (32,16), a draw at (100,50) lands at (68,34) on the target.
  const SDL_Rect to{x - origin_x_, y - origin_y_, entry->width, entry->height};
  SDL_RenderCopy(renderer_, entry->texture.get(), nullptr, &to);
}

void SdlTextRenderer::DrawText(std::string_view text, int x, int y, Colour colour) {
  Copy(Get(text, colour, false), x, y);
}

void SdlTextRenderer::DrawShadowedText(std::string_view text, int x, int y, Colour colour) {
  // The face sits at (2,1) inside the composite, so this shift puts the face at (x,y) and the
  // shadow at (x-2,y-1).
  Copy(Get(text, colour, true), x - 2, y - 1);
}

}  // namespace qv::sdl
