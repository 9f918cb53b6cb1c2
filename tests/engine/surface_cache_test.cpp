// The surface caches: the dynamic cache's budget, least-recently-used
// eviction on a fake clock, textures that outlive their eviction, bitmaps
// that are missing; the static cache; turning bitmap files into pixels.
#include "engine/surface_cache.h"

#include "base/log_watch.h"
#include "engine/bmp_writer.h"
#include "engine_fixture.h"
#include "packs/resource_pack.h"

namespace qv::engine_test {
namespace {

// 256 × 256 pixels at 4 bytes each is 262,144 bytes.
constexpr std::int64_t kSurfaceBytes = 256 * 256 * 4;  // one fixture bitmap

// Declaration order matters: clock is built before cache, which takes it in its initializer, and
// log_watch is built before log binds to its lines.
struct CacheFixture {
  FakeClock clock{5000};
  RecordingTarget target;
  NumberedBitmaps bitmaps;
  clsSurfaceManDyn cache{clock};
  test::LogWatch log_watch;
  std::vector<std::string>& log = log_watch.lines;
};

// The budget is megabytes times 1,048,576 with 4 MB as the floor. So 5 gives 5,242,880 and 255
// gives 267,386,880, while 0, 3 and -7 all fall back to 4,194,304.
TEST(DynamicCache, BudgetInMegabytesWithFourAsTheLeast) {
  struct Case {
    int mb;
    std::int64_t bytes;
  } cases[] = {{0, 4'194'304}, {3, 4'194'304}, {4, 4'194'304}, {5, 5'242'880}, {-7, 4'194'304}, {255, 267'386'880}};
  for (const auto& c : cases) EXPECT_EQ(clsSurfaceManDyn::BudgetFor(c.mb), c.bytes) << c.mb;
}

TEST(DynamicCache, HitsAreServedWithoutLoadingAgain) {
  CacheFixture f;
  f.cache.Initialize(f.target, f.bitmaps, 8);
  const auto a = f.cache.Surface(337);
  const auto b = f.cache.Surface(674);  // same bucket in the game's scheme
  EXPECT_EQ(f.cache.Surface(337), a);
  EXPECT_EQ(f.cache.Surface(674), b);
  EXPECT_NE(a, b);
  // Two distinct numbers make two loads. The repeated requests are served from the cache.
  EXPECT_EQ(f.bitmaps.loads, 2);
  EXPECT_EQ(f.cache.bytes_used(), 2 * kSurfaceBytes);
}

TEST(DynamicCache, OverBudgetTheLeastRecentlyUsedGoFirst) {
  CacheFixture f;
  // 512 × 512 × 4 = 1,048,576 bytes per surface.
  f.bitmaps.width = f.bitmaps.height = 512;    // 1 MB each
  f.cache.Initialize(f.target, f.bitmaps, 0);  // 4 MB: room for 4
  // Surfaces 1 to 4 are last used at ticks 5000, 5010, 5020 and 5030.
  for (int n = 1; n <= 4; ++n) {
    f.cache.Surface(n);
    f.clock.Advance(10);
  }
  // Touching 1 at 5040 leaves 2, at 5010, as the oldest entry.
  f.cache.Surface(1);  // 1 is now the most recent
  f.clock.Advance(10);
  EXPECT_EQ(f.cache.size(), 4u);
  // A fifth megabyte goes over the 4 MB budget, so exactly one surface goes: 2, the least recently
  // used.
  f.cache.Surface(5);
  EXPECT_FALSE(f.cache.Holds(2));
  for (int n : {1, 3, 4, 5}) EXPECT_TRUE(f.cache.Holds(n)) << n;
  EXPECT_LE(f.cache.bytes_used(), f.cache.budget());
}

TEST(DynamicCache, TextureHandedOutOutlivesItsEviction) {
  CacheFixture f;
  // 2048 × 2048 × 4 = 16,777,216 bytes, four times the 4 MB floor.
  f.bitmaps.width = f.bitmaps.height = 2048;  // 16 MB: more than the whole budget
  f.cache.Initialize(f.target, f.bitmaps, 0);
  const auto first = f.cache.Surface(1);
  ASSERT_TRUE(first);
  EXPECT_TRUE(f.cache.Holds(1)) << "used at the current tick: not evicted yet";
  // Once the tick moves on, 1 is no longer current and can be evicted when 2 needs room.
  f.clock.Advance(1);
  const auto second = f.cache.Surface(2);
  EXPECT_FALSE(f.cache.Holds(1));
  EXPECT_TRUE(f.cache.Holds(2));
  // The pointer handed out keeps the texture alive after the cache drops its entry. Its tag still
  // names bitmap 1.
  EXPECT_EQ(first->width(), 2048) << "the caller's texture is still alive";
  EXPECT_EQ(static_cast<TaggedTexture&>(*first).tag, 1u);
}

TEST(DynamicCache, MissingBitmapIsLookedUpAndLoggedOnce) {
  CacheFixture f;
  f.bitmaps.missing = {77};
  f.cache.Initialize(f.target, f.bitmaps, 8);
  // The missing bitmap is asked for once, logged once, and remembered, so the later requests
  // return null without a load.
  for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(f.cache.Surface(77), nullptr);
  EXPECT_EQ(f.bitmaps.loads, 1);
  EXPECT_EQ(f.log.size(), 1u);
  EXPECT_TRUE(f.cache.IsKnownMissing(77));
}

TEST(DynamicCache, AFullDeviceMakesRoomByEvicting) {
  CacheFixture f;
  f.cache.Initialize(f.target, f.bitmaps, 8);
  f.cache.Surface(1);
  f.clock.Advance(5);
  // The first create fails. The cache evicts 1, which is older, and the retry succeeds.
  f.target.fail_creates = 1;
  EXPECT_TRUE(f.cache.Surface(2));
  EXPECT_FALSE(f.cache.Holds(1));
  // 2 was used at the current tick, so it is not let go: the request fails and 2 stays held.
  f.target.fail_creates = 5;  // nothing older left to let go
  EXPECT_EQ(f.cache.Surface(3), nullptr);
  EXPECT_TRUE(f.cache.Holds(2));
}

TEST(StaticCache, LoadsTheWholePackAndReportsTheRest) {
  CacheFixture f;
  f.bitmaps.all = {1, 2, 3, 541, 1082};
  clsSurfaceManStatic cache;
  // The static cache reads every bitmap the pack lists at Initialize.
  cache.Initialize(f.target, f.bitmaps, 0);
  EXPECT_EQ(cache.size(), 5u);
  const int loads = f.bitmaps.loads;
  EXPECT_TRUE(cache.Surface(541));
  EXPECT_TRUE(cache.Surface(1082));
  // 9 is not in the pack. Two requests give one log line and no reading.
  EXPECT_EQ(cache.Surface(9), nullptr);
  EXPECT_EQ(cache.Surface(9), nullptr);
  EXPECT_EQ(f.bitmaps.loads, loads) << "no reading after start-up";
  EXPECT_EQ(f.log.size(), 1u);
}

TEST(DecodeBitmap, TwentyFourAndSixteenBitFilesGiveTheirColours) {
  // Six pixels, RGB bytes in reading order: red, green, blue, black, white, then {8,16,24}.
  RgbImage image(3, 2);
  const std::uint8_t rgb[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 8, 16, 24};
  std::copy(std::begin(rgb), std::end(rgb), image.Rgb.begin());
  // Both encodings of the same image must decode to the same colours.
  for (const auto& file : {EncodeBmp24(image), EncodeBmp16(image)}) {
    PackBitmap bitmap;
    ASSERT_TRUE(SplitBitmap(file, bitmap));
    DecodedBitmap out;
    ASSERT_TRUE(DecodeBitmap(bitmap, out));
    ASSERT_EQ(out.width, 3);
    ASSERT_EQ(out.height, 2);
    // Decoded pixels are packed as 0xRRGGBB, with red in the high byte.
    EXPECT_EQ(out.pixels[0], 0xFF0000u);
    EXPECT_EQ(out.pixels[1], 0x00FF00u);
    EXPECT_EQ(out.pixels[2], 0x0000FFu);
    EXPECT_EQ(out.pixels[3], 0u) << "black stays black: the transparent colour";
    EXPECT_EQ(out.pixels[4], 0xFFFFFFu);
  }
}

// 100 rows of 100 pixels at 3 bytes need 30,000 bytes. Only 29,700 are given.
TEST(DecodeBitmap, RowsShorterThanTheHeaderSaysAreRefused) {
  PackBitmap bitmap;
  bitmap.width = 100;
  bitmap.height = 100;
  bitmap.bit_count = 24;
  bitmap.pixels.assign(99 * 300, 1);  // a row short
  DecodedBitmap out;
  EXPECT_FALSE(DecodeBitmap(bitmap, out));
  // A 2^20 × 2^20 header against the same short data must also be refused.
  bitmap.width = 1 << 20;
  bitmap.height = 1 << 20;
  EXPECT_FALSE(DecodeBitmap(bitmap, out));
  bitmap.width = 2;
  bitmap.height = 2;
  // An 8-bit 2x2 image has 2 rows padded to 4 bytes, which is 8 bytes. Index 5 with no colour
  // table decodes to 0.
  bitmap.bit_count = 8;
  bitmap.colour_count = 0;
  bitmap.pixels.assign(8, 5);  // palette index past an empty colour table
  ASSERT_TRUE(DecodeBitmap(bitmap, out));
  EXPECT_EQ(out.pixels[0], 0u);
}

}  // namespace
}  // namespace qv::engine_test
