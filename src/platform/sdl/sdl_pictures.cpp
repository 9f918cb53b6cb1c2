/*
 * Turns client-folder files into what SDL shows: window pictures become renderer textures cached
 * by lower-cased path, pointer icons become ARGB surfaces with a hot spot and then SDL cursors,
 * and PointerShapes maps ImGui's cursor numbers onto SDL's system cursors or the game's hand. A
 * path is read from disk at most once for the life of a picture source, whether or not the read
 * succeeds.
 */
#include "platform/sdl/sdl_pictures.h"

#include <SDL_image.h>
#include <imgui.h>

#include <algorithm>

#include "base/support_log.h"
#include "base/text_encoding.h"

namespace qv::sdl {

ui::Picture SdlPictureSource::Load(std::string_view game_path) {
  // No renderer or an empty path gives an empty picture and adds nothing to the cache.
  if (game_path.empty() || !renderer_) return {};
  // Paths differing only in case share one entry.
  const std::string key = Cp1252ToLower(game_path);
  auto it = cache_.find(key);
  if (it == cache_.end()) {
    Entry entry;
    // The size limit keeps the byte count within the int that SDL_RWFromConstMem takes; a missing
    // or oversized file leaves the entry empty without a support line.
    if (const auto bytes = folder_.ReadFile(game_path); bytes && bytes->size() < (1u << 30)) {
      SurfacePtr surface(IMG_Load_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1));
      if (surface) {
        entry.texture.reset(SDL_CreateTextureFromSurface(renderer_, surface.get()));
        entry.width = surface->w;
        entry.height = surface->h;
      }
      if (!entry.texture) LogError("No se pudo leer la imagen " + std::string(game_path) + ": " + IMG_GetError());
    }
    // Failures are stored too, as a null texture of size 0x0, so later calls return the same empty
    // picture without touching the disk.
    it = cache_.emplace(key, std::move(entry)).first;
  }
  return ui::Picture{it->second.texture.get(), it->second.width, it->second.height};
}

PointerPicture ReadPointerIcon(const ClientFolder& folder, std::string_view game_path) {
  const auto bytes = folder.ReadFile(game_path);
  if (!bytes || bytes->empty() || bytes->size() >= (1u << 24)) {
    LogError("No se pudo leer el icono " + std::string(game_path));
    return {};
  }
  SurfacePtr read(IMG_Load_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1));
  PointerPicture out;
  // ARGB8888 puts alpha in the top byte of each 32-bit pixel, which the scan below relies on.
  out.pixels.reset(read ? SDL_ConvertSurfaceFormat(read.get(), SDL_PIXELFORMAT_ARGB8888, 0) : nullptr);
  if (!out.pixels || out.pixels->w <= 0 || out.pixels->h <= 0) {
    LogError("No se pudo leer el icono " + std::string(game_path) + ": " + IMG_GetError());
    return {};
  }
  SDL_Surface* s = out.pixels.get();
  // An icon whose surface cannot be locked is still returned, with its point at (0, 0).
  if (SDL_LockSurface(s) != 0) return out;
  // Rows from the top, each from the left: if rows 0 and 1 are fully transparent and row 2 has its
  // first non-zero alpha at x = 5, the point is (5, 2).
  for (int y = 0; y < s->h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
    const auto opaque = std::find_if(row, row + s->w, [](Uint32 pixel) { return (pixel >> 24) != 0; });
    if (opaque != row + s->w) {
      out.hot_x = static_cast<int>(opaque - row);
      out.hot_y = y;
      break;
    }
  }
  SDL_UnlockSurface(s);
  return out;
}

CursorPtr LoadPointerIcon(const ClientFolder& folder, std::string_view game_path) {
  const PointerPicture picture = ReadPointerIcon(folder, game_path);
  if (!picture.pixels) return nullptr;
  // A display without pointers of its own (no window system) gives none; the
  // system's hand stays, which is no fault of the file.
  return CursorPtr(SDL_CreateColorCursor(picture.pixels.get(), picture.hot_x, picture.hot_y));
}

PointerShapes::PointerShapes(CursorPtr hand) : hand_(std::move(hand)) {
  static_assert(kShapeCount == ImGuiMouseCursor_COUNT);
  const std::array<SDL_SystemCursor, kShapeCount> system = {
      SDL_SYSTEM_CURSOR_ARROW,    SDL_SYSTEM_CURSOR_IBEAM,    SDL_SYSTEM_CURSOR_SIZEALL,
      SDL_SYSTEM_CURSOR_SIZENS,   SDL_SYSTEM_CURSOR_SIZEWE,   SDL_SYSTEM_CURSOR_SIZENESW,
      SDL_SYSTEM_CURSOR_SIZENWSE, SDL_SYSTEM_CURSOR_HAND,     SDL_SYSTEM_CURSOR_NO};
  for (std::size_t i = 0; i < system.size(); ++i) system_[i].reset(SDL_CreateSystemCursor(system[i]));
}

void PointerShapes::Show(int shape) {
  // shown_ starts at -2, so the first call with any other shape reaches SDL.
  if (shape == shown_) return;
  shown_ = shape;
  if (shape < 0) {
    SDL_ShowCursor(SDL_DISABLE);
    return;
  }
  // A shape beyond the table, or one whose system cursor could not be made, falls back to the
  // arrow; if that is missing too, the current cursor stays but is shown.
  SDL_Cursor* cursor = shape < kShapeCount ? system_[static_cast<std::size_t>(shape)].get() : nullptr;
  if (shape == ImGuiMouseCursor_Hand && hand_) cursor = hand_.get();
  if (!cursor) cursor = system_[ImGuiMouseCursor_Arrow].get();
  if (cursor) SDL_SetCursor(cursor);
  SDL_ShowCursor(SDL_ENABLE);
}

}  // namespace qv::sdl
