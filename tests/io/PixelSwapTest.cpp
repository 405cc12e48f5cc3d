#include "io/PixelSwap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace kvindo {
namespace {

// Every width up to a few vector steps, at every alignment of the
// destination, through the cache and past it: the vector steps start at an
// aligned pixel and leave the rest to the byte loop, so the heads and tails
// of every length are where a fault would show.
TEST(PixelSwap, BgrToRgbAtEveryWidthAndAlignment)
{
    for (const bool bypass : {false, true})
        for (int width = 0; width <= 70; ++width)
            for (int offset = 0; offset < 16; ++offset) {
                SCOPED_TRACE(testing::Message() << "width " << width << ", offset " << offset << ", bypass " << bypass);
                std::vector<std::uint8_t> src(3 * static_cast<std::size_t>(width));
                for (std::size_t i = 0; i < src.size(); ++i)
                    src[i] = static_cast<std::uint8_t>(i * 7 + 3);
                // A guard byte of 0xAA on either side of the row.
                std::vector<std::uint8_t> buffer(src.size() + 34, 0xAA);
                std::uint8_t* dst = buffer.data() + 16 + offset;
                bgrToRgb(src.data(), dst, width, bypass);
                for (int x = 0; x < width; ++x)
                    for (int c = 0; c < 3; ++c)
                        ASSERT_EQ(dst[3 * x + c], src[3 * x + 2 - c]) << "pixel " << x << ", byte " << c;
                EXPECT_EQ(dst[-1], 0xAA);
                EXPECT_EQ(dst[3 * width], 0xAA);
            }
}

TEST(PixelSwap, BgrxToColourDropsTheFourthByte)
{
    for (int width = 0; width <= 40; ++width) {
        SCOPED_TRACE(width);
        std::vector<std::uint8_t> src(4 * static_cast<std::size_t>(width));
        for (std::size_t i = 0; i < src.size(); ++i)
            src[i] = static_cast<std::uint8_t>(i * 11 + 1);
        std::vector<Colour> dst(static_cast<std::size_t>(width) + 1, 0xDEADBEEF);
        bgrxToColour(src.data(), dst.data(), width);
        for (int x = 0; x < width; ++x)
            ASSERT_EQ(dst[x], makeColour(src[4 * x + 2], src[4 * x + 1], src[4 * x])) << x;
        EXPECT_EQ(dst[width], 0xDEADBEEF);
    }
}

} // namespace
} // namespace kvindo
