/*
 * Tests the progress window: its fixed size, frameless oval mask, hourglass cursor, and centring
 * when shown. They also check how its pie splits files done from files left, and how it clamps
 * impossible counts. grabAt sets the counts, grabs the window and clears everything outside its
 * mask. The pixels are then sorted by hueOf into navy and yellow, either across the whole image
 * or, through countTopFace, inside the top ellipse given by pieLayout. Another test checks that
 * SetProgress itself runs queued events.
 */
#include "SliceHues.h"

#include "app/ProgressForm.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace kvindo::app {
namespace {

using test::Hue;
using test::hueOf;

// Pixels of any other hue are ignored; each comparison adds 1 or 0.
struct HueCount {
    int navy = 0;
    int yellow = 0;

    void add(QRgb pixel)
    {
        const Hue hue = hueOf(pixel);
        navy += hue == Hue::Navy;
        yellow += hue == Hue::Yellow;
    }
};

class ProgressForm : public testing::Test {
protected:
    TProgressForm form;

    // The window as it looks at done of total, cut to its mask (clear
    // outside); saved as a PNG under KVINDO_GRAB_DIR when that is set and a
    // file name is given.
    QImage grabAt(int done, int total, const QString& fileName = {})
    {
        form.SetProgress(done, total);
        // The grab is converted to ARGB32 so that cleared pixels can hold zero alpha.
        QImage image = form.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        {
            // The clip is the whole image minus the mask, so the clear fill erases only pixels
            // outside the oval. The painter ends when the block closes, before the image is saved
            // or returned.
            QPainter cut(&image);
            cut.setClipRegion(QRegion(image.rect()) - form.mask());
            cut.setCompositionMode(QPainter::CompositionMode_Clear);
            cut.fillRect(image.rect(), Qt::transparent);
        }
        const QString dir = qEnvironmentVariable("KVINDO_GRAB_DIR");
        if (!dir.isEmpty() && !fileName.isEmpty()) {
            QDir().mkpath(dir);
            EXPECT_TRUE(image.save(QDir(dir).filePath(fileName)));
        }
        return image;
    }

