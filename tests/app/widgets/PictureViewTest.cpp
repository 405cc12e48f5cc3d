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
