#include "engine/DigitClassifier.h"

#include "engine/BuiltinEtalon.h"
#include "engine/GlyphVariants.h"

#include <algorithm>
#include <cmath>

namespace kvindo {

namespace {

// A glyph whose box is more ink than this is a blot, not a digit: the
// boldest variants of the sheet's digits stay under 0.87.
constexpr double MostDigitInk = 0.9;

} // namespace

int DigitScores::best() const noexcept
{
    return static_cast<int>(std::max_element(similarity.begin(), similarity.end()) - similarity.begin());
}

double DigitScores::margin() const noexcept
{
    const int top = best();
    double second = -2;
    for (int d = 0; d < 10; ++d)
        if (d != top)
            second = std::max(second, similarity[d]);
    return similarity[top] - second;
}

DigitClassifier::DigitClassifier(const Image& sheet)
{
    for (int digit = 0; digit < 10; ++digit)
        m_references.addVariants(GlyphVariantDrawer(sheet, digit), digit);
}

const DigitClassifier& DigitClassifier::builtin()
{
    static const DigitClassifier classifier(BuiltinEtalonSheet());
    return classifier;
}

DigitScores DigitClassifier::classify(const GlyphShape& glyph) const
{
    return classify(std::vector<GlyphShape>{glyph}).front();
}

std::vector<DigitScores> DigitClassifier::classify(const std::vector<GlyphShape>& glyphs) const
{
    std::vector<double> all(glyphs.size() * 10);
    m_references.score(glyphs, MostDigitInk, 10, all);
    std::vector<DigitScores> scores(glyphs.size());
    for (std::size_t g = 0; g < glyphs.size(); ++g)
        std::copy_n(all.begin() + static_cast<std::ptrdiff_t>(g * 10), 10, scores[g].similarity.begin());
    return scores;
}

} // namespace kvindo
