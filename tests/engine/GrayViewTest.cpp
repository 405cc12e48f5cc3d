#include "engine/GrayView.h"

#include "engine/GrayConversion.h"
#include "engine/RotatedSampling.h"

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

// Sampling a tilted region through the view gives what sampling the gray
// copy gives, the part beyond the image black in both, in every format.
TEST(GrayView, RotatedSamplingMatchesTheGrayCopy)
{
    std::mt19937 rng(11);
    const std::vector<Colour> table{makeColour(10, 20, 30), makeColour(200, 210, 190)};
    for (PixelFormat f : {PixelFormat::Indexed8, PixelFormat::Rgb565, PixelFormat::Rgb24, PixelFormat::Rgb32}) {
        Image img(f, 40, 30, table);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                img.setPixel(x, y, rng() & 0xFFFFFFu);
        for (Image target : {Image::scratch(25, 12), Image::gray(25, 12)}) {
            Image expected = target;
            ResampleRotated(GrayCopy(img), expected, Point{20, -3}, 0.3);
            ResampleRotated(GrayView(img), target, Point{20, -3}, 0.3);
            EXPECT_EQ(target, expected) << bitDepthOf(f);
        }
    }
}

} // namespace
} // namespace kvindo
