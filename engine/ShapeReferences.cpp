#include "engine/ShapeReferences.h"

#include <algorithm>
#include <array>

namespace kvindo {

namespace {

// How much the side profiles count against the cells' correlation. Chosen
// on the sheet's own digits drawn further from the references than any of
// them (thinner, bolder, narrower, wider, more slanted), where it reads the
// most right with the fewest sure mistakes; holes were tried there too and
// read worse (heavy faces close counters that light ones keep open).
constexpr double ProfileWeight = 5.0;

} // namespace

void ShapeReferences::addVariants(const GlyphVariantDrawer& drawer, int label)
{
    constexpr std::array<double, 3> Thresholds{70.0, 128.0, 190.0};
    constexpr std::array<double, 3> WidthScales{0.8, 1.0, 1.25};
    constexpr std::array<double, 3> Shears{-0.12, 0.0, 0.12};
    constexpr std::array<int, 3> Growths{0, 2, 4};
    // Each width and slant is drawn once for all thresholds and growths;
    // the references keep the order threshold, width, slant, growth.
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
                    m_references.push_back({label, shape});
            }
        }
}

void ShapeReferences::score(const std::vector<GlyphShape>& glyphs, double mostInk, std::size_t labels,
                            std::span<double> out) const
{
    std::vector<const GlyphShape*> matched;
    std::vector<double*> matchedScores;
    for (std::size_t g = 0; g < glyphs.size(); ++g) {
        const std::span<double> scores = out.subspan(g * labels, labels);
        if (glyphs[g].empty) {
            std::fill(scores.begin(), scores.end(), -1.0);
        } else if (glyphs[g].inkShare > mostInk) {
            std::fill(scores.begin(), scores.end(), 0.0); // like every label alike: no evidence
        } else {
            std::fill(scores.begin(), scores.end(), -1.0);
            matched.push_back(&glyphs[g]);
            matchedScores.push_back(scores.data());
        }
    }
    // References outside, glyphs inside: each reference is read from memory
    // once while the few glyphs stay in the cache.
    for (const Reference& r : m_references)
        for (std::size_t g = 0; g < matched.size(); ++g) {
            const double s = shapeCorrelation(*matched[g], r.shape) - ProfileWeight * profileDistance(*matched[g], r.shape);
            double& best = matchedScores[g][static_cast<std::size_t>(r.label)];
            best = std::max(best, s);
        }
}

} // namespace kvindo
