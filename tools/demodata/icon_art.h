#pragma once
// The game's application icon for desktop menus: a sword on a gold-rimmed
// shield, drawn at any size and written as PNG with an alpha channel.
#include <cstdint>
#include <filesystem>
#include <vector>

namespace qv::demo {

// The sizes desktops look for in the hicolor icon theme.
inline constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

// RGBA rows, top first, size x size pixels.
std::vector<std::uint8_t> DrawIconRgba(int size);

// A PNG file (8-bit RGBA, no interlace) of RGBA rows.
std::vector<std::uint8_t> EncodePngRgba(int width, int height, const std::vector<std::uint8_t>& rgba);

// DIR/NxN/apps/NAME.png for every size; false when one could not be written.
bool WriteIconTheme(const std::filesystem::path& dir, const char* name);

}  // namespace qv::demo
