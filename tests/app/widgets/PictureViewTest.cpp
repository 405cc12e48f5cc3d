// The picture view shows its picture whole and centred: at its own size
// when it fits, scaled down with its aspect ratio kept when it does not.
#include "app/widgets/PictureView.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace kvindo::app {
namespace {

const QColor background(233, 233, 233);

// Left half red, right half blue: a crop or a stretch shows at the edges.
QImage halves(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.fillRect(0, 0, width / 2, height, Qt::red);
    painter.fillRect(width / 2, 0, width - width / 2, height, Qt::blue);
    return picture;
}

class PictureViewTest : public testing::Test {
protected:
    PictureViewTest()
    {
        QPalette palette = view.palette();
        palette.setColor(QPalette::Window, background);
        view.setPalette(palette);
        view.resize(200, 200);
    }

    [[nodiscard]] QImage shown() { return view.grab().toImage(); }

    // The picture's halves fill the picture rectangle up to its edges, and
    // the background surrounds it.
    void expectPictureIn(const QRect& area)
    {
        const QImage image = shown();
        const int middle = area.center().y();
        EXPECT_EQ(image.pixelColor(area.left(), middle), QColor(Qt::red));
        EXPECT_EQ(image.pixelColor(area.right(), middle), QColor(Qt::blue));
        EXPECT_EQ(image.pixelColor(area.center().x() - 2, area.top()), QColor(Qt::red));
        EXPECT_EQ(image.pixelColor(area.center().x() + 2, area.bottom()), QColor(Qt::blue));
        if (area.left() > 0) {
            EXPECT_EQ(image.pixelColor(area.left() - 1, middle), background);
        }
        if (area.top() > 0) {
            EXPECT_EQ(image.pixelColor(area.center().x(), area.top() - 1), background);
        }
        if (area.bottom() < image.height() - 1) {
            EXPECT_EQ(image.pixelColor(area.center().x(), area.bottom() + 1), background);
        }
    }

