#pragma once

#include "engine/GlyphShape.h"
#include "engine/Image.h"
#include "engine/ShapeReferences.h"

#include <array>
#include <vector>

namespace kvindo {

// How much a glyph looks like each digit, 0 to 9.
using DigitScores = ShapeScores<10>;

// Recognises single digits by their shape, against references made only
// from the reference glyph sheet: each of its ten digits drawn in many
// variants (strokes thinner and thicker, narrower and wider, slanted either
// way) so that digits of other faces find a close reference.
//
// Built once and never changed afterwards, so any number of readers may
// share one.
class DigitClassifier {
public:
    // References from a glyph sheet laid out as the built-in one (the boxes
    // of StandardGlyphBoxes, rows GlyphTop to GlyphBottom).
    explicit DigitClassifier(const Image& sheet);

    // The classifier of the built-in sheet, made on first use.
    [[nodiscard]] static const DigitClassifier& builtin();

    // Scores a glyph; a blot (a box nearly all ink) and an empty glyph
    // score every digit alike.
    [[nodiscard]] DigitScores classify(const GlyphShape& glyph) const;
    // Scores several glyphs at once, as classify scores each: the
    // references are read once for all of them rather than once each.
    [[nodiscard]] std::vector<DigitScores> classify(const std::vector<GlyphShape>& glyphs) const;

    [[nodiscard]] std::size_t referenceCount() const noexcept { return m_references.size(); }

private:
    ShapeReferences m_references;
};

} // namespace kvindo
