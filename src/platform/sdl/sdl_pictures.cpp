#include "platform/sdl/sdl_pictures.h"

#include <SDL_image.h>

#include "core/support_log.h"
#include "platform/text_encoding.h"

namespace qv::sdl {

ui::Picture SdlPictureSource::Load(std::string_view game_path) {
  if (game_path.empty() || !renderer_) return {};
  const std::string key = Cp1252ToLower(game_path);
  auto it = cache_.find(key);
  if (it == cache_.end()) {
    Entry entry;
    if (const auto bytes = folder_.ReadFile(game_path); bytes && bytes->size() < (1u << 30)) {
      SurfacePtr surface(IMG_Load_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1));
      if (surface) {
        entry.texture.reset(SDL_CreateTextureFromSurface(renderer_, surface.get()));
        entry.width = surface->w;
        entry.height = surface->h;
      }
      if (!entry.texture) LogError("No se pudo leer la imagen " + std::string(game_path) + ": " + IMG_GetError());
    }
    it = cache_.emplace(key, std::move(entry)).first;
  }
  return ui::Picture{it->second.texture.get(), it->second.width, it->second.height};
}

}  // namespace qv::sdl
