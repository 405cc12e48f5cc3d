#include "engine/ScanBlocks.h"

#include <algorithm>

namespace kvindo {

ScanBlocks measureBlocks(const Image& source, int reducedSide)
{
    ScanBlocks b;
    b.factor = std::max(1, (std::max(source.width(), source.height()) + reducedSide - 1) / reducedSide);
    b.width = source.width() / b.factor;
    b.height = source.height() / b.factor;
    b.blocks.resize(static_cast<std::size_t>(b.width) * static_cast<std::size_t>(b.height));
    const int step = b.factor >= 4 ? 2 : 1;
    for (int by = 0; by < b.height; ++by)
        for (int bx = 0; bx < b.width; ++bx) {
            std::array<long, 3> sum{};
            long graySum = 0;
            long graySquares = 0;
            long count = 0;
            for (int y = by * b.factor; y < (by + 1) * b.factor; y += step)
                for (int x = bx * b.factor; x < (bx + 1) * b.factor; x += step) {
                    const Colour c = source.pixelInside(x, y);
                    sum[0] += redOf(c);
                    sum[1] += greenOf(c);
                    sum[2] += blueOf(c);
                    const long gray = GrayLevel(c);
                    graySum += gray;
                    graySquares += gray * gray;
                    ++count;
                }
            ScanBlock& block = b.blocks[static_cast<std::size_t>(by) * static_cast<std::size_t>(b.width)
                                        + static_cast<std::size_t>(bx)];
            for (std::size_t c = 0; c < 3; ++c)
                block.mean[c] = static_cast<int>(sum[c] / count);
            block.grayMean = static_cast<double>(graySum) / static_cast<double>(count);
            block.variance = static_cast<double>(graySquares) / static_cast<double>(count) - block.grayMean * block.grayMean;
        }
    return b;
}

} // namespace kvindo
