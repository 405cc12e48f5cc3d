/*
 * Tests Image and rectangle copying: reads and writes outside the image, what each pixel format
 * keeps of a written colour, gray images, shrinking, and RectCopy's nearest-neighbour stretch. The
 * stretch tests cover repeating and dropping pixels, clipping against both images, empty and
 * inverted rectangles, huge coordinates, and offsets whose products pass 64 bits.
 */
#include "engine/Image.h"
#include "engine/RectCopy.h"

#include <gtest/gtest.h>

#include <vector>

namespace kvindo {
namespace {

TEST(Image, BorderRules)
{
    // A scratch image starts white.
    Image img = Image::scratch(3, 2);
    EXPECT_EQ(img.pixel(0, 0), White);
    // Outside reads give InvalidColour. Writes there are dropped, which the whole-image comparison
    // confirms.
    for (auto [x, y] : {std::pair{-1, 0}, {3, 0}, {0, -1}, {0, 2}, {-5, 7}}) {
        EXPECT_EQ(img.pixel(x, y), InvalidColour);
        const Image before = img;
        img.setPixel(x, y, makeColour(1, 2, 3));
        EXPECT_EQ(img, before);
    }
    // Writing InvalidColour stores black.
    img.setPixel(1, 1, InvalidColour);
    EXPECT_EQ(img.pixel(1, 1), Black);
    img.setPixel(2, 1, makeColour(10, 20, 30));
    EXPECT_EQ(img.pixel(2, 1), makeColour(10, 20, 30));
}

TEST(Image, EveryFormatKeepsWhatItCanStore)
{
    struct Case {
        PixelFormat format;
        Colour written;
        Colour read;
    };
    const std::vector<Colour> table{makeColour(0, 0, 0), makeColour(200, 10, 10), makeColour(255, 255, 255)};
    // The 5-bit-per-channel format keeps 0, 255 and multiples of 8. The indexed formats read back
    // a table entry: for 8 bits, (190, 30, 0) reads as (200, 10, 10), and for 4 bits, (250, 250,
    // 240) reads as white.
    const Case cases[] = {
        {PixelFormat::Rgb32, makeColour(1, 2, 3), makeColour(1, 2, 3)},
        {PixelFormat::Rgb24, makeColour(1, 2, 3), makeColour(1, 2, 3)},
        {PixelFormat::Rgb555, makeColour(255, 0, 255), makeColour(255, 0, 255)},
        {PixelFormat::Rgb555, makeColour(8, 16, 24), makeColour(8, 16, 24)},
        {PixelFormat::Rgb565, makeColour(255, 255, 0), makeColour(255, 255, 0)},
        {PixelFormat::Indexed8, makeColour(190, 30, 0), makeColour(200, 10, 10)},
        {PixelFormat::Indexed4, makeColour(250, 250, 240), makeColour(255, 255, 255)},
    };
    for (const auto& c : cases) {
        Image img(c.format, 2, 2, table);
        img.setPixel(1, 0, c.written);
        EXPECT_EQ(img.pixel(1, 0), c.read) << bitDepthOf(c.format);
        Image copy = img;
        EXPECT_EQ(copy, img);
        // Conversion keeps what each pixel reads as, both the written pixel and an untouched one.
        copy.convertToRgb24();
        EXPECT_EQ(copy.format(), PixelFormat::Rgb24);
        EXPECT_EQ(copy.pixel(1, 0), c.read);
        EXPECT_EQ(copy.pixel(0, 1), img.pixel(0, 1));
    }
}

TEST(Image, GrayImagesReadTheirLevelAsGrayColour)
{
    Image g = Image::gray(4, 1);
    EXPECT_TRUE(g.isGray());
    // A gray image stores the rounded mean, 5/3 rounding to 2, and reads it back as that gray.
    g.setPixel(2, 0, makeColour(1, 2, 2));
    EXPECT_EQ(g.row(0)[2], 2);
    EXPECT_EQ(g.pixel(2, 0), grayColour(2));
}

TEST(Image, ShrinkingKeepsPixels)
{
    Image img = Image::scratch(5, 4);
    img.setPixel(1, 2, makeColour(9, 9, 9));
    // Pixels inside the new size survive, and (3, 0) now lies outside.
    img.resize(3, 3);
    EXPECT_EQ(img.width(), 3);
    EXPECT_EQ(img.height(), 3);
    EXPECT_EQ(img.pixel(1, 2), makeColour(9, 9, 9));
    EXPECT_EQ(img.pixel(0, 0), White);
    EXPECT_EQ(img.pixel(3, 0), InvalidColour);
}

TEST(RectCopy, NearestNeighbourRepeatsAndDrops)
{
    Image src = Image::scratch(2, 1);
    src.setPixel(0, 0, makeColour(10, 10, 10));
    src.setPixel(1, 0, makeColour(20, 20, 20));
    Image wide = Image::scratch(4, 1);
    // DrawImage stretches the whole source over the rectangle: each of 2 pixels repeats twice
    // across 4.
    DrawImage(wide, Rect{0, 0, 4, 1}, src);
    EXPECT_EQ(wide.pixel(0, 0), makeColour(10, 10, 10));
    EXPECT_EQ(wide.pixel(1, 0), makeColour(10, 10, 10));
    EXPECT_EQ(wide.pixel(2, 0), makeColour(20, 20, 20));
    EXPECT_EQ(wide.pixel(3, 0), makeColour(20, 20, 20));
    Image narrow = Image::scratch(1, 1);
    // Shrinking 4 to 1 takes source offset 0 * 4 / 1 = 0, which is the first pixel.
    StretchCopy(narrow, Rect{0, 0, 1, 1}, wide, Rect{0, 0, 4, 1});
    EXPECT_EQ(narrow.pixel(0, 0), makeColour(10, 10, 10));
}

TEST(RectCopy, OutsideSourceStoresBlackAndOutsideTargetIsLost)
{
    Image src = Image::scratch(2, 2);
    Image dst = Image::scratch(3, 3);
    // Target (2, 1) maps to source (2, 1), beyond the 2x2 source, so black is stored. Target
    // columns and rows 3 and beyond do not exist and are lost.
    StretchCopy(dst, Rect{1, 1, 4, 4}, src, Rect{1, 1, 4, 4});
    EXPECT_EQ(dst.pixel(0, 0), White);
    EXPECT_EQ(dst.pixel(1, 1), White);  // source (1, 1)
    EXPECT_EQ(dst.pixel(2, 1), Black);  // source (2, 1) lies outside
    EXPECT_EQ(dst.pixel(2, 2), Black);
    // Empty and inverted rectangles copy nothing.
    const Image before = dst;
    // The first target rectangle has zero width, and the second source rectangle is inverted.
    StretchCopy(dst, Rect{2, 2, 2, 3}, src, Rect{0, 0, 1, 1});
    StretchCopy(dst, Rect{0, 0, 1, 1}, src, Rect{1, 0, 0, 1});
    EXPECT_EQ(dst, before);
}

TEST(RectCopy, HugeRectanglesAreClippedWithoutOverflow)
{
    Image src = Image::scratch(1, 1);
    Image dst = Image::scratch(2, 2);
    // Right minus left here is 4294967294, beyond 32 bits. Every target pixel maps into the 1x1
    // white source.
    StretchCopy(dst, Rect{-2147483647, -2147483647, 2147483647, 2147483647}, src, Rect{0, 0, 1, 1});
    EXPECT_EQ(dst.pixel(1, 1), White);
}

TEST(RectCopy, SteppedOffsetsEqualTheirQuotients)
{
    // Shrinking, enlarging, equal sizes, a start far along, and sizes whose
    // products pass 64 bits.
    struct Case {
        std::int64_t first, count, dstSize, srcSize;
    };
    const Case cases[] = {{0, 35, 35, 35},       {0, 22, 22, 35},          {0, 40, 40, 13},
                          {3, 9, 12, 100},       {0, 7, 7, 0},             {1000000, 50, 4294967295, 4294967291},
                          {(std::int64_t{1} << 33) - 60, 60, std::int64_t{1} << 33, (std::int64_t{1} << 33) - 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " " << c.dstSize << " " << c.srcSize);
        std::vector<std::int64_t> offsets(static_cast<std::size_t>(c.count));
        // Each offset must equal floor((first + k) * srcSize / dstSize), checked in 128 bits
        // because products such as 2^33 * 2^33 pass 64 bits. A zero source size gives all zeros.
        nearestOffsets(std::span(offsets), c.first, c.dstSize, c.srcSize);
        for (std::int64_t k = 0; k < c.count; ++k)
            ASSERT_EQ(offsets[static_cast<std::size_t>(k)],
                      static_cast<std::int64_t>(static_cast<__int128>(c.first + k) * c.srcSize / c.dstSize))
                << k;
    }
}

} // namespace
} // namespace kvindo
