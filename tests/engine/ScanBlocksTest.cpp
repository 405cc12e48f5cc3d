// A scan's blocks measured from each storage format.
#include "engine/ScanBlocks.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace kvindo {
namespace {

constexpr int Width = 47;
constexpr int Height = 31;

// An 8-bit indexed scan of pseudo-random indices, some past its table's end
// (which read as black).
Image indexedScan()
{
    std::vector<Colour> table;
    for (std::uint32_t k = 0; k < 40; ++k)
        table.push_back(makeColour(k * 97 % 256, k * 57 % 256, k * 211 % 256));
    Image scan(PixelFormat::Indexed8, Width, Height, table);
    std::uint32_t seed = 12345;
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            seed = seed * 1103515245u + 12345u;
            scan.row(y)[x] = static_cast<std::uint8_t>((seed >> 16) % 44);
        }
    return scan;
}

// The scan in another format, every pixel the colour it reads as there.
Image convertedTo(const Image& scan, PixelFormat format)
{
    Image out(format, scan.width(), scan.height());
    for (int y = 0; y < scan.height(); ++y)
        for (int x = 0; x < scan.width(); ++x)
            out.setPixel(x, y, scan.pixel(x, y));
    return out;
}

void expectSameBlocks(const ScanBlocks& a, const ScanBlocks& b)
{
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    ASSERT_EQ(a.factor, b.factor);
    ASSERT_EQ(a.blocks.size(), b.blocks.size());
    for (std::size_t k = 0; k < a.blocks.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(a.blocks[k].mean, b.blocks[k].mean);
        EXPECT_EQ(a.blocks[k].grayMean, b.blocks[k].grayMean);
        EXPECT_EQ(a.blocks[k].variance, b.blocks[k].variance);
    }
}

TEST(ScanBlocks, EveryFormatMeasuresTheColoursItHolds)
{
    const Image indexed = indexedScan();
    // 5-6-5 holds fewer colours: it is compared with true colour holding
    // the colours it reads as.
    const Image rgb565 = convertedTo(indexed, PixelFormat::Rgb565);
    const struct {
        const char* what;
        Image scan;
        Image reference;
    } cases[] = {
        {"24 bits", convertedTo(indexed, PixelFormat::Rgb24), indexed},
        {"32 bits", convertedTo(indexed, PixelFormat::Rgb32), indexed},
        {"5-6-5", rgb565, convertedTo(rgb565, PixelFormat::Rgb24)},
    };
    // Blocks of one pixel, of three (every pixel sampled), of four and of
    // five (every second pixel each way), with pixels left over at the edges.
    for (const int reducedSide : {Width, 16, 12, 10})
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << ", reduced to " << reducedSide);
            const ScanBlocks blocks = measureBlocks(c.scan, reducedSide);
            expectSameBlocks(blocks, measureBlocks(c.reference, reducedSide));
            // The gray means alone come out as they do with the rest.
            const GrayBlocks gray = measureGrayBlocks(c.scan, reducedSide);
            ASSERT_EQ(gray.width, blocks.width);
            ASSERT_EQ(gray.height, blocks.height);
            ASSERT_EQ(gray.factor, blocks.factor);
            ASSERT_EQ(gray.means.size(), blocks.blocks.size());
            for (std::size_t k = 0; k < gray.means.size(); ++k)
                EXPECT_EQ(gray.means[k], blocks.blocks[k].grayMean) << k;
        }
}

TEST(ScanBlocks, BlockHoldsTheMeansAndVarianceOfItsSamples)
{
    // Blocks of six pixels, every second one sampled: the samples of the
    // first block alternate between two colours by column.
    Image scan(PixelFormat::Rgb24, 12, 12);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            scan.setPixel(x, y, x % 4 == 0 ? makeColour(10, 20, 31) : makeColour(100, 50, 0));
    const ScanBlocks b = measureBlocks(scan, 2);
    ASSERT_EQ(b.factor, 6);
    ASSERT_EQ(b.blocks.size(), 4u);
    // Samples at x = 0, 2, 4: two of (10, 20, 31), gray 20, one of
    // (100, 50, 0), gray 50.
    EXPECT_EQ(b.at(0, 0).mean, (std::array<std::uint8_t, 3>{40, 30, 20}));
    EXPECT_EQ(b.at(0, 0).grayMean, 30.0);
    EXPECT_EQ(b.at(0, 0).variance, (2 * 400.0 + 2500.0) / 3 - 900.0);
}

} // namespace
} // namespace kvindo
