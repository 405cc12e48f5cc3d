#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace kvindo {

// A glyph as an ink mask: width x height values, 1 for ink, 0 for paper,
// row by row from the top left.
struct InkMask {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> ink;

    [[nodiscard]] bool at(int x, int y) const noexcept
    {
        return x >= 0 && y >= 0 && x < width && y < height && ink[static_cast<std::size_t>(y) * width + x] != 0;
    }
};

// The side of the square a glyph's shape is drawn into.
inline constexpr int ShapeSide = 24;

// A glyph's shape in a form that compares across sizes and faces: the ink's
// bounding box scaled to ShapeSide rows, its width scaled alike (so a narrow
// "1" stays narrow) and centred, each cell holding the share of ink that
// falls on it, then softened by a small blur; its values are centred and
// scaled to unit length, so that the dot product of two shapes is their
// correlation. Also the box's width over its height and the side profiles.
struct GlyphShape {
    std::array<float, ShapeSide * ShapeSide> cells{};
    double aspect = 0;
    double inkShare = 0; // of the box's pixels, ink
    // How deep the paper reaches in from the left and from the right in
    // each of ProfileBands horizontal bands, as a share of the width: the
    // openings of a 3, 5, 6 or 9 that a heavy face's closing counters keep.
    static constexpr int ProfileBands = 12;
    std::array<float, 2 * ProfileBands> profile{};
    bool empty = true;
};

// The shape of the ink in a mask; empty when the mask holds no ink.
[[nodiscard]] GlyphShape glyphShape(const InkMask& mask);

// The correlation of two shapes' cells, -1 to 1.
[[nodiscard]] double shapeCorrelation(const GlyphShape& a, const GlyphShape& b) noexcept;

// The mean difference of two shapes' side profiles, 0 to 1.
[[nodiscard]] double profileDistance(const GlyphShape& a, const GlyphShape& b) noexcept;

// The mask cut to the bounding box of its ink.
[[nodiscard]] InkMask cropToInk(const InkMask& mask);

} // namespace kvindo
