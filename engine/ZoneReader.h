#pragma once

#include "engine/Image.h"
#include "engine/ReferenceGlyphs.h"
#include "engine/Rounding.h"

#include <string>

namespace kvindo {

// Reads the seven digits of the serial number in an upright zone image:
// raises the contrast in vertical thirds (the zone is changed), finds the
// text band and the character cells, skips the series letters before the
// widest spacing and matches each digit cell against the glyphs. The text
// has seven characters, a digit or "*" for a cell no glyph agrees with.
//
// Zone 1 reads every cell after the gap, keeping the last seven; with fewer
// than seven it gives "#######".
[[nodiscard]] std::string ReadZone1Number(Image& zone, const ReferenceGlyphs& glyphs);

// Zone 2 scans the left three quarters of the zone, takes the first digit's
// cell from there and places the other six at Pitch, CellWidth wide, trying
// five slightly shifted versions of every cell. Always seven characters.
// Pitch and CellWidth are whole numbers of pixels given as reals; a value
// that is not finite, or that places a cell beyond 32-bit columns, throws
// std::invalid_argument.
[[nodiscard]] std::string ReadZone2Number(Image& zone, Real Pitch, Real CellWidth, const ReferenceGlyphs& glyphs);

} // namespace kvindo
