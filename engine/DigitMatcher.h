#pragma once

#include "engine/Image.h"
#include "engine/ReferenceGlyphs.h"

#include <cstdint>

namespace kvindo {

// The result of matching one cell against the ten reference glyphs: the
// digit that agrees best (10 when no glyph agrees on a single pixel) and the
// share of agreeing pixels, 0 to 1.
struct DigitMatch {
    std::int32_t Index = 10;
    double Score = 0.0;
    friend bool operator==(const DigitMatch&, const DigitMatch&) = default;
};

// Scales every digit's glyph to the cell's size by nearest neighbour (the
// mapping of StretchCopy), counts the pixels where glyph and cell are both
// dark (< 100) or both light (> 180) and returns the digit with the strictly
// highest count, the lower digit on ties. The cell is only read. A cell
// without pixels agrees with no glyph. Throws std::logic_error when the
// glyphs were not prepared by makeReferenceGlyphs.
[[nodiscard]] DigitMatch MatchDigit(const ReferenceGlyphs& glyphs, const Image& cell);

} // namespace kvindo
