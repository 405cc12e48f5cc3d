/*
 * Checks the splash window: frameless, 600 by 445, with a wait cursor. Its splash timer fires once
 * and not again after hiding and showing. The picture's centre is not black, and closing emits one
 * closed signal.
 */
#include "app/SplashForm.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace kvindo::app {
namespace {

TEST(SplashForm, GrabShowsThePictureAndFiresTheTimerOnce)
{
    TForm2 splash;
    QSignalSpy fired(&splash, &TForm2::splashTimer);
    QSignalSpy closed(&splash, &TForm2::closed);
    splash.show();
    EXPECT_EQ(splash.size(), QSize(600, 445));
    EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(splash.cursor().shape(), Qt::WaitCursor);

    EXPECT_TRUE(fired.wait(2000));
    // The extra wait gives a repeating timer time to fire a second time.
    QTest::qWait(300);
    EXPECT_EQ(fired.count(), 1);
    splash.hide();
    splash.show();
    QTest::qWait(300);
    EXPECT_EQ(fired.count(), 1);

    // The picture fills the view, dark scene on black: not an empty window.
    const QImage shot = splash.grab().toImage();
    const QColor centre = shot.pixelColor(shot.width() / 2, shot.height() / 2);
    EXPECT_NE(centre, QColor(Qt::black));
    // Saves the grab for inspection only when the variable is set.
    if (const QByteArray folder = qgetenv("KVINDO_GRAB_DIR"); !folder.isEmpty())
        shot.save(QString::fromLocal8Bit(folder) + "/splash.png");

    splash.close();
    EXPECT_EQ(closed.count(), 1);
}

} // namespace
} // namespace kvindo::app
