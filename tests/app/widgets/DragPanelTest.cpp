// The gradient bar with its bevel, and dragging the window by it where the
// window system will not move the window (the offscreen platform).
#include "app/widgets/DragPanel.h"

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace kvindo::app {
namespace {

int brightness(const QColor& colour)
{
    return colour.red() + colour.green() + colour.blue();
}

TEST(DragPanel, PaintsTheGradientInsideItsBevel)
{
    const QColor top(40, 80, 160);
    const QColor bottom(10, 30, 90);
    for (const auto bevel : {DragPanel::Bevel::Raised, DragPanel::Bevel::Lowered}) {
        const bool raised = bevel == DragPanel::Bevel::Raised;
        SCOPED_TRACE(raised ? "raised" : "lowered");
        DragPanel panel(top, bottom, bevel);
        panel.resize(120, 30);
        const QImage image = panel.grab().toImage();

        const QColor nearTop = image.pixelColor(60, 1);
        const QColor nearBottom = image.pixelColor(60, 28);
        EXPECT_NEAR(nearTop.blue(), top.blue(), 8);
        EXPECT_NEAR(nearBottom.blue(), bottom.blue(), 8);

        // The light edge is at the top and left when raised, at the bottom
        // and right when lowered.
        const int topEdge = brightness(image.pixelColor(60, 0));
        const int leftEdge = brightness(image.pixelColor(0, 15));
        const int bottomEdge = brightness(image.pixelColor(60, 29));
        const int rightEdge = brightness(image.pixelColor(119, 15));
        EXPECT_EQ(topEdge > brightness(nearTop), raised);
        EXPECT_EQ(leftEdge > brightness(image.pixelColor(1, 15)), raised);
        EXPECT_EQ(bottomEdge > brightness(nearBottom), !raised);
        EXPECT_EQ(rightEdge > brightness(image.pixelColor(118, 15)), !raised);
        EXPECT_EQ(topEdge > bottomEdge, raised);
    }
    DragPanel panel(top, bottom, DragPanel::Bevel::Raised);
    EXPECT_EQ(panel.contentsRect(), panel.rect().adjusted(1, 1, -1, -1));
}

// A window with the bar along its top and a caption on the bar.
class DragPanelTest : public testing::Test {
protected:
    DragPanelTest()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        panel = new DragPanel(Qt::white, Qt::lightGray, DragPanel::Bevel::Raised);
        panel->setFixedHeight(24);
        caption = new QLabel(QStringLiteral("Kvindo"), panel);
        caption->setGeometry(40, 4, 80, 16);
        layout->addWidget(panel);
        layout->addStretch();
        window.setGeometry(100, 100, 300, 200);
        window.show();
        QCoreApplication::processEvents();
    }

    QWidget window;
    DragPanel* panel = nullptr;
    QLabel* caption = nullptr;
};

TEST_F(DragPanelTest, DraggingTheBarOrItsCaptionMovesTheWindowByTheMouseTravel)
{
    for (QWidget* grip : {static_cast<QWidget*>(panel), static_cast<QWidget*>(caption)}) {
        SCOPED_TRACE(grip == panel ? "on the bar" : "on the caption");
        const QPoint start = window.pos();
        QTest::mousePress(grip, Qt::LeftButton, {}, QPoint(10, 8));
        QTest::mouseMove(grip, QPoint(40, 28));
        EXPECT_EQ(window.pos(), start + QPoint(30, 20));
        // The grip's coordinates travel with the window: the same point
        // again lies 30, 20 further on the screen.
        QTest::mouseMove(grip, QPoint(40, 28));
        EXPECT_EQ(window.pos(), start + QPoint(60, 40));
        QTest::mouseRelease(grip, Qt::LeftButton, {}, QPoint(40, 28));
        EXPECT_EQ(window.pos(), start + QPoint(60, 40));
    }
}

TEST_F(DragPanelTest, OnlyTheLeftButtonDrags)
{
    const QPoint start = window.pos();
    QTest::mousePress(panel, Qt::RightButton, {}, QPoint(10, 8));
    QTest::mouseMove(panel, QPoint(50, 30));
    QTest::mouseRelease(panel, Qt::RightButton, {}, QPoint(50, 30));
    EXPECT_EQ(window.pos(), start);
}

} // namespace
} // namespace kvindo::app
