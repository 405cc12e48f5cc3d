#include "engine/LetterClassifier.h"

#include "engine/GlyphVariants.h"

#include <algorithm>

namespace kvindo {

namespace {

// A glyph whose box is more ink than this is a blot, not a letter: the
// boldest variants of the sheet's heaviest capitals (В, Я) stay under it.
constexpr double MostLetterInk = 0.9;

} // namespace

int LetterScores::best() const noexcept
{
    return static_cast<int>(std::max_element(similarity.begin(), similarity.end()) - similarity.begin());
}

double LetterScores::margin() const noexcept
{
    const auto top = static_cast<std::size_t>(best());
    double second = -2;
    for (std::size_t k = 0; k < similarity.size(); ++k)
        if (k != top)
            second = std::max(second, similarity[k]);
    return similarity[top] - second;
}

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
    std::vector<double> all(glyphs.size() * SeriesLetterCount);
    m_references.score(glyphs, MostLetterInk, SeriesLetterCount, all);
    std::vector<LetterScores> scores(glyphs.size());
    for (std::size_t g = 0; g < glyphs.size(); ++g)
        std::copy_n(all.begin() + static_cast<std::ptrdiff_t>(g * SeriesLetterCount), SeriesLetterCount,
                    scores[g].similarity.begin());
    return scores;
}

} // namespace kvindo
