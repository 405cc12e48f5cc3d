#include "engine/BlockTexture.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace kvindo {

namespace {

// The texture is averaged over a square of this radius, in cells.
constexpr int TextureRadius = 2;
// Blocks are taken together in cells of at least about this many pixels.
constexpr double LeastCellPx = 4;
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

Texture measureTexture(const ScanBlocks& b)
{
    Texture t;
    t.values.assign(b.blocks.size(), 0);
    const int cell = std::max(1, static_cast<int>(std::lround(LeastCellPx / b.factor)));
    if (b.width < 2 * cell + 1 || b.height < 2 * cell + 1)
        return t;
    const auto index = [&](int x, int y) {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(b.width) + static_cast<std::size_t>(x);
    };
    std::vector<double> means(b.blocks.size());
    for (std::size_t p = 0; p < means.size(); ++p)
        means[p] = b.blocks[p].grayMean;
    // Each block's cell: the mean of the blocks round it, a cell wide.
    if (cell > 1)
        means = boxMeans(means, b.width, b.height, cell / 2);
    // Bends across the columns and across the rows, each averaged round the
    // block; their sum is its texture.
    std::vector<double> across(b.blocks.size(), 0);
    std::vector<double> down(b.blocks.size(), 0);
    for (int y = cell; y + cell < b.height; ++y)
        for (int x = cell; x + cell < b.width; ++x) {
            const double m = 2 * means[index(x, y)];
            across[index(x, y)] = std::abs(m - means[index(x - cell, y)] - means[index(x + cell, y)]);
            down[index(x, y)] = std::abs(m - means[index(x, y - cell)] - means[index(x, y + cell)]);
        }
    t.reach = TextureRadius * cell + cell / 2;
    across = boxMeans(across, b.width, b.height, TextureRadius * cell);
    down = boxMeans(down, b.width, b.height, TextureRadius * cell);
    std::vector<double>& texture = t.values;
    for (std::size_t p = 0; p < texture.size(); ++p)
        texture[p] = across[p] + down[p];
    // The backing's noise: the median texture just inside the border, where
    // the blocks have neighbours to bend from.
    std::vector<double> inside;
    for (int x = cell; x + cell < b.width; ++x) {
        inside.push_back(texture[index(x, cell)]);
        inside.push_back(texture[index(x, b.height - 1 - cell)]);
    }
    for (int y = cell; y + cell < b.height; ++y) {
        inside.push_back(texture[index(cell, y)]);
        inside.push_back(texture[index(b.width - 1 - cell, y)]);
    }
    const auto middle = inside.begin() + static_cast<std::ptrdiff_t>(inside.size() / 2);
    std::nth_element(inside.begin(), middle, inside.end());
    t.noise = *middle;
    return t;
}

std::vector<std::uint8_t> Texture::above(double overNoise) const
{
    const double threshold = std::max(LeastTexture, overNoise * noise);
    std::vector<std::uint8_t> mask(values.size(), 0);
    for (std::size_t p = 0; p < mask.size(); ++p)
        mask[p] = values[p] > threshold ? 1 : 0;
    return mask;
}

} // namespace kvindo
