// The world block after a map's tiles, as the server side reads it: whatever
// follows the tile records decodes to nothing or to records that, written
// again, give back exactly the bytes they came from.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/map_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::vector<std::uint8_t> tiles = qv::EncodeMapFile(qv::MapFileData{});
  std::vector<std::uint8_t> file = tiles;
  file.insert(file.end(), data, data + size);
  const auto map = qv::DecodeMapFile(file);
  if (!map) __builtin_trap();  // the tile records are whole
  if (map->World) {
    const auto again = qv::EncodeMapFile(*map);
    if (again.size() > file.size() || !std::equal(again.begin(), again.end(), file.begin())) __builtin_trap();
  }
  // The same bytes read as a whole map file must never overrun either.
  (void)qv::DecodeMapFile(std::span<const std::uint8_t>(data, size));
  return 0;
}
