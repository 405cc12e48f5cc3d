#include "engine/RotatedSampling.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <cmath>
#include <set>
#include <utility>

namespace kvindo {
namespace {

// A gray image whose every pixel tells where it is: level (x + 16 y) mod 256.
Image patternGray(int width, int height)
{
    Image img = Image::gray(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            img.row(y)[x] = static_cast<std::uint8_t>((x + 16 * y) & 0xFF);
    return img;
}

Image asRgb24(const Image& img)
{
    Image copy = img;
    copy.convertToRgb24();
    return copy;
}

Image uniformRgb24(int width, int height, Colour c)
{
    Image img(PixelFormat::Rgb24, width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            img.setPixel(x, y, c);
    return img;
}

// The frame formula written out plainly, for comparison.
std::pair<long long, long long> framePoint(Point origin, long double slope, long long i, long long j)
{
    const long double theta = std::atan(slope);
    const double s = static_cast<double>(std::sin(theta));
    const double c = static_cast<double>(std::cos(theta));
    return {origin.x + std::llrint(i * static_cast<long double>(c) - j * static_cast<long double>(s)),
            origin.y + std::llrint(i * static_cast<long double>(s) + j * static_cast<long double>(c))};
}

TEST(ResampleRotated, LevelFrameIsTheShiftedGrid)
{
    const Image gray = patternGray(40, 30);
    for (const Image& source : {gray, asRgb24(gray)}) {
        Image target = Image::scratch(3, 2);
        ResampleRotated(source, target, Point{10, 20}, 0);
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(target.pixel(i, j), source.pixel(10 + i, 20 + j)) << i << "," << j;
    }
}

TEST(ResampleRotated, SlopeOneTurnsTheFrameByFortyFiveDegrees)
{
    const Image source = patternGray(40, 30);
    Image target = Image::scratch(2, 2);
    const Point origin{10, 10};
    ResampleRotated(source, target, origin, 1);
    EXPECT_EQ(target.pixel(0, 0), source.pixel(10, 10));
    EXPECT_EQ(target.pixel(1, 0), source.pixel(11, 11)); // along the slope
    EXPECT_EQ(target.pixel(0, 1), source.pixel(9, 11));  // across it, towards growing y
    EXPECT_EQ(target.pixel(1, 1), source.pixel(10, 11)); // Round(c - s) = 0, Round(s + c) = 1
}

TEST(ResampleRotated, BeyondTheSourceComesOutBlack)
{
    const Image source = patternGray(20, 10);
    struct Case {
        Point origin;
        Real slope;
    };
    for (const Case c : {Case{{15, 2}, 0}, Case{{-3, -2}, 0}, Case{{12, 1}, 0.3L}, Case{{100000, 5}, -0.2L}}) {
        Image target = Image::scratch(12, 6);
        ResampleRotated(source, target, c.origin, c.slope);
        for (int j = 0; j < target.height(); ++j)
            for (int i = 0; i < target.width(); ++i) {
                const auto [x, y] = framePoint(c.origin, c.slope, i, j);
                const bool inside = x >= 0 && y >= 0 && x < source.width() && y < source.height();
                const Colour expected = inside ? source.pixel(static_cast<int>(x), static_cast<int>(y)) : Black;
                EXPECT_EQ(target.pixel(i, j), expected) << i << "," << j;
            }
    }
}

TEST(ResampleRotated, GrayAndTrueColourSourcesSampleAlike)
{
    // The gray source takes a path of its own; it must pick the same pixels.
    const Image gray = patternGray(60, 50);
    const Image rgb = asRgb24(gray);
    for (Real slope : {0.0L, 0.1763L, -0.5L, 0.577L, 3.0L}) {
        Image fromGray = Image::scratch(37, 23);
        Image fromRgb = Image::scratch(37, 23);
        ResampleRotated(gray, fromGray, Point{20, 5}, slope);
        ResampleRotated(rgb, fromRgb, Point{20, 5}, slope);
        EXPECT_EQ(fromGray, fromRgb) << static_cast<double>(slope);
    }
}

// Tilts whose sine or cosine is exactly 1/2 put many frame sums exactly
// halfway between two integers, where only the extended sum rounded half to
// even gives the right pixel; the others tilt the frame every way, steeply
// and not at all.
constexpr long double Tan30 = 0.57735026918962576451L;
constexpr long double Tan60 = 1.7320508075688772935L;

TEST(ResampleRotated, EveryFramePointReadsItsRoundedPixel)
{
    // Every source pixel names its place: (x + 1) + 4096 (y + 1), never black.
    Image located(PixelFormat::Rgb32, 160, 140);
    for (int y = 0; y < located.height(); ++y)
        for (int x = 0; x < located.width(); ++x)
            located.setPixel(x, y, static_cast<Colour>((x + 1) + 4096 * (y + 1)));
    // The gray view reads levels, which tell places apart less well.
    Image levels = Image::gray(160, 140);
    for (int y = 0; y < levels.height(); ++y)
        for (int x = 0; x < levels.width(); ++x)
            levels.row(y)[x] = static_cast<std::uint8_t>((7 * x + 31 * y) & 0xFF);
    struct Case {
        Point origin;
        long double slope;
    };
    const Case cases[] = {{{20, 10}, Tan30},    {{90, 15}, -Tan30},  {{60, 0}, Tan60},    {{100, 30}, -Tan60},
                          {{5, 5}, 0},          {{-30, 40}, 0.75L},  {{150, -20}, -3.0L}, {{80, 70}, 1},
                          {{40, 60}, -1e7L},    {{70, 20}, std::numeric_limits<long double>::infinity()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "origin " << c.origin.x << "," << c.origin.y << " slope "
                                        << static_cast<double>(c.slope));
        Image fromImage = Image::scratch(120, 90);
        Image fromView = Image::scratch(120, 90);
        ResampleRotated(located, fromImage, c.origin, c.slope);
        ResampleRotated(GrayView(levels), fromView, c.origin, c.slope);
        for (int j = 0; j < fromImage.height(); ++j)
            for (int i = 0; i < fromImage.width(); ++i) {
                const auto [x, y] = framePoint(c.origin, c.slope, i, j);
                const bool inside = x >= 0 && y >= 0 && x < located.width() && y < located.height();
                const auto px = static_cast<int>(x);
                const auto py = static_cast<int>(y);
                ASSERT_EQ(fromImage.pixel(i, j), inside ? located.pixel(px, py) : Black) << i << "," << j;
                ASSERT_EQ(fromView.pixel(i, j), inside ? levels.pixel(px, py) : Black) << i << "," << j;
            }
    }
}

TEST(ResampleRotated, OddArguments)
{
    const Image source = patternGray(5, 5);
    Image empty;
    ResampleRotated(source, empty, Point{0, 0}, 0.2L);
    EXPECT_TRUE(empty.empty());
    Image target = Image::scratch(4, 4);
    ResampleRotated(Image(), target, Point{0, 0}, 0.2L);
    EXPECT_EQ(target.pixel(3, 3), Black);
    EXPECT_THROW(ResampleRotated(source, target, Point{0, 0}, std::nanl("")), EngineError);
}

TEST(TintRotatedRect, SinglePixelAtTheOrigin)
{
    for (PixelFormat format : {PixelFormat::Rgb24, PixelFormat::Rgb32}) {
        Image img(format, 5, 5);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x)
                img.setPixel(x, y, grayColour(100));
        Image expected = img;
        expected.setPixel(2, 3, makeColour(255, 100, 100));
        TintRotatedRect(img, 0, 0, 1, Point{2, 3}, 0.4L);
        EXPECT_EQ(img, expected) << bitDepthOf(format);
    }
}

TEST(TintRotatedRect, ModesOutsideOneToThreeAndNegativeSizesChangeNothing)
{
    const Image original = uniformRgb24(8, 8, grayColour(90));
    struct Case {
        std::int32_t rows, columns, mode;
    };
    for (const Case c : {Case{3, 3, 0}, Case{3, 3, 4}, Case{-1, 3, 1}, Case{3, -1, 2}}) {
        Image img = original;
        TintRotatedRect(img, c.rows, c.columns, c.mode, Point{1, 1}, 0.1L);
        EXPECT_EQ(img, original) << c.rows << " " << c.columns << " " << c.mode;
    }
}

// Tints a tilted rectangle and compares with the rounded frame points
// computed plainly: every frame point inside is tinted in its channel only,
// every other pixel is as it was.
void expectTintedExactly(Image img, std::int32_t rows, std::int32_t columns, std::int32_t mode, Point origin,
                         long double slope, long long reach)
{
    const Image original = img;
    TintRotatedRect(img, rows, columns, mode, origin, slope);
    std::set<std::pair<long long, long long>> points;
    for (long long i = 0; i <= std::min<long long>(columns, reach); ++i)
        for (long long j = 0; j <= std::min<long long>(rows, reach); ++j)
            points.insert(framePoint(origin, slope, i, j));
    const Colour channel = Colour{0xFF} << (8 * (mode - 1));
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const Colour before = original.pixel(x, y);
            const Colour expected = points.count({x, y}) ? (before | channel) : before;
            ASSERT_EQ(img.pixel(x, y), expected) << x << "," << y;
        }
}

TEST(TintRotatedRect, TintsExactlyTheRoundedFramePoints)
{
    const Image canvas = uniformRgb24(40, 30, grayColour(120));
    expectTintedExactly(canvas, 9, 20, 1, Point{8, 3}, 0.3L, 1000);
    expectTintedExactly(canvas, 12, 15, 3, Point{30, 4}, -0.6L, 1000);
    // The frame reaches past the image on every side.
    expectTintedExactly(canvas, 60, 70, 2, Point{-10, -20}, 0.5L, 1000);
    // Sums halfway between two pixels.
    expectTintedExactly(canvas, 25, 30, 1, Point{3, 2}, Tan30, 1000);
    expectTintedExactly(canvas, 20, 35, 3, Point{35, 1}, -Tan60, 1000);
    // Huge sizes from far away cost no more than the image.
    expectTintedExactly(canvas, INT32_MAX, INT32_MAX, 1, Point{-150, -100}, 0.2L, 400);
    expectTintedExactly(canvas, INT32_MAX, 5, 2, Point{2000000000, 2000000000}, -1, 10);
}

TEST(TintRotatedRect, TiltedFrameLeavesHolesInside)
{
    // Nearest-neighbour frame points on a tilted grid meet some pixels twice
    // and miss others, also well inside the rectangle.
    Image img = uniformRgb24(40, 30, grayColour(120));
    const Point origin{8, 3};
    const double slope = 0.3;
    TintRotatedRect(img, 9, 20, 1, origin, slope);
    const double theta = std::atan(slope);
    int holes = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const double along = (x - origin.x) * std::cos(theta) + (y - origin.y) * std::sin(theta);
            const double across = -(x - origin.x) * std::sin(theta) + (y - origin.y) * std::cos(theta);
            if (along > 1 && along < 19 && across > 1 && across < 8 && img.pixel(x, y) == grayColour(120))
                ++holes;
        }
    EXPECT_GT(holes, 0);
}

} // namespace
} // namespace kvindo
