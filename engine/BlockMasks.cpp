#include "engine/BlockMasks.h"

#include <cstddef>

namespace kvindo {

namespace {

// Grows every set element of `count` lines of `length` elements (element k
// of line l at l * lineStride + k * step) along its line by the radius.
void dilateLines(const std::vector<std::uint8_t>& in, std::vector<std::uint8_t>& out, int count, int length,
                 int lineStride, int step, int radius)
{
    for (int line = 0; line < count; ++line) {
        const auto at = [&](int k) { return static_cast<std::size_t>(line * lineStride + k * step); };
        int last = -radius - 1; // the last set element seen before
        for (int k = 0; k < length + radius; ++k) {
            if (k < length && in[at(k)] != 0)
                last = k;
            const int target = k - radius;
            if (target >= 0 && target < length && k - last <= 2 * radius)
                out[at(target)] = 1;
        }
    }
}

} // namespace

std::vector<std::uint8_t> dilated(const std::vector<std::uint8_t>& mask, int width, int height, int radius)
{
    std::vector<std::uint8_t> rows(mask.size(), 0);
    dilateLines(mask, rows, height, width, width, 1, radius);
    std::vector<std::uint8_t> grown(mask.size(), 0);
    dilateLines(rows, grown, width, height, 1, width, radius);
    return grown;
}

std::vector<std::uint8_t> opened(const std::vector<std::uint8_t>& mask, int width, int height, int radius)
{
    // Eroding is dilating what is not set; outside the grid counts as set,
    // so that a region along the border keeps it.
    std::vector<std::uint8_t> inverse(mask.size());
    for (std::size_t p = 0; p < mask.size(); ++p)
        inverse[p] = mask[p] != 0 ? 0 : 1;
    std::vector<std::uint8_t> eroded = dilated(inverse, width, height, radius);
    for (std::uint8_t& v : eroded)
        v = v != 0 ? 0 : 1;
    return dilated(eroded, width, height, radius);
}

std::vector<std::uint8_t> withoutSpecks(const std::vector<std::uint8_t>& mask, int width, int height)
{
    std::vector<std::uint8_t> kept(mask.size(), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::size_t p = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
            if (mask[p] == 0)
                continue;
            int neighbours = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx;
                    const int ny = y + dy;
                    if ((dx != 0 || dy != 0) && nx >= 0 && ny >= 0 && nx < width && ny < height
                        && mask[static_cast<std::size_t>(ny) * static_cast<std::size_t>(width) + static_cast<std::size_t>(nx)] != 0)
                        ++neighbours;
                }
            kept[p] = neighbours >= 2 ? 1 : 0;
        }
    return kept;
}

} // namespace kvindo
