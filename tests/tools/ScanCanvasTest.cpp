#include "tools/notegen/NoteLayout.h"
#include "tools/notegen/ScanComposer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kvindo::notegen {
namespace {

// At any tilt up to 30 degrees the canvas leaves more than half of the
// finder's column scans crossing both long sides.
TEST(ScanCanvasTest, LeavesEnoughColumnsAcrossTheLongSides)
{
    const Margins widest{15.0, 15.0, 15.0, 15.0};
    for (const double dpi : {150.0, 211.0, 300.0})
        for (double tilt = -30.0; tilt <= 30.0; tilt += 2.5) {
            const CanvasPlan plan = planCanvas(dpi / 25.4, tilt, true, widest);
            EXPECT_GE(columnsAcrossLongSides(plan.truth, plan.width, 0.0), WantedLongSideColumns) << dpi << " dpi, tilt " << tilt;
            EXPECT_GE(plan.truth.corners[1].x, 0.0);
            EXPECT_LE(plan.truth.corners[3].x, plan.width - 1.0);
        }
}

TEST(ScanCanvasTest, LevelNoteKeepsItsMargins)
{
    const double s = 200 / 25.4;
    const CanvasPlan plan = planCanvas(s, 0.0, true, {5.0, 6.0, 7.0, 8.0});
    EXPECT_EQ(plan.width, static_cast<int>(std::ceil(162.0 * s)));
    EXPECT_EQ(plan.height, static_cast<int>(std::ceil(79.0 * s)));
    EXPECT_NEAR(plan.truth.corners[0].x, 5.0 * s - 0.5, 1e-9);
    EXPECT_NEAR(plan.truth.corners[0].y, 6.0 * s - 0.5, 1e-9);
}

// The truth's corners go round the note as it lies: for a note upside down,
// the printed top-left corner is the image's bottom-right one; a positive
// tilt takes the top edge down to the right.
TEST(ScanCanvasTest, TruthFollowsTiltAndTurn)
{
    const double s = 10.0;
    const CanvasPlan down = planCanvas(s, 10.0, false, {});
    const auto& c = down.truth.corners;
    EXPECT_GT(c[3].y, c[0].y);
    EXPECT_NEAR((c[3].y - c[0].y) / (c[3].x - c[0].x), std::tan(10.0 * 3.141592653589793 / 180.0), 1e-9);
    const PointD printedTopLeft = down.truth.printedPoint(0.0, 0.0);
    EXPECT_NEAR(printedTopLeft.x, c[2].x, 1e-9);
    EXPECT_NEAR(printedTopLeft.y, c[2].y, 1e-9);
    EXPECT_NEAR(std::hypot(c[3].x - c[0].x, c[3].y - c[0].y), layout::NoteWidth * s, 1e-9);
    EXPECT_NEAR(std::hypot(c[1].x - c[0].x, c[1].y - c[0].y), layout::NoteHeight * s, 1e-9);
}

} // namespace
} // namespace kvindo::notegen