    PictureView view;
};

TEST_F(PictureViewTest, ScalesALargePictureDownWithItsAspectCentred)
{
    struct Case {
        QSize picture;
        QRect expected;
    };
    const Case cases[] = {
        {{400, 200}, {0, 50, 200, 100}},
        {{100, 400}, {75, 0, 50, 200}},
        {{300, 300}, {0, 0, 200, 200}},
        {{240, 60}, {0, 75, 200, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.picture.width() << "x" << c.picture.height());
        view.setPicture(halves(c.picture.width(), c.picture.height()));
        EXPECT_EQ(view.pictureRect(), c.expected);
        expectPictureIn(c.expected);
    }
}

TEST_F(PictureViewTest, ShowsASmallPictureAtItsOwnSizeCentred)
{
    const QImage picture = halves(40, 20);
    view.setPicture(picture);
    ASSERT_EQ(view.pictureRect(), QRect(80, 90, 40, 20));
    EXPECT_EQ(shown().copy(80, 90, 40, 20).convertToFormat(QImage::Format_RGB32), picture);
    expectPictureIn(QRect(80, 90, 40, 20));
}

TEST_F(PictureViewTest, FollowsTheViewSize)
{
    view.setPicture(halves(400, 200));
    expectPictureIn(QRect(0, 50, 200, 100));
    view.resize(100, 300);
    ASSERT_EQ(view.pictureRect(), QRect(0, 125, 100, 50));
    expectPictureIn(QRect(0, 125, 100, 50));
    view.resize(500, 500);
    ASSERT_EQ(view.pictureRect(), QRect(50, 150, 400, 200));
    expectPictureIn(QRect(50, 150, 400, 200));
}

// A mark is given in the picture's pixels: it follows the picture as it is
// scaled and placed, with a line that stays visible; a new picture drops it.
TEST_F(PictureViewTest, MarksFollowThePicturesScaleAndGoWithIt)
{
    QImage white(400, 200, QImage::Format_RGB32);
    white.fill(Qt::white);
    const QColor green(0, 160, 0);
    const QPolygonF square({QPointF(100, 40), QPointF(200, 40), QPointF(200, 140), QPointF(100, 140)});
    view.setPicture(white, {{square, green}});
    ASSERT_EQ(view.pictureRect(), QRect(0, 50, 200, 100));

    // Scaled by a half: the square's sides run at x 50 and 100, y 70 and 120.
    const QImage image = shown();
    const auto greenNear = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (image.pixelColor(x + dx, y + dy) == green)
                    return true;
        return false;
    };
    for (const QPoint side : {QPoint(50, 95), QPoint(100, 95), QPoint(75, 70), QPoint(75, 120)})
        EXPECT_TRUE(greenNear(side.x(), side.y())) << side.x() << "," << side.y();
    EXPECT_EQ(image.pixelColor(75, 95), QColor(Qt::white)) << "an outline, not filled";
    EXPECT_EQ(image.pixelColor(150, 95), QColor(Qt::white));

    view.setPicture(white, {{square, green, true}});
    const QColor inside = shown().pixelColor(75, 95);
    EXPECT_LT(inside.red(), 255) << "filled";
    EXPECT_GT(inside.red(), 100) << "see-through";

    view.setPicture(white);
    EXPECT_TRUE(view.marks().isEmpty());
    EXPECT_EQ(shown().pixelColor(50, 95), QColor(Qt::white));
}

// A label reads on a light picture and on a dark one: white text in a dark
// box framed in its mark's colour, at the outline's top-left corner, at
// the same size at any scale, and never past the picture's edges.
TEST_F(PictureViewTest, ALabelReadsOnLightAndDarkPicturesAndStaysOnThePicture)
{
    const QColor green(0, 160, 0);
    struct Case {
        QColor ground;
        QPolygonF outline;
        QRect labelArea; // where the label lies in the view, off the outline
    };
    // Scaled by a half into (0, 50, 200, 100): a square at (100, 40) has its
    // corner at (50, 70); one in the picture's bottom-right corner pushes
    // its label back inside.
    const QPolygonF middle({QPointF(100, 40), QPointF(200, 40), QPointF(200, 140), QPointF(100, 140)});
    const QPolygonF corner({QPointF(390, 190), QPointF(400, 190), QPointF(400, 200), QPointF(390, 200)});
    const Case cases[] = {{Qt::white, middle, {53, 73, 42, 37}},
                          {Qt::black, middle, {53, 73, 42, 37}},
                          {Qt::white, corner, {160, 110, 35, 35}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ground.name().toStdString() << " " << c.labelArea.x());
        QImage picture(400, 200, QImage::Format_RGB32);
        picture.fill(c.ground);
        view.setPicture(picture, {{c.outline, green, false, false, QStringLiteral("2")}});
        const QImage image = shown();
        int text = 0;
        int box = 0;
        int frame = 0;
        for (int y = c.labelArea.top(); y <= c.labelArea.bottom(); ++y)
            for (int x = c.labelArea.left(); x <= c.labelArea.right(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                text += pixel.red() > 200 && pixel.green() > 200 && pixel.blue() > 200 && c.ground != Qt::white;
                box += qGray(pixel.rgb()) < 60 && c.ground != Qt::black;
                frame += pixel.green() > 100 && pixel.red() < 60 && pixel.blue() < 60;
            }
        EXPECT_GT(frame, 20);
        if (c.ground == Qt::white) {
            EXPECT_GT(box, 150) << "a dark box on the light picture";
        } else {
            EXPECT_GT(text, 5) << "white text on the dark picture";
        }
        // Nothing drawn beside the picture.
        for (int x = 0; x < 200; x += 7)
            EXPECT_EQ(image.pixelColor(x, 150), background) << x;
    }
}

TEST_F(PictureViewTest, ADashedOutlineHasGapsAlongItsSides)
{
    QImage white(400, 200, QImage::Format_RGB32);
    white.fill(Qt::white);
    const QColor green(0, 160, 0);
    const QPolygonF square({QPointF(100, 40), QPointF(300, 40), QPointF(300, 140), QPointF(100, 140)});
    for (const bool dashed : {false, true}) {
        SCOPED_TRACE(dashed);
        view.setPicture(white, {{square, green, false, dashed}});
        // The top side runs along y 70 from x 50 to 150.
        const QImage image = shown();
        int gaps = 0;
        for (int x = 55; x <= 145; ++x) {
            bool inked = false;
            for (int y = 69; y <= 71; ++y)
                inked = inked || image.pixelColor(x, y) != QColor(Qt::white);
            gaps += !inked;
        }
        if (dashed) {
            EXPECT_GT(gaps, 5);
        } else {
            EXPECT_EQ(gaps, 0);
        }
    }
}

TEST_F(PictureViewTest, NoticeReplacesThePicture)
{
    view.setPicture(halves(400, 200));
    view.setNotice(QStringLiteral("The preview could not be read"));
    EXPECT_TRUE(view.picture().isNull());
    EXPECT_TRUE(view.pictureRect().isNull());

    const QImage image = shown();
    int inked = 0;
    int coloured = 0;
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            coloured += pixel.red() != pixel.green() || pixel.green() != pixel.blue();
            if (pixel != background) {
                ++inked;
                ink |= QRect(x, y, 1, 1);
            }
        }
    EXPECT_EQ(coloured, 0) << "a gray line";
    EXPECT_GT(inked, 20);
    EXPECT_NEAR(ink.center().x(), 100, 3);
    EXPECT_NEAR(ink.center().y(), 100, 3);
    EXPECT_LT(ink.height(), 24) << "one line";

    view.clear();
    EXPECT_EQ(shown().pixelColor(100, 100), background);
}

} // namespace
} // namespace kvindo::app
