#include "platform/sdl/imgui_draw.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <vector>

namespace qv::sdl {
namespace {

bool Whole(float v) { return std::floor(v) == v && std::fabs(v) < 1e6f; }

bool AtWhite(const ImDrawVert& v, ImVec2 white) { return v.uv.x == white.x && v.uv.y == white.y; }

// A triangle is plain when all its corners take the atlas's white pixel in
// one opaque colour: the texture then only multiplies that colour by one.
// Where the colour changes across a triangle (the smoothed edges) or shows
// what lies below, the two ways of shading and blending round differently,
// so those keep the texture.
bool Plain(const ImDrawVert* vertices, const ImDrawIdx* corner, ImVec2 white) {
  const ImU32 colour = vertices[corner[0]].col;
  if ((colour & IM_COL32_A_MASK) != IM_COL32_A_MASK) return false;
  for (int i = 0; i < 3; ++i) {
    const ImDrawVert& v = vertices[corner[i]];
    if (!AtWhite(v, white) || v.col != colour) return false;
  }
  return true;
}

// The four corners a,b,c,d of a quad ImGui writes as the triangles a,b,c and
// a,c,d (PrimRect, PrimRectUV, AddImage), or null.
const ImDrawVert* Quad(const ImDrawVert* vertices, int vertex_count, const ImDrawIdx* i) {
  const unsigned a = i[0];
  if (a + 3 >= static_cast<unsigned>(vertex_count)) return nullptr;
  if (i[1] != a + 1 || i[2] != a + 2 || i[3] != a || i[4] != a + 2 || i[5] != a + 3) return nullptr;
  return vertices + a;
}

// The quad's corners as a rectangle on whole pixels, corners clockwise from
// the top left, as PrimRect lays them.
bool WholePixelRect(const ImDrawVert* q, SDL_Rect* out) {
  const ImVec2 a = q[0].pos, b = q[1].pos, c = q[2].pos, d = q[3].pos;
  if (b.y != a.y || c.x != b.x || d.x != a.x || d.y != c.y) return false;
  if (!Whole(a.x) || !Whole(a.y) || !Whole(c.x) || !Whole(c.y) || c.x <= a.x || c.y <= a.y) return false;
  *out = SDL_Rect{static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(c.x - a.x),
                  static_cast<int>(c.y - a.y)};
  return true;
}

// A flat rectangle: one colour, opaque or not, at the atlas's white pixel.
bool FlatRect(const ImDrawVert* q, ImVec2 white, SDL_Rect* out) {
  const ImU32 colour = q[0].col;
  for (int k = 0; k < 4; ++k)
    if (q[k].col != colour || !AtWhite(q[k], white)) return false;
  return WholePixelRect(q, out);
}

void DrawTriangles(SDL_Renderer* renderer, SDL_Texture* texture, const ImDrawVert* vertices, int vertex_count,
                   const ImDrawIdx* indices, int index_count) {
  const char* base = reinterpret_cast<const char*>(vertices);
  SDL_RenderGeometryRaw(renderer, texture, reinterpret_cast<const float*>(base + offsetof(ImDrawVert, pos)),
                        static_cast<int>(sizeof(ImDrawVert)),
                        reinterpret_cast<const SDL_Color*>(base + offsetof(ImDrawVert, col)),
                        static_cast<int>(sizeof(ImDrawVert)),
                        reinterpret_cast<const float*>(base + offsetof(ImDrawVert, uv)),
                        static_cast<int>(sizeof(ImDrawVert)), vertex_count, indices, index_count,
                        static_cast<int>(sizeof(ImDrawIdx)));
}

// A picture drawn at its own size, untinted, on whole pixels (a window's
// background): one copy instead of two textured triangles.
bool WholePicture(const ImDrawVert* q, int width, int height, SDL_Rect* out) {
  for (int k = 0; k < 4; ++k)
    if (q[k].col != IM_COL32_WHITE) return false;
  if (q[0].uv.x != 0 || q[0].uv.y != 0 || q[1].uv.x != 1 || q[1].uv.y != 0 || q[2].uv.x != 1 || q[2].uv.y != 1 ||
      q[3].uv.x != 0 || q[3].uv.y != 1)
    return false;
  return WholePixelRect(q, out) && out->w == width && out->h == height;
}

// One command's shapes in their order: with the font atlas, runs of flat
// rectangles of one colour as one fill and runs of plain triangles without
// the atlas; with a picture, each one at its own size as a copy; the rest
// as triangles with the command's texture.
class CommandDrawer {
 public:
  CommandDrawer(SDL_Renderer* renderer, SDL_Texture* atlas, ImVec2 white, ImGuiDrawCounts& counts)
      : renderer_(renderer), atlas_(atlas), white_(white), counts_(counts) {}

