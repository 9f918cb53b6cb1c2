#pragma once
// Drawing Dear ImGui's draw lists on an SDL renderer, with the same pixels as
// ImGui's stock SDL_Renderer back end on the software renderer but cheaper:
// - a flat rectangle on whole pixels is one rectangle fill (a run of them
//   in one colour one call), where the stock back end samples and blends
//   the font atlas's white pixel for every pixel it covers;
// - other opaque one-colour triangles (the inside of rounded panels and
//   buttons) are drawn without the atlas;
// - a picture at its own size on whole pixels, untinted, is one copy;
// - everything else (letters, smoothed edges, see-through shapes, scaled
//   pictures) goes as the stock back end sends it, in the same order, so
//   what overlaps stays on top.
// Only where one unit is one pixel; a scaled renderer draws it all as the
// stock back end does.
#include <SDL.h>
#include <imgui.h>

namespace qv::sdl {

// How the shapes of one drawing went, to see what the windows send.
struct ImGuiDrawCounts {
  int commands = 0;            // drawing commands not wholly clipped away
  int filled_rects = 0;        // rectangles drawn as fills
  int fill_calls = 0;          // SDL fill calls those took
  int copied_pictures = 0;     // pictures drawn as one copy
  int plain_triangles = 0;     // one-colour triangles drawn without the atlas
  int textured_triangles = 0;  // triangles drawn as the stock back end does
  int geometry_calls = 0;
};

// Draws `draw_data` on the renderer's current target. With `area` (in the
// draw data's display units, from its DisplayPos), only what falls inside
// it; the draw data itself is left as it is, to be drawn again. The back
// end's font texture must exist (ImGui_ImplSDLRenderer_NewFrame). The
// renderer's clip, viewport, draw colour and blend mode are kept.
void DrawImGuiData(SDL_Renderer* renderer, const ImDrawData* draw_data, const SDL_Rect* area = nullptr,
                   ImGuiDrawCounts* counts = nullptr);

}  // namespace qv::sdl
