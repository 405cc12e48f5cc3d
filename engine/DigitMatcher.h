#pragma once

#include "engine/Image.h"
#include "engine/ReferenceGlyphs.h"

#include <cstddef>
#include <cstdint>
#include <vector>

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

// MatchDigit for many cells: the glyphs scaled to a cell width are kept for
// the next cell of that width, so that a reading whose cells come in a few
// widths scales each glyph once per width. A matcher belongs to one thread
// at a time; the glyphs must outlive it.
class DigitMatcher {
public:
    explicit DigitMatcher(const ReferenceGlyphs& glyphs) : m_glyphs(glyphs) {}

    [[nodiscard]] DigitMatch match(const Image& cell);

private:
    // The pixel classes of the ten glyphs scaled to one cell width, each row
    // padded with NeitherPixel to a stride that is a multiple of 16.
    struct ScaledGlyphs {
        int width = 0;
        std::size_t stride = 0;
        std::vector<std::uint8_t> rows; // glyph row r of digit d at (d * GlyphRows + r) * stride
    };

    const ScaledGlyphs& scaledTo(int width);

    const ReferenceGlyphs& m_glyphs;
    std::vector<ScaledGlyphs> m_scaled;
};

} // namespace kvindo
