// A bitmap from the pack turned into pixels: whatever its header claims, the
// pixels written are exactly width x height and nothing is read past the rows.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/surface_cache.h"
#include "packs/resource_pack.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qv::PackBitmap bitmap;
  if (!qv::SplitBitmap(std::span<const std::uint8_t>(data, size), bitmap)) return 0;
  qv::DecodedBitmap out;
  if (qv::DecodeBitmap(bitmap, out)) {
    if (out.width <= 0 || out.height <= 0) __builtin_trap();
    if (out.pixels.size() != static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height)) __builtin_trap();
    for (std::uint32_t p : out.pixels)
      if (p > 0xFFFFFFu) __builtin_trap();
  }
  return 0;
}
