#pragma once

#include "engine/Geometry.h"
#include "engine/Image.h"

namespace kvindo {

// Copies the half-open source rectangle of src onto the half-open destination
// rectangle of dst (Left <= x < Right, Top <= y < Bottom). When the sizes
// differ the copy is scaled by nearest neighbour: destination pixel (dx, dy)
// takes source column srcLeft + floor((dx - dstLeft) * srcWidth / dstWidth),
// and likewise for rows. Pixels go through the image model: a source point
// outside src reads InvalidColour and so stores black; writes outside dst
// are lost. Empty rectangles copy nothing.
void StretchCopy(Image& dst, const Rect& dstRect, const Image& src, const Rect& srcRect);

// Draws the whole of src into the half-open rectangle of dst.
void DrawImage(Image& dst, const Rect& dstRect, const Image& src);

} // namespace kvindo
