#include "engine/DigitClassifier.h"

#include "engine/BuiltinEtalon.h"
#include "engine/GlyphVariants.h"

#include <algorithm>
#include <cmath>

namespace kvindo {

namespace {

// How much the side profiles count against the cells' correlation. Chosen
// on the sheet's own digits drawn further from the references than any of
// them (thinner, bolder, narrower, wider, more slanted), where it reads the
// most right with the fewest sure mistakes; holes were tried there too and
// read worse (heavy faces close counters that light ones keep open).
constexpr double ProfileWeight = 5.0;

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
    constexpr std::array<double, 3> Thresholds{70.0, 128.0, 190.0};
    constexpr std::array<double, 3> WidthScales{0.8, 1.0, 1.25};
    constexpr std::array<double, 3> Shears{-0.12, 0.0, 0.12};
    constexpr std::array<int, 3> Growths{0, 2, 4};
    for (int digit = 0; digit < 10; ++digit) {
        // Each width and slant is drawn once for all thresholds and growths;
        // the references keep the order threshold, width, slant, growth.
        const GlyphVariantDrawer drawer(sheet, digit);
        std::vector<GlyphVariantDrawer::Levels> levels;
        for (const double widthScale : WidthScales)
            for (const double shear : Shears)
                levels.push_back(drawer.levels(widthScale, shear));
        for (const double threshold : Thresholds)
            for (const GlyphVariantDrawer::Levels& drawn : levels) {
                const InkMask ink = drawn.inkBelow(threshold);
                for (const int growth : Growths) {
                    GlyphShape shape = glyphShape(GlyphVariantDrawer::grown(ink, growth));
                    if (!shape.empty)
                        m_references.push_back({digit, shape});
                }
            }
    }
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
    std::vector<DigitScores> scores(glyphs.size());
    std::vector<const GlyphShape*> matched;
    std::vector<DigitScores*> matchedScores;
    for (std::size_t g = 0; g < glyphs.size(); ++g) {
        if (glyphs[g].empty) {
            scores[g].similarity.fill(-1);
        } else if (glyphs[g].inkShare > MostDigitInk) {
            scores[g].similarity.fill(0); // like every digit alike: no evidence
        } else {
            scores[g].similarity.fill(-1);
            matched.push_back(&glyphs[g]);
            matchedScores.push_back(&scores[g]);
        }
    }
    // References outside, glyphs inside: each reference is read from memory
    // once while the few glyphs stay in the cache.
    for (const Reference& r : m_references)
        for (std::size_t g = 0; g < matched.size(); ++g) {
            const double s = shapeCorrelation(*matched[g], r.shape) - ProfileWeight * profileDistance(*matched[g], r.shape);
            double& best = matchedScores[g]->similarity[static_cast<std::size_t>(r.digit)];
            best = std::max(best, s);
        }
    return scores;
}

} // namespace kvindo
