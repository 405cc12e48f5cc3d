#include "engine/BlockMasks.h"

#include <algorithm>
#include <cstddef>

namespace kvindo {

namespace {

// Where a window `length` long starting at i is taken together from two
// windows of the power of two `part` no longer than it: at i and at
// i + length - part.
int partOf(int length)
{
    int part = 1;
    while (2 * part <= length)
        part *= 2;
    return part;
}

// Sets every element of a flat buffer to whether it or any of the
// part - 1 after it (elements `spacing` apart) is set, by doubling the
// window: only elements whose window lies in the buffer are kept exact.
// Each step writes into the other buffer, so that it reads the values of
// the step before.
void orWindows(BlockMask& data, BlockMask& other, std::size_t spacing, int part)
{
    other.resize(data.size());
    for (std::size_t reach = spacing; reach < static_cast<std::size_t>(part) * spacing; reach *= 2) {
        const std::uint8_t* in = data.data();
        std::uint8_t* out = other.data();
        const std::size_t count = data.size() - reach;
        for (std::size_t i = 0; i < count; ++i)
            out[i] = in[i] | in[i + reach];
        std::copy(in + count, in + data.size(), out + count);
        data.swap(other);
    }
}

} // namespace

// Each row is laid out with the radius in zeros on either side, and the
// grid with the radius in zero rows above and below, so that a square's
// window always lies in the buffer; both are grown by doubling windows.
BlockMask dilated(const BlockMask& mask, int width, int height, int radius)
{
    const auto w = static_cast<std::size_t>(width);
    const auto h = static_cast<std::size_t>(height);
    const auto r = static_cast<std::size_t>(radius);
    const int length = 2 * radius + 1;
    const int part = partOf(length);
    const auto second = static_cast<std::size_t>(length - part);

    const std::size_t stride = w + 2 * r;
    BlockMask rows(stride * h, 0);
    for (std::size_t y = 0; y < h; ++y)
        std::transform(mask.begin() + static_cast<std::ptrdiff_t>(y * w), mask.begin() + static_cast<std::ptrdiff_t>((y + 1) * w),
                       rows.begin() + static_cast<std::ptrdiff_t>(y * stride + r), [](std::uint8_t v) { return v != 0 ? 1 : 0; });
    BlockMask other;
    orWindows(rows, other, 1, part);

    BlockMask columns((h + 2 * r) * w, 0);
    for (std::size_t y = 0; y < h; ++y) {
        const std::uint8_t* in = rows.data() + y * stride;
        std::uint8_t* out = columns.data() + (y + r) * w;
        for (std::size_t x = 0; x < w; ++x)
            out[x] = in[x] | in[x + second];
    }
    orWindows(columns, other, w, part);

    BlockMask grown(w * h);
    std::transform(columns.begin(), columns.begin() + static_cast<std::ptrdiff_t>(grown.size()),
                   columns.begin() + static_cast<std::ptrdiff_t>(second * w), grown.begin(),
                   [](std::uint8_t a, std::uint8_t b) { return static_cast<std::uint8_t>(a | b); });
    return grown;
}

BlockMask opened(const BlockMask& mask, int width, int height, int radius)
{
    // Eroding is dilating what is not set; outside the grid counts as set,
    // so that a region along the border keeps it.
    BlockMask inverse(mask.size());
    std::transform(mask.begin(), mask.end(), inverse.begin(), [](std::uint8_t v) { return v != 0 ? 0 : 1; });
    BlockMask eroded = dilated(inverse, width, height, radius);
    for (std::uint8_t& v : eroded)
        v = v != 0 ? 0 : 1;
    return dilated(eroded, width, height, radius);
}

BlockMask withoutSpecks(const BlockMask& mask, int width, int height)
{
    // The mask as 0 and 1 with a border of zeros, so that every block has
    // eight neighbours to count.
    const auto w = static_cast<std::size_t>(width);
    const auto h = static_cast<std::size_t>(height);
    const std::size_t stride = w + 2;
    BlockMask padded(stride * (h + 2), 0);
    for (std::size_t y = 0; y < h; ++y)
        std::transform(mask.begin() + static_cast<std::ptrdiff_t>(y * w), mask.begin() + static_cast<std::ptrdiff_t>((y + 1) * w),
                       padded.begin() + static_cast<std::ptrdiff_t>((y + 1) * stride + 1),
                       [](std::uint8_t v) { return v != 0 ? 1 : 0; });
    BlockMask kept(w * h);
    for (std::size_t y = 0; y < h; ++y) {
        const std::uint8_t* above = padded.data() + y * stride;
        const std::uint8_t* row = above + stride;
        const std::uint8_t* below = row + stride;
        std::uint8_t* out = kept.data() + y * w;
        for (std::size_t x = 0; x < w; ++x) {
            const int neighbours = above[x] + above[x + 1] + above[x + 2] + row[x] + row[x + 2] + below[x]
                + below[x + 1] + below[x + 2];
            out[x] = row[x + 1] != 0 && neighbours >= 2 ? 1 : 0;
        }
    }
    return kept;
}

} // namespace kvindo
