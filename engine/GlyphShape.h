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
// correlation. Also the box's width over its height and the enclosed
// holes, which no face changes much.
struct GlyphShape {
    std::array<float, ShapeSide * ShapeSide> cells{};
    double aspect = 0;
    int holes = 0;
    double holeCentreY = 0; // of the largest hole, 0 (top) to 1 (bottom); 0.5 without holes
    bool empty = true;
};

// The shape of the ink in a mask; empty when the mask holds no ink.
[[nodiscard]] GlyphShape glyphShape(const InkMask& mask);

// The correlation of two shapes' cells, -1 to 1.
[[nodiscard]] double shapeCorrelation(const GlyphShape& a, const GlyphShape& b) noexcept;

// The mask cut to the bounding box of its ink.
[[nodiscard]] InkMask cropToInk(const InkMask& mask);

} // namespace kvindo
