#pragma once

#include "engine/Image.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace kvindo::ocr {

// A number field made ready for Tesseract: 8-bit gray, one byte per pixel,
// rows packed.
struct FieldRaster {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// The digits' height is brought into this range. Tesseract's LSTM model
// reads binarised digits well from about 18 px up; enlarging them further,
// to the 30 or 40 px often advised, made it misread more of them, not fewer.
// Much taller digits (from about 80 px) make it read some strokes twice, as
// an extra digit.
inline constexpr int MinGlyphHeight = 20;
inline constexpr int MaxGlyphHeight = 64;
// White margin added on every side; Tesseract reads a line poorly when its
// ink touches the picture's edge.
inline constexpr int FieldMargin = 10;
// No side grows beyond this when scaling up (a degenerate, very long field
// must not become a huge picture).
inline constexpr int MaxScaledSide = 8000;

// The field in gray (colour images through their pixels' gray level),
// scaled so that the height from its first to its last row of ink (gray
// below 128) lies in [MinGlyphHeight, MaxGlyphHeight], with a white margin
// of FieldMargin around it. Enlarging interpolates bilinearly, shrinking
// averages each pixel's footprint. Empty for an empty field or one without
// ink.
[[nodiscard]] std::optional<FieldRaster> prepareFieldRaster(const Image& field);

} // namespace kvindo::ocr
