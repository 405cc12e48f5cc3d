/*
 * Copies one rectangle of an image onto another, scaled by nearest neighbour. StretchCopy clips
 * the destination rectangle to dst, works out each kept column's and row's source offset once with
 * nearestOffsets, and then fills row by row. When both images are Rgb32 it reads and writes whole
 * rows directly; otherwise it goes pixel by pixel through the image model. DrawImage is
 * StretchCopy with the whole of src as the source.
 */
#include "engine/RectCopy.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace kvindo {

void StretchCopy(Image& dst, const Rect& dstRect, const Image& src, const Rect& srcRect)
{
    // Sizes are taken in 64 bits, so that right less left cannot overflow even at the ends of the
    // 32-bit range.
    const std::int64_t dw = std::int64_t{dstRect.right} - dstRect.left;
    const std::int64_t dh = std::int64_t{dstRect.bottom} - dstRect.top;
    const std::int64_t sw = std::int64_t{srcRect.right} - srcRect.left;
    const std::int64_t sh = std::int64_t{srcRect.bottom} - srcRect.top;
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0)
        return;
    // Only the part of the destination inside dst is ever written.
    const std::int64_t x0 = std::max<std::int64_t>(dstRect.left, 0);
    const std::int64_t x1 = std::min<std::int64_t>(dstRect.right, dst.width());
    const std::int64_t y0 = std::max<std::int64_t>(dstRect.top, 0);
    const std::int64_t y1 = std::min<std::int64_t>(dstRect.bottom, dst.height());
    if (x0 >= x1 || y0 >= y1)
        return;
    std::vector<std::int64_t> columns(static_cast<std::size_t>(x1 - x0));
    std::vector<std::int64_t> rows(static_cast<std::size_t>(y1 - y0));
    // Offsets start from the first column kept after clipping. With dstRect.left = -3, a width of
    // 10 and a source width of 5, column 0 is position 3 and reads source offset floor(3 * 5 / 10)
    // = 1.
    nearestOffsets(std::span(columns), x0 - dstRect.left, dw, sw);
    nearestOffsets(std::span(rows), y0 - dstRect.top, dh, sh);
    const bool fast = dst.format() == PixelFormat::Rgb32 && src.format() == PixelFormat::Rgb32;
    for (std::int64_t y = y0; y < y1; ++y) {
        const std::int64_t sy = srcRect.top + rows[static_cast<std::size_t>(y - y0)];
        const bool rowInside = sy >= 0 && sy < src.height();
        // Direct row access: a source column outside src stores Black.
        if (fast && rowInside) {
            Colour* out = dst.rowRgb32(static_cast<int>(y));
            const Colour* in = src.rowRgb32(static_cast<int>(sy));
            for (std::int64_t x = x0; x < x1; ++x) {
                const std::int64_t sx = srcRect.left + columns[static_cast<std::size_t>(x - x0)];
                out[x] = (sx >= 0 && sx < src.width()) ? in[sx] : Black;
            }
            continue;
        }
        for (std::int64_t x = x0; x < x1; ++x) {
            const std::int64_t sx = srcRect.left + columns[static_cast<std::size_t>(x - x0)];
            // Any point outside src, by row or column, goes through setPixel as InvalidColour.
            const Colour c = (rowInside && sx >= 0 && sx < src.width())
                ? src.pixelInside(static_cast<int>(sx), static_cast<int>(sy))
                : InvalidColour;
            dst.setPixel(static_cast<int>(x), static_cast<int>(y), c);
        }
    }
}

void DrawImage(Image& dst, const Rect& dstRect, const Image& src)
{
    StretchCopy(dst, dstRect, src, Rect{0, 0, src.width(), src.height()});
}

} // namespace kvindo
