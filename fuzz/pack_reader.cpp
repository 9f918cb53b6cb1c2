// A resource pack is whatever bytes lie in the pack file: the header, the
// table and every entry's data are checked before use.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "packs/player_notice.h"
#include "packs/resource_pack.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qv::SetPlayerNoticeHandler([](const qv::PlayerNotice&) {});
  qv::PackError error = qv::PackError::kNone;
  auto pack = qv::ResourcePack::FromBytes(std::vector<std::uint8_t>(data, data + size), error);
  if (!pack) return 0;
  static const std::string phrase = "Quorvane KV graphics pack phrase: tiles, heads & fire 2026";
  std::vector<std::uint8_t> decoded;
  std::size_t visited = 0;
  for (const auto& entry : pack->Entries()) {
    if (++visited > 64) break;
    // Every entry must be found under its own name (the table may be out of
    // order, so only check what bisection can promise: no crash).
    pack->Find(entry.TrimmedName());
    if (pack->Read(entry, phrase, decoded) == qv::PackError::kNone) {
      if (entry.stored_size >= entry.unpacked_size && decoded.size() != static_cast<std::size_t>(entry.stored_size)) {
        __builtin_trap();
      }
      qv::PackBitmap bitmap;
      qv::SplitBitmap(decoded, bitmap);
    }
    pack->Read(entry, "", decoded);
  }
  pack->Find("1.bmp");
  return 0;
}
