#include "engine/BlockTexture.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace kvindo {

namespace {

// A block is textured where its texture is at least this, so that a backing without noise (a drawn scan)
// does not make every faint change texture.
constexpr double LeastTexture = 1.0;

// The means of `values` (width x height, row by row) over the square of
// the given radius round each element, clipped to the grid.
std::vector<double> boxMeans(const std::vector<double>& values, int width, int height, int radius)
{
    const auto at = [width](int x, int y) { return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x); };
    std::vector<double> rows(values.size(), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double sum = 0;
            for (int k = std::max(0, x - radius); k <= std::min(width - 1, x + radius); ++k)
                sum += values[at(k, y)];
            rows[at(x, y)] = sum;
        }
    std::vector<double> means(values.size(), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double sum = 0;
            for (int k = std::max(0, y - radius); k <= std::min(height - 1, y + radius); ++k)
                sum += rows[at(x, k)];
            const int across = std::min(width - 1, x + radius) - std::max(0, x - radius) + 1;
            const int down = std::min(height - 1, y + radius) - std::max(0, y - radius) + 1;
            means[at(x, y)] = sum / (across * down);
        }
    return means;
}

} // namespace

std::vector<std::uint8_t> texturedBlocks(const ScanBlocks& b, double overNoise)
{
    std::vector<std::uint8_t> mask(b.blocks.size(), 0);
    if (b.width < 3 || b.height < 3)
        return mask;
    const auto mean = [&](int x, int y) { return b.at(x, y).grayMean; };
    std::vector<double> bend(b.blocks.size(), 0);
    for (int y = 1; y + 1 < b.height; ++y)
        for (int x = 1; x + 1 < b.width; ++x)
            bend[static_cast<std::size_t>(y) * static_cast<std::size_t>(b.width) + static_cast<std::size_t>(x)]
                = std::abs(2 * mean(x, y) - mean(x - 1, y) - mean(x + 1, y))
                + std::abs(2 * mean(x, y) - mean(x, y - 1) - mean(x, y + 1));
    const std::vector<double> texture = boxMeans(bend, b.width, b.height, TextureRadius);
    // The backing's noise: the median texture just inside the border (the
    // border's own blocks have no bend of their own).
    std::vector<double> inside;
    for (int x = 1; x + 1 < b.width; ++x) {
        inside.push_back(texture[static_cast<std::size_t>(b.width + x)]);
        inside.push_back(texture[static_cast<std::size_t>(b.height - 2) * static_cast<std::size_t>(b.width) + static_cast<std::size_t>(x)]);
    }
    for (int y = 1; y + 1 < b.height; ++y) {
        inside.push_back(texture[static_cast<std::size_t>(y) * static_cast<std::size_t>(b.width) + 1]);
        inside.push_back(texture[static_cast<std::size_t>(y) * static_cast<std::size_t>(b.width) + static_cast<std::size_t>(b.width - 2)]);
    }
    const auto middle = inside.begin() + static_cast<std::ptrdiff_t>(inside.size() / 2);
    std::nth_element(inside.begin(), middle, inside.end());
    const double threshold = std::max(LeastTexture, overNoise * *middle);
    for (std::size_t p = 0; p < mask.size(); ++p)
        mask[p] = texture[p] > threshold ? 1 : 0;
    return mask;
}

} // namespace kvindo
