/*
 * Tests gray conversion: the gray level of a colour, the halftone palette, its lookup table, and
 * ToGrayPalette over gray, indexed and direct-colour images. The table tests compare halftoneGray
 * with a direct nearest-entry search through nearestHalftoneIndex, once alone and once while
 * PrepareAnalysis runs on another thread.
 */
#include "engine/GrayConversion.h"
#include "engine/AnalyzeNote.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <thread>

namespace kvindo {
namespace {

TEST(GrayLevel, RoundsTheMean)
{
    // The means are 4/3, about 1.33, which rounds to 1, and 5/3, about 1.67, which rounds to 2.
    // InvalidColour reads as 255, like white.
    EXPECT_EQ(GrayLevel(makeColour(1, 1, 2)), 1);
    EXPECT_EQ(GrayLevel(makeColour(1, 2, 2)), 2);
    EXPECT_EQ(GrayLevel(White), 255);
    EXPECT_EQ(GrayLevel(InvalidColour), 255);
}

TEST(HalftonePalette, HoldsBlackWhiteAndDistinctEntries)
{
    const auto& p = HalftonePalette();
    EXPECT_EQ(p[0], Black);
    // White sits at index 215, not at the end. The set check requires all 256 entries to differ.
    EXPECT_EQ(p[215], White);
    std::set<Colour> distinct(p.begin(), p.end());
    EXPECT_EQ(distinct.size(), 256u);
}

// The table must agree with a direct nearest-entry search everywhere; check
// a dense grid plus random colours, and every pure gray.
TEST(HalftonePalette, TableAgreesWithDirectSearch)
{
    const auto& p = HalftonePalette();
    auto check = [&](Colour c) {
        ASSERT_EQ(halftoneGray(c), GrayLevel(p[nearestHalftoneIndex(c)])) << std::hex << c;
    };
    for (std::uint32_t v = 0; v < 256; ++v)
        check(grayColour(v));
    // The steps of 7, 5 and 3 give 37 x 52 x 86, that is 165,464 colours, in addition to the 256
    // grays.
    for (std::uint32_t r = 0; r < 256; r += 7)
        for (std::uint32_t g = 0; g < 256; g += 5)
            for (std::uint32_t b = 0; b < 256; b += 3)
                check(makeColour(r, g, b));
    std::mt19937 rng(1);
    for (int i = 0; i < 20000; ++i)
        check(rng() & 0xFFFFFFu);
}

// Filling the whole table on one thread while another looks colours up
// gives every thread the colours' own grays.
TEST(HalftonePalette, TableFilledAheadWhileInUseAgreesWithDirectSearch)
{
    const auto& p = HalftonePalette();
    // Lookups on this thread run while the table is being filled, so each lookup must match the
    // direct search whether its entry is filled yet or not.
    std::thread ahead(PrepareAnalysis);
    std::mt19937 rng(2);
    for (int i = 0; i < 20000; ++i) {
        const Colour c = rng() & 0xFFFFFFu;
        ASSERT_EQ(halftoneGray(c), GrayLevel(p[nearestHalftoneIndex(c)])) << std::hex << c;
    }
    ahead.join();
    // After the join the table is complete. Red and green come from rg, and blue repeats rg's low
    // byte. The step of 97 gives 676 colours.
    for (std::uint32_t rg = 0; rg < 0x10000; rg += 97) {
        const Colour c = (rg << 8) | (rg & 0xFF);
        ASSERT_EQ(halftoneGray(c), GrayLevel(p[nearestHalftoneIndex(c)])) << std::hex << c;
    }
}

TEST(ToGrayPalette, GrayImageIsUnchangedAnd8BitSkipsHalftone)
{
    Image gray = Image::gray(3, 1);
    gray.row(0)[0] = 7;
    gray.row(0)[1] = 130;
    gray.row(0)[2] = 254;
    Image same = gray;
    ToGrayPalette(same);
    EXPECT_EQ(same, gray);

    // An 8-bit image with its own table: nearest gray of each table colour,
    // with no reduction to the halftone palette first.
    Image indexed(PixelFormat::Indexed8, 2, 1, {makeColour(10, 11, 13), makeColour(200, 100, 1)});
    indexed.row(0)[1] = 1;
    ToGrayPalette(indexed);
    EXPECT_TRUE(indexed.isGray());
    // The means are 34/3, about 11.33, rounding to 11, and 301/3, about 100.33, rounding to 100:
    // the table colour's own gray, not a halftone one.
    EXPECT_EQ(indexed.row(0)[0], 11);
    EXPECT_EQ(indexed.row(0)[1], 100);
}

TEST(ToGrayPalette, DirectColourGoesThroughTheHalftonePalette)
{
    for (PixelFormat f : {PixelFormat::Rgb24, PixelFormat::Rgb32, PixelFormat::Rgb565, PixelFormat::Rgb555}) {
        Image img(f, 3, 2);
        img.setPixel(0, 0, makeColour(250, 240, 230));
        img.setPixel(1, 1, makeColour(10, 200, 30));
        img.setPixel(2, 0, White);
        Image expected = Image::gray(3, 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                expected.row(y)[x] = halftoneGray(img.pixel(x, y));
        ToGrayPalette(img);
        EXPECT_EQ(img, expected) << bitDepthOf(f);
        // White gives 255 in every direct format.
        EXPECT_EQ(img.row(0)[2], 255);
    }
    Image mono(PixelFormat::Indexed1, 2, 1, {Black, makeColour(250, 250, 250)});
    mono.row(0)[1] = 1;
    ToGrayPalette(mono);
    EXPECT_EQ(mono.row(0)[0], 0);
    // A 1-bit table is treated like direct colour: its entries pass through the halftone palette.
    EXPECT_EQ(mono.row(0)[1], halftoneGray(makeColour(250, 250, 250)));
}

TEST(ToGrayPalette, EmptyImageStaysEmpty)
{
    // A zero-size image still becomes gray.
    Image img(PixelFormat::Rgb24, 0, 0);
    ToGrayPalette(img);
    EXPECT_TRUE(img.empty());
    EXPECT_TRUE(img.isGray());
}

} // namespace
} // namespace kvindo
