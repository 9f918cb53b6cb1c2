#pragma once
// The world engine's drawing on an SDL renderer. The engine draws in
// back-buffer pixels; only the shown part of the back buffer is kept, as a
// target texture of the view's size, so copies land at (x - origin, y - origin).
#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "engine/render_target.h"
#include "platform/sdl/sdl_handles.h"

namespace qv::sdl {

class SdlTexture final : public Texture {
 public:
  SdlTexture(TexturePtr texture, int width, int height) : Texture(width, height), texture_(std::move(texture)) {}
  SDL_Texture* get() const { return texture_.get(); }

 private:
  TexturePtr texture_;
};

class SdlRenderTarget final : public RenderTarget {
 public:
  // `shown` is the part of the back buffer the view texture holds.
  SdlRenderTarget(SDL_Renderer* renderer, const Rect& shown);

  bool ok() const { return view_ != nullptr; }
  SDL_Renderer* renderer() const { return renderer_; }
  SDL_Texture* view_texture() const { return view_.get(); }
  int width() const { return shown_.w; }
  int height() const { return shown_.h; }
  int origin_x() const { return shown_.x; }
  int origin_y() const { return shown_.y; }

  // Draws into the view texture until EndFrame, which gives the renderer
  // back its previous target.
  void BeginFrame();
  // As BeginFrame, for a part of the back buffer only: what is drawn until
  // EndFrame is clipped to it, and only it starts black.
  void BeginArea(const Rect& area);
  void EndFrame();
  // Copies the view texture onto the current target at (x, y).
  void PresentTo(int x, int y) const;

  std::shared_ptr<Texture> CreateTexture(std::span<const std::uint32_t> pixels, int width, int height) override;
  void Copy(const Texture& texture, const Rect& source, const Rect& dest, CopyMode mode,
            std::uint8_t opacity) override;
  void Fill(const Rect& area, Colour colour) override;
  void Darken(const Rect& area, Colour multiplier) override;

 private:
  SDL_Rect ToView(const Rect& r) const { return SDL_Rect{r.x - shown_.x, r.y - shown_.y, r.w, r.h}; }

  SDL_Renderer* renderer_;
  Rect shown_;
  TexturePtr view_;
  SDL_Texture* previous_target_ = nullptr;
};

}  // namespace qv::sdl

namespace qv::sdl {

// Writes what the view texture holds as a PNG file.
bool SaveViewPng(SdlRenderTarget& target, const std::filesystem::path& png, std::string* error);

}  // namespace qv::sdl
