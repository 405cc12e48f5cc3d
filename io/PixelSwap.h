#pragma once

#include "engine/Colour.h"

#include <cstdint>

namespace kvindo {

// Turns `width` pixels stored blue, green, red (as BMP files store them)
// into red, green, blue, the order of the engine's 24-bit rows. The two
// rows must not overlap.
//
// With `bypassCache` the converted pixels go straight to memory instead of
// through the cache. That is faster for an image much larger than the
// processor's cache, whose lines would only be read in to be overwritten and
// pushed out again; for a smaller one the cache is faster, and keeps the
// image at hand for whatever reads it next.
void bgrToRgb(const std::uint8_t* src, std::uint8_t* dst, int width, bool bypassCache = false) noexcept;

// Turns `width` pixels stored blue, green, red and an unused byte into the
// engine's Colour values (the unused byte is dropped). The rows must not
// overlap.
void bgrxToColour(const std::uint8_t* src, Colour* dst, int width) noexcept;

} // namespace kvindo
