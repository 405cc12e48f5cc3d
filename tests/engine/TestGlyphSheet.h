#pragma once

// A substitute glyph sheet drawn in code, laid out as the real one: 314 x 40,
// white paper, ten one-pixel black frames and inside each a dark blocky digit
// that fills its box (seven segments, horizontal strokes 6 rows and vertical
// strokes 5 columns thick; the 1 with a flag and a foot as wide as its box).

#include "engine/Geometry.h"
#include "engine/Image.h"
#include "engine/ReferenceGlyphs.h"

#include <string>

namespace kvindo::test {

// The sheet as a 24-bit image with pure black (0) and white (255) pixels.
[[nodiscard]] Image drawTestGlyphSheet();

// Glyphs made from drawTestGlyphSheet, prepared once for all tests.
[[nodiscard]] const ReferenceGlyphs& testGlyphs();

// Draws digit d of the sheet (its box) scaled by nearest neighbour into the
// half-open rectangle of dst.
void drawDigit(Image& dst, const Rect& rect, int digit, const Image& sheet);

// Fills the half-open rectangle with one gray level.
void fillRect(Image& image, const Rect& rect, std::uint8_t level);

// A white 8-bit gray image.
[[nodiscard]] Image whiteGray(int width, int height);

} // namespace kvindo::test