  void Draw(SDL_Texture* texture, const ImDrawVert* vertices, int vertex_count, const ImDrawIdx* indices,
            int count) {
    texture_ = texture, vertices_ = vertices, vertex_count_ = vertex_count, indices_ = indices;
    run_start_ = run_end_ = 0;
    const bool with_atlas = texture == atlas_;
    int width = 0, height = 0;
    if (!with_atlas && (!texture || SDL_QueryTexture(texture, nullptr, nullptr, &width, &height) != 0))
      width = height = 0;
    int at = 0;
    while (at + 3 <= count) {
      SDL_Rect rect;
      const ImDrawVert* q = at + 6 <= count ? Quad(vertices, vertex_count, indices + at) : nullptr;
      if (q && with_atlas && FlatRect(q, white_, &rect)) {
        FlushTriangles();
        if (!rects_.empty() && q[0].col != rect_colour_) FlushRects();
        rect_colour_ = q[0].col;
        rects_.push_back(rect);
        at += 6;
        run_start_ = run_end_ = at;
        continue;
      }
      FlushRects();
      if (q && width > 0 && WholePicture(q, width, height, &rect)) {
        FlushTriangles();
        SDL_RenderCopy(renderer_, texture, nullptr, &rect);
        ++counts_.copied_pictures;
        at += 6;
        run_start_ = run_end_ = at;
        continue;
      }
      const bool plain = with_atlas && Plain(vertices, indices + at, white_);
      if (run_end_ > run_start_ && plain != run_plain_) FlushTriangles();
      if (run_end_ == run_start_) run_start_ = at, run_plain_ = plain;
      at += 3;
      run_end_ = at;
    }
    FlushRects();
    FlushTriangles();
  }

 private:
  void FlushTriangles() {
    if (run_end_ > run_start_) {
      const int n = run_end_ - run_start_;
      DrawTriangles(renderer_, run_plain_ ? nullptr : texture_, vertices_, vertex_count_, indices_ + run_start_, n);
      (run_plain_ ? counts_.plain_triangles : counts_.textured_triangles) += n / 3;
      ++counts_.geometry_calls;
    }
    run_start_ = run_end_;
  }

