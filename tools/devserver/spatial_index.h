#pragma once
// Who is where on the maps, in buckets of 9x9 tiles, so that finding who sees
// a tile costs the same however many characters the world holds.
//
// The client keeps the map around its player in a 27x27 window that moves in
// steps of nine tiles: from (x, y) it shows the tiles whose bucket (x / 9,
// y / 9) is at most one away, in each direction, from the player's own. So
// "A sees B" is exactly "their buckets are neighbours or the same", which is
// the same both ways, and the nine buckets round a tile hold everybody who
// sees it and everything it sees.
#include <algorithm>
#include <array>
#include <cstddef>
#include <map>
#include <vector>

namespace qv::devserver {

template <class T>
class SpatialIndex {
 public:
  static constexpr int kBucketTiles = 9;
  // Tiles 0..107 cover the map's 1..100 with room for the rim.
  static constexpr int kBuckets = 12;

  static int BucketOf(int v) { return std::clamp(v, 0, kBuckets * kBucketTiles - 1) / kBucketTiles; }

  void Insert(T* item, int map, int x, int y) { Bucket(map, x, y).push_back(item); }
  void Remove(T* item, int map, int x, int y) {
    auto& b = Bucket(map, x, y);
    if (auto it = std::find(b.begin(), b.end(), item); it != b.end()) {
      *it = b.back();
      b.pop_back();
    }
  }
  // A step within one map; nothing to do while the bucket stays the same.
  void Move(T* item, int map, int old_x, int old_y, int x, int y) {
    if (BucketOf(old_x) == BucketOf(x) && BucketOf(old_y) == BucketOf(y)) return;
    Remove(item, map, old_x, old_y);
    Insert(item, map, x, y);
  }

  // Everything in the nine buckets round (x, y): those who see the tile, and
  // those seen from it.
  template <class F>
  void ForEachNear(int map, int x, int y, F&& f) const {
    const auto m = maps_.find(map);
    if (m == maps_.end()) return;
    const int bx = BucketOf(x), by = BucketOf(y);
    for (int j = std::max(0, by - 1); j <= std::min(kBuckets - 1, by + 1); ++j)
      for (int i = std::max(0, bx - 1); i <= std::min(kBuckets - 1, bx + 1); ++i)
        for (T* item : m->second[static_cast<std::size_t>(j * kBuckets + i)]) f(item);
  }
  // Everything near either tile, once: those who may have seen a step from
  // one to the other.
  template <class F>
  void ForEachNearEither(int map, int x1, int y1, int x2, int y2, F&& f) const {
    const auto m = maps_.find(map);
    if (m == maps_.end()) return;
    const int bx1 = BucketOf(x1), by1 = BucketOf(y1), bx2 = BucketOf(x2), by2 = BucketOf(y2);
    const auto near = [](int b, int c) { return b >= c - 1 && b <= c + 1; };
    for (int j = std::max(0, std::min(by1, by2) - 1); j <= std::min(kBuckets - 1, std::max(by1, by2) + 1); ++j)
      for (int i = std::max(0, std::min(bx1, bx2) - 1); i <= std::min(kBuckets - 1, std::max(bx1, bx2) + 1); ++i)
        if ((near(i, bx1) && near(j, by1)) || (near(i, bx2) && near(j, by2)))
          for (T* item : m->second[static_cast<std::size_t>(j * kBuckets + i)]) f(item);
  }
  // Everything in the bucket of (x, y) alone: enough to find who stands on it.
  template <class F>
  void ForEachInBucket(int map, int x, int y, F&& f) const {
    const auto m = maps_.find(map);
    if (m == maps_.end()) return;
    for (T* item : m->second[static_cast<std::size_t>(BucketOf(y) * kBuckets + BucketOf(x))]) f(item);
  }
  template <class F>
  void ForEachOnMap(int map, F&& f) const {
    const auto m = maps_.find(map);
    if (m == maps_.end()) return;
    for (const auto& b : m->second)
      for (T* item : b) f(item);
  }

 private:
  using Buckets = std::array<std::vector<T*>, kBuckets * kBuckets>;
  std::vector<T*>& Bucket(int map, int x, int y) {
    return maps_[map][static_cast<std::size_t>(BucketOf(y) * kBuckets + BucketOf(x))];
  }
  std::map<int, Buckets> maps_;
};

}  // namespace qv::devserver
