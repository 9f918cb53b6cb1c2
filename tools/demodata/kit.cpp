/*
 * Hands out bitmap numbers and graphic indexes for the demo kit. Each comes from a counter that
 * only moves forward and skips numbers that are reserved or already taken. The fixed-number
 * variants fill specific slots. Their entries are then skipped by later automatic calls, so the
 * same sequence of calls always yields the same numbers.
 */
#include "kit.h"

#include <stdexcept>

namespace qv::demo {

Kit::Kit() {
  for (int b : {kGrassBitmap, kFlowerGrassBitmap, kDirtBitmap, kStoneBitmap, kSandBitmap, kWoodBitmap})
    reserved_bitmaps_.insert(b);
  // Graphic indexes with a meaning of their own are only taken on purpose.
  used_graphics_.insert(kTreeTopGraphic);
  used_graphics_.insert(kGoldCoinsGraphic);
  // This covers indexes 1505 through 1521: the layer 1 water range and the camp fire.
  for (int g = kWaterFirst; g <= kCampFireGraphic; ++g) used_graphics_.insert(g);
  for (int g = kTreeTopFirst; g <= kTreeTopLast; ++g) used_graphics_.insert(g);
  for (int g = kHeadGraphicsFirst; g <= kHeadGraphicsLast; ++g) used_graphics_.insert(g);
}

int Kit::AddBitmap(const Canvas& canvas) {
  while (bitmaps_.count(next_bitmap_) || reserved_bitmaps_.count(next_bitmap_)) ++next_bitmap_;
  bitmaps_[next_bitmap_] = canvas.Image();
  return next_bitmap_++;
}

void Kit::AddBitmapAt(int number, const Canvas& canvas) {
  // A second drawing under a taken number is an error. Reserved numbers are not checked here.
  if (bitmaps_.count(number)) throw std::logic_error("bitmap " + std::to_string(number) + " drawn twice");
  bitmaps_[number] = canvas.Image();
}

int Kit::NextFreeGraphic() {
  while (used_graphics_.count(next_graphic_)) ++next_graphic_;
  return next_graphic_;
}

int Kit::Still(int bitmap, int x, int y, int w, int h) {
  const int index = NextFreeGraphic();
  StillAt(index, bitmap, x, y, w, h);
  return index;
}

void Kit::StillAt(int index, int bitmap, int x, int y, int w, int h) {
  used_graphics_.insert(index);
  graphics_.AddStill({index, bitmap, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                      static_cast<std::int16_t>(w), static_cast<std::int16_t>(h)});
}

int Kit::Animation(const std::vector<std::int32_t>& frames, float speed_ms) {
  const int index = NextFreeGraphic();
  AnimationAt(index, frames, speed_ms);
  return index;
}

void Kit::AnimationAt(int index, const std::vector<std::int32_t>& frames, float speed_ms) {
  used_graphics_.insert(index);
  graphics_.AddAnimation({index, frames, speed_ms});
}

}  // namespace qv::demo
