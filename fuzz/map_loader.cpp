// A map file is read into the grid whatever its length or flags; then the
// area window and the tile tests run over what was loaded.
#include <cstddef>
#include <cstdint>
#include <span>

#include "world/map_grid.h"

namespace {

// Built once on first use: an index of 20000 entries in which only 1..4 are set, as single-frame
// 32 by 32 images, and 1510 is a three-frame animation over entries 1..3.
const qv::GraphicIndex& Graphics() {
  static const qv::GraphicIndex graphics = [] {
    qv::GraphicIndex g;
    g.Reset(20000);
    for (int i = 1; i <= 4; ++i) {
      qv::GrhData still;
      still.frame_count = 1;
      still.file_number = 1;
      still.pixel_width = still.pixel_height = 32;
      still.frames = {i};
      g.Set(i, still);
    }
    qv::GrhData anim;
    anim.frame_count = 3;
    anim.frames = {1, 2, 3};
    anim.speed = 300.0f;
    g.Set(1510, anim);
    return g;
  }();
  return graphics;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Kept across inputs, so each load writes over the grid the previous input left.
  static qv::MapGrid grid;
  qv::GridCharacterHooks hooks;
  hooks.remove_character = [](std::int16_t) {};
  hooks.reindex = [] {};
  const std::span<const std::uint8_t> bytes(data, size);
  qv::LoadMapBytes(bytes, grid, Graphics(), hooks);
  // The first two bytes pick the position, 0..255 each, so it may lie outside the map; with fewer
  // bytes it falls back to 50,50.
  const int x = size > 0 ? data[0] : 50;
  const int y = size > 1 ? data[1] : 50;
  qv::ApplyAreaWindow(grid, x, y, hooks);
  qv::StepContext step;
  step.own_x = x;
  step.own_y = y;
  step.looks_of = [](std::int16_t, int& head, int& body) { head = 500, body = 0; };
  // All nine tiles around the position are tested, the centre included, with every character
  // looking like head 500 and body 0.
  for (int dx = -1; dx <= 1; ++dx) {
    for (int dy = -1; dy <= 1; ++dy) qv::IsLegalStep(grid, x + dx, y + dy, step);
  }
  // Guards the direct tile access, which the step tests above do not need.
  if (qv::MapGrid::InMap(x, y)) {
    qv::MapBlock& tile = grid.At(x, y);
    for (auto& layer : tile.layer) {
      qv::AdvanceGrhFrame(layer, Graphics(), 16);
      qv::CurrentGrhFrame(layer, Graphics());
    }
  }
  return 0;
}
