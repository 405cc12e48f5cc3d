/*
 * Judges each of a number field's seven digit cells for damage around its digit, in binarised ink
 * where 0 is ink. digitRowOf finds the band of rows the digits stand in. strayInk and linesNear
 * take that band: the first looks for ink fused with something reaching far beyond it, the second
 * for line ink removed above or below it.
 */
#include "engine/FieldDamage.h"

#include "engine/NumberFieldReader.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace kvindo {

DigitRow digitRowOf(const Image& ink, const DigitCells& cells)
{
    // A cell with no ink keeps an inverted span (top at its bottom, bottom at its top), which
    // still takes part in the median.
    std::array<int, 7> tops{}, bottoms{};
    for (std::size_t k = 0; k < 7; ++k) {
        const CellBox& cell = cells.cells[k];
        tops[k] = cell.bottom;
        bottoms[k] = cell.top;
        for (int y = std::max(0, cell.top); y < std::min(ink.height(), cell.bottom); ++y) {
            const std::uint8_t* row = ink.row(y);
            if (std::any_of(row + std::max(0, cell.left), row + std::min(ink.width(), cell.right),
                            [](std::uint8_t v) { return v == 0; })) {
                tops[k] = std::min(tops[k], y);
                bottoms[k] = y + 1;
            }
        }
    }
    // The fourth of seven values is the median. Tops 10, 10, 11, 2, 10, 12, 10 give 10, so one
    // cell whose ink runs up to row 2 does not move the row.
    std::nth_element(tops.begin(), tops.begin() + 3, tops.end());
    std::nth_element(bottoms.begin(), bottoms.begin() + 3, bottoms.end());
    return {tops[3], bottoms[3]};
}

std::array<bool, 7> strayInk(const Image& ink, const DigitCells& cells, DigitRow digits)
{
    const int width = ink.width();
    const int top = digits.top;
    const int bottom = digits.bottom;
    // Half the row's height, at least 1. For rows 20 to 40 a component is stray once it reaches
    // above row 10, or to row 50 or below.
    const int reach = std::max(1, (bottom - top) / 2);
    // Each ink pixel's component, labelled as a cell first meets it, and
    // each component's reach beyond the row.
    std::vector<int> component(static_cast<std::size_t>(width) * ink.height(), -1);
    std::vector<bool> strays;
    std::vector<std::pair<int, int>> pending;
    // Fills one 8-connected component with an explicit stack, marking each pixel as it is pushed
    // so that it is visited once.
    const auto label = [&](int x0, int y0) {
        const int id = static_cast<int>(strays.size());
        bool stray = false;
        component[static_cast<std::size_t>(y0) * width + x0] = id;
        pending.assign(1, {x0, y0});
        while (!pending.empty()) {
            const auto [x, y] = pending.back();
            pending.pop_back();
            stray = stray || y < top - reach || y >= bottom + reach;
            for (int ny = std::max(0, y - 1); ny <= std::min(ink.height() - 1, y + 1); ++ny)
                for (int nx = std::max(0, x - 1); nx <= std::min(width - 1, x + 1); ++nx) {
                    int& seen = component[static_cast<std::size_t>(ny) * width + nx];
                    if (seen < 0 && ink.row(ny)[nx] == 0) {
                        seen = id;
                        pending.emplace_back(nx, ny);
                    }
                }
        }
        strays.push_back(stray);
    };
    std::array<bool, 7> out{};
    for (std::size_t k = 0; k < 7; ++k) {
        const CellBox& cell = cells.cells[k];
        for (int y = std::max(0, cell.top); y < std::min(ink.height(), cell.bottom); ++y)
            for (int x = std::max(0, cell.left); x < std::min(width, cell.right); ++x) {
                if (ink.row(y)[x] != 0)
                    continue;
                // Labels persist across cells, so a component spanning two cells is filled once
                // and marks both.
                if (component[static_cast<std::size_t>(y) * width + x] < 0)
                    label(x, y);
                out[k] = out[k] || strays[static_cast<std::size_t>(component[static_cast<std::size_t>(y) * width + x])];
            }
    }
    return out;
}

std::array<bool, 7> linesNear(const Image& ink, const Image& lineFree, const DigitCells& cells, DigitRow digits,
                              int reach)
{
    std::array<bool, 7> near{};
    for (std::size_t k = 0; k < 7; ++k) {
        const CellBox& cell = cells.cells[k];
        const int left = std::max(0, cell.left - reach);
        const int right = std::min(ink.width(), cell.right + reach);
        // The clamps keep a digit row that runs outside the image from forming an inverted box.
        const int lost = inkLost(ink, lineFree, {left, 0, right, std::clamp(digits.top, 0, ink.height())})
            + inkLost(ink, lineFree, {left, std::clamp(digits.bottom, 0, ink.height()), right, ink.height()});
        near[k] = lost >= LineTrace;
    }
    return near;
}

} // namespace kvindo
