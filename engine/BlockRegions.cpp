/*
 * Splits a block mask into its 8-connected regions. Each row's set blocks are cut into runs, and
 * runs of neighbouring rows that touch are merged by a union-find whose root is always the set's
 * lowest-indexed run. The runs are then regrouped region by region with a counting sort that keeps
 * their row order. A region's row spans and filled block count are read off its runs.
 */
#include "engine/BlockRegions.h"

#include <algorithm>

namespace kvindo {

namespace {

// The runs of set blocks of each row, row by row and left to right;
// rowStart[y] is the first of row y, rowStart[height] their count.
void findRuns(const BlockMask& mask, int width, int height, std::vector<BlockRun>& runs,
              std::vector<std::size_t>& rowStart)
{
    // rowStart holds one entry per row plus the end, each a position in runs, which
    // connectedRegions passes in empty.
    rowStart.resize(static_cast<std::size_t>(height) + 1);
    for (int y = 0; y < height; ++y) {
        rowStart[static_cast<std::size_t>(y)] = runs.size();
        const std::uint8_t* row = mask.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        int x = 0;
        while (x < width) {
            while (x < width && row[x] == 0)
                ++x;
            if (x == width)
                break;
            const int left = x;
            while (x < width && row[x] != 0)
                ++x;
            // x has stepped one past the run, so its right end is x - 1.
            runs.push_back({y, left, x - 1});
        }
    }
    rowStart[static_cast<std::size_t>(height)] = runs.size();
}

// Union-find over the runs, each set's root its first run.
std::size_t rootOf(std::vector<std::size_t>& parent, std::size_t k)
{
    while (parent[k] != k) {
        // Path halving points each visited run at its grandparent, which shortens later searches.
        parent[k] = parent[parent[k]];
        k = parent[k];
    }
    return k;
}

void join(std::vector<std::size_t>& parent, std::size_t a, std::size_t b)
{
    a = rootOf(parent, a);
    b = rootOf(parent, b);
    // The lower index always becomes the root, so a set's root stays its first run in row order.
    // Joining two runs already in one set does nothing.
    if (a < b)
        parent[b] = a;
    else if (b < a)
        parent[a] = b;
}

} // namespace

BlockRegions connectedRegions(const BlockMask& mask, int width, int height)
{
    BlockRegions regions;
    std::vector<BlockRun> runs;
    std::vector<std::size_t> rowStart;
    findRuns(mask, width, height, runs, rowStart);

    // Runs of neighbouring rows that touch, corners included, join.
    std::vector<std::size_t> parent(runs.size());
    for (std::size_t k = 0; k < parent.size(); ++k)
        parent[k] = k;
    // Starts at the second row, as only a row with one above it has runs to join; with no rows the
    // loop does not run.
    for (std::size_t y = 1; y < rowStart.size() - 1; ++y) {
        std::size_t above = rowStart[y - 1];
        const std::size_t aboveEnd = rowStart[y];
        for (std::size_t k = rowStart[y]; k < rowStart[y + 1]; ++k) {
            // Both rows' runs go left to right, so the pointer into the row above only moves
            // forward. For example, above [3,5] and current [6,8]: 5 is not below 6 - 1, so the
            // run is kept, and as 3 <= 9 it is joined diagonally.
            while (above < aboveEnd && runs[above].right < runs[k].left - 1)
                ++above;
            for (std::size_t a = above; a < aboveEnd && runs[a].left <= runs[k].right + 1; ++a)
                join(parent, a, k);
        }
    }

    // A region's first run comes before every other of its runs, so the
    // regions are numbered in the order of their first blocks.
    std::vector<std::size_t> label(runs.size());
    for (std::size_t k = 0; k < runs.size(); ++k) {
        const std::size_t root = rootOf(parent, k);
        // The root has the lowest index in its set, so it is met and labelled before the set's
        // other runs.
        if (root == k) {
            label[k] = regions.m_blocks.size();
            regions.m_blocks.push_back(0);
        } else {
            label[k] = label[root];
        }
        regions.m_blocks[label[k]] += static_cast<std::size_t>(runs[k].right - runs[k].left + 1);
    }
    std::vector<std::size_t> counts(regions.m_blocks.size(), 0);
    for (const std::size_t l : label)
        ++counts[l];
    regions.m_first.resize(counts.size() + 1);
    for (std::size_t r = 0; r < counts.size(); ++r)
        regions.m_first[r + 1] = regions.m_first[r] + counts[r];
    // next[r] is where region r's next run goes; runs are placed in index order, so each region
    // keeps its row-by-row order.
    std::vector<std::size_t> next(regions.m_first.begin(), regions.m_first.end() - 1);
    regions.m_runs.resize(runs.size());
    for (std::size_t k = 0; k < runs.size(); ++k)
        regions.m_runs[next[label[k]]++] = runs[k];
    return regions;
}

RowSpans rowSpansOf(std::span<const BlockRun> runs, int height)
{
    RowSpans rows{std::vector<int>(static_cast<std::size_t>(height), -1),
                  std::vector<int>(static_cast<std::size_t>(height), -1)};
    for (const BlockRun& run : runs) {
        const auto y = static_cast<std::size_t>(run.y);
        // right stays -1 until the row's first run, so that run sets both ends and later runs only
        // widen them.
        if (rows.right[y] < 0) {
            rows.left[y] = run.left;
            rows.right[y] = run.right;
        } else {
            rows.left[y] = std::min(rows.left[y], run.left);
            rows.right[y] = std::max(rows.right[y], run.right);
        }
    }
    return rows;
}

double RowSpans::filledBlocks() const
{
    double blocks = 0;
    // Rows with right at -1 are skipped. A row with runs [2,3] and [7,8] counts 7 blocks, the gap
    // included.
    for (std::size_t y = 0; y < right.size(); ++y)
        if (right[y] >= 0)
            blocks += right[y] - left[y] + 1;
    return blocks;
}

} // namespace kvindo
