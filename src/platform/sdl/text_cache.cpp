/*
 * Keeps text drawn with one SDL_ttf font as textures keyed by text and colour, so only the first
 * request for a pair rasterises it. Get hands out a Text whose texture pointer belongs to the
 * cache, and Draw copies that texture at its own size.
 */
#include "platform/sdl/text_cache.h"

#include "base/support_log.h"
#include "base/text_encoding.h"

namespace qv::sdl {

TextCache::TextCache(SDL_Renderer* renderer, const std::filesystem::path& font_file, int point_size)
    : renderer_(renderer), font_(TTF_OpenFont(font_file.c_str(), point_size)) {
  if (!font_) LogError("No se pudo abrir la fuente " + font_file.string() + ": " + TTF_GetError());
}

int TextCache::line_height() const { return font_ ? TTF_FontLineSkip(font_.get()) : 0; }

TextCache::Text TextCache::Get(std::string_view cp1252, Colour colour) {
  if (!font_ || cp1252.empty()) return {};
  // A std::map keyed by the tuple keeps entries in place as others are added, so pointers stay
  // valid until the clear below.
  Key key{std::string(cp1252), colour.r, colour.g, colour.b};
  if (auto it = entries_.find(key); it != entries_.end())
    return {it->second.texture.get(), it->second.width, it->second.height};

  // Clearing frees every texture, so any Text returned earlier then points at nothing live.
  if (entries_.size() >= kMaxEntries) entries_.clear();
  const std::string utf8 = Cp1252ToUtf8(cp1252);
  SurfacePtr surface(TTF_RenderUTF8_Blended(font_.get(), utf8.c_str(), SDL_Color{colour.r, colour.g, colour.b, 255}));
  if (!surface) return {};
  TexturePtr texture(SDL_CreateTextureFromSurface(renderer_, surface.get()));
  if (!texture) return {};
  ++renders_;
  Entry& entry = entries_[std::move(key)];
  entry = Entry{std::move(texture), surface->w, surface->h};
  return {entry.texture.get(), entry.width, entry.height};
}

void TextCache::Draw(std::string_view cp1252, Colour colour, int x, int y) {
  const Text text = Get(cp1252, colour);
  if (!text.texture) return;
  const SDL_Rect to{x, y, text.width, text.height};
  SDL_RenderCopy(renderer_, text.texture, nullptr, &to);
}

}  // namespace qv::sdl
