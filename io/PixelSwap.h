#pragma once

#include "engine/Colour.h"

#include <cstdint>

namespace kvindo {

// Turns `width` pixels stored blue, green, red (as BMP files store them)
// into red, green, blue, the order of the engine's 24-bit rows. The two
// rows must not overlap.
void bgrToRgb(const std::uint8_t* src, std::uint8_t* dst, int width) noexcept;

// Turns `width` pixels stored blue, green, red and an unused byte into the
// engine's Colour values (the unused byte is dropped). The rows must not
// overlap.
void bgrxToColour(const std::uint8_t* src, Colour* dst, int width) noexcept;

} // namespace kvindo
