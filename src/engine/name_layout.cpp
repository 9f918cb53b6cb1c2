#include "engine/name_layout.h"

#include <algorithm>

namespace qv {
namespace {

bool Near(const Rect& a, const Rect& b, int gap) {
  return a.x < b.x + b.w + gap && b.x < a.x + a.w + gap && a.y < b.y + b.h && b.y < a.y + a.h;
}

}  // namespace

std::vector<Rect> LayOutNameBoxes(std::span<const Rect> wanted, const Rect& view, int gap) {
  std::vector<Rect> placed;
  placed.reserve(wanted.size());
  const int bottom = view.y + view.h;
  for (Rect box : wanted) {
    box.x = std::max(view.x, std::min(box.x, view.x + view.w - box.w));
    // Each step moves the box below one it touched, so it ends after at
    // most as many steps as there are boxes before it.
    for (std::size_t step = 0; step <= placed.size(); ++step) {
      const auto hit = std::find_if(placed.begin(), placed.end(), [&](const Rect& p) { return Near(box, p, gap); });
      if (hit == placed.end()) break;
      box.y = hit->y + hit->h;
    }
    box.y = std::max(view.y, std::min(box.y, bottom - box.h));
    placed.push_back(box);
  }
  return placed;
}

}  // namespace qv
