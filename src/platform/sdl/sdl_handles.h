/*
 * Unique-pointer types for SDL and SDL_ttf objects, each with a deleter that calls the matching
 * destroy or free function when the pointer is reset or goes out of scope, so an object is
 * released once by whoever holds it. A pointer that still holds an object must be reset before SDL
 * or TTF is shut down.
 */
#pragma once
// Owning handles for SDL objects, so every one is released exactly once.
#include <SDL.h>
#include <SDL_ttf.h>

#include <memory>

namespace qv::sdl {

struct WindowDeleter {
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
struct RendererDeleter {
  void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};
// Textures belong to the renderer that made them, so a TexturePtr has to be reset before the
// RendererPtr it came from.
struct TextureDeleter {
  void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
struct CursorDeleter {
  void operator()(SDL_Cursor* c) const { SDL_FreeCursor(c); }
};
struct FontDeleter {
  void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};

using WindowPtr = std::unique_ptr<SDL_Window, WindowDeleter>;
using RendererPtr = std::unique_ptr<SDL_Renderer, RendererDeleter>;
using TexturePtr = std::unique_ptr<SDL_Texture, TextureDeleter>;
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;
using FontPtr = std::unique_ptr<TTF_Font, FontDeleter>;
using CursorPtr = std::unique_ptr<SDL_Cursor, CursorDeleter>;

}  // namespace qv::sdl