    // Counts the slice colours inside the top face, keeping clear of its rim.
    HueCount countTopFace(const QImage& image) const
    {
        const QRectF top = form.pieLayout().top;
        HueCount hues;
        for (int y = int(top.top()); y <= int(top.bottom()); ++y)
            for (int x = int(top.left()); x <= int(top.right()); ++x) {
                // Each pixel centre is scaled to ellipse units, where the rim is at radius 1. Only
                // points within 0.9 are counted. For a face 200 wide, a centre 85 pixels right of
                // the middle on the centre line gives dx = 0.85 and is counted; at 95 pixels it is
                // not.
                const double dx = (x + 0.5 - top.center().x()) / (top.width() / 2);
                const double dy = (y + 0.5 - top.center().y()) / (top.height() / 2);
                if (dx * dx + dy * dy < 0.9 * 0.9)
                    hues.add(image.pixel(x, y));
            }
        return hues;
    }
};

TEST_F(ProgressForm, IsAFixedFramelessOvalAlwaysOnTopWithTheHourglass)
{
    EXPECT_TRUE(form.isWindow());
    EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(form.size(), QSize(399, 253));
    EXPECT_EQ(form.minimumSize(), QSize(399, 253));
    EXPECT_EQ(form.maximumSize(), QSize(399, 253));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("ProgressForm"));
    EXPECT_EQ(form.cursor().shape(), Qt::WaitCursor);
    EXPECT_EQ(form.focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(form.isVisible());

    const QRegion mask = form.mask();
    // (30,20) lies inside the window's rectangle but outside the oval.
    for (const QPoint corner : {QPoint(0, 0), QPoint(398, 0), QPoint(0, 252), QPoint(398, 252), QPoint(30, 20)}) {
        SCOPED_TRACE(testing::Message() << "corner " << corner.x() << "," << corner.y());
        EXPECT_FALSE(mask.contains(corner));
    }
    // Points a few pixels inside the left, right, top and bottom edges, on the oval's axes, must
    // still be in the mask.
    for (const QPoint inside : {QPoint(199, 126), QPoint(4, 126), QPoint(394, 126), QPoint(199, 3), QPoint(199, 249)}) {
        SCOPED_TRACE(testing::Message() << "inside " << inside.x() << "," << inside.y());
        EXPECT_TRUE(mask.contains(inside));
    }
}

// Navy for the files left, yellow for the files done, the top face shared
// between them as the counts are.
TEST_F(ProgressForm, PieShowsFilesDoneAgainstFilesLeft)
{
    struct Case {
        int done;
        int total;
        const char* file;
        bool navy;
        bool yellow;
    };
    // An empty file name means the grab is not saved. With 0 of 0, neither colour appears
    // anywhere.
    const Case cases[] = {
        {0, 3, "progress-0.png", true, false},
        {1, 3, "progress-1of3.png", true, true},
        {2, 3, "", true, true},
        {3, 3, "progress-done.png", false, true},
        {0, 0, "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.done << " of " << c.total);
        const QImage image = grabAt(c.done, c.total, QString::fromLatin1(c.file));
        EXPECT_EQ(form.done(), c.done);
        EXPECT_EQ(form.total(), c.total);
        HueCount whole;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                whole.add(image.pixel(x, y));
        EXPECT_EQ(whole.navy > 0, c.navy);
        EXPECT_EQ(whole.yellow > 0, c.yellow);

        if (c.total > 0) {
            const HueCount top = countTopFace(image);
            // With 1 of 3, a yellow share of the top face between 0.303 and 0.363 passes.
            EXPECT_NEAR(double(top.yellow) / (top.navy + top.yellow), double(c.done) / c.total, 0.03);
            // The top face is the pie's: nothing of the background shows in it.
            const QRectF face = form.pieLayout().top;
            // The sampled region is an ellipse of area π·(0.9·w/2)·(0.9·h/2) = π·0.81·w·h/4, and
            // more than 97% of it must be slice colours. For a 200 by 100 face, that is more than
            // about 12,341 of roughly 12,723 pixels.
            EXPECT_GT(top.navy + top.yellow, 0.97 * std::acos(-1.0) * 0.81 * face.width() * face.height() / 4);
        }
    }
}

TEST_F(ProgressForm, HoldsNonsenseCountsToAPossibleProgress)
{
    struct Case {
        int done;
        int total;
        int shownDone;
        int shownTotal;
    };
    // A negative done becomes 0, and a done above total becomes total. A negative total gives 0 of
    // 0 whatever done is. INT_MAX of INT_MAX is kept as given.
    const Case cases[] = {
        {-2, 3, 0, 3}, {5, 3, 3, 3}, {2, -1, 0, 0}, {-1, -1, 0, 0}, {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.done << " of " << c.total);
        grabAt(c.done, c.total);
        EXPECT_EQ(form.done(), c.shownDone);
        EXPECT_EQ(form.total(), c.shownTotal);
    }
}

// A batch run calls SetProgress between files without returning to the
// event loop: the call itself must let queued work (repaints) through.
TEST_F(ProgressForm, SetProgressLetsTheEventLoopRunOnce)
{
    bool ran = false;
    // A zero-time timer fires only when events are processed. It can have run by the next check
    // only if SetProgress processed them, because the test never returns to the event loop.
    QTimer::singleShot(0, &form, [&ran] { ran = true; });
    form.SetProgress(1, 2);
    EXPECT_TRUE(ran);
}

TEST_F(ProgressForm, CentresItselfOnTheScreenWhenShown)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    // The window is moved to the corner first, so any centring must come from show. Up to two
    // pixels of offset allow for halving odd sizes.
    form.move(0, 0);
    form.show();
    const QPoint offset = form.frameGeometry().center() - screen->availableGeometry().center();
    EXPECT_LE(offset.manhattanLength(), 2);
    form.hide();
}

} // namespace
} // namespace kvindo::app
