// The splitter's hot zone toggles the controlled panel and restores its
// exact size; drags resize as in any splitter and report collapsing.
#include "app/widgets/CollapsibleSplitter.h"

#include <QSignalSpy>
#include <QSplitterHandle>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace kvindo::app {
namespace {

using Side = CollapsibleSplitter::Side;

// Minimum width and height of each panel. The other panel stops at this size when dragged against,
// as TheOtherPanelNeverCollapses expects.
constexpr int panelMinimum = 60;

struct Layout {
    Qt::Orientation orientation;
    Side controlled;
    const char* name;
};

// Pairs each orientation with each side, so the looping tests run on all four.
const Layout allLayouts[] = {
    {Qt::Horizontal, Side::First, "horizontal, first"},
    {Qt::Horizontal, Side::Second, "horizontal, second"},
    {Qt::Vertical, Side::First, "vertical, first"},
    {Qt::Vertical, Side::Second, "vertical, second"},
};

// A panel that wants a given size, as the program's panels do.
class Panel : public QWidget {
public:
    // An invalid hint, the default, falls back to QWidget's own size hint. The rig's second panel
    // wants 123 by 77.
    explicit Panel(QSize hint = {})
        : m_hint(hint)
    {
        setMinimumSize(panelMinimum, panelMinimum);
    }
    [[nodiscard]] QSize sizeHint() const override { return m_hint.isValid() ? m_hint : QWidget::sizeHint(); }

private:
    QSize m_hint;
};

// A shown 600 x 400 splitter whose controlled panel is 170 pixels.
class SplitterRig {
public:
    // The controlled size is set before showing. With show false the sizes stay unset, so a test
    // can collapse the panel before it is ever shown.
    explicit SplitterRig(const Layout& layout, bool show = true)
        : splitter(std::make_unique<CollapsibleSplitter>(layout.orientation, layout.controlled))
    {
        splitter->addWidget(new Panel);
        splitter->addWidget(new Panel({123, 77}));
        splitter->resize(600, 400);
        if (show) {
            setControlledSize(170);
            splitter->show();
            QCoreApplication::processEvents();
        }
    }

    [[nodiscard]] int controlledIndex() const { return splitter->controlledSide() == Side::First ? 0 : 1; }
    [[nodiscard]] int controlledSize() const { return splitter->sizes()[controlledIndex()]; }
    [[nodiscard]] int otherSize() const { return splitter->sizes()[1 - controlledIndex()]; }
    [[nodiscard]] int total() const { return splitter->sizes()[0] + splitter->sizes()[1]; }
    // Handle 1 is the one between the two panels.
    [[nodiscard]] QSplitterHandle* handle() const { return splitter->handle(1); }
    [[nodiscard]] bool horizontal() const { return splitter->orientation() == Qt::Horizontal; }

    void setControlledSize(int size)
    {
        // Splits the length left after the handle. Horizontally, with an 8-pixel handle, the
        // length is 592, and a controlled size of 170 gives 422 to the other panel.
        const int length = (horizontal() ? 600 : 400) - splitter->handleWidth();
        QList<int> sizes{length - size, length - size};
        sizes[controlledIndex()] = size;
        splitter->setSizes(sizes);
    }

    // A point of the handle at the given distance along it.
    [[nodiscard]] QPoint alongHandle(int distance) const
    {
        // Half the handle's thickness across, and the given distance along its length.
        return horizontal() ? QPoint(handle()->width() / 2, distance) : QPoint(distance, handle()->height() / 2);
    }
    // An offset across the handle, in the direction the splitter resizes.
    [[nodiscard]] QPoint across(int delta) const { return horizontal() ? QPoint(delta, 0) : QPoint(0, delta); }

    // The hot zone is in the handle's coordinates, so its centre is a point on the handle.
    void clickHotZone() const { QTest::mouseClick(handle(), Qt::LeftButton, {}, splitter->hotZone().center()); }

    void drag(QPoint from, QPoint delta) const
    {
        QTest::mousePress(handle(), Qt::LeftButton, {}, from);
        QTest::mouseMove(handle(), from + delta);
        QTest::mouseRelease(handle(), Qt::LeftButton, {}, from + delta);
    }

