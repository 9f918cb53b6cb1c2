/*
 * Draws the engine's back-buffer coordinates into a view texture holding only the shown rectangle,
 * and copies that texture onto the renderer's current target. Every draw converts its rectangle
 * with ToView, subtracting the shown origin: with shown at (32, 32), a fill at (40, 50) lands at
 * (8, 18). Drawing goes between BeginFrame or BeginArea and EndFrame, which point the renderer at
 * the view and back again.
 */
#include "platform/sdl/sdl_render.h"

#include <SDL_image.h>

#include <vector>

#include "base/support_log.h"

namespace qv::sdl {

SdlRenderTarget::SdlRenderTarget(SDL_Renderer* renderer, const Rect& shown) : renderer_(renderer), shown_(shown) {
  // If creation fails, ok() is false and PresentTo draws nothing.
  view_.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, shown.w, shown.h));
  if (!view_) {
    LogError(std::string("No se pudo crear la vista: ") + SDL_GetError());
    return;
  }
  // Black where nothing was drawn, never see-through.
  SDL_SetTextureBlendMode(view_.get(), SDL_BLENDMODE_NONE);
}

void SdlRenderTarget::BeginFrame() {
  previous_target_ = SDL_GetRenderTarget(renderer_);
  SDL_SetRenderTarget(renderer_, view_.get());
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
}

void SdlRenderTarget::BeginArea(const Rect& area) {
  previous_target_ = SDL_GetRenderTarget(renderer_);
  SDL_SetRenderTarget(renderer_, view_.get());
  const SDL_Rect clip = ToView(area);
  // Only the clipped area is blacked out, so the rest of the view keeps the previous frame's
  // pixels.
  SDL_RenderSetClipRect(renderer_, &clip);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderFillRect(renderer_, &clip);
}

void SdlRenderTarget::EndFrame() {
  // The clip is cleared before the target is restored, so BeginArea's clip does not reach later
  // drawing.
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderTarget(renderer_, previous_target_);
}

void SdlRenderTarget::PresentTo(int x, int y) const {
  if (!view_) return;
  const SDL_Rect to{x, y, shown_.w, shown_.h};
  SDL_RenderCopy(renderer_, view_.get(), nullptr, &to);
}

std::shared_ptr<Texture> SdlRenderTarget::CreateTexture(std::span<const std::uint32_t> pixels, int width,
                                                        int height) {
  // The product is taken in size_t so width times height cannot overflow int; a span shorter than
  // that is refused.
  if (width <= 0 || height <= 0 || pixels.size() < static_cast<std::size_t>(width) * height) return nullptr;
  TexturePtr texture(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height));
  if (!texture) return nullptr;
  // Black is the transparent colour: it gets alpha 0, everything else 255.
  // An opaque copy ignores alpha and still draws it black.
  std::vector<std::uint32_t> argb(pixels.size());
  for (std::size_t i = 0; i < argb.size(); ++i) {
    // Only the low 24 bits count: 0x00000000 and 0xAB000000 both become 0, while 0x00102030
    // becomes 0xFF102030.
    const std::uint32_t rgb = pixels[i] & 0xFFFFFFu;
    argb[i] = rgb == 0 ? 0u : (0xFF000000u | rgb);
  }
  if (SDL_UpdateTexture(texture.get(), nullptr, argb.data(), width * 4) != 0) return nullptr;
  return std::make_shared<SdlTexture>(std::move(texture), width, height);
}

void SdlRenderTarget::Copy(const Texture& texture, const Rect& source, const Rect& dest, CopyMode mode,
                           std::uint8_t opacity) {
  // The cast is unchecked, so the texture must come from CreateTexture of this target.
  SDL_Texture* t = static_cast<const SdlTexture&>(texture).get();
  switch (mode) {
    case CopyMode::kOpaque:
      SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
      SDL_SetTextureAlphaMod(t, 255);
      break;
    case CopyMode::kKeyed:
      SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
      SDL_SetTextureAlphaMod(t, 255);
      break;
    case CopyMode::kBlended:
      SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
      // kBlended is a fixed half opacity; only kFaded reads opacity.
      SDL_SetTextureAlphaMod(t, 128);
      break;
    case CopyMode::kFaded:
      SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
      SDL_SetTextureAlphaMod(t, opacity);
      break;
  }
  const SDL_Rect from{source.x, source.y, source.w, source.h};
  const SDL_Rect to = ToView(dest);
  SDL_RenderCopy(renderer_, t, &from, &to);
}

void SdlRenderTarget::Fill(const Rect& area, Colour colour) {
  const SDL_Rect to = ToView(area);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, colour.r, colour.g, colour.b, 255);
  SDL_RenderFillRect(renderer_, &to);
}

void SdlRenderTarget::Darken(const Rect& area, Colour multiplier) {
  const SDL_Rect to = ToView(area);
  // MOD multiplies each destination channel by the colour over 255, e.g. a channel of 200 under a
  // multiplier of 128 becomes about 100; NONE is restored afterwards for later fills.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_MOD);
  SDL_SetRenderDrawColor(renderer_, multiplier.r, multiplier.g, multiplier.b, 255);
  SDL_RenderFillRect(renderer_, &to);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
}

bool SaveViewPng(SdlRenderTarget& target, const std::filesystem::path& png, std::string* error) {
  auto fail = [error](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  SDL_Texture* view = target.view_texture();
  if (!view) return fail("no view");
  int w = 0, h = 0;
  SDL_QueryTexture(view, nullptr, nullptr, &w, &h);
  SurfacePtr pixels(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!pixels) return fail(SDL_GetError());
  SDL_Renderer* r = target.renderer();
  // Reading needs the view as the current target; the previous one is put back before the result
  // is checked.
  SDL_Texture* previous = SDL_GetRenderTarget(r);
  SDL_SetRenderTarget(r, view);
  const int read = SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels->pixels, pixels->pitch);
  SDL_SetRenderTarget(r, previous);
  if (read != 0) return fail(std::string("SDL_RenderReadPixels: ") + SDL_GetError());
  // Keyed and opaque copies leave alpha as the pictures had it; the shot is opaque.
  auto* p = static_cast<std::uint32_t*>(pixels->pixels);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p[y * (pixels->pitch / 4) + x] |= 0xFF000000u;
  if (IMG_SavePNG(pixels.get(), png.c_str()) != 0) return fail(std::string("IMG_SavePNG: ") + IMG_GetError());
  return true;
}

}  // namespace qv::sdl
