#pragma once
// JPEG files for the pictures the client loads as JPEG (class emblems, head
// portraits). The same picture and quality give the same bytes every time.
#include <cstdint>
#include <vector>

#include "engine/bmp_writer.h"

namespace qv::demo {

// Baseline JPEG, 4:2:0, no metadata. Empty for an empty picture or when the
// encoder fails.
std::vector<std::uint8_t> EncodeJpeg(const RgbImage& image, int quality = 90);

}  // namespace qv::demo
