#include "ocr/FieldRaster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace kvindo::ocr {
namespace {

// A white gray field with black ink in rows [inkTop, inkTop + inkRows) and
// every fourth column from column 1: strokes one pixel wide, which sampling
// every other column would miss altogether.
Image stripedField(int width, int height, int inkTop, int inkRows)
{
    Image field = Image::gray(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            field.row(y)[x] = y >= inkTop && y < inkTop + inkRows && x % 4 == 1 ? 0 : 255;
    return field;
}

std::uint8_t at(const FieldRaster& raster, int x, int y)
{
    return raster.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(raster.width)
                         + static_cast<std::size_t>(x)];
}

// Rows from the first to the last one with any pixel not white: where the
// ink went, including the gray that scaling blends its edges into.
int inkRows(const FieldRaster& raster)
{
    int first = -1;
    int last = -1;
    for (int y = 0; y < raster.height; ++y) {
        for (int x = 0; x < raster.width; ++x) {
            if (at(raster, x, y) != 255) {
                first = first < 0 ? y : first;
                last = y;
                break;
            }
        }
    }
    return first < 0 ? 0 : last - first + 1;
}

bool marginIsWhite(const FieldRaster& raster)
{
    for (int y = 0; y < raster.height; ++y)
        for (int x = 0; x < raster.width; ++x)
            if ((x < FieldMargin || y < FieldMargin || x >= raster.width - FieldMargin
                 || y >= raster.height - FieldMargin)
                && at(raster, x, y) != 255)
                return false;
    return true;
}

// The ink's height, not the field's, decides the scale; digits too small
// are enlarged, too tall ones shrunk, and the rest left as they are.
TEST(FieldRaster, BringsTheInkHeightIntoRangeAndAddsAWhiteMargin)
{
    struct Case {
        int width, height, inkTop, inkRows;
        double scale; // expected
    };
    const Case cases[] = {
        {120, 10, 0, 10, 2.0},          // small digits filling the field
        {120, 40, 15, 10, 2.0},         // small digits in a taller field
        {120, 34, 0, 34, 1.0},          // within range: untouched
        {120, 64, 0, 64, 1.0},
        {300, 128, 0, 128, 0.5},        // tall digits
        {300, 300, 50, 200, 64.0 / 200},
        {7000, 5, 0, 5, 8000.0 / 7000}, // a very long field grows no longer than 8000 px
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " ink " + std::to_string(c.inkRows));
        const auto raster = prepareFieldRaster(stripedField(c.width, c.height, c.inkTop, c.inkRows));
        ASSERT_TRUE(raster.has_value());
        EXPECT_NEAR(raster->width, c.width * c.scale + 2 * FieldMargin, 1);
        EXPECT_NEAR(raster->height, c.height * c.scale + 2 * FieldMargin, 1);
        EXPECT_NEAR(inkRows(*raster), c.inkRows * c.scale, 2);
        EXPECT_TRUE(marginIsWhite(*raster));
        // Strokes one pixel wide survive shrinking as a visible gray.
        EXPECT_LT(*std::min_element(raster->pixels.begin(), raster->pixels.end()), 200);
    }
}

TEST(FieldRaster, UnscaledFieldIsCopiedPixelForPixel)
{
    const Image field = stripedField(50, 30, 2, 25);
    const auto raster = prepareFieldRaster(field);
    ASSERT_TRUE(raster.has_value());
    for (int y = 0; y < field.height(); ++y)
        for (int x = 0; x < field.width(); ++x)
            ASSERT_EQ(at(*raster, x + FieldMargin, y + FieldMargin), field.row(y)[x]) << x << "," << y;
}

TEST(FieldRaster, ColourIsReadAsGrayLevel)
{
    Image field(PixelFormat::Rgb24, 40, 30);
    for (int y = 0; y < field.height(); ++y)
        for (int x = 0; x < field.width(); ++x)
            field.setPixel(x, y, x == 9 ? makeColour(10, 20, 90) : makeColour(250, 240, 200));
    const auto raster = prepareFieldRaster(field);
    ASSERT_TRUE(raster.has_value());
    EXPECT_EQ(at(*raster, 9 + FieldMargin, 5 + FieldMargin), GrayLevel(makeColour(10, 20, 90)));
    EXPECT_EQ(at(*raster, 10 + FieldMargin, 5 + FieldMargin), GrayLevel(makeColour(250, 240, 200)));
}

TEST(FieldRaster, NothingToReadGivesNoRaster)
{
    Image white = Image::gray(30, 20);
    for (int y = 0; y < white.height(); ++y)
        std::fill_n(white.row(y), white.width(), std::uint8_t{200}); // light, but not ink
    EXPECT_FALSE(prepareFieldRaster(white).has_value());
    EXPECT_FALSE(prepareFieldRaster(Image()).has_value());
    EXPECT_FALSE(prepareFieldRaster(Image::gray(30, 0)).has_value());
}

} // namespace
} // namespace kvindo::ocr
