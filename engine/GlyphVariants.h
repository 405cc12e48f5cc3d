#pragma once

#include "engine/GlyphShape.h"
#include "engine/Image.h"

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

} // namespace kvindo
