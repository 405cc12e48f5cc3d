#pragma once

#include "engine/NoteFrame.h"
#include "engine/NoteLocator.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace kvindo {

// The note's proportions, long side over short.
inline constexpr double NoteAspect = NominalNoteLengthMm / NominalNoteBreadthMm;

// The 8-connected regions of the set blocks of a reduced image (block index
// y * width + x; set where the mask is not 0), each as its blocks' indices.
[[nodiscard]] std::vector<std::vector<int>> connectedRegions(const std::vector<std::uint8_t>& mask, int width,
                                                             int height);

// A region of blocks by its rows: the leftmost and the rightmost block of
// every row (-1 for both in a row without any).
struct RowSpans {
    std::vector<int> left;
    std::vector<int> right;

    // The blocks of the region with every row filled in from its leftmost
    // block to its rightmost.
    [[nodiscard]] double filledBlocks() const;
};

// The row spans of a region of blocks (block index y * width + x) of a
// reduced image `height` rows high.
[[nodiscard]] RowSpans rowSpansOf(const std::vector<int>& blocks, int width, int height);

// The points that outline a region of blocks, each `factor` pixels square:
// the outer corners of the outermost blocks of every row, the only blocks
// that can be corners of the region's hull, in the full image's pixels.
[[nodiscard]] std::vector<Vec2> blockOutline(const RowSpans& rows, int factor);

// The convex hull of the points (Andrew's monotone chain), counterclockwise.
[[nodiscard]] std::vector<Vec2> convexHull(std::vector<Vec2> points);

// The rectangle of least area around a convex polygon, its corners in order
// around it: one of its sides lies along a side of the polygon.
[[nodiscard]] std::array<Vec2, 4> minimumAreaRectangle(const std::vector<Vec2>& hull);

// The rectangle's corners clockwise on the screen (y down), the first two
// along a long side.
[[nodiscard]] std::array<Vec2, 4> longSideFirst(std::array<Vec2, 4> corners);

// The frame of a note filling the rectangle: the long side first, the
// corners clockwise on the screen (y down), so that "across" points to the
// note's bottom edge when "along" runs left to right along its top; which
// way up the note lies is left to its mark. Nothing when the rectangle's
// sides are not in the note's proportions within the relative tolerance.
[[nodiscard]] std::optional<NoteFrame> noteFrameOfRectangle(std::array<Vec2, 4> corners, double aspectTolerance);

} // namespace kvindo
