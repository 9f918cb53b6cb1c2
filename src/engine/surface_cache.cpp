/*
 * Turns graphics-pack bitmaps into textures and keeps them for drawing. DecodeBitmap converts a
 * bitmap's raw rows to 0xRRGGBB pixels, and PackBitmapSource reads entries from the pack and
 * decodes them. The dynamic cache builds a texture on the first Surface call for a number, adds
 * its bytes to a budget, and evicts by oldest last use, breaking ties by arrival order. The static
 * cache builds every texture in Initialize. Both record failed numbers in missing_ through
 * NoteMissing, so a failure is tried and logged only once.
 */
#include "engine/surface_cache.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <string>

#include "base/clock.h"
#include "base/support_log.h"
#include "packs/resource_pack.h"

namespace qv {

namespace {

// Little-endian read; four bytes past the end give 0, so a short info header yields zero masks or
// black palette entries.
std::uint32_t Le32(const std::vector<std::uint8_t>& b, std::size_t at) {
  if (at + 4 > b.size()) return 0;
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
         static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// Scales a masked channel to 0..255.
std::uint32_t Channel(std::uint32_t value, std::uint32_t mask) {
  // A zero mask gives 0. Otherwise the field is shifted down to bit 0 and scaled; e.g. mask 0x7C00
  // with field 16 gives 16*255/31 = 131, and field 31 gives 255.
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const std::uint64_t max = mask >> shift;
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>((value & mask) >> shift) * 255 / max);
}

// The BMP bit-field compression code: masks follow the info header.
constexpr std::uint32_t kBitFields = 3;
constexpr std::int64_t kMaxBitmapPixels = 16384LL * 16384;

}  // namespace

bool DecodeBitmap(const PackBitmap& bitmap, DecodedBitmap& out) {
  const std::int64_t width = bitmap.width;
  const std::int64_t height = bitmap.height < 0 ? -static_cast<std::int64_t>(bitmap.height) : bitmap.height;
  // A negative height marks top-down rows; the pixel count is capped at 16384 squared before
  // anything is allocated.
  if (width <= 0 || height <= 0 || width * height > kMaxBitmapPixels) return false;
  const int bits = bitmap.bit_count;
  if (bitmap.compression != 0 && !(bitmap.compression == kBitFields && (bits == 16 || bits == 32))) return false;
  // Rows are padded to four bytes; e.g. width 3 at 24 bits is 9 bytes, rounded to (72+31)/32*4 =
  // 12.
  const std::uint64_t row_bytes = ((static_cast<std::uint64_t>(width) * bits + 31) / 32) * 4;
  // A bit count of 0 would give zero-length rows that pass the size check, so it is refused here.
  if (bits == 0 || row_bytes * static_cast<std::uint64_t>(height) > bitmap.pixels.size()) return false;

  std::vector<std::uint32_t> palette;
  if (bits <= 8) {
    // At most 256 entries, read after the info header; the fourth byte of each is masked off.
    const std::size_t count = std::min<std::size_t>(bitmap.colour_count, 256);
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t at = kBitmapInfoHeaderSize + i * 4;
      palette.push_back(Le32(bitmap.info, at) & 0xFFFFFFu);
    }
  }
  // Defaults are 5-5-5 for 16 bits and 8-8-8 for 32 bits; bit fields replace both.
  std::uint32_t red_mask = 0x7C00, green_mask = 0x03E0, blue_mask = 0x001F;
  if (bits == 32) red_mask = 0xFF0000, green_mask = 0xFF00, blue_mask = 0xFF;
  if (bitmap.compression == kBitFields) {
    red_mask = Le32(bitmap.info, kBitmapInfoHeaderSize);
    green_mask = Le32(bitmap.info, kBitmapInfoHeaderSize + 4);
    blue_mask = Le32(bitmap.info, kBitmapInfoHeaderSize + 8);
  }

