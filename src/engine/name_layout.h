#pragma once
// Where the names under the characters go: each wants its place centred
// under its character, but no name may cover another or run off the view.
#include <span>
#include <vector>

#include "engine/render_target.h"

namespace qv {

// Boxes of the names in drawing order, each where it wants to be; returns
// them in the same order where they are drawn. A box is moved sideways
// into the view; one that would touch a box placed before it (closer than
// `gap` pixels) moves down below that box, or, with no room left below in
// the view, stays at the view's bottom.
std::vector<Rect> LayOutNameBoxes(std::span<const Rect> wanted, const Rect& view, int gap);

}  // namespace qv
