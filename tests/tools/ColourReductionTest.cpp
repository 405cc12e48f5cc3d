/*
 * Tests toStorage's reduction to Palette8 and Gray8. A palette must keep every colour exactly when
 * there are few enough, and must stay within a per-channel bound when there are many. Gray storage
 * must hold each pixel's GrayLevel. distinctColours builds inputs with a chosen number of distinct
 * colours spread unevenly over the image.
 */
#include "tools/notegen/ColourReduction.h"

#include <gtest/gtest.h>

#include <set>

namespace kvindo::notegen {
namespace {

// An image of N distinct colours, each in its own cell of the 32-level grid
// the palette is fitted on, repeated with different frequencies.
Image distinctColours(int n)
{
    Image img(PixelFormat::Rgb24, 64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // k maps each pixel to a colour index in 0..n-1 with uneven frequencies. With n = 1,
            // every k is 0.
            const int k = (x * 7 + y * 3 + (x * y) % 5) % n;
            // Each distinct k gives a distinct pair (k/32, k%32), and so a distinct colour. For k
            // = 199, red is 199/32*4 = 24, times 8 plus 3, which is 195, still within a channel.
            img.setPixel(x, y, makeColour(static_cast<std::uint32_t>(k / 32 * 4) * 8 + 3,
                                          static_cast<std::uint32_t>(k % 32) * 8 + 5,
                                          static_cast<std::uint32_t>((k * 7) % 32) * 8 + 1));
        }
    return img;
}

TEST(ColourReductionTest, KeepsEveryColourWhenAtMostTheTableSize)
{
    for (const int n : {1, 2, 17, 200}) {
        const Image source = distinctColours(n);
        // Colours are counted from the actual pixels, so the expected table size does not depend
        // on every index in 0..n-1 occurring.
        std::set<Colour> colours;
        for (int y = 0; y < source.height(); ++y)
            for (int x = 0; x < source.width(); ++x)
                colours.insert(source.pixel(x, y));
        const Image reduced = toStorage(source, Storage::Palette8);
        EXPECT_EQ(reduced.format(), PixelFormat::Indexed8);
        // The table has exactly one entry per distinct source colour and no extras.
        EXPECT_EQ(reduced.colourTable().size(), colours.size()) << n;
        for (int y = 0; y < source.height(); ++y)
            for (int x = 0; x < source.width(); ++x)
                ASSERT_EQ(reduced.pixel(x, y), source.pixel(x, y)) << n << " colours, at " << x << "," << y;
    }
}

TEST(ColourReductionTest, ManyColoursStayNearTheirEntry)
{
    Image source(PixelFormat::Rgb24, 128, 128);
    // Red and green are fixed by x and y, so all 16384 pixels are distinct colours, far more than
    // 256. Blue runs from 255 down to 255-127-63 = 65.
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            source.setPixel(x, y, makeColour(static_cast<std::uint32_t>(x * 2), static_cast<std::uint32_t>(y * 2), static_cast<std::uint32_t>(255 - x - y / 2)));
    const Image reduced = toStorage(source, Storage::Palette8);
    EXPECT_LE(reduced.colourTable().size(), 256u);
    int worst = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const Colour a = source.pixel(x, y);
            const Colour b = reduced.pixel(x, y);
            worst = std::max({worst, std::abs(static_cast<int>(redOf(a)) - static_cast<int>(redOf(b))),
                              std::abs(static_cast<int>(greenOf(a)) - static_cast<int>(greenOf(b))),
                              std::abs(static_cast<int>(blueOf(a)) - static_cast<int>(blueOf(b)))});
        }
    // The largest single-channel difference over every pixel must be at most 24.
    EXPECT_LE(worst, 24);
}

TEST(ColourReductionTest, GrayStorageHoldsEachPixelsGrayLevel)
{
    const Image source = distinctColours(50);
    const Image gray = toStorage(source, Storage::Gray8);
    EXPECT_TRUE(gray.isGray());
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x)
            ASSERT_EQ(gray.row(y)[x], GrayLevel(source.pixel(x, y)));
}

} // namespace
} // namespace kvindo::notegen
