#include "engine/ScanBlocks.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace kvindo {

namespace {

// The sums over a block's sampled pixels.
struct BlockSums {
    std::array<long, 3> channel{};
    long gray = 0;
    long graySquares = 0;
};

// The pixel reads of one storage format, chosen once per scan rather than
// for every pixel; each gives the colour pixelInside gives.
struct Rgb24Pixels {
    const Image& image;
    Colour at(const std::uint8_t* row, int x, int /*y*/) const noexcept
    {
        const std::uint8_t* p = row + 3 * static_cast<std::size_t>(x);
        return makeColour(p[0], p[1], p[2]);
    }
};

struct Rgb32Pixels {
    const Image& image;
    Colour at(const std::uint8_t* row, int x, int /*y*/) const noexcept
    {
        Colour c;
        std::memcpy(&c, row + 4 * static_cast<std::size_t>(x), sizeof c);
        return c;
    }
};

// An indexed image's table, every index past its end black.
struct IndexedPixels {
    const Image& image;
    std::array<Colour, 256> table{};

    explicit IndexedPixels(const Image& source) : image(source)
    {
        const std::vector<Colour>& entries = source.colourTable();
        std::copy_n(entries.begin(), std::min(entries.size(), table.size()), table.begin());
    }
    Colour at(const std::uint8_t* row, int x, int /*y*/) const noexcept { return table[row[x]]; }
};

struct AnyPixels {
    const Image& image;
    Colour at(const std::uint8_t* /*row*/, int x, int y) const noexcept { return image.pixelInside(x, y); }
};

// Adds the samples of one pixel row to the sums of the blocks of its band.
// A block's part of a row is summed apart first, in 32 bits (a row of
// a block holds far fewer than 65536 samples), so that its sums stay in
// registers.
template <typename Pixels>
void addRow(const Pixels& pixels, int y, int factor, int step, std::vector<BlockSums>& band)
{
    const std::uint8_t* row = pixels.image.row(y);
    int x0 = 0;
    for (BlockSums& sums : band) {
        std::uint32_t red = 0;
        std::uint32_t green = 0;
        std::uint32_t blue = 0;
        std::uint32_t gray = 0;
        std::uint32_t graySquares = 0;
        for (int x = x0; x < x0 + factor; x += step) {
            const Colour c = pixels.at(row, x, y);
            red += redOf(c);
            green += greenOf(c);
            blue += blueOf(c);
            const std::uint32_t level = (redOf(c) + greenOf(c) + blueOf(c) + 1) / 3;
            gray += level;
            graySquares += level * level;
        }
        sums.channel[0] += red;
        sums.channel[1] += green;
        sums.channel[2] += blue;
        sums.gray += gray;
        sums.graySquares += graySquares;
        x0 += factor;
    }
}

template <typename Pixels>
void measureInto(ScanBlocks& b, const Pixels& pixels)
{
    const int step = b.factor >= 4 ? 2 : 1;
    long count = 0;
    for (int y = 0; y < b.factor; y += step)
        for (int x = 0; x < b.factor; x += step)
            ++count;
    b.blocks.reserve(static_cast<std::size_t>(b.width) * static_cast<std::size_t>(b.height));
    // Row by row through the scan, each row's samples added to the sums of
    // the blocks of its band.
    std::vector<BlockSums> band(static_cast<std::size_t>(b.width));
    for (int by = 0; by < b.height; ++by) {
        std::fill(band.begin(), band.end(), BlockSums{});
        for (int y = by * b.factor; y < (by + 1) * b.factor; y += step)
            addRow(pixels, y, b.factor, step, band);
        for (const BlockSums& sums : band) {
            ScanBlock& block = b.blocks.emplace_back();
            for (std::size_t c = 0; c < 3; ++c)
                block.mean[c] = static_cast<int>(sums.channel[c] / count);
            block.grayMean = static_cast<double>(sums.gray) / static_cast<double>(count);
            block.variance
                = static_cast<double>(sums.graySquares) / static_cast<double>(count) - block.grayMean * block.grayMean;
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
    case PixelFormat::Indexed8: measureInto(b, IndexedPixels(source)); break;
    default: measureInto(b, AnyPixels{source}); break;
    }
    return b;
}

} // namespace kvindo
