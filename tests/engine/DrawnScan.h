#pragma once

#include "engine/Image.h"

#include <array>
#include <cstdint>

namespace kvindo::test {

// A point in pixel coordinates, the centre of pixel (x, y) at (x, y).
struct PointF {
    double x = 0;
    double y = 0;
};

struct DrawnScanOptions {
    double noteLengthMm = 150;
    double noteHeightMm = 65;
    // Canvas left and right, and above and below the note's bounding box.
    // The column scans that find the top edge need more than half of all
    // columns to cross both long sides, so a steep tilt wants narrow side
    // margins.
    double marginXMm = 15;
    double marginYMm = 25;
    // Moves the bottom end of the right edge outwards along the note by this
    // much, making the note a trapezoid whose right edge is not square to its
    // top. The corners given are then those of the trapezoid.
    double rightEdgeSkewMm = 0;
    int noteGray = 200;
    int backgroundGray = 20;
    // Each pixel varies by up to this many levels either way.
    int noise = 6;
    std::uint32_t seed = 1;
};

// A drawn scan and the truth about the note on it.
struct DrawnScan {
    Image image;                   // 24 bits per pixel
    std::array<PointF, 4> corners; // top-left, bottom-left, bottom-right, top-right
    double lengthPx = 0;
    double heightPx = 0;
};

// Draws a light note-sized rectangle (light up to its border) centred on a
// near-black noisy canvas, at the given resolution and tilt. A positive tilt
// turns the note clockwise on the screen: its top edge descends to the
// right. A pixel belongs to the note when its centre lies inside the
// rectangle. The same arguments give the same image.
[[nodiscard]] DrawnScan drawNoteScan(double dpi, double tiltDegrees, const DrawnScanOptions& options = {});

} // namespace kvindo::test
