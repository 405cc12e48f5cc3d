#pragma once

#include "engine/BufferPool.h"
#include "engine/Image.h"

#include <array>
#include <cstdint>
#include <vector>

namespace kvindo {

// One square block of a scan: the means of its channels and of its gray
// levels, and how much its gray levels vary.
struct ScanBlock {
    std::array<std::uint8_t, 3> mean{}; // red, green, blue, rounded down
    double grayMean = 0;
    double variance = 0;
};

// A scan looked at in square blocks of `factor` pixels, row by row; the
// pixels beyond the last whole block of a row or column are left out.
struct ScanBlocks {
    int width = 0;
    int height = 0;
    int factor = 1;
    PooledVector<ScanBlock> blocks;

    [[nodiscard]] const ScanBlock& at(int x, int y) const
    {
        return blocks[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
};

// The scan in blocks, so many that its longer side has at most reducedSide
// of them. A sample of a block's pixels (every second one each way in
// blocks of four pixels and more) is plenty for its means and variance.
[[nodiscard]] ScanBlocks measureBlocks(const Image& source, int reducedSide);

// The gray means alone of the blocks measureBlocks gives, as it gives
// them, for a look at lightness only.
struct GrayBlocks {
    int width = 0;
    int height = 0;
    int factor = 1;
    PooledVector<double> means; // row by row
};
[[nodiscard]] GrayBlocks measureGrayBlocks(const Image& source, int reducedSide);

// Calls visit(x, y) for every block along the border: the top and bottom
// rows, then the left and right columns (corners twice).
template <typename Visit>
void forEachBorderBlock(const ScanBlocks& b, Visit visit)
{
    for (int x = 0; x < b.width; ++x) {
        visit(x, 0);
        visit(x, b.height - 1);
    }
    for (int y = 0; y < b.height; ++y) {
        visit(0, y);
        visit(b.width - 1, y);
    }
}

} // namespace kvindo
