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
    return m_references.scores<10>(glyphs, MostDigitInk);
}

} // namespace kvindo
