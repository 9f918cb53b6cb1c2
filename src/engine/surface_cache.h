#pragma once
// The one place that turns a bitmap number into a texture: the dynamic cache
// loads a bitmap the first time it is asked for and lets the least recently
// used ones go when its memory budget is exceeded; the static cache loads the
// whole graphics pack at start-up.
//
// A texture handed out stays alive for as long as the caller holds it, so a
// draw never loses its picture when a later miss evicts it. A bitmap the pack
// does not hold is remembered and reported once, not looked up every frame.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <vector>

#include "engine/render_target.h"

namespace qv {

class Clock;
struct PackBitmap;

// A bitmap's pixels as 0xRRGGBB, top row first.
struct DecodedBitmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

// Converts a bitmap of 1, 4, 8, 16 (5-5-5 or bit fields), 24 or 32 bits a
// pixel. False (and nothing written) for other kinds, compressed rows or
// sizes the rows do not hold.
bool DecodeBitmap(const PackBitmap& bitmap, DecodedBitmap& out);

// Where the caches get bitmaps from.
class BitmapSource {
 public:
  virtual ~BitmapSource() = default;
  // Bitmap n ("<n>.BMP"); nothing when it is missing or damaged.
  virtual std::optional<DecodedBitmap> Load(std::int32_t file_number) = 0;
  // Every bitmap the source holds, in its own order.
  virtual void ForEach(const std::function<void(std::int32_t file_number, DecodedBitmap&)>& visit) = 0;
  // The whole source failed and has said so: its bitmaps are not missing
  // one by one.
  virtual bool Unusable() const { return false; }
};

// The graphics pack "Graficos.KV" in a folder.
class PackBitmapSource final : public BitmapSource {
 public:
  explicit PackBitmapSource(std::filesystem::path folder) : folder_(std::move(folder)) {}
  std::optional<DecodedBitmap> Load(std::int32_t file_number) override;
  void ForEach(const std::function<void(std::int32_t, DecodedBitmap&)>& visit) override;
  bool Unusable() const override;

 private:
  std::filesystem::path folder_;
};

class clsSurfaceManager {
 public:
  virtual ~clsSurfaceManager() = default;
  // `max_memory_mb` is the dynamic cache's budget; the static cache loads
  // everything here.
  virtual void Initialize(RenderTarget& target, BitmapSource& source, int max_memory_mb) = 0;
  // The texture of bitmap n, or null when it cannot be had.
  virtual std::shared_ptr<Texture> Surface(std::int32_t file_index) = 0;
  // Lets every texture go (engine tear-down).
  virtual void Release() = 0;
  // Bitmaps asked for that could not be loaded.
  bool IsKnownMissing(std::int32_t file_index) const { return missing_.contains(file_index); }

 protected:
  // Logs the first failure of each bitmap, unless the whole source failed
  // (it said so itself, once).
  void NoteMissing(std::int32_t file_index);
  std::set<std::int32_t> missing_;
  bool source_unusable_ = false;  // as the source last said
};

class clsSurfaceManDyn final : public clsSurfaceManager {
 public:
  static constexpr std::int64_t kDefaultBudget = 4'194'304;
  static constexpr std::int64_t kSmallestBudgetAsked = 3'145'728;

  explicit clsSurfaceManDyn(const Clock& clock) : clock_(clock) {}

  // Budgets of 3 MB and below give 4 MB.
  static std::int64_t BudgetFor(int max_memory_mb);

  void Initialize(RenderTarget& target, BitmapSource& source, int max_memory_mb) override;
  std::shared_ptr<Texture> Surface(std::int32_t file_index) override;
  void Release() override;

  std::int64_t budget() const { return budget_; }
  std::int64_t bytes_used() const { return bytes_used_; }
  std::size_t size() const { return entries_.size(); }
  bool Holds(std::int32_t file_index) const { return entries_.contains(file_index); }
  std::int64_t loads() const { return loads_; }

 private:
  struct Entry {
    std::shared_ptr<Texture> texture;
    std::int64_t last_use = 0;
    std::uint64_t order = 0;  // when it came in: the older wins a tie
  };

  // Lets the least recently used texture go; false when every texture was
  // used at the current tick.
  bool EvictOne();

  const Clock& clock_;
  RenderTarget* target_ = nullptr;
  BitmapSource* source_ = nullptr;
  std::int64_t budget_ = kDefaultBudget;
  std::int64_t bytes_used_ = 0;
  std::map<std::int32_t, Entry> entries_;
  std::uint64_t next_order_ = 0;
  std::int64_t loads_ = 0;
};

class clsSurfaceManStatic final : public clsSurfaceManager {
 public:
  void Initialize(RenderTarget& target, BitmapSource& source, int max_memory_mb) override;
  std::shared_ptr<Texture> Surface(std::int32_t file_index) override;
  void Release() override { textures_.clear(); }
  std::size_t size() const { return textures_.size(); }

 private:
  std::map<std::int32_t, std::shared_ptr<Texture>> textures_;
};

}  // namespace qv
