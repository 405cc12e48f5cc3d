#pragma once

#include "engine/Geometry.h"
#include "engine/Image.h"

#include <array>
#include <cstdint>

namespace kvindo {

// Contrast stretch over the inclusive rectangle (columns Left..Right, rows
// Top..Bottom). Mode 1 clips percentiles, mode 2 shifts the bounds by fixed
// amounts, mode 3 widens dark and light tails in steps until they hold three
// quarters of the pixels; any other mode maps between the darkest and the
// lightest level found. The bounds are held as 8-bit values and wrap modulo
// 256; the output is clamped to 0..255. Every pixel of the rectangle that
// lies inside the image is written as a gray colour.
void StretchContrast(Image& image, std::uint8_t mode, const Rect& rect, std::int32_t darkAmount,
                     std::int32_t lightAmount);

// The level StretchContrast writes for each gray level, given how many of
// the rectangle's pixels have each level (those outside the image count as
// 255) and its area.
[[nodiscard]] std::array<std::uint8_t, 256> contrastLevels(const std::array<std::int64_t, 256>& count,
                                                         std::int64_t area, std::uint8_t mode,
                                                         std::int32_t darkAmount, std::int32_t lightAmount);

} // namespace kvindo
