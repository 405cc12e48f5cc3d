#include "engine/ScanBlocks.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace kvindo {

namespace {

// The channels of `count` pixels of a row, `spacing` apart from the first,
// each as pixelInside gives them, read in the way of one storage format,
// chosen once per scan.
struct Rgb24Pixels {
    const Image& image;
    void channels(int y, int count, int spacing, std::uint16_t* red, std::uint16_t* green, std::uint16_t* blue) const
    {
        const std::uint8_t* p = image.row(y);
        const auto bytes = 3 * static_cast<std::size_t>(spacing);
        for (int x = 0; x < count; ++x, p += bytes) {
            red[x] = p[0];
            green[x] = p[1];
            blue[x] = p[2];
        }
    }
};

struct Rgb32Pixels {
    const Image& image;
    void channels(int y, int count, int spacing, std::uint16_t* red, std::uint16_t* green, std::uint16_t* blue) const
    {
        const Colour* p = image.rowRgb32(y);
        for (int x = 0; x < count; ++x) {
            const Colour c = p[static_cast<std::size_t>(x) * static_cast<std::size_t>(spacing)];
            red[x] = static_cast<std::uint16_t>(redOf(c));
            green[x] = static_cast<std::uint16_t>(greenOf(c));
            blue[x] = static_cast<std::uint16_t>(blueOf(c));
        }
    }
};

// An indexed image through the colours of its indices.
struct IndexedPixels {
    const Image& image;
    std::array<Colour, 256> table = image.coloursOfIndices();

    void channels(int y, int count, int spacing, std::uint16_t* red, std::uint16_t* green, std::uint16_t* blue) const
    {
        const std::uint8_t* p = image.row(y);
        for (int x = 0; x < count; ++x) {
            const Colour c = table[p[static_cast<std::size_t>(x) * static_cast<std::size_t>(spacing)]];
            red[x] = static_cast<std::uint16_t>(redOf(c));
            green[x] = static_cast<std::uint16_t>(greenOf(c));
            blue[x] = static_cast<std::uint16_t>(blueOf(c));
        }
    }
};

struct AnyPixels {
    const Image& image;
    void channels(int y, int count, int spacing, std::uint16_t* red, std::uint16_t* green, std::uint16_t* blue) const
    {
        for (int x = 0; x < count; ++x) {
            const Colour c = image.pixelInside(x * spacing, y);
            red[x] = static_cast<std::uint16_t>(redOf(c));
            green[x] = static_cast<std::uint16_t>(greenOf(c));
            blue[x] = static_cast<std::uint16_t>(blueOf(c));
        }
    }
};

// The sums down the columns of the rows of a band sampled so far: of the
// gray levels and, where the colours are wanted (Colours), of each channel
// and of the levels' squares. A band is far fewer than 65536 rows high, so
// that 32 bits hold them.
template <bool Colours>
struct ColumnSums {
    std::vector<std::uint32_t> red;
    std::vector<std::uint32_t> green;
    std::vector<std::uint32_t> blue;
    std::vector<std::uint32_t> gray;
    std::vector<std::uint32_t> graySquares;

    explicit ColumnSums(std::size_t columns) : gray(columns)
    {
        if constexpr (Colours) {
            red.resize(columns);
            green.resize(columns);
            blue.resize(columns);
            graySquares.resize(columns);
        }
    }

