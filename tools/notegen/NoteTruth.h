#pragma once

#include <array>

namespace kvindo::notegen {

// A point of the scan in pixels: pixel (i, j) is the point (i, j), x to the
// right and y downwards.
struct PointD {
    double x = 0.0;
    double y = 0.0;
    friend bool operator==(const PointD&, const PointD&) = default;
};

// Where the generator put the note in the scan.
struct NoteTruth {
    double pixelsPerMm = 0.0;
    double tiltDegrees = 0.0; // positive when the top edge descends to the right
    bool upright = true;
    PointD centre;            // the note's centre
    // Corners of the note as it lies in the image: 0 top-left, 1 bottom-left,
    // 2 bottom-right, 3 top-right (for a note upside down, its printed
    // bottom-right corner is corner 0).
    std::array<PointD, 4> corners{};

    // The slope of the top edge, tan(tilt).
    [[nodiscard]] double slope() const noexcept;

    // The scan point at millimetres (x, y) of the note as it lies in the
    // image: x from its left edge along its top edge, y from its top edge.
    [[nodiscard]] PointD imagePoint(double xMm, double yMm) const noexcept;

    // The scan point at millimetres (u, v) of the printed note read upright.
    [[nodiscard]] PointD printedPoint(double uMm, double vMm) const noexcept;
};

// The truth of a note of the given scale, tilt and orientation whose centre
// lies at a continuous point of the scan, where pixel (i, j) covers the
// points from (i, j) to (i + 1, j + 1): its centre as a pixel point is half a
// pixel less in each direction.
[[nodiscard]] NoteTruth noteTruthAt(double pixelsPerMm, double tiltDegrees, bool upright, PointD continuous) noexcept;

} // namespace kvindo::notegen
