#include "engine/RectCopy.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace kvindo {

namespace {

// Source offset for the destination offsets first .. last-1:
// floor(d * srcSize / dstSize), in 128 bits so no size can overflow it.
std::vector<std::int64_t> nearestMap(std::int64_t first, std::int64_t last, std::int64_t dstSize, std::int64_t srcSize)
{
    std::vector<std::int64_t> map(static_cast<std::size_t>(last - first));
    for (std::int64_t d = first; d < last; ++d)
        map[static_cast<std::size_t>(d - first)] = static_cast<std::int64_t>(
            static_cast<__int128>(d) * srcSize / dstSize);
    return map;
}

} // namespace

void StretchCopy(Image& dst, const Rect& dstRect, const Image& src, const Rect& srcRect)
{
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
    const auto columns = nearestMap(x0 - dstRect.left, x1 - dstRect.left, dw, sw);
    const auto rows = nearestMap(y0 - dstRect.top, y1 - dstRect.top, dh, sh);
    const bool fast = dst.format() == PixelFormat::Rgb32 && src.format() == PixelFormat::Rgb32;
    for (std::int64_t y = y0; y < y1; ++y) {
        const std::int64_t sy = srcRect.top + rows[static_cast<std::size_t>(y - y0)];
        const bool rowInside = sy >= 0 && sy < src.height();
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
