#pragma once

#include "engine/Colour.h"
#include "engine/Geometry.h"
#include "engine/Image.h"

#include <span>

namespace kvindo {

// A pen for the engine's marks: a colour and a width in pixels.
struct Pen {
    Colour colour = Black;
    int width = 1;
};

// Widest pen the drawing routines accept.
inline constexpr int MaxPenWidth = 64;

// Draws a straight line from one point to the other, both ends included,
// with a round pen of the pen's width centred on the line. Points may lie
// anywhere, far outside the image too: the line is clipped before it is
// walked, so the cost is bounded by the image. Throws std::invalid_argument
// for a pen width outside 1 .. MaxPenWidth.
void DrawLine(Image& image, Point from, Point to, const Pen& pen);

// Draws the closed line through the points: each point to the next and the
// last back to the first.
void DrawClosedPolyline(Image& image, std::span<const Point> points, const Pen& pen);

} // namespace kvindo
