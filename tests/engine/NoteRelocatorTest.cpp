#include "engine/NoteRelocator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace kvindo {
namespace {

// A light 150 x 65 mm rectangle at `dpi`, turned by `degrees` about its
// centre, in the middle of a dark image of the given size.
Image drawNote(int width, int height, double dpi, double degrees)
{
    Image image(PixelFormat::Rgb24, width, height);
    const double perMm = dpi / 25.4;
    const double a = degrees * std::numbers::pi / 180;
    const double cx = width / 2.0, cy = height / 2.0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            const double u = (dx * std::cos(a) + dy * std::sin(a)) / perMm;
            const double v = (-dx * std::sin(a) + dy * std::cos(a)) / perMm;
            const bool inside = std::abs(u) <= 75 && std::abs(v) <= 32.5;
            image.setPixel(x, y, inside ? makeColour(225, 220, 230) : makeColour(25, 25, 28));
        }
    return image;
}

TEST(NoteRelocator, FindsANoteAtAnyAngleAndSize)
{
    const struct {
        int width, height;
        double dpi, degrees;
    } cases[] = {
        {1200, 700, 150, 0}, {1200, 900, 150, 30}, {900, 1300, 150, 90}, {1300, 1300, 150, 135},
        {2000, 1400, 200, -20}, {3508, 2480, 300, 4}, // a landscape A4 page at 300 dpi
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at " << c.degrees << " degrees");
        const std::optional<NoteFrame> frame = locateLightRectangle(drawNote(c.width, c.height, c.dpi, c.degrees));
        ASSERT_TRUE(frame.has_value());
        const double perMm = c.dpi / 25.4;
        EXPECT_NEAR(std::hypot(frame->alongMm.x, frame->alongMm.y), perMm, perMm * 0.03);
        EXPECT_NEAR(std::hypot(frame->acrossMm.x, frame->acrossMm.y), perMm, perMm * 0.06);
        // The centre of the frame is the note's centre, within a millimetre
        // and a half.
        const Vec2 centre = frame->at(75, 32.5);
        EXPECT_NEAR(centre.x, c.width / 2.0, 1.5 * perMm);
        EXPECT_NEAR(centre.y, c.height / 2.0, 1.5 * perMm);
        // The long side runs along the note's angle, either way.
        const double along = std::atan2(frame->alongMm.y, frame->alongMm.x) * 180 / std::numbers::pi;
        const double off = std::remainder(along - c.degrees, 180.0);
        EXPECT_NEAR(off, 0, 1.5);
        // "Across" is "along" turned clockwise on the screen.
        EXPECT_GT(frame->alongMm.x * frame->acrossMm.y - frame->alongMm.y * frame->acrossMm.x, 0);
    }
}

TEST(NoteRelocator, NothingNoteShaped)
{
    Image dark(PixelFormat::Rgb24, 400, 300); // all black
    EXPECT_FALSE(locateLightRectangle(dark).has_value());
    Image square = drawNote(600, 600, 150, 0);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 600; ++x)
            square.setPixel(x, y, std::abs(x - 300) < 150 && std::abs(y - 300) < 150 ? White : Black);
    EXPECT_FALSE(locateLightRectangle(square).has_value());
    EXPECT_FALSE(locateLightRectangle(Image(PixelFormat::Rgb24, 3, 3)).has_value());
}

TEST(NoteRelocator, PlausibleGeometry)
{
    // A level note at 10 px per mm: corners top-left, bottom-left,
    // bottom-right, top-right.
    const auto geometry = [](Point bottomLeft, Point topRight, double scale) {
        NoteGeometry g;
        g.Corners = {Point{100, 100}, bottomLeft, Point{topRight.x, bottomLeft.y}, topRight};
        g.NoteHeightPx = std::hypot(bottomLeft.x - 100.0, bottomLeft.y - 100.0);
        g.NoteWidthPx = std::hypot(topRight.x - 100.0, topRight.y - 100.0);
        g.ScaleX = scale;
        g.ScaleY = scale;
        return g;
    };
    EXPECT_TRUE(plausibleGeometry(geometry({100, 750}, {1600, 100}, 10)));
    EXPECT_FALSE(plausibleGeometry(geometry({100, 750}, {1100, 100}, 10))) << "too short";
    EXPECT_FALSE(plausibleGeometry(geometry({300, 750}, {1600, 100}, 10))) << "skewed";
    EXPECT_FALSE(plausibleGeometry(geometry({100, 750}, {1600, 100}, 200))) << "5000 dpi";
    EXPECT_FALSE(plausibleGeometry(NoteGeometry{})) << "nothing measured";
}

} // namespace
} // namespace kvindo