  DecodedBitmap result;
  result.width = static_cast<int>(width);
  result.height = static_cast<int>(height);
  result.pixels.resize(static_cast<std::size_t>(width * height));
  // A positive height stores the bottom row first, so output row y reads stored row height-1-y.
  const bool bottom_up = bitmap.height > 0;
  for (std::int64_t y = 0; y < height; ++y) {
    const std::uint8_t* row = bitmap.pixels.data() + (bottom_up ? height - 1 - y : y) * row_bytes;
    std::uint32_t* dest = result.pixels.data() + y * width;
    for (std::int64_t x = 0; x < width; ++x) {
      std::uint32_t rgb = 0;
      switch (bits) {
        case 1: case 4: case 8: {
          const std::int64_t bit = x * bits;
          // Pixels sit most significant bits first; at 4 bits, x=0 shifts by 4 (high nibble) and
          // x=1 by 0 (low nibble). An index past the palette gives black.
          const std::uint32_t index = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
          rgb = index < palette.size() ? palette[index] : 0;
          break;
        }
        case 16: {
          const std::uint32_t v = row[x * 2] | row[x * 2 + 1] << 8;
          rgb = Channel(v, red_mask) << 16 | Channel(v, green_mask) << 8 | Channel(v, blue_mask);
          break;
        }
        case 24:
          rgb = static_cast<std::uint32_t>(row[x * 3 + 2]) << 16 | row[x * 3 + 1] << 8 | row[x * 3];
          break;
        case 32: {
          const std::uint32_t v = row[x * 4] | row[x * 4 + 1] << 8 | row[x * 4 + 2] << 16 |
                                  static_cast<std::uint32_t>(row[x * 4 + 3]) << 24;
          rgb = Channel(v, red_mask) << 16 | Channel(v, green_mask) << 8 | Channel(v, blue_mask);
          break;
        }
        default:
          // Other bit counts fail on the first pixel, before `out` is touched.
          return false;
      }
      dest[x] = rgb;
    }
  }
  // `out` is written only here, on success.
  out = std::move(result);
  return true;
}

std::optional<DecodedBitmap> PackBitmapSource::Load(std::int32_t file_number) {
  PackBitmap bitmap;
  // The entry name is the number followed by ".BMP".
  if (!ReadPackBitmap(folder_, std::to_string(file_number) + ".BMP", bitmap)) return std::nullopt;
  DecodedBitmap decoded;
  if (!DecodeBitmap(bitmap, decoded)) return std::nullopt;
  return decoded;
}

void PackBitmapSource::ForEach(const std::function<void(std::int32_t, DecodedBitmap&)>& visit) {
  int position = 0;
  PackBitmap bitmap;
  int number = 0;
  while (ReadPackBitmapAt(folder_, position, bitmap, number)) {
    DecodedBitmap decoded;
    // Entries that do not decode are passed over; the walk goes on.
    if (DecodeBitmap(bitmap, decoded)) visit(number, decoded);
  }
}

bool PackBitmapSource::Unusable() const { return PackUnusable(folder_, PackKind::kGraphics); }

void clsSurfaceManager::NoteMissing(std::int32_t file_index) {
  // insert().second is true only the first time a number fails; the log stays quiet while the
  // source says it is unusable.
  if (missing_.insert(file_index).second && !source_unusable_) {
    LogError("No se pudo cargar el grafico " + std::to_string(file_index) + ".BMP");
  }
}

// ----- Dynamic cache ---------------------------------------------------------------

std::int64_t clsSurfaceManDyn::BudgetFor(int max_memory_mb) {
  // Negative sizes count as 0; e.g. 3 MB is 3145728, not above the threshold, so 4 MB; 8 MB gives
  // 8388608.
  const std::int64_t asked = static_cast<std::int64_t>(std::max(max_memory_mb, 0)) * 1'048'576;
  return asked > kSmallestBudgetAsked ? asked : kDefaultBudget;
}

void clsSurfaceManDyn::Initialize(RenderTarget& target, BitmapSource& source, int max_memory_mb) {
  // Only entries and bytes are cleared; the set of missing numbers carries over.
  Release();
  target_ = &target;
  source_ = &source;
  budget_ = BudgetFor(max_memory_mb);
}

