#pragma once

#include "engine/GlyphShape.h"
#include "engine/GlyphVariants.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <vector>

namespace kvindo {

// How much a glyph looks like each of N shapes (the ten digits, the series
// letters): for each, the best correlation of its shape with that shape's
// references, -1 to 1.
template <std::size_t N>
struct ShapeScores {
    std::array<double, N> similarity{};

    // The best shape (the lowest of a tie).
    [[nodiscard]] int best() const noexcept
    {
        return static_cast<int>(std::max_element(similarity.begin(), similarity.end()) - similarity.begin());
    }
    // The best shape's similarity less the runner-up's: how clearly it wins.
    [[nodiscard]] double margin() const noexcept
    {
        const auto top = static_cast<std::size_t>(best());
        double second = -2;
        for (std::size_t k = 0; k < N; ++k)
            if (k != top)
                second = std::max(second, similarity[k]);
        return similarity[top] - second;
    }
};

// The shapes of a sheet's glyphs drawn in many variants (strokes thinner
// and thicker, narrower and wider, slanted either way), so that glyphs of
// other faces find a close reference, each labelled with the glyph it was
// drawn from; and the scoring of glyphs against them. Built once and never
// changed afterwards, so any number of readers may share one.
class ShapeReferences {
public:
    // Adds the variants of the glyph `drawer` draws, labelled `label`
    // (0 to labels - 1 of the scoring).
    void addVariants(const GlyphVariantDrawer& drawer, int label);

    // Scores every glyph against every label: the best, over the label's
    // references, of the cells' correlation less the side profiles'
    // difference (weighted), -1 to 1. `out` holds `labels` entries a glyph,
    // glyph after glyph. An empty glyph scores -1 everywhere; a blot (a box
    // more than `mostInk` ink) 0 everywhere: like every label alike.
    void score(const std::vector<GlyphShape>& glyphs, double mostInk, std::size_t labels, std::span<double> out) const;

    // The scores of every glyph against labels 0 to N - 1, as score gives
    // them.
    template <std::size_t N>
    [[nodiscard]] std::vector<ShapeScores<N>> scores(const std::vector<GlyphShape>& glyphs, double mostInk) const
    {
        std::vector<ShapeScores<N>> all(glyphs.size());
        std::vector<double> flat(glyphs.size() * N);
        score(glyphs, mostInk, N, flat);
        for (std::size_t g = 0; g < glyphs.size(); ++g)
            std::copy_n(flat.begin() + static_cast<std::ptrdiff_t>(g * N), N, all[g].similarity.begin());
        return all;
    }

    [[nodiscard]] std::size_t size() const noexcept { return m_references.size(); }

private:
    struct Reference {
        int label = 0;
        GlyphShape shape;
    };
    std::vector<Reference> m_references;
};

} // namespace kvindo
