#include "engine/ScanBlocks.h"

#include <algorithm>

namespace kvindo {

namespace {

// The sums over a block's sampled pixels.
struct BlockSums {
    std::array<long, 3> channel{};
    long gray = 0;
    long graySquares = 0;
};

} // namespace

ScanBlocks measureBlocks(const Image& source, int reducedSide)
{
    ScanBlocks b;
    b.factor = std::max(1, (std::max(source.width(), source.height()) + reducedSide - 1) / reducedSide);
    b.width = source.width() / b.factor;
    b.height = source.height() / b.factor;
    b.blocks.resize(static_cast<std::size_t>(b.width) * static_cast<std::size_t>(b.height));
    const int step = b.factor >= 4 ? 2 : 1;
    long count = 0;
    for (int y = 0; y < b.factor; y += step)
        for (int x = 0; x < b.factor; x += step)
            ++count;
    // Row by row through the scan, each row's samples added to the sums of
    // the blocks of its band.
    std::vector<BlockSums> band(static_cast<std::size_t>(b.width));
    for (int by = 0; by < b.height; ++by) {
        std::fill(band.begin(), band.end(), BlockSums{});
        for (int y = by * b.factor; y < (by + 1) * b.factor; y += step)
            for (int bx = 0; bx < b.width; ++bx) {
                BlockSums& sums = band[static_cast<std::size_t>(bx)];
                for (int x = bx * b.factor; x < (bx + 1) * b.factor; x += step) {
                    const Colour c = source.pixelInside(x, y);
                    const long red = redOf(c);
                    const long green = greenOf(c);
                    const long blue = blueOf(c);
                    sums.channel[0] += red;
                    sums.channel[1] += green;
                    sums.channel[2] += blue;
                    const long gray = (red + green + blue + 1) / 3;
                    sums.gray += gray;
                    sums.graySquares += gray * gray;
                }
            }
        for (int bx = 0; bx < b.width; ++bx) {
            const BlockSums& sums = band[static_cast<std::size_t>(bx)];
            ScanBlock& block = b.blocks[static_cast<std::size_t>(by) * static_cast<std::size_t>(b.width)
                                        + static_cast<std::size_t>(bx)];
            for (std::size_t c = 0; c < 3; ++c)
                block.mean[c] = static_cast<int>(sums.channel[c] / count);
            block.grayMean = static_cast<double>(sums.gray) / static_cast<double>(count);
            block.variance
                = static_cast<double>(sums.graySquares) / static_cast<double>(count) - block.grayMean * block.grayMean;
        }
    }
    return b;
}

} // namespace kvindo
