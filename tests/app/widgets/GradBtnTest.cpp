// The command bar's button: its faces for the states it shows, and the keys
// that click it.
#include "app/widgets/GradBtn.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace kvindo::app {
namespace {

struct Face {
    QColor top;
    QColor bottom;
};

// The face's colours in a column clear of the caption and the corners.
Face faceOf(GradBtn& button)
{
    const QImage image = button.grab().toImage();
    // For the 24-pixel button the sampled rows are 2 and 21, just inside the frame.
    return {image.pixelColor(5, 2), image.pixelColor(5, image.height() - 3)};
}

void expectNear(const QColor& actual, const QColor& expected, int tolerance)
{
    EXPECT_NEAR(actual.red(), expected.red(), tolerance);
    EXPECT_NEAR(actual.green(), expected.green(), tolerance);
    EXPECT_NEAR(actual.blue(), expected.blue(), tolerance);
}

bool isGray(const QColor& colour)
{
    // Gray means all three channels lie within 2 levels of each other.
    return std::abs(colour.red() - colour.green()) <= 2 && std::abs(colour.green() - colour.blue()) <= 2;
}

class GradBtnTest : public testing::Test {
protected:
    GradBtnTest()
        : button(QStringLiteral("&Start"))
    {
        // A fixed font and size keep the caption's ink, the focus dots and the sampled pixels at
        // the same places on every run.
        button.setFont(QFont(QStringLiteral("Liberation Sans"), 8));
        button.resize(90, 24);
    }

    GradBtn button;
};

TEST_F(GradBtnTest, EnabledFaceRunsFromWhiteToGreen)
{
    const Face face = faceOf(button);
    expectNear(face.top, QColor(255, 255, 255), 10);
    expectNear(face.bottom, QColor(192, 220, 192), 10);
    EXPECT_GT(face.bottom.green(), face.bottom.red());
}

TEST_F(GradBtnTest, PressedFaceIsTurnedOverAndDarker)
{
    const Face up = faceOf(button);
    button.setDown(true);
    const Face down = faceOf(button);
    // Turned over: the top is now darker than the bottom, and darker even than the raised face's
    // bottom.
    EXPECT_LT(down.top.green(), down.bottom.green());
    EXPECT_LT(down.top.green(), up.bottom.green());
}

TEST_F(GradBtnTest, DisabledFaceIsGray)
{
    // The face must be gray whether or not there is a caption to draw.
    for (const QString& caption : {QStringLiteral("&Start"), QString()}) {
        SCOPED_TRACE(caption.isEmpty() ? "no caption" : "caption");
        button.setText(caption);
        button.setEnabled(false);
        const Face face = faceOf(button);
        EXPECT_TRUE(isGray(face.top));
        EXPECT_TRUE(isGray(face.bottom));
        EXPECT_GT(face.top.red(), face.bottom.red());
        EXPECT_NEAR(face.bottom.red(), 200, 12);
    }
}

TEST_F(GradBtnTest, CaptionIsBlackAndCentred)
{
    const QImage image = button.grab().toImage();
    QRect ink;
    // Collects the bounding box of dark pixels inside a 2-pixel margin. Its centre must lie within
    // 3 pixels of the button's centre.
    for (int y = 2; y < image.height() - 2; ++y)
        for (int x = 2; x < image.width() - 2; ++x)
            if (image.pixelColor(x, y).value() < 80)
                ink |= QRect(x, y, 1, 1);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_NEAR(ink.center().x(), image.width() / 2, 3);
    EXPECT_NEAR(ink.center().y(), image.height() / 2, 3);
}

TEST_F(GradBtnTest, ReturnEnterAndSpaceClickIt)
{
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        // QTest::toString allocates the text with new[], so unique_ptr<char[]> frees it with
        // delete[].
        const std::unique_ptr<char[]> name(QTest::toString(key)); // the caller owns the text
        SCOPED_TRACE(name.get());
        QSignalSpy clicked(&button, &GradBtn::clicked);
        QTest::keyClick(&button, key);
        EXPECT_EQ(clicked.count(), 1);
    }
}

TEST_F(GradBtnTest, KeyboardFocusShowsADottedRectangle)
{
    // The dotted line runs three pixels inside the frame: dark and light
    // pixels alternate along it.
    const auto darkDotsAlongTheTop = [this] {
        const QImage image = button.grab().toImage();
        int dark = 0;
        // Counts 20 pixels on row 3, from x 10 to 29. Dots alternating with gaps give exactly 10
        // dark ones.
        for (int x = 10; x < 30; ++x)
            dark += image.pixelColor(x, 3).value() < 140;
        return dark;
    };
    EXPECT_EQ(darkDotsAlongTheTop(), 0);

    button.show();
    // The button's window must be shown and active for setFocus to give the button focus.
    QApplication::setActiveWindow(&button);
    button.setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([this] { return button.hasFocus(); }));
    EXPECT_EQ(darkDotsAlongTheTop(), 10);
}

} // namespace
} // namespace kvindo::app
