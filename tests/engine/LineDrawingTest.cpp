/*
 * Tests DrawLine and DrawClosedPolyline with a pen of a given width on white scratch images. It
 * covers the rows a level line covers, clipping of endpoints far outside the image, rejection of a
 * zero-width pen, and the closing side of a polyline.
 */
#include "engine/LineDrawing.h"

#include <gtest/gtest.h>

#include <array>

namespace kvindo {
namespace {

constexpr Colour Ink = makeColour(255, 255, 0);

// Collects the rows in column x painted in Ink. Yellow differs from the white background, so only
// the drawn line matches.
std::vector<int> inkedRows(const Image& img, int x)
{
    std::vector<int> rows;
    for (int y = 0; y < img.height(); ++y)
        if (img.pixel(x, y) == Ink)
            rows.push_back(y);
    return rows;
}

TEST(DrawLine, FourPixelPenCoversFourRowsAcrossALevelLine)
{
    Image img = Image::scratch(30, 20);
    DrawLine(img, Point{2, 10}, Point{20, 10}, Pen{Ink, 4});
    // A 4-pixel pen on row 10 covers two rows above it and one below it.
    EXPECT_EQ(inkedRows(img, 10), (std::vector<int>{8, 9, 10, 11}));
    EXPECT_EQ(inkedRows(img, 2), (std::vector<int>{8, 9, 10, 11}));  // both ends drawn
    EXPECT_EQ(inkedRows(img, 20), (std::vector<int>{8, 9, 10, 11}));
    EXPECT_TRUE(inkedRows(img, 25).empty());
}

TEST(DrawLine, FarEndPointsAreClippedToTheImage)
{
    // Corners of a badly found note may lie anywhere in the 32-bit range.
    Image img = Image::scratch(30, 20);
    // The endpoints are 4e9 apart, a span beyond 32 bits, yet the whole visible row band is drawn.
    DrawLine(img, Point{-2000000000, 5}, Point{2000000000, 5}, Pen{Ink, 4});
    for (int x = 0; x < img.width(); ++x)
        EXPECT_EQ(inkedRows(img, x), (std::vector<int>{3, 4, 5, 6})) << x;
    Image untouched = Image::scratch(30, 20);
    const Image before = untouched;
    // A vertical line entirely to the left of the image changes nothing.
    DrawLine(untouched, Point{-2000000000, -2000000000}, Point{-2000000000, 2000000000}, Pen{Ink, 4});
    EXPECT_EQ(untouched, before);
    // A zero-width pen throws std::invalid_argument instead of drawing.
    EXPECT_THROW(DrawLine(img, Point{0, 0}, Point{5, 5}, Pen{Ink, 0}), std::invalid_argument);
}

TEST(DrawClosedPolyline, ClosesTheLineBackToTheFirstPoint)
{
    Image img = Image::scratch(30, 30);
    const std::array<Point, 4> square{Point{5, 5}, Point{5, 20}, Point{20, 20}, Point{20, 5}};
    DrawClosedPolyline(img, square, Pen{Ink, 4});
    EXPECT_EQ(img.pixel(5, 12), Ink);
    EXPECT_EQ(img.pixel(12, 20), Ink);
    EXPECT_EQ(img.pixel(20, 12), Ink);
    EXPECT_EQ(img.pixel(12, 5), Ink);  // the closing side, from the last point back to the first
    // The square's inside stays white, so only its outline is drawn.
    EXPECT_EQ(img.pixel(12, 12), White);
}

} // namespace
} // namespace kvindo
