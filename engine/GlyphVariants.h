#pragma once

#include "engine/GlyphShape.h"
#include "engine/Image.h"
#include "engine/ReferenceGlyphs.h"

#include <vector>

namespace kvindo {

// How to draw a digit of the glyph sheet differently, as another face
// might print it.
struct GlyphVariant {
    double threshold = 128; // gray levels below it are ink: lower thins the strokes
    double widthScale = 1;
    double shear = 0;       // horizontal shift per row, in rows, about the middle
    int growth = 0;         // every ink pixel grown into a disc of this radius: heavier strokes
};

// A digit of a sheet laid out as the built-in one (the boxes of
// StandardGlyphBoxes) drawn at twice its size with the variant's changes.
[[nodiscard]] InkMask drawGlyphVariant(const Image& sheet, int digit, const GlyphVariant& variant);

// One digit of such a sheet, drawn in many variants: the digit is read from
// the sheet once, its levels at a width and slant worked out once for every
// threshold, and each ink mask grown as often as asked. Draws exactly what
// drawGlyphVariant draws.
class GlyphVariantDrawer {
public:
    GlyphVariantDrawer(const Image& sheet, int digit);
    // Any box of a sheet, rows top (inclusive) to bottom (exclusive): a
    // letter of the letter sheet, say.
    GlyphVariantDrawer(const Image& sheet, const GlyphBox& box, int top, int bottom);

    // The digit at twice its size, widened and slanted: its gray levels.
    struct Levels {
        int width = 0;
        int height = 0;
        std::vector<double> level;

        // The pixels below the threshold as ink.
        [[nodiscard]] InkMask inkBelow(double threshold) const;
    };
    [[nodiscard]] Levels levels(double widthScale, double shear) const;

    // The mask with every ink pixel grown into a disc of the given radius.
    [[nodiscard]] static InkMask grown(const InkMask& mask, int radius);

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<double> m_level; // the sheet's box, row by row
};

} // namespace kvindo
