#pragma once

#include "engine/Geometry.h"
#include "engine/Image.h"

#include <cstdint>
#include <span>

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

// The source offsets of a nearest-neighbour copy scaled from srcSize to
// dstSize pixels: out[k] = floor(d * srcSize / dstSize) for d = first + k.
// Needs first >= 0, srcSize >= 0 and dstSize > 0. One wide division gives
// the first offset; the others are stepped, keeping the quotient and
// remainder of d * srcSize, so no size can overflow them.
template <typename Offset>
void nearestOffsets(std::span<Offset> out, std::int64_t first, std::int64_t dstSize, std::int64_t srcSize)
{
    const __int128 start = static_cast<__int128>(first) * srcSize;
    std::int64_t quotient = static_cast<std::int64_t>(start / dstSize);
    std::int64_t remainder = static_cast<std::int64_t>(start % dstSize);
    const std::int64_t wholeStep = srcSize / dstSize;
    const std::int64_t partStep = srcSize % dstSize;
    for (Offset& offset : out) {
        offset = static_cast<Offset>(quotient);
        quotient += wholeStep;
        remainder += partStep;
        if (remainder >= dstSize) {
            remainder -= dstSize;
            ++quotient;
        }
    }
}

} // namespace kvindo
