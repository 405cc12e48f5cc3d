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

// How many elements of a line `length` long the run of the given radius
// round element `at` covers.
int runLength(int at, int length, int radius)
{
    return std::min(length - 1, at + radius) - std::max(0, at - radius) + 1;
}

// The sums of a grid's values (width x height) over the square of the given
// radius round each element, clipped to the grid: along each row first,
// then those down the columns, each sum added from the left or the top. The
// grid is given row by row as the squares reach it, and only the rows a
// square spans are kept.
class BoxSums {
public:
    BoxSums(int width, int height, int radius)
        : m_width(width), m_height(height), m_radius(radius), m_span(2 * radius + 1),
          m_values(static_cast<std::size_t>(width)),
          m_runs(static_cast<std::size_t>(m_span) * static_cast<std::size_t>(width)),
          m_sums(static_cast<std::size_t>(width))
    {
    }

    // The sums of row y; rows go in order. fill(k, values) gives row k of
    // the grid (width values) when a square first reaches it.
    template <typename Fill>
    const std::vector<double>& row(int y, Fill fill)
    {
        const int top = std::max(0, y - m_radius);
        const int bottom = std::min(m_height - 1, y + m_radius);
        for (; m_next <= bottom; ++m_next) {
            fill(m_next, m_values.data());
            runSums(runsOf(m_next));
        }
        // Each sum starts at 0 and takes in the rows from the top.
        double* sums = m_sums.data();
        const double* first = runsOf(top);
        for (std::size_t x = 0; x < m_sums.size(); ++x)
            sums[x] = 0.0 + first[x];
        for (int k = top + 1; k <= bottom; ++k) {
            const double* runs = runsOf(k);
            for (std::size_t x = 0; x < m_sums.size(); ++x)
                sums[x] += runs[x];
        }
        return m_sums;
    }

    // How many elements the square round (x, y) covers.
    [[nodiscard]] int count(int x, int y) const
    {
        return runLength(x, m_width, m_radius) * runLength(y, m_height, m_radius);
    }

private:
    // The run sums of the row of values given last. Away from the row's
    // ends every run is whole, and its sums are taken for all those
    // elements at once, each still added from the left.
    void runSums(double* runs) const
    {
        const double* values = m_values.data();
        const auto clipped = [&](int x) {
            double sum = 0;
            for (int k = std::max(0, x - m_radius); k <= std::min(m_width - 1, x + m_radius); ++k)
                sum += values[k];
            runs[x] = sum;
        };
        const int whole = std::max(m_radius, std::min(m_width - m_radius, m_width)); // past the last whole run
        for (int x = 0; x < std::min(m_radius, m_width); ++x)
            clipped(x);
        if (m_radius < whole) {
            for (int x = m_radius; x < whole; ++x)
                runs[x] = 0.0 + values[x - m_radius];
            for (int k = 1 - m_radius; k <= m_radius; ++k)
                for (int x = m_radius; x < whole; ++x)
                    runs[x] += values[x + k];
        }
        for (int x = whole; x < m_width; ++x)
            clipped(x);
    }

    double* runsOf(int y)
    {
        return m_runs.data() + static_cast<std::size_t>(y % m_span) * static_cast<std::size_t>(m_width);
    }

    int m_width;
    int m_height;
    int m_radius;
    int m_span;
    int m_next = 0; // the next row of the grid to be given
    std::vector<double> m_values;
    std::vector<double> m_runs; // the run sums of the last m_span rows given, row y at y % m_span
    std::vector<double> m_sums;
};

// The means of the blocks' gray means over the square of the given radius
// round each block, clipped to the grid.
PooledVector<double> cellMeans(const ScanBlocks& b, int radius)
{
    PooledVector<double> means;
    means.reserve(b.blocks.size());
    BoxSums box(b.width, b.height, radius);
    for (int y = 0; y < b.height; ++y) {
        const std::vector<double>& sums = box.row(y, [&](int k, double* values) {
            for (int x = 0; x < b.width; ++x)
                values[x] = b.at(x, k).grayMean;
        });
        for (int x = 0; x < b.width; ++x)
            means.push_back(sums[static_cast<std::size_t>(x)] / box.count(x, y));
    }
    return means;
}

