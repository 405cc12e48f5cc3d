#pragma once

#include "engine/Geometry.h"
#include "engine/GrayView.h"
#include "engine/Image.h"
#include "engine/Rounding.h"

#include <cstdint>

namespace kvindo {

// Walks over a rectangle rotated by a tilt given as a slope. With
// theta = atan(Slope), s = sin(theta) and c = cos(theta), frame point (i, j)
// (column i along the tilted top edge, row j across it) lies at image point
//   X = Origin.x + Round(i * c - j * s),  Y = Origin.y + Round(i * s + j * c),
// each coordinate rounded on its own, half to even. s and c are doubles; the
// products and sums are formed in extended precision. Sampling is nearest
// neighbour: a tilted frame can send two frame points to one pixel and miss
// another.
//
// A slope that is not a number throws EngineError.

// Fills every pixel (i, j) of Target with the Source pixel at frame point
// (i, j). Frame points outside Source read InvalidColour and so come out
// black. Target keeps its size and format (normally a scratch image).
void ResampleRotated(const Image& Source, Image& Target, Point Origin, Real Slope);

// The same from the gray form of an image: Target pixel (i, j) becomes the
// gray colour of the frame point's gray level, black outside the image.
void ResampleRotated(const GrayView& Source, Image& Target, Point Origin, Real Slope);

// Tints the frame points with column offsets 0..Columns and row offsets
// 0..Rows (both inclusive) in place: Mode 1 sets red to 255, 2 green, 3 blue;
// any other mode, and negative Rows or Columns, change nothing. Frame points
// outside the image are skipped.
void TintRotatedRect(Image& image, std::int32_t Rows, std::int32_t Columns, std::int32_t Mode, Point Origin,
                     Real Slope);

} // namespace kvindo
