#pragma once

#include "engine/BlockMask.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kvindo {

// A run of blocks along a row of a reduced image, from `left` to `right`.
struct BlockRun {
    int y = 0;
    int left = 0;
    int right = 0;
};

// The 8-connected regions of the set blocks of a mask over a reduced image,
// each as its runs along the rows, row by row.
class BlockRegions {
public:
    [[nodiscard]] std::size_t size() const noexcept { return m_blocks.size(); }
    [[nodiscard]] std::span<const BlockRun> runs(std::size_t region) const noexcept
    {
        return {m_runs.data() + m_first[region], m_runs.data() + m_first[region + 1]};
    }
    // How many blocks the region holds.
    [[nodiscard]] std::size_t blocks(std::size_t region) const noexcept { return m_blocks[region]; }

private:
    friend BlockRegions connectedRegions(const BlockMask& mask, int width, int height);

    std::vector<BlockRun> m_runs;        // region by region
    std::vector<std::size_t> m_first{0}; // where each region's runs start, then where the last ends
    std::vector<std::size_t> m_blocks;
};

// The regions of the set blocks (not 0) of a mask, width x height blocks row
// by row, in the order of their first blocks row by row.
[[nodiscard]] BlockRegions connectedRegions(const BlockMask& mask, int width, int height);

// A region of blocks by its rows: the leftmost and the rightmost block of
// every row (-1 for both in a row without any).
struct RowSpans {
    std::vector<int> left;
    std::vector<int> right;

    // The blocks of the region with every row filled in from its leftmost
    // block to its rightmost.
    [[nodiscard]] double filledBlocks() const;
};

// The row spans of a region of a reduced image `height` rows high.
[[nodiscard]] RowSpans rowSpansOf(std::span<const BlockRun> runs, int height);

} // namespace kvindo
