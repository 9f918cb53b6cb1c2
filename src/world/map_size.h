#pragma once
// The size of every map: 100 by 100 tiles, numbered from 1.

namespace qv {

inline constexpr int kMapWidth = 100;
inline constexpr int kMapHeight = 100;
inline constexpr int kMapTileCount = kMapWidth * kMapHeight;

constexpr bool IsOnMap(int x, int y) { return x >= 1 && x <= kMapWidth && y >= 1 && y <= kMapHeight; }

}  // namespace qv
