#include "engine/GrayView.h"

#include "engine/GrayConversion.h"

#include <gtest/gtest.h>

#include <random>

namespace kvindo {
namespace {

// The view must give every pixel the level the gray copy gives it, in every
// format, and 255 outside.
TEST(GrayView, AgreesWithTheGrayCopyInEveryFormat)
{
    std::mt19937 rng(7);
    const std::vector<Colour> table{makeColour(0, 0, 0), makeColour(250, 240, 10), makeColour(90, 90, 200),
                                    makeColour(255, 255, 255)};
    for (PixelFormat f : {PixelFormat::Indexed1, PixelFormat::Indexed4, PixelFormat::Indexed8, PixelFormat::Rgb555,
                          PixelFormat::Rgb565, PixelFormat::Rgb24, PixelFormat::Rgb32}) {
        Image img(f, 37, 11, table);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                img.setPixel(x, y, rng() & 0xFFFFFFu);
        const Image gray = GrayCopy(img);
        const GrayView view(img);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                ASSERT_EQ(view.gray(x, y), gray.row(y)[x]) << bitDepthOf(f) << " at " << x << "," << y;
        EXPECT_EQ(view.gray(-1, 0), 255);
        EXPECT_EQ(view.gray(0, 11), 255);
        EXPECT_EQ(view.gray(37, 3), 255);
    }
}

} // namespace
} // namespace kvindo
