/*
 * Counts the paper regions a glyph encloses in one cell. The cell is copied into a paper/ink map
 * with a one-pixel frame of paper around it. Each paper region is then flood-filled with an
 * explicit stack. A region that reaches the frame is the surrounding paper, and the others count
 * once they reach speck size.
 */
#include "engine/GlyphCounters.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace kvindo {

int countCounters(const Image& levels, const CellBox& cell, std::uint8_t threshold)
{
    // The cell with a one-pixel frame of paper, so that all paper outside
    // the glyph is one region that touches the frame.
    const int width = std::max(0, cell.right - cell.left) + 2;
    const int height = std::max(0, cell.bottom - cell.top) + 2;
    const auto at = [width](int x, int y) { return static_cast<std::size_t>(y) * width + x; };
    // Every entry starts as paper, so the frame and any part of the cell outside the image stay
    // paper; only pixels inside the image are read.
    std::vector<std::uint8_t> paper(static_cast<std::size_t>(width) * height, 1);
    for (int y = 1; y + 1 < height; ++y) {
        const int sy = cell.top + y - 1;
        if (sy < 0 || sy >= levels.height())
            continue;
        const std::uint8_t* row = levels.row(sy);
        for (int x = 1; x + 1 < width; ++x) {
            const int sx = cell.left + x - 1;
            if (sx >= 0 && sx < levels.width())
                paper[at(x, y)] = row[sx] >= threshold ? 1 : 0;
        }
    }

    // Speck size: a 30 x 40 cell gives 1200 / 100 = 12 pixels; a 10 x 10 cell gives 1, raised to
    // the floor of 3.
    const int smallest = std::max(3, (width - 2) * (height - 2) / 100);
    std::vector<std::uint8_t> seen(paper.size(), 0);
    std::vector<std::size_t> stack;
    int counters = 0;
    for (std::size_t start = 0; start < paper.size(); ++start) {
        if (!paper[start] || seen[start])
            continue;
        // A pixel is marked seen when it is pushed rather than popped, so it enters the stack once
        // and area counts it once.
        seen[start] = 1;
        stack.assign(1, start);
        int area = 0;
        bool open = false; // reaches the frame: the paper around the glyph
        while (!stack.empty()) {
            const std::size_t i = stack.back();
            stack.pop_back();
            ++area;
            const int x = static_cast<int>(i % static_cast<std::size_t>(width));
            const int y = static_cast<int>(i / static_cast<std::size_t>(width));
            if (x == 0 || y == 0 || x == width - 1 || y == height - 1)
                open = true;
            const auto visit = [&](int nx, int ny) {
                if (nx < 0 || ny < 0 || nx >= width || ny >= height)
                    return;
                const std::size_t j = at(nx, ny);
                if (paper[j] && !seen[j]) {
                    seen[j] = 1;
                    stack.push_back(j);
                }
            };
            visit(x - 1, y);
            visit(x + 1, y);
            visit(x, y - 1);
            visit(x, y + 1);
        }
        // Only closed regions of speck size or more count; an empty cell is all frame, so it
        // yields 0.
        if (!open && area >= smallest)
            ++counters;
    }
    return counters;
}

} // namespace kvindo
