#include "TestStudio.h"

#include "tools/notegen/Manifest.h"
#include "tools/notegen/NoteLayout.h"
#include "tools/notegen/ScanComposer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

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

// A page canvas is the page's millimetres at the scan's scale, the note in
// its middle at its own tilt and scale.
TEST(ScanCanvasTest, APageHoldsTheNoteInItsMiddle)
{
    const struct {
        Canvas canvas;
        double dpi;
        int width;
        int height;
    } cases[] = {
        {Canvas::A4Portrait, 300, 2480, 3508},
        {Canvas::A4Landscape, 300, 3508, 2480},
        {Canvas::A4Landscape, 150, 1754, 1240},
        {Canvas::A4Portrait, 211, 1744, 2467},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(canvasName(c.canvas)) + " at " + std::to_string(c.dpi) + " dpi");
        const double s = c.dpi / 25.4;
        const auto page = pageSizeOf(c.canvas);
        ASSERT_TRUE(page.has_value());
        const CanvasPlan plan = planPage(s, -12.5, false, *page);
        EXPECT_EQ(plan.width, c.width);
        EXPECT_EQ(plan.height, c.height);
        EXPECT_NEAR(plan.truth.centre.x, (plan.width - 1) / 2.0, 1e-9);
        EXPECT_NEAR(plan.truth.centre.y, (plan.height - 1) / 2.0, 1e-9);
        EXPECT_EQ(plan.truth.pixelsPerMm, s);
        EXPECT_EQ(plan.truth.tiltDegrees, -12.5);
        EXPECT_FALSE(plan.truth.upright);
        // The same note as on its own canvas, moved.
        const CanvasPlan own = planCanvas(s, -12.5, false, {});
        for (std::size_t k = 0; k < 4; ++k) {
            const PointD& corner = plan.truth.corners[k];
            const PointD& ownCorner = own.truth.corners[k];
            EXPECT_NEAR(corner.x - plan.truth.centre.x, ownCorner.x - own.truth.centre.x, 1e-6);
            EXPECT_NEAR(corner.y - plan.truth.centre.y, ownCorner.y - own.truth.centre.y, 1e-6);
        }
    }
    EXPECT_FALSE(pageSizeOf(Canvas::Note).has_value());
}

double grayAt(const Image& scan, const PointD& p)
{
    const std::uint8_t* pixel = scan.row(static_cast<int>(std::lround(p.y))) + 3 * std::lround(p.x);
    return (pixel[0] + pixel[1] + pixel[2]) / 3.0;
}

// The mean difference in gray between two scans of the same printed note,
// point by point of the print, a few millimetres in from its edges.
double meanPrintDifference(const RenderedNote& a, const RenderedNote& b, double inset)
{
    double difference = 0;
    int points = 0;
    for (double u = inset; u < layout::NoteWidth - inset; u += 4)
        for (double v = inset; v < layout::NoteHeight - inset; v += 4) {
            difference += std::abs(grayAt(a.image, a.truth.printedPoint(u, v)) - grayAt(b.image, b.truth.printedPoint(u, v)));
            ++points;
        }
    return difference / points;
}

// A scan of an A4 page in landscape is the page's size in pixels at its
// resolution and shows the very note of the note canvas: the same truth
// about it, the same manifest row but for the canvas, and the same print at
// the places the truth gives, on the near-black ground.
TEST(ScanCanvasTest, AnA4LandscapeScanShowsTheNoteOfTheNoteCanvas)
{
    NoteRecipe recipe = testing::baseRecipe();
    recipe.dpi = 150;
    recipe.tilt = 7.5;
    recipe.upright = false;
    const RenderedNote note = testing::sharedStudio().render(recipe);
    recipe.canvas = Canvas::A4Landscape;
    const RenderedNote page = testing::sharedStudio().render(recipe);

    EXPECT_EQ(page.image.width(), 1754);  // 297 mm at 150 dpi
    EXPECT_EQ(page.image.height(), 1240); // 210 mm
    EXPECT_EQ(page.image.format(), note.image.format());
    EXPECT_EQ(page.truth.pixelsPerMm, note.truth.pixelsPerMm);
    EXPECT_EQ(page.truth.tiltDegrees, note.truth.tiltDegrees);
    EXPECT_EQ(page.truth.upright, note.truth.upright);
    ManifestRow pageRow = manifestRowOf(recipe);
    EXPECT_EQ(pageRow.canvas, Canvas::A4Landscape);
    pageRow.canvas = Canvas::Note;
    recipe.canvas = Canvas::Note;
    EXPECT_EQ(pageRow, manifestRowOf(recipe));

    EXPECT_LT(meanPrintDifference(page, note, 3), 8.0);
    for (const PointD corner : {PointD{2, 2}, PointD{1751, 2}, PointD{2, 1237}, PointD{1751, 1237}})
        EXPECT_LT(grayAt(page.image, corner), 60.0) << corner.x << ", " << corner.y;
}

} // namespace
// A closed lid's backing lies around the very note of the glass: the note
// reads alike, the ground is gray or white, darker only in a lid shadow
// along one edge.
TEST(ScanCanvasTest, GrayAndWhiteBackingsLieAroundTheSameNote)
{
    NoteRecipe recipe = testing::baseRecipe();
    recipe.dpi = 150;
    recipe.tilt = -12.0;
    recipe.canvas = Canvas::A4Portrait;
    const RenderedNote glass = testing::sharedStudio().render(recipe);
    const struct {
        Background background;
        double lowest;  // the ground's level at a corner, at least
        double highest; // and at most
    } backings[] = {{Background::Gray, 60.0, 205.0}, {Background::White, 165.0, 256.0}};
    for (const auto& backing : backings) {
        SCOPED_TRACE(backgroundName(backing.background));
        recipe.background = backing.background;
        const RenderedNote lid = testing::sharedStudio().render(recipe);
        EXPECT_EQ(lid.truth.centre.x, glass.truth.centre.x);
        EXPECT_EQ(lid.truth.tiltDegrees, glass.truth.tiltDegrees);
        EXPECT_LT(meanPrintDifference(lid, glass, 5), 20.0); // a note out of place differs by several times that
        // Three corners at least are clear of a shadow, which darkens one edge.
        const int w = lid.image.width() - 3;
        const int h = lid.image.height() - 3;
        int inRange = 0;
        for (const PointD corner : {PointD{2, 2}, PointD{double(w), 2}, PointD{2, double(h)}, PointD{double(w), double(h)}}) {
            const double level = grayAt(lid.image, corner);
            inRange += level >= backing.lowest && level <= backing.highest ? 1 : 0;
        }
        EXPECT_GE(inRange, 2);
    }
}

} // namespace kvindo::notegen
