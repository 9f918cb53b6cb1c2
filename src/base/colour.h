#pragma once
// A colour as red, green and blue from 0 to 255: what the server's console
// lines carry, what the windows and the engine draw with. Unset it is white,
// the colour of plain text.
#include <cstdint>

namespace qv {

struct Colour {
  std::uint8_t r = 255, g = 255, b = 255;
  friend bool operator==(const Colour&, const Colour&) = default;
};

}  // namespace qv
