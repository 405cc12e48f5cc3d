#include "engine/ThinLines.h"

#include <cstdint>
#include <vector>

namespace kvindo {

namespace {

// How far the figures' thin strokes are grown back along the ink, in
// pixels: less than half the paper between two figures, so that a line
// touching both does not join them again.
constexpr int RegrowthSteps = 2;

// A 0/1 mask with a margin of one element on every side, so that the 3 x 3
// neighbourhood of any pixel is read without a bounds check.
class PaddedMask {
public:
    PaddedMask(int width, int height)
        : m_width(width), m_height(height), m_stride(width + 2),
          m_values(static_cast<std::size_t>(width + 2) * (height + 2), 0)
    {
    }

    int width() const noexcept { return m_width; }
    int height() const noexcept { return m_height; }
    // Row y (-1 to height), from x = -1 to width.
    std::uint8_t* row(int y) noexcept { return &m_values[static_cast<std::size_t>(y + 1) * m_stride + 1]; }
    const std::uint8_t* row(int y) const noexcept
    {
        return &m_values[static_cast<std::size_t>(y + 1) * m_stride + 1];
    }

    void setMargin(std::uint8_t value) noexcept
    {
        for (int x = -1; x <= m_width; ++x) {
            row(-1)[x] = value;
            row(m_height)[x] = value;
        }
        for (int y = 0; y < m_height; ++y) {
            row(y)[-1] = value;
            row(y)[m_width] = value;
        }
    }

private:
    int m_width;
    int m_height;
    int m_stride;
    std::vector<std::uint8_t> m_values;
};

// Every pixel becomes the AND (erode) or the OR (dilate) of its 3 x 3
// neighbourhood, along the rows into `scratch`, then down the columns back;
// beyond the edge counts as set when eroding, so that ink along the edge
// keeps its width, and as clear when dilating.
void spread3(PaddedMask& mask, PaddedMask& scratch, bool erode)
{
    mask.setMargin(erode ? 1 : 0);
    scratch.setMargin(erode ? 1 : 0);
    for (int y = 0; y < mask.height(); ++y) {
        const std::uint8_t* in = mask.row(y);
        std::uint8_t* out = scratch.row(y);
        for (int x = 0; x < mask.width(); ++x)
            out[x] = erode ? static_cast<std::uint8_t>(in[x - 1] & in[x] & in[x + 1])
                           : static_cast<std::uint8_t>(in[x - 1] | in[x] | in[x + 1]);
    }
    for (int y = 0; y < mask.height(); ++y) {
        const std::uint8_t* above = scratch.row(y - 1);
        const std::uint8_t* at = scratch.row(y);
        const std::uint8_t* below = scratch.row(y + 1);
        std::uint8_t* out = mask.row(y);
        for (int x = 0; x < mask.width(); ++x)
            out[x] = erode ? static_cast<std::uint8_t>(above[x] & at[x] & below[x])
                           : static_cast<std::uint8_t>(above[x] | at[x] | below[x]);
    }
}

// Clears every set pixel 8-connected to the mask's edge.
void clearFromEdge(PaddedMask& mask)
{
    std::vector<std::pair<int, int>> stack;
    const auto push = [&](int x, int y) {
        std::uint8_t& v = mask.row(y)[x];
        if (v != 0) {
            v = 0;
            stack.emplace_back(x, y);
        }
    };
    for (int x = 0; x < mask.width(); ++x) {
        push(x, 0);
        push(x, mask.height() - 1);
    }
    for (int y = 0; y < mask.height(); ++y) {
        push(0, y);
        push(mask.width() - 1, y);
    }
    while (!stack.empty()) {
        const auto [x, y] = stack.back();
        stack.pop_back();
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (x + dx >= 0 && y + dy >= 0 && x + dx < mask.width() && y + dy < mask.height())
                    push(x + dx, y + dy);
    }
}

} // namespace

Image withoutThinLines(const Image& ink, int lineWidth)
{
    const int width = ink.width();
    const int height = ink.height();
    if (width == 0 || height == 0)
        return ink;
    PaddedMask isInk(width, height);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* in = ink.row(y);
        std::uint8_t* out = isInk.row(y);
        for (int x = 0; x < width; ++x)
            out[x] = in[x] == 0 ? 1 : 0;
    }

    PaddedMask kept = isInk;
    PaddedMask scratch(width, height);
    // Eroded, then dilated, by the smallest square of side 2r + 1 that does
    // not fit in a line of lineWidth: r steps of 3 x 3 each way.
    const int radius = (lineWidth + 1) / 2;
    for (int step = 0; step < radius; ++step)
        spread3(kept, scratch, true);
    for (int step = 0; step < radius; ++step)
        spread3(kept, scratch, false);
    clearFromEdge(kept);
    if (lineWidth > 0)
        for (int step = 0; step < RegrowthSteps; ++step) {
            spread3(kept, scratch, false);
            for (int y = 0; y < height; ++y) {
                std::uint8_t* k = kept.row(y);
                const std::uint8_t* i = isInk.row(y);
                for (int x = 0; x < width; ++x)
                    k[x] = static_cast<std::uint8_t>(k[x] & i[x]);
            }
        }

    Image out = Image::gray(width, height);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* k = kept.row(y);
        std::uint8_t* row = out.row(y);
        for (int x = 0; x < width; ++x)
            row[x] = k[x] != 0 ? 0 : 255;
    }
    return out;
}

} // namespace kvindo
