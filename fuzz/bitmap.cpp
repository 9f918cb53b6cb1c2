// A bitmap decoded from the pack is split by what its own header says.
#include <cstddef>
#include <cstdint>
#include <span>

#include "packs/resource_pack.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qv::PackBitmap bitmap;
  if (qv::SplitBitmap(std::span<const std::uint8_t>(data, size), bitmap)) {
    if (bitmap.info.size() != qv::kBitmapInfoHeaderSize + 4ull * bitmap.colour_count) __builtin_trap();
    if (bitmap.pixels.size() > size || bitmap.info.size() > size) __builtin_trap();
  }
  return 0;
}
