// The graphic index and the binary part files are read from whatever bytes
// are on disk; the instances set up from them must animate without faults.
#include <cstddef>
#include <cstdint>
#include <span>

#include "world/graphic_index.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  qv::GraphicIndex graphics;
  qv::ReadGraphicIndexBytes(bytes, graphics);

  // Animate every entry the file gave (a few hundred at most).
  const std::int32_t last = graphics.Count() < 512 ? graphics.Count() : 512;
  for (std::int32_t i = 0; i <= last; ++i) {
    const qv::GrhData& entry = graphics.At(i);
    if (entry.frame_count > 1 && entry.Frame(1) > 0 && graphics.At(entry.Frame(1)).pixel_width <= 0) {
      __builtin_trap();  // an animation whose first frame was never read
    }
    qv::Grh grh;
    qv::AssignGrh(grh, graphics, i, qv::GrhStart::kStarted);
    grh.loops = 1;
    for (int step = 0; step < 4; ++step) {
      qv::AdvanceGrhFrame(grh, graphics, 97.0 * step);
      qv::CurrentGrhFrame(grh, graphics);
    }
  }

  qv::DecodeBodyTable(bytes, graphics);
  qv::DecodeHeadTable(bytes, graphics);
  qv::DecodeEffectTable(bytes);
  qv::DecodeTips(bytes);
  return 0;
}
