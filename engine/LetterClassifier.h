#pragma once

#include "engine/GlyphShape.h"
#include "engine/Image.h"
#include "engine/SeriesLetters.h"
#include "engine/ShapeReferences.h"

#include <array>
#include <vector>

namespace kvindo {

// How much a glyph looks like each series letter, in the order of
// SeriesLetters.
using LetterScores = ShapeScores<SeriesLetterCount>;

// Recognises series letters by their shape, as DigitClassifier recognises
// digits: against references made only from the letter sheet, each letter
// drawn in many variants. Built once and never changed afterwards, so any
// number of readers may share one.
class LetterClassifier {
public:
    // References from a sheet laid out as the built-in one (lettersheet).
    explicit LetterClassifier(const Image& sheet);

    // The classifier of the built-in letter sheet, made on first use.
    [[nodiscard]] static const LetterClassifier& builtin();

    // Scores glyphs; a blot (a box nearly all ink) and an empty glyph score
    // every letter alike.
    [[nodiscard]] std::vector<LetterScores> classify(const std::vector<GlyphShape>& glyphs) const;

private:
    ShapeReferences m_references;
};

} // namespace kvindo