std::shared_ptr<Texture> clsSurfaceManDyn::Surface(std::int32_t file_index) {
  const std::int64_t now = clock_.NowMs();
  // A hit refreshes last_use, which keeps the texture out of eviction for this tick.
  if (auto it = entries_.find(file_index); it != entries_.end()) {
    it->second.last_use = now;
    return it->second.texture;
  }
  // A known-missing number is never loaded again.
  if (!target_ || !source_ || missing_.contains(file_index)) return nullptr;
  std::optional<DecodedBitmap> bitmap = source_->Load(file_index);
  if (!bitmap) {
    // Updated before NoteMissing so a whole-pack failure is not logged per bitmap.
    source_unusable_ = source_->Unusable();
    NoteMissing(file_index);
    return nullptr;
  }
  std::shared_ptr<Texture> texture;
  // A full device makes room by letting older textures go.
  while (!(texture = target_->CreateTexture(bitmap->pixels, bitmap->width, bitmap->height))) {
    // Each failed creation evicts one texture and retries; it gives up once nothing older than
    // this tick is left.
    if (!EvictOne()) {
      LogError("No hay memoria disponible para el grafico " + std::to_string(file_index) + ".BMP");
      return nullptr;
    }
  }
  ++loads_;
  entries_[file_index] = Entry{texture, now, next_order_++};
  bytes_used_ += texture->bytes();
  // This can stop above budget when every remaining texture was used at the current tick.
  while (bytes_used_ > budget_) {
    if (!EvictOne()) break;
  }
  // The caller draws with it even when the budget let it go at once.
  return texture;
}

bool clsSurfaceManDyn::EvictOne() {
  const std::int64_t now = clock_.NowMs();
  auto victim = entries_.end();
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    // Textures used at the current tick are never chosen.
    if (it->second.last_use >= now) continue;
    if (victim == entries_.end() || it->second.last_use < victim->second.last_use ||
        (it->second.last_use == victim->second.last_use && it->second.order < victim->second.order)) {
      victim = it;
    }
  }
  if (victim == entries_.end()) return false;
  // Only the cache's reference goes; callers holding the shared_ptr keep the texture.
  bytes_used_ -= victim->second.texture->bytes();
  entries_.erase(victim);
  return true;
}

void clsSurfaceManDyn::Release() {
  entries_.clear();
  bytes_used_ = 0;
}

// ----- Static cache ----------------------------------------------------------------

void clsSurfaceManStatic::Initialize(RenderTarget& target, BitmapSource& source, int /*max_memory_mb*/) {
  textures_.clear();
  // Every decodable bitmap gets a texture; one the target cannot create is noted as missing.
  source.ForEach([&](std::int32_t number, DecodedBitmap& bitmap) {
    if (auto texture = target.CreateTexture(bitmap.pixels, bitmap.width, bitmap.height)) {
      textures_[number] = std::move(texture);
    } else {
      NoteMissing(number);
    }
  });
  source_unusable_ = source.Unusable();
}

std::shared_ptr<Texture> clsSurfaceManStatic::Surface(std::int32_t file_index) {
  if (auto it = textures_.find(file_index); it != textures_.end()) return it->second;
  // Any number without a texture counts as missing and is logged once.
  NoteMissing(file_index);
  return nullptr;
}

// ----- Clipping --------------------------------------------------------------------

bool ClipCopy(Rect& source, Rect& dest, const Rect& clip) {
  // Both rectangles shrink by the same edges; e.g. dest {10,10,20,20} against clip {15,0,100,100}
  // gives left 15, so source.x grows by 5 and both widths become 15.
  const int left = std::max(dest.x, clip.x);
  const int top = std::max(dest.y, clip.y);
  const int right = std::min(dest.x + dest.w, clip.x + clip.w);
  const int bottom = std::min(dest.y + dest.h, clip.y + clip.h);
  if (right <= left || bottom <= top) return false;
  source.x += left - dest.x;
  source.y += top - dest.y;
  source.w = right - left;
  source.h = bottom - top;
  dest = Rect{left, top, right - left, bottom - top};
  return true;
}

}  // namespace qv
