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

// The sums down the columns of the rows of a band sampled so far: of each
// channel, of the gray levels and of their squares. A band is far fewer
// than 65536 rows high, so that 32 bits hold them.
struct ColumnSums {
    std::vector<std::uint32_t> red;
    std::vector<std::uint32_t> green;
    std::vector<std::uint32_t> blue;
    std::vector<std::uint32_t> gray;
    std::vector<std::uint32_t> graySquares;

    explicit ColumnSums(std::size_t columns)
        : red(columns), green(columns), blue(columns), gray(columns), graySquares(columns)
    {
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
        for (std::size_t x = 0; x < red.size(); ++x) {
            const auto level = static_cast<std::uint16_t>(static_cast<std::uint16_t>(r[x] + g[x] + b[x] + 1) / 3);
            put(red[x], r[x]);
            put(green[x], g[x]);
            put(blue[x], b[x]);
            put(gray[x], level);
            put(graySquares[x], static_cast<std::uint32_t>(level) * level);
        }
    }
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

// The pixels of every sampled row are read and summed down their columns,
// and a block takes the sums of its sampled columns. Where a block's width
// is even, its samples lie in the columns `step` apart from the first, and
// only those are read; else every column is, which costs less than picking
// the samples out.
template <typename Pixels>
void measureInto(ScanBlocks& b, const Pixels& pixels)
{
    const int step = b.factor >= 4 ? 2 : 1;
    long count = 0;
    for (int y = 0; y < b.factor; y += step)
        for (int x = 0; x < b.factor; x += step)
            ++count;
    b.blocks.reserve(static_cast<std::size_t>(b.width) * static_cast<std::size_t>(b.height));
    const int spacing = b.factor % step == 0 ? step : 1;
    const int perBlock = b.factor / spacing; // columns read in a block
    const int apart = step / spacing;        // between its sampled ones
    const int columns = b.width * perBlock;
    std::vector<std::uint16_t> red(static_cast<std::size_t>(columns));
    std::vector<std::uint16_t> green(red.size());
    std::vector<std::uint16_t> blue(red.size());
    ColumnSums sums(red.size());
    const ByCount byCount(count);
    for (int by = 0; by < b.height; ++by) {
        for (int y = by * b.factor; y < (by + 1) * b.factor; y += step) {
            pixels.channels(y, columns, spacing, red.data(), green.data(), blue.data());
            sums.add(red.data(), green.data(), blue.data(), y == by * b.factor);
        }
        for (int bx = 0; bx < b.width; ++bx) {
            std::array<long, 3> channel{};
            long gray = 0;
            long graySquares = 0;
            for (int x = bx * perBlock; x < (bx + 1) * perBlock; x += apart) {
                const auto k = static_cast<std::size_t>(x);
                channel[0] += sums.red[k];
                channel[1] += sums.green[k];
                channel[2] += sums.blue[k];
                gray += sums.gray[k];
                graySquares += sums.graySquares[k];
            }
            ScanBlock& block = b.blocks.emplace_back();
            for (std::size_t c = 0; c < 3; ++c)
                block.mean[c] = static_cast<int>(byCount.of(channel[c]));
            block.grayMean = static_cast<double>(gray) / static_cast<double>(count);
            block.variance = static_cast<double>(graySquares) / static_cast<double>(count) - block.grayMean * block.grayMean;
        }
    }
}

} // namespace

ScanBlocks measureBlocks(const Image& source, int reducedSide)
{
    ScanBlocks b;
    b.factor = std::max(1, (std::max(source.width(), source.height()) + reducedSide - 1) / reducedSide);
    b.width = source.width() / b.factor;
    b.height = source.height() / b.factor;
    switch (source.format()) {
    case PixelFormat::Rgb24: measureInto(b, Rgb24Pixels{source}); break;
    case PixelFormat::Rgb32: measureInto(b, Rgb32Pixels{source}); break;
    case PixelFormat::Indexed1:
    case PixelFormat::Indexed4:
    case PixelFormat::Indexed8: measureInto(b, IndexedPixels{source}); break;
    default: measureInto(b, AnyPixels{source}); break;
    }
    return b;
}

} // namespace kvindo
