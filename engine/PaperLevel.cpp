#include "engine/PaperLevel.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kvindo {

namespace {

// The paper's level is worked out on blocks of about this size ...
constexpr double BlockMm = 0.2;
// ... closed over this many blocks on either side: 2.8 mm across, wider
// than any stroke of the figures and than the gap between a figure's
// strokes, narrower than a stain.
constexpr int ReachBlocks = 6;
// Below this the paper's level is no paper (the glass or a deep shadow).
constexpr int DarkestPaper = 48;

// A grid of block values, row by row.
struct LevelGrid {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> values;

    std::uint8_t& at(int x, int y) { return values[static_cast<std::size_t>(y) * width + x]; }
    std::uint8_t at(int x, int y) const { return values[static_cast<std::size_t>(y) * width + x]; }
};

// The largest (or, `largest` false, the smallest) value within `reach` of
// each of `count` values `stride` apart, in place. The line is padded by the
// reach with values that never win and cut into windows of 2 * reach + 1,
// so that every reach is one window's tail plus the next one's head: three
// comparisons a value, however far the reach (van Herk and Gil-Werman).
void spreadLine(std::uint8_t* line, std::ptrdiff_t stride, int count, int reach, bool largest,
                std::vector<std::uint8_t>& head, std::vector<std::uint8_t>& tail)
{
    const auto pick = [largest](std::uint8_t a, std::uint8_t b) { return largest ? std::max(a, b) : std::min(a, b); };
    const std::uint8_t never = largest ? 0 : 255;
    const int window = 2 * reach + 1;
    const int padded = count + 2 * reach;
    const int length = (padded + window - 1) / window * window;
    head.assign(static_cast<std::size_t>(length), never);
    for (int i = 0; i < count; ++i)
        head[static_cast<std::size_t>(i + reach)] = line[i * stride];
    tail = head;
    for (int start = 0; start < length; start += window)
        for (int i = start + 1; i < start + window; ++i) {
            head[static_cast<std::size_t>(i)] = pick(head[static_cast<std::size_t>(i)], head[static_cast<std::size_t>(i - 1)]);
            const int j = 2 * start + window - 1 - i; // from the window's end back
            tail[static_cast<std::size_t>(j)] = pick(tail[static_cast<std::size_t>(j)], tail[static_cast<std::size_t>(j + 1)]);
        }
    // Value i lies at i + reach in the padded line; its reach there runs
    // from i to i + 2 * reach.
    for (int i = 0; i < count; ++i)
        line[i * stride] = pick(tail[static_cast<std::size_t>(i)], head[static_cast<std::size_t>(i + 2 * reach)]);
}

// The largest (or, `largest` false, the smallest) value within `reach`
// blocks along rows, then along columns.
LevelGrid spread(LevelGrid grid, int reach, bool largest)
{
    std::vector<std::uint8_t> head, tail;
    for (int y = 0; y < grid.height; ++y)
        spreadLine(&grid.at(0, y), 1, grid.width, reach, largest, head, tail);
    for (int x = 0; x < grid.width; ++x)
        spreadLine(&grid.at(x, 0), grid.width, grid.height, reach, largest, head, tail);
    return grid;
}

} // namespace

void levelPaper(Image& field, double pixelsPerMm)
{
    const int block = std::max(1, static_cast<int>(std::lround(BlockMm * pixelsPerMm)));
    LevelGrid grid;
    grid.width = (field.width() + block - 1) / block;
    grid.height = (field.height() + block - 1) / block;
    if (grid.width < 2 * ReachBlocks + 1 || grid.height < 2 * ReachBlocks + 1)
        return;
    grid.values.assign(static_cast<std::size_t>(grid.width) * grid.height, 0);
    for (int y = 0; y < field.height(); ++y) {
        const std::uint8_t* row = field.row(y);
        std::uint8_t* blocks = &grid.at(0, y / block);
        for (int x = 0, bx = 0; x < field.width(); x += block, ++bx)
            for (int i = x; i < std::min(field.width(), x + block); ++i)
                blocks[bx] = std::max(blocks[bx], row[i]);
    }
    // Closed on the grid extended by the reach on every side with its edge
    // blocks repeated, so that a shadow deepening towards the edge is
    // followed up to it.
    LevelGrid padded;
    padded.width = grid.width + 2 * ReachBlocks;
    padded.height = grid.height + 2 * ReachBlocks;
    padded.values.resize(static_cast<std::size_t>(padded.width) * padded.height);
    for (int y = 0; y < padded.height; ++y)
        for (int x = 0; x < padded.width; ++x)
            padded.at(x, y) = grid.at(std::clamp(x - ReachBlocks, 0, grid.width - 1),
                                      std::clamp(y - ReachBlocks, 0, grid.height - 1));
    const LevelGrid closed = spread(spread(padded, ReachBlocks, true), ReachBlocks, false);
    LevelGrid paper = grid;
    for (int y = 0; y < grid.height; ++y)
        for (int x = 0; x < grid.width; ++x)
            paper.at(x, y) = closed.at(x + ReachBlocks, y + ReachBlocks);

    // Each pixel's paper level interpolated between the centres of the
    // blocks around it: down the block columns for the row, then along the
    // row; each level is then scaled by 255 over its paper's.
    std::vector<int> blockLeft(static_cast<std::size_t>(field.width()));
    std::vector<float> alongShare(static_cast<std::size_t>(field.width()));
    for (int x = 0; x < field.width(); ++x) {
        const double gx = std::clamp((x + 0.5) / block - 0.5, 0.0, grid.width - 1.0);
        blockLeft[x] = std::min(static_cast<int>(gx), grid.width - 2);
        alongShare[x] = static_cast<float>(gx - blockLeft[x]);
    }
    std::vector<float> columnPaper(static_cast<std::size_t>(grid.width));
    std::vector<float> level(static_cast<std::size_t>(field.width()));
    for (int y = 0; y < field.height(); ++y) {
        const double gy = std::clamp((y + 0.5) / block - 0.5, 0.0, grid.height - 1.0);
        const int y0 = std::min(static_cast<int>(gy), grid.height - 2);
        const auto down = static_cast<float>(gy - y0);
        for (int gx = 0; gx < grid.width; ++gx)
            columnPaper[gx] = paper.at(gx, y0) * (1 - down) + paper.at(gx, y0 + 1) * down;
        for (int x = 0; x < field.width(); ++x)
            level[x] = columnPaper[blockLeft[x]] * (1 - alongShare[x]) + columnPaper[blockLeft[x] + 1] * alongShare[x];
        // A loop without branches or lookups, which the compiler turns into
        // vector instructions.
        std::uint8_t* row = field.row(y);
        for (int x = 0; x < field.width(); ++x) {
            // Paper too dark to be paper is all paper.
            const bool paperless = level[x] < DarkestPaper;
            const float scale = paperless ? 0.0F : 255.0F / level[x];
            const float offset = paperless ? 255.0F : 0.5F;
            row[x] = static_cast<std::uint8_t>(std::min(255.0F, row[x] * scale + offset));
        }
    }
}

} // namespace kvindo
