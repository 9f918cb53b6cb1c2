#pragma once
// Where the world shows on the 800x600 main window and how it moves: the
// view's frame, the tile size and the engine's scroll values. The engine
// draws by them and the windows place the view by them.

namespace qv {

// The main view's frame on the 800x600 main window, in pixels.
struct ViewFrame {
  int left, top, width, height;
};
inline constexpr ViewFrame kMainViewFrame{10, 148, 544, 416};

// The engine's fixed set-up values.
inline constexpr int kTilePixels = 32;
inline constexpr int kViewMarginTiles = 9;
inline constexpr int kScrollStepPixels = 8;
inline constexpr double kEngineBaseSpeed = 0.018;

}  // namespace qv
