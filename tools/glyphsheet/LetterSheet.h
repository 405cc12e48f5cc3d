#pragma once

#include "engine/Image.h"
#include "tools/glyphsheet/GlyphSheet.h"

namespace kvindo::notegen {

class SerialFont;

// Draws the series letters' sheet (the layout of engine/SeriesLetters.h) in
// the digits' sheet's style: each capital as the note's numbering press
// prints it (SerialFont: narrowed to the letter slot), its height filling
// the box, centred in its frame. 24-bit, every pixel gray.
[[nodiscard]] Image renderLetterSheet(const SerialFont& font, const GlyphSheetStyle& style = {});

// The share of dark (gray < 100) pixels in each letter's box, in percent,
// in the order of SeriesLetters.
[[nodiscard]] std::vector<double> letterDarkShares(const Image& sheet);

} // namespace kvindo::notegen
