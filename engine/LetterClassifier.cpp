#include "engine/LetterClassifier.h"

#include "engine/GlyphVariants.h"

namespace kvindo {

namespace {

// A glyph whose box is more ink than this is a blot, not a letter: the
// boldest variants of the sheet's heaviest capitals (В, Я) stay under it.
constexpr double MostLetterInk = 0.9;

} // namespace

LetterClassifier::LetterClassifier(const Image& sheet)
{
    for (std::size_t letter = 0; letter < SeriesLetterCount; ++letter)
        m_references.addVariants(
            GlyphVariantDrawer(sheet, lettersheet::box(letter), lettersheet::BoxTop, lettersheet::BoxBottom),
            static_cast<int>(letter));
}

const LetterClassifier& LetterClassifier::builtin()
{
    static const LetterClassifier classifier(BuiltinLetterSheet());
    return classifier;
}

std::vector<LetterScores> LetterClassifier::classify(const std::vector<GlyphShape>& glyphs) const
{
    return m_references.scores<SeriesLetterCount>(glyphs, MostLetterInk);
}

} // namespace kvindo
