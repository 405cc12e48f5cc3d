#pragma once

#include "engine/BlockRegions.h"
#include "engine/NoteFrame.h"
#include "engine/NoteLocator.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace kvindo {

// The note's proportions, long side over short.
inline constexpr double NoteAspect = NominalNoteLengthMm / NominalNoteBreadthMm;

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