  void FlushRects() {
    if (rects_.empty()) return;
    // An opaque colour replaces what lies below, as blending it would; a
    // see-through one is blended, which rounds as the stock back end does.
    SDL_SetRenderDrawBlendMode(renderer_, (rect_colour_ >> 24) == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    const ImU32 c = rect_colour_;
    SDL_SetRenderDrawColor(renderer_, static_cast<Uint8>(c >> IM_COL32_R_SHIFT), static_cast<Uint8>(c >> IM_COL32_G_SHIFT),
                           static_cast<Uint8>(c >> IM_COL32_B_SHIFT), static_cast<Uint8>(c >> IM_COL32_A_SHIFT));
    SDL_RenderFillRects(renderer_, rects_.data(), static_cast<int>(rects_.size()));
    counts_.filled_rects += static_cast<int>(rects_.size());
    ++counts_.fill_calls;
    rects_.clear();
  }

  SDL_Renderer* renderer_;
  SDL_Texture* atlas_;
  ImVec2 white_;
  ImGuiDrawCounts& counts_;
  SDL_Texture* texture_ = nullptr;
  const ImDrawVert* vertices_ = nullptr;
  int vertex_count_ = 0;
  const ImDrawIdx* indices_ = nullptr;
  int run_start_ = 0, run_end_ = 0;  // pending triangles' indices, all plain or all not
  bool run_plain_ = false;
  std::vector<SDL_Rect> rects_;  // pending rectangles, all of rect_colour_
  ImU32 rect_colour_ = 0;
};

}  // namespace

void DrawImGuiData(SDL_Renderer* renderer, const ImDrawData* draw_data, const SDL_Rect* area,
                   ImGuiDrawCounts* counts) {
  ImGuiDrawCounts ignored;
  ImGuiDrawCounts& tally = counts ? *counts : ignored;
  // The same state handling, scaling and clipping as the stock back end.
  float scale_x = 1.0f, scale_y = 1.0f;
  SDL_RenderGetScale(renderer, &scale_x, &scale_y);
  const ImVec2 render_scale(scale_x == 1.0f ? draw_data->FramebufferScale.x : 1.0f,
                            scale_y == 1.0f ? draw_data->FramebufferScale.y : 1.0f);
  const int fb_width = static_cast<int>(draw_data->DisplaySize.x * render_scale.x);
  const int fb_height = static_cast<int>(draw_data->DisplaySize.y * render_scale.y);
  if (fb_width == 0 || fb_height == 0) return;
  // Shapes are recast only where one unit is one pixel; a scaled renderer
  // rounds fills and copies its own way.
  const bool recast = scale_x == 1.0f && scale_y == 1.0f && render_scale.x == 1.0f && render_scale.y == 1.0f;

  const bool old_clip_enabled = SDL_RenderIsClipEnabled(renderer) == SDL_TRUE;
  SDL_Rect old_viewport, old_clip;
  SDL_RenderGetViewport(renderer, &old_viewport);
  SDL_RenderGetClipRect(renderer, &old_clip);
  Uint8 old_r = 0, old_g = 0, old_b = 0, old_a = 0;
  SDL_GetRenderDrawColor(renderer, &old_r, &old_g, &old_b, &old_a);
  SDL_BlendMode old_blend = SDL_BLENDMODE_NONE;
  SDL_GetRenderDrawBlendMode(renderer, &old_blend);
  SDL_RenderSetViewport(renderer, nullptr);
  SDL_RenderSetClipRect(renderer, nullptr);

  const ImVec2 clip_off = draw_data->DisplayPos;
  // The area narrows each command's own clip rectangle, in the same units.
  ImVec4 within(-FLT_MAX, -FLT_MAX, FLT_MAX, FLT_MAX);
  if (area) {
    within.x = clip_off.x + static_cast<float>(area->x);
    within.y = clip_off.y + static_cast<float>(area->y);
    within.z = within.x + static_cast<float>(area->w);
    within.w = within.y + static_cast<float>(area->h);
  }
  const ImFontAtlas* fonts = ImGui::GetIO().Fonts;
  SDL_Texture* atlas = static_cast<SDL_Texture*>(fonts->TexID);
  CommandDrawer shapes(renderer, atlas, fonts->TexUvWhitePixel, tally);

  for (int n = 0; n < draw_data->CmdListsCount; ++n) {
    const ImDrawList* list = draw_data->CmdLists[n];
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      if (cmd.UserCallback) {
        if (cmd.UserCallback == ImDrawCallback_ResetRenderState) {
          SDL_RenderSetViewport(renderer, nullptr);
          SDL_RenderSetClipRect(renderer, nullptr);
        } else {
          cmd.UserCallback(list, &cmd);
        }
        continue;
      }
      const ImVec4 clip_rect(std::max(cmd.ClipRect.x, within.x), std::max(cmd.ClipRect.y, within.y),
                             std::min(cmd.ClipRect.z, within.z), std::min(cmd.ClipRect.w, within.w));
      ImVec2 clip_min((clip_rect.x - clip_off.x) * render_scale.x, (clip_rect.y - clip_off.y) * render_scale.y);
      ImVec2 clip_max((clip_rect.z - clip_off.x) * render_scale.x, (clip_rect.w - clip_off.y) * render_scale.y);
      clip_min.x = std::max(clip_min.x, 0.0f);
      clip_min.y = std::max(clip_min.y, 0.0f);
      clip_max.x = std::min(clip_max.x, static_cast<float>(fb_width));
      clip_max.y = std::min(clip_max.y, static_cast<float>(fb_height));
      if (clip_max.x <= clip_min.x || clip_max.y <= clip_min.y) continue;
      const SDL_Rect clip{static_cast<int>(clip_min.x), static_cast<int>(clip_min.y),
                          static_cast<int>(clip_max.x - clip_min.x), static_cast<int>(clip_max.y - clip_min.y)};
      SDL_RenderSetClipRect(renderer, &clip);
      ++tally.commands;

      const ImDrawVert* vertices = list->VtxBuffer.Data + cmd.VtxOffset;
      const int vertex_count = list->VtxBuffer.Size - static_cast<int>(cmd.VtxOffset);
      const ImDrawIdx* indices = list->IdxBuffer.Data + cmd.IdxOffset;
      SDL_Texture* texture = static_cast<SDL_Texture*>(cmd.GetTexID());
      const int count = static_cast<int>(cmd.ElemCount);
      if (!recast || count % 3 != 0) {
        DrawTriangles(renderer, texture, vertices, vertex_count, indices, count);
        tally.textured_triangles += count / 3;
        ++tally.geometry_calls;
        continue;
      }
      shapes.Draw(texture, vertices, vertex_count, indices, count);
    }
  }

  SDL_SetRenderDrawBlendMode(renderer, old_blend);
  SDL_SetRenderDrawColor(renderer, old_r, old_g, old_b, old_a);
  SDL_RenderSetViewport(renderer, &old_viewport);
  SDL_RenderSetClipRect(renderer, old_clip_enabled ? &old_clip : nullptr);
}

}  // namespace qv::sdl