    std::unique_ptr<CollapsibleSplitter> splitter;
};

TEST(CollapsibleSplitter, HandleIsEightPixelsWithTheHotZoneInItsMiddle)
{
    for (const Layout& layout : allLayouts) {
        SCOPED_TRACE(layout.name);
        const SplitterRig rig(layout);
        const QRect handle = rig.handle()->rect();
        const QRect zone = rig.splitter->hotZone();
        // The handle is 8 pixels thick across the splitter. The zone spans that thickness and
        // takes 60 pixels along the handle, centred to within a pixel.
        EXPECT_EQ(rig.horizontal() ? handle.width() : handle.height(), 8);
        EXPECT_TRUE(handle.contains(zone));
        EXPECT_EQ(rig.horizontal() ? zone.height() : zone.width(), 60);
        EXPECT_EQ(rig.horizontal() ? zone.width() : zone.height(), 8);
        EXPECT_LE((zone.center() - handle.center()).manhattanLength(), 1);
    }
}

TEST(CollapsibleSplitter, HotZoneClickCollapsesAndASecondRestoresTheSizeExactly)
{
    for (const Layout& layout : allLayouts) {
        SCOPED_TRACE(layout.name);
        SplitterRig rig(layout);
        QSignalSpy changes(rig.splitter.get(), &CollapsibleSplitter::collapsedChanged);
        ASSERT_EQ(rig.controlledSize(), 170);
        const int total = rig.total();

        // Collapsing hands the whole length to the other panel.
        rig.clickHotZone();
        EXPECT_EQ(rig.controlledSize(), 0);
        EXPECT_EQ(rig.otherSize(), total);
        EXPECT_TRUE(rig.splitter->isCollapsed());

        rig.clickHotZone();
        EXPECT_EQ(rig.controlledSize(), 170);
        EXPECT_EQ(rig.otherSize(), total - 170);
        EXPECT_FALSE(rig.splitter->isCollapsed());

        // collapsedChanged carries true for the collapse and false for the restore, with one
        // emission each.
        ASSERT_EQ(changes.count(), 2);
        EXPECT_TRUE(changes[0][0].toBool());
        EXPECT_FALSE(changes[1][0].toBool());
    }
}

TEST(CollapsibleSplitter, ClickOutsideTheHotZoneDoesNotToggle)
{
    SplitterRig rig(allLayouts[1]);
    // In this horizontal layout the handle is 400 pixels long and the 60-pixel zone sits at its
    // centre, so 10 pixels along lies outside it.
    QTest::mouseClick(rig.handle(), Qt::LeftButton, {}, rig.alongHandle(10));
    EXPECT_EQ(rig.controlledSize(), 170);
    EXPECT_FALSE(rig.splitter->isCollapsed());
}

TEST(CollapsibleSplitter, DragsResizeWithoutToggling)
{
    // Once the mouse moves further than a click, the press is a drag: the
    // release toggles nothing, not even when it ends in the hot zone.
    struct Drag {
        const char* name;
        bool fromHotZone;
        int across;
        int along;
    };
    // The short drag moves 3 pixels across and 6 along, so it stays inside the 8 by 60 zone yet
    // still counts as a drag.
    const Drag drags[] = {
        {"outside the hot zone", false, -40, 0},
        {"out of the hot zone", true, -40, 0},
        {"short, within the hot zone", true, -3, 6},
    };
    for (const Layout& layout : allLayouts) {
        for (const Drag& drag : drags) {
            SCOPED_TRACE(std::string(layout.name) + ", " + drag.name);
            SplitterRig rig(layout);
            QSignalSpy changes(rig.splitter.get(), &CollapsibleSplitter::collapsedChanged);
            const int firstBefore = rig.splitter->sizes()[0];
            const int total = rig.total();
            const QPoint from = drag.fromHotZone ? rig.splitter->hotZone().center() : rig.alongHandle(12);
            const QPoint along = rig.horizontal() ? QPoint(0, drag.along) : QPoint(drag.along, 0);

            rig.drag(from, rig.across(drag.across) + along);
            // The first panel changes by exactly the travel across, whichever side is controlled,
            // and the total is kept.
            EXPECT_EQ(rig.splitter->sizes()[0], firstBefore + drag.across);
            EXPECT_EQ(rig.total(), total);
            EXPECT_FALSE(rig.splitter->isCollapsed());
            EXPECT_EQ(changes.count(), 0);
        }
    }
}

TEST(CollapsibleSplitter, DragThatClosesThePanelReportsItAndAClickRestoresTheSizeBeforeTheDrag)
{
    for (const Layout& layout : allLayouts) {
        SCOPED_TRACE(layout.name);
        SplitterRig rig(layout);
        QSignalSpy changes(rig.splitter.get(), &CollapsibleSplitter::collapsedChanged);
        // The sign of a move that shrinks the controlled panel: negative, leftwards or upwards,
        // when it is the first panel.
        const int towardsControlled = layout.controlled == Side::First ? -1 : 1;

        // Dragging 168 of its 170 pixels leaves 2, below the 60-pixel minimum. The panel must then
        // be at 0 and reported collapsed.
        rig.drag(rig.alongHandle(12), rig.across(towardsControlled * 168));
        EXPECT_EQ(rig.controlledSize(), 0);
        EXPECT_TRUE(rig.splitter->isCollapsed());
        ASSERT_EQ(changes.count(), 1);
        EXPECT_TRUE(changes[0][0].toBool());

        // The click restores 170, the size before the drag began.
        rig.clickHotZone();
        EXPECT_EQ(rig.controlledSize(), 170);
        ASSERT_EQ(changes.count(), 2);
        EXPECT_FALSE(changes[1][0].toBool());

        // Dragging the other way reopens a collapsed panel, and says so.
        rig.clickHotZone();
        // The click just before this one collapsed the panel again as the third emission, so
        // reopening by a drag of 100 is the fourth.
        rig.drag(rig.alongHandle(12), rig.across(-towardsControlled * 100));
        EXPECT_EQ(rig.controlledSize(), 100);
        ASSERT_EQ(changes.count(), 4);
        EXPECT_FALSE(changes[3][0].toBool());
    }
}

TEST(CollapsibleSplitter, TheOtherPanelNeverCollapses)
{
    for (const Layout& layout : allLayouts) {
        SCOPED_TRACE(layout.name);
        SplitterRig rig(layout);
        const int awayFromControlled = layout.controlled == Side::First ? 1 : -1;
        // 1000 pixels is more than the whole splitter, so only the other panel's minimum stops the
        // drag.
        rig.drag(rig.alongHandle(12), rig.across(awayFromControlled * 1000));
        EXPECT_EQ(rig.otherSize(), panelMinimum);
        EXPECT_FALSE(rig.splitter->isCollapsed());
    }
}

TEST(CollapsibleSplitter, ControlledPanelKeepsItsSizeWhenTheSplitterGrows)
{
    for (const Layout& layout : allLayouts) {
        SCOPED_TRACE(layout.name);
        SplitterRig rig(layout);
        rig.splitter->resize(900, 700);
        QCoreApplication::processEvents();
        EXPECT_EQ(rig.controlledSize(), 170);
        // Horizontally the other panel takes 900 − 8 − 170 = 722 pixels, so all the growth goes to
        // it.
        EXPECT_EQ(rig.otherSize(), (rig.horizontal() ? 900 : 700) - 8 - 170);
    }
}

TEST(CollapsibleSplitter, PanelCollapsedBeforeShowingOpensAtTheGivenSizeOrItsHint)
{
    for (const bool givenSize : {true, false}) {
        SCOPED_TRACE(givenSize ? "size given" : "size hint");
        // Uses the horizontal layout with the second panel controlled, not shown, so no size was
        // ever set for the controlled panel.
        SplitterRig rig(allLayouts[1], false);
        if (givenSize)
            rig.splitter->setRestoreSize(150);
        rig.splitter->collapse();
        rig.splitter->show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(rig.splitter->isCollapsed());
        EXPECT_EQ(rig.controlledSize(), 0);

        rig.clickHotZone();
        EXPECT_FALSE(rig.splitter->isCollapsed());
        // Without a given size, the panel opens at its hint's width of 123, since the layout is
        // horizontal.
        EXPECT_EQ(rig.controlledSize(), givenSize ? 150 : 123);
    }
}

TEST(CollapsibleSplitter, CollapseAndExpandDoNothingTwice)
{
    SplitterRig rig(allLayouts[0]);
    QSignalSpy changes(rig.splitter.get(), &CollapsibleSplitter::collapsedChanged);
    // Expanding an expanded panel changes nothing. Of the four calls that follow, only the first
    // collapse and the expand emit.
    rig.splitter->expand();
    EXPECT_EQ(rig.controlledSize(), 170);
    rig.splitter->collapse();
    rig.splitter->collapse();
    rig.splitter->expand();
    EXPECT_EQ(rig.controlledSize(), 170);
    EXPECT_EQ(changes.count(), 2);
}

} // namespace
} // namespace kvindo::app
