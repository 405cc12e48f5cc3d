// The round title-bar button: which state image it shows, where it takes
// clicks, and its caption over the image.
#include "app/widgets/JetButton.h"

#include <QApplication>
#include <QEnterEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace kvindo::app {
namespace {

// Each state image of the strip in its own colour: up, disabled, down, over.
const QColor stateColours[] = {QColor(200, 0, 0), QColor(0, 150, 0), QColor(0, 0, 200), QColor(200, 200, 0)};

// Builds a 100x25 strip of four 25x25 squares, one per state in the order of stateColours, so the
// colour of any pixel of the button tells which state image it drew.
QImage colourStrip()
{
    QImage strip(100, 25, QImage::Format_ARGB32);
    QPainter painter(&strip);
    for (int state = 0; state < 4; ++state)
        painter.fillRect(state * 25, 0, 25, 25, stateColours[state]);
    return strip;
}

// Sends the event straight to the button, so no real pointer movement is needed: an enter at the
// button's middle (12, 12), with its global point mapped from there, or a plain Leave event.
void hover(JetButton& button, bool inside)
{
    if (inside) {
        QEnterEvent enter(QPointF(12, 12), QPointF(12, 12), QPointF(button.mapToGlobal(QPoint(12, 12))));
        QApplication::sendEvent(&button, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&button, &leave);
    }
}

TEST(JetButton, ShowsTheStripImageOfItsState)
{
    struct Case {
        const char* name;
        std::function<void(JetButton&)> setUp;
        int state;
    };
    // Cases joined by a comma run both calls in order. They check that disabled and down outrank
    // the mouse-over image, and that leaving returns the button to up.
    const Case cases[] = {
        {"up", [](JetButton&) {}, 0},
        {"disabled", [](JetButton& b) { b.setEnabled(false); }, 1},
        {"down", [](JetButton& b) { b.setDown(true); }, 2},
        {"mouse over", [](JetButton& b) { hover(b, true); }, 3},
        {"mouse over, then out", [](JetButton& b) { hover(b, true), hover(b, false); }, 0},
        {"disabled under the mouse", [](JetButton& b) { hover(b, true), b.setEnabled(false); }, 1},
        {"down under the mouse", [](JetButton& b) { hover(b, true), b.setDown(true); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh button for each case keeps no state from the case before. The empty caption
        // leaves only the image to check.
        JetButton button(colourStrip(), QString(), QFont(), Qt::white);
        c.setUp(button);
        EXPECT_EQ(button.stateIndex(), c.state);
        const QImage shown = button.grab().toImage();
        // The button takes the size of one strip square.
        ASSERT_EQ(shown.size(), QSize(25, 25));
        EXPECT_EQ(shown.pixelColor(12, 3), stateColours[c.state]);
        // The corner (24, 24) lies outside the click circle tested below, yet it still shows the
        // state colour: the whole square is painted, not only the circle.
        EXPECT_EQ(shown.pixelColor(24, 24), stateColours[c.state]);
    }
}

// The circle is centred on (12, 12). Points 12 pixels away, such as (24, 12), take clicks. (3, 3),
// about 12.7 pixels away, and the corners do not.
TEST(JetButton, TakesClicksOnlyInsideItsCircle)
{
    struct Case {
        QPoint pos;
        bool clicks;
    };
    const Case cases[] = {
        {{12, 12}, true}, {{12, 0}, true},  {{0, 12}, true},   {{24, 12}, true}, {{12, 24}, true},
        {{1, 0}, false},  {{24, 0}, false}, {{24, 24}, false}, {{0, 24}, false}, {{3, 3}, false},
    };
    // (QTest takes the point (0, 0) for the widget's centre: the top left
    // corner is tried one pixel to the right.)
    JetButton button(colourStrip(), QStringLiteral("X"), QFont(), Qt::yellow);
    button.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.pos.x() << "," << c.pos.y());
        // A new spy for each point, so the counts never add up across cases.
        QSignalSpy clicked(&button, &JetButton::clicked);
        QTest::mouseClick(&button, Qt::LeftButton, {}, c.pos);
        EXPECT_EQ(clicked.count(), c.clicks ? 1 : 0);
    }
}

// Every pixel of the black image is dark, so the only yellowish pixels the button shows belong to
// the caption.
TEST(JetButton, DrawsTheCaptionCentredInItsColour)
{
    QImage dark(100, 25, QImage::Format_ARGB32);
    dark.fill(Qt::black);
    QFont font;
    font.setPixelSize(14);
    font.setBold(true);
    JetButton button(dark, QStringLiteral("X"), font, Qt::yellow);
    const QImage shown = button.grab().toImage();

    QRect caption;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QColor pixel = shown.pixelColor(x, y);
            // Counts as caption ink any pixel with high red and green and low blue; the bounding
            // box of all such pixels is taken as the caption.
            if (pixel.red() > 128 && pixel.green() > 128 && pixel.blue() < 64)
                caption |= QRect(x, y, 1, 1);
        }
    ASSERT_FALSE(caption.isEmpty());
    // The box's centre must lie within 1.5 pixels across and 2.5 pixels down of the 25x25 button's
    // middle.
    EXPECT_NEAR(caption.center().x(), 12, 1.5);
    EXPECT_NEAR(caption.center().y(), 12, 2.5);
}

} // namespace
} // namespace kvindo::app
