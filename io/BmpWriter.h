#pragma once

#include "engine/Image.h"

#include <cstdint>
#include <vector>

namespace kvindo {

// Encodes an image as a BMP file (40-byte information header, rows bottom
// up) of exactly the image's depth: 1, 4 and 8 bits with the colour table,
// 15 and 16 bits as bit fields with the 5-5-5 or 5-6-5 masks, 24 and 32 bits
// uncompressed. Qt's writer cannot do this: it picks 1, 4 or 24 bits by the
// number of colours. The resolution fields carry dotsPerInch (0, as the
// image does not know its own, leaves them 0). Throws std::length_error for
// an image too large for the format's 32-bit sizes.
[[nodiscard]] std::vector<std::uint8_t> encodeBmp(const Image& image, int dotsPerInch = 0);

} // namespace kvindo
