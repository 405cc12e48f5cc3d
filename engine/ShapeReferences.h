#pragma once

#include "engine/GlyphShape.h"
#include "engine/GlyphVariants.h"

#include <cstddef>
#include <span>
#include <vector>

namespace kvindo {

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

    [[nodiscard]] std::size_t size() const noexcept { return m_references.size(); }

private:
    struct Reference {
        int label = 0;
        GlyphShape shape;
    };
    std::vector<Reference> m_references;
};

} // namespace kvindo