// The blocks' gray means, row by row, each row copied out of the blocks
// when first asked for and kept while the last `span` rows asked for are.
class GrayRows {
public:
    GrayRows(const ScanBlocks& b, int span)
        : m_blocks(b), m_span(span),
          m_rows(static_cast<std::size_t>(span) * static_cast<std::size_t>(b.width)),
          m_held(static_cast<std::size_t>(span), -1)
    {
    }

    const double* operator()(int y)
    {
        const auto slot = static_cast<std::size_t>(y % m_span);
        double* row = m_rows.data() + slot * static_cast<std::size_t>(m_blocks.width);
        if (m_held[slot] != y) {
            for (int x = 0; x < m_blocks.width; ++x)
                row[x] = m_blocks.at(x, y).grayMean;
            m_held[slot] = y;
        }
        return row;
    }

private:
    const ScanBlocks& m_blocks;
    int m_span;
    std::vector<double> m_rows;
    std::vector<int> m_held;
};

// The texture of every block, from the gray means of the blocks' cells
// (meansOf(y): row y of them), row by row into `texture`.
template <typename MeansOf>
void textureOf(const ScanBlocks& b, int cell, MeansOf& meansOf, PooledVector<double>& texture)
{
    // Bends across the columns and across the rows of the cells' means,
    // where a block has cells on either side; 0 elsewhere.
    const auto inside = [&](int y, double* values) {
        const bool bends = y >= cell && y + cell < b.height;
        if (bends) {
            std::fill_n(values, cell, 0.0);
            std::fill(values + std::max(cell, b.width - cell), values + b.width, 0.0);
        } else {
            std::fill_n(values, b.width, 0.0);
        }
        return bends;
    };
    const auto acrossBends = [&](int y, double* values) {
        if (!inside(y, values))
            return;
        const double* m = meansOf(y);
        for (int x = cell; x + cell < b.width; ++x)
            values[x] = std::abs(2 * m[x] - m[x - cell] - m[x + cell]);
    };
    const auto downBends = [&](int y, double* values) {
        if (!inside(y, values))
            return;
        const double* above = meansOf(y - cell);
        const double* m = meansOf(y);
        const double* below = meansOf(y + cell);
        for (int x = cell; x + cell < b.width; ++x)
            values[x] = std::abs(2 * m[x] - above[x] - below[x]);
    };
    // Each averaged round the block; their sum is its texture.
    const int radius = TextureRadius * cell;
    BoxSums across(b.width, b.height, radius);
    BoxSums down(b.width, b.height, radius);
    texture.resize(b.blocks.size());
    std::vector<double> counts(static_cast<std::size_t>(b.width));
    for (int y = 0; y < b.height; ++y) {
        const double* acrossSums = across.row(y, acrossBends).data();
        const double* downSums = down.row(y, downBends).data();
        for (int x = 0; x < b.width; ++x)
            counts[static_cast<std::size_t>(x)] = across.count(x, y);
        double* out = texture.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(b.width);
        for (std::size_t x = 0; x < counts.size(); ++x)
            out[x] = acrossSums[x] / counts[x] + downSums[x] / counts[x];
    }
}

} // namespace

Texture measureTexture(const ScanBlocks& b)
{
    Texture t;
    const int cell = std::max(1, static_cast<int>(std::lround(LeastCellPx / b.factor)));
    if (b.width < 2 * cell + 1 || b.height < 2 * cell + 1) {
        t.values.assign(b.blocks.size(), 0);
        return t;
    }
    const auto index = [&](int x, int y) {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(b.width) + static_cast<std::size_t>(x);
    };
    // Each block's cell: the mean of the blocks round it, a cell wide.
    if (cell > 1) {
        const PooledVector<double> means = cellMeans(b, cell / 2);
        auto rowOf = [&](int y) { return means.data() + index(0, y); };
        textureOf(b, cell, rowOf, t.values);
    } else {
        // The bends of the rows a square spans reach a cell further.
        GrayRows rowOf(b, 2 * (TextureRadius * cell + cell) + 2);
        textureOf(b, cell, rowOf, t.values);
    }
    t.reach = TextureRadius * cell + cell / 2;
    const PooledVector<double>& texture = t.values;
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

BlockMask Texture::above(double overNoise) const
{
    const double threshold = std::max(LeastTexture, overNoise * noise);
    BlockMask mask(values.size());
    std::transform(values.begin(), values.end(), mask.begin(), [threshold](double v) { return v > threshold ? 1 : 0; });
    return mask;
}

} // namespace kvindo
