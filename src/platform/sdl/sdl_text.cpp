#include "platform/sdl/sdl_text.h"

#include "core/support_log.h"
#include "platform/text_encoding.h"

namespace qv::sdl {

SdlTextRenderer::SdlTextRenderer(SDL_Renderer* renderer, const std::filesystem::path& font_file, int origin_x,
                                 int origin_y)
    : renderer_(renderer), font_(TTF_OpenFont(font_file.c_str(), kPointSize)), origin_x_(origin_x), origin_y_(origin_y) {
  if (!font_) LogError("No se pudo abrir la fuente " + font_file.string() + ": " + TTF_GetError());
}

int SdlTextRenderer::LineHeight() const { return font_ ? TTF_FontLineSkip(font_.get()) : 0; }

const SdlTextRenderer::Entry* SdlTextRenderer::Get(std::string_view text) {
  if (!font_ || text.empty()) return nullptr;
  std::string key(text);
  if (auto it = entries_.find(key); it != entries_.end()) return &it->second;
  if (entries_.size() >= kMaxEntries) entries_.clear();
  const std::string utf8 = Cp1252ToUtf8(text);
  SurfacePtr surface(TTF_RenderUTF8_Blended(font_.get(), utf8.c_str(), SDL_Color{255, 255, 255, 255}));
  if (!surface) return nullptr;
  TexturePtr texture(SDL_CreateTextureFromSurface(renderer_, surface.get()));
  if (!texture) return nullptr;
  SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
  ++renders_;
  Entry& entry = entries_[std::move(key)];
  entry = Entry{std::move(texture), surface->w, surface->h};
  return &entry;
}

int SdlTextRenderer::TextWidth(std::string_view text) {
  const Entry* entry = Get(text);
  return entry ? entry->width : 0;
}

void SdlTextRenderer::DrawText(std::string_view text, int x, int y, Rgb colour) {
  const Entry* entry = Get(text);
  if (!entry) return;
  SDL_SetTextureColorMod(entry->texture.get(), colour.r, colour.g, colour.b);
  const SDL_Rect to{x - origin_x_, y - origin_y_, entry->width, entry->height};
  SDL_RenderCopy(renderer_, entry->texture.get(), nullptr, &to);
}

}  // namespace qv::sdl
