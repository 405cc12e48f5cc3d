#include "SliceHues.h"

#include "app/widgets/Pie3D.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace kvindo::app {
namespace {

const QColor Navy(0, 0, 128);
const QColor Yellow(255, 255, 0);
const QColor Red(255, 0, 0);
const QColor Ground(128, 128, 128);

using test::Hue;
using test::hueOf;

int count(const QImage& image, Hue hue)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += hueOf(image.pixel(x, y)) == hue;
    return n;
}

int brightness(QRgb pixel) { return qRed(pixel) + qGreen(pixel) + qBlue(pixel); }

// The point of the ellipse at a parametric angle, scaled towards its centre.
QPoint at(const QRectF& ellipse, double degrees, double scale = 1.0)
{
    const double a = degrees * std::numbers::pi / 180;
    return QPointF(ellipse.center().x() + scale * ellipse.width() / 2 * std::cos(a),
                   ellipse.center().y() - scale * ellipse.height() / 2 * std::sin(a))
        .toPoint();
}

class Pie3DPaint : public testing::Test {
protected:
    const QRectF area{0, 0, 400, 250};
    QImage image{400, 250, QImage::Format_RGB32};

    void SetUp() override { image.fill(Ground); }

    void paint(const std::vector<PieSlice>& slices, const PieView& view = {})
    {
        QPainter painter(&image);
        paintPie3D(painter, area, slices, view);
    }
};

TEST(Pie3DLayout, TiltShapesTheTopAndTheWallAndThePieFitsItsArea)
{
    const QRectF area(10, 20, 399, 253);
    struct Case {
        double elevation;
        double depthPercent;
        double ratio;      // top face width / height, 0: not checked
        double wallShare;  // depth / top face height, -1: not checked
    };
    const double stretch = area.width() / area.height();
    const Case cases[] = {
        {315, 25, stretch / std::sin(std::numbers::pi / 4), 0.25},
        {270, 25, stretch, 0.0},
        {330, 25, stretch / 0.5, 0.25 * std::sqrt(3.0)},
        {345, 100, 0, -1},  // taller than the area: squeezed to fit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "elevation " << c.elevation << ", depth " << c.depthPercent);
        PieView view;
        view.elevation = c.elevation;
        view.depthPercent = c.depthPercent;
        const PieLayout layout = layoutPie3D(area, view);
        if (c.ratio > 0) {
            EXPECT_NEAR(layout.top.width() / layout.top.height(), c.ratio, 0.01);
        }
        if (c.wallShare >= 0) {
            EXPECT_NEAR(layout.depth / layout.top.height(), c.wallShare, 0.01);
        }

        const QRectF zoomed(area.left() + area.width() * 0.05, area.top() + area.height() * 0.05,
                            area.width() * 0.9, area.height() * 0.9);
        EXPECT_NEAR(layout.top.width(), zoomed.width(), 0.01);
        EXPECT_NEAR(layout.top.center().x(), area.center().x(), 0.01);
        EXPECT_GE(layout.top.top(), zoomed.top() - 0.01);
        EXPECT_LE(layout.bottom().bottom(), zoomed.bottom() + 0.01);
        EXPECT_NEAR(layout.top.top() + layout.bottom().bottom(), 2 * area.center().y(), 0.01);
    }
}

TEST_F(Pie3DPaint, DrawsNothingWhenNoSliceHasAValue)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<std::vector<PieSlice>> cases = {
        {}, {{0, Navy}, {0, Yellow}}, {{-3, Navy}, {0, Yellow}}, {{nan, Navy}}};
    const QImage untouched = image;
    for (const auto& slices : cases) {
        SCOPED_TRACE(testing::Message() << slices.size() << " slices");
        paint(slices);
        EXPECT_EQ(image, untouched);
    }
}

TEST_F(Pie3DPaint, LeavesOutSlicesOfValueZero)
{
    paint({{0, Yellow}, {4, Navy}, {0, Red}});
    EXPECT_EQ(count(image, Hue::Yellow), 0);
    EXPECT_EQ(count(image, Hue::Red), 0);
    const PieLayout layout = layoutPie3D(area);
    EXPECT_GT(count(image, Hue::Navy), 0.9 * std::numbers::pi / 4 * layout.top.width() * layout.top.height());
}

// Two equal slices: the first covers the half turn counter-clockwise from
// the start angle, the second the rest, on the top face and on the front wall.
TEST_F(Pie3DPaint, SlicesRunCounterClockwiseFromTheStartAngleInTheOrderGiven)
{
    for (double start : {315.0, 0.0, 90.0, 200.0}) {
        SCOPED_TRACE(testing::Message() << "start angle " << start);
        image.fill(Ground);
        PieView view;
        view.startAngle = start;
        paint({{1, Navy}, {1, Yellow}}, view);
        const PieLayout layout = layoutPie3D(area, view);
        const auto owner = [start](double angle) {
            return std::fmod(angle - start + 720, 360) < 180 ? Hue::Navy : Hue::Yellow;
        };
        for (double angle : {start + 90, start + 270}) {
            SCOPED_TRACE(testing::Message() << "top at " << angle);
            EXPECT_EQ(hueOf(image.pixel(at(layout.top, angle, 0.6))), owner(angle));
        }
        for (double angle : {220.0, 270.0, 320.0}) {
            if (std::abs(std::remainder(angle - start, 180)) < 10)
                continue;  // too near a slice edge
            SCOPED_TRACE(testing::Message() << "wall at " << angle);
            const QPoint wall = at(layout.top, angle) + QPoint(0, int(layout.depth / 2));
            EXPECT_EQ(hueOf(image.pixel(wall)), owner(angle));
        }
    }
}

// The wall shows below the front of the top face, darker; the back of the
// top face looks like the rest of the top (no wall painted over it) and
// nothing shows above the pie.
TEST_F(Pie3DPaint, FrontWallIsDarkerThanTheTopAndNeverCoversIt)
{
    paint({{1, Yellow}});
    const PieLayout layout = layoutPie3D(area);
    const QRgb wall = image.pixel(at(layout.top, 270) + QPoint(0, int(layout.depth / 2)));
    const QRgb innerTop = image.pixel(at(layout.top, 90, 0.3));
    // A back wall painted over the top would reach from the rim half-way in.
    const QRgb backTop = image.pixel(at(layout.top, 90, 0.6));
    for (const QRgb pixel : {wall, innerTop, backTop})
        EXPECT_EQ(hueOf(pixel), Hue::Yellow);
    EXPECT_LT(brightness(wall), brightness(innerTop) - 60);
    EXPECT_NEAR(brightness(backTop), brightness(innerTop), 40);
    EXPECT_EQ(image.pixel(at(layout.top, 90) - QPoint(0, 3)), Ground.rgb());
}

} // namespace
} // namespace kvindo::app