    // Takes in a row of channels, the band's first (`first`) or another;
    // each gray level is the rounded mean of the three (GrayLevel).
    void add(const std::uint16_t* r, const std::uint16_t* g, const std::uint16_t* b, bool first)
    {
        if (first)
            sum<false>(r, g, b);
        else
            sum<true>(r, g, b);
    }

private:
    template <bool Onto>
    void sum(const std::uint16_t* r, const std::uint16_t* g, const std::uint16_t* b)
    {
        const auto put = [](std::uint32_t& to, std::uint32_t v) { to = Onto ? to + v : v; };
        for (std::size_t x = 0; x < gray.size(); ++x) {
            const auto level = static_cast<std::uint16_t>(static_cast<std::uint16_t>(r[x] + g[x] + b[x] + 1) / 3);
            put(gray[x], level);
            if constexpr (Colours) {
                put(red[x], r[x]);
                put(green[x], g[x]);
                put(blue[x], b[x]);
                put(graySquares[x], static_cast<std::uint32_t>(level) * level);
            }
        }
    }
};

// The sums over a block's samples.
struct BlockSums {
    std::array<long, 3> channel{};
    long gray = 0;
    long graySquares = 0;
};

// A sum of samples divided by their count and rounded down, as a
// multiplication by 2^32 / count rounded up: with e the amount it was
// rounded up by (at most the count), the product overshoots the quotient
// by sum * e / (count * 2^32), less than 1 / count while sum * count stays
// below 2^32, as it does for sums of 8-bit samples while the count is below
// 4096; a larger count divides.
class ByCount {
public:
    explicit ByCount(long count) : m_count(count)
    {
        if (count < 4096)
            m_magic = (std::uint64_t{1} << 32) / static_cast<std::uint64_t>(count) + 1;
    }
    [[nodiscard]] long of(long sum) const
    {
        return m_magic != 0 ? static_cast<long>((static_cast<std::uint64_t>(sum) * m_magic) >> 32) : sum / m_count;
    }

private:
    long m_count;
    std::uint64_t m_magic = 0;
};

// How many pixels a block of the given size samples each way: every one,
// or in blocks of four pixels and more every second one.
int sampleStep(int factor) { return factor >= 4 ? 2 : 1; }

// The pixels of every sampled row are read and summed down their columns,
// and each block (left to right, row by row) takes the sums of its sampled
// columns: block(sums). Where a block's width is even, its samples lie in
// the columns `step` apart from the first, and only those are read; else
// every column is, which costs less than picking the samples out.
template <bool Colours, typename Pixels, typename Block>
void sumBlocks(int width, int height, int factor, const Pixels& pixels, Block block)
{
    const int step = sampleStep(factor);
    const int spacing = factor % step == 0 ? step : 1;
    const int perBlock = factor / spacing; // columns read in a block
    const int apart = step / spacing;      // between its sampled ones
    const int columns = width * perBlock;
    std::vector<std::uint16_t> red(static_cast<std::size_t>(columns));
    std::vector<std::uint16_t> green(red.size());
    std::vector<std::uint16_t> blue(red.size());
    ColumnSums<Colours> sums(red.size());
    for (int by = 0; by < height; ++by) {
        for (int y = by * factor; y < (by + 1) * factor; y += step) {
            pixels.channels(y, columns, spacing, red.data(), green.data(), blue.data());
            sums.add(red.data(), green.data(), blue.data(), y == by * factor);
        }
        for (int bx = 0; bx < width; ++bx) {
            BlockSums b;
            for (int x = bx * perBlock; x < (bx + 1) * perBlock; x += apart) {
                const auto k = static_cast<std::size_t>(x);
                b.gray += sums.gray[k];
                if constexpr (Colours) {
                    b.channel[0] += sums.red[k];
                    b.channel[1] += sums.green[k];
                    b.channel[2] += sums.blue[k];
                    b.graySquares += sums.graySquares[k];
                }
            }
            block(b);
        }
    }
}

// sumBlocks with the pixel reads of the scan's format.
template <bool Colours, typename Block>
void sumBlocks(const Image& source, int width, int height, int factor, Block block)
{
    switch (source.format()) {
    case PixelFormat::Rgb24: sumBlocks<Colours>(width, height, factor, Rgb24Pixels{source}, block); break;
    case PixelFormat::Rgb32: sumBlocks<Colours>(width, height, factor, Rgb32Pixels{source}, block); break;
    case PixelFormat::Indexed1:
    case PixelFormat::Indexed4:
    case PixelFormat::Indexed8: sumBlocks<Colours>(width, height, factor, IndexedPixels{source}, block); break;
    default: sumBlocks<Colours>(width, height, factor, AnyPixels{source}, block); break;
    }
}

// The blocks of a scan reduced so that its longer side has at most
// reducedSide of them: their size and how many there are each way.
struct BlockGrid {
    int width = 0;
    int height = 0;
    int factor = 1;
};

BlockGrid gridOf(const Image& source, int reducedSide)
{
    BlockGrid g;
    g.factor = std::max(1, (std::max(source.width(), source.height()) + reducedSide - 1) / reducedSide);
    g.width = source.width() / g.factor;
    g.height = source.height() / g.factor;
    return g;
}

// How many samples a block takes.
long samplesOfBlock(int factor)
{
    long count = 0;
    for (int y = 0; y < factor; y += sampleStep(factor))
        for (int x = 0; x < factor; x += sampleStep(factor))
            ++count;
    return count;
}

} // namespace

ScanBlocks measureBlocks(const Image& source, int reducedSide)
{
    const BlockGrid grid = gridOf(source, reducedSide);
    ScanBlocks b;
    b.width = grid.width;
    b.height = grid.height;
    b.factor = grid.factor;
    b.blocks.reserve(static_cast<std::size_t>(b.width) * static_cast<std::size_t>(b.height));
    const long count = samplesOfBlock(b.factor);
    const ByCount byCount(count);
    sumBlocks<true>(source, b.width, b.height, b.factor, [&](const BlockSums& sums) {
        ScanBlock& block = b.blocks.emplace_back();
        for (std::size_t c = 0; c < 3; ++c)
            block.mean[c] = static_cast<std::uint8_t>(byCount.of(sums.channel[c]));
        block.grayMean = static_cast<double>(sums.gray) / static_cast<double>(count);
        block.variance = static_cast<double>(sums.graySquares) / static_cast<double>(count) - block.grayMean * block.grayMean;
    });
    return b;
}

GrayBlocks measureGrayBlocks(const Image& source, int reducedSide)
{
    const BlockGrid grid = gridOf(source, reducedSide);
    GrayBlocks b{grid.width, grid.height, grid.factor, {}};
    b.means.reserve(static_cast<std::size_t>(b.width) * static_cast<std::size_t>(b.height));
    const long count = samplesOfBlock(b.factor);
    sumBlocks<false>(source, b.width, b.height, b.factor, [&](const BlockSums& sums) {
        b.means.push_back(static_cast<double>(sums.gray) / static_cast<double>(count));
    });
    return b;
}

} // namespace kvindo
