// Whole-bed pages of several notes: where the search lays them, the order
// they come in, and each note drawn where its truth puts it.
#include "RegionReading.h"
#include "TestStudio.h"

#include "engine/GrayConversion.h"
#include "tools/notegen/PageLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace kvindo::notegen {
namespace {

using testing::sharedStudio;

// The distance in pixels from a point to a note as its truth's corners
// outline it; 0 inside.
double distanceToNote(const PointD& p, const NoteTruth& t)
{
    const auto& c = t.corners;
    const double w = std::hypot(c[3].x - c[0].x, c[3].y - c[0].y);
    const double h = std::hypot(c[1].x - c[0].x, c[1].y - c[0].y);
    const PointD along{(c[3].x - c[0].x) / w, (c[3].y - c[0].y) / w};
    const PointD across{(c[1].x - c[0].x) / h, (c[1].y - c[0].y) / h};
    const PointD d{p.x - (c[0].x + c[2].x) / 2, p.y - (c[0].y + c[2].y) / 2};
    const double u = d.x * along.x + d.y * along.y;
    const double v = d.x * across.x + d.y * across.y;
    return std::hypot(std::max(std::abs(u) - w / 2, 0.0), std::max(std::abs(v) - h / 2, 0.0));
}

// The least distance from note b to the outline of note a, walked a pixel
// at a time: 0 where the outline enters b.
double outlineDistance(const NoteTruth& a, const NoteTruth& b)
{
    double least = std::numeric_limits<double>::infinity();
    for (std::size_t k = 0; k < 4; ++k) {
        const PointD& from = a.corners[k];
        const PointD& to = a.corners[(k + 1) % 4];
        const int steps = static_cast<int>(std::ceil(std::hypot(to.x - from.x, to.y - from.y)));
        for (int i = 0; i <= steps; ++i) {
            const double f = static_cast<double>(i) / steps;
            least = std::min(least, distanceToNote({from.x + f * (to.x - from.x), from.y + f * (to.y - from.y)}, b));
        }
    }
    return least;
}

// Every note lies PageMarginMm inside the page and NoteGapMm from every
// other, within a pixel or so of rounding.
void expectInsideAndApart(const std::vector<NoteTruth>& truths, const ScanSize& size)
{
    const double margin = PageMarginMm * size.pixelsPerMm;
    for (std::size_t k = 0; k < truths.size(); ++k) {
        for (const PointD& c : truths[k].corners) {
            EXPECT_GE(c.x, margin - 1.5) << "note " << k;
            EXPECT_GE(c.y, margin - 1.5) << "note " << k;
            EXPECT_LE(c.x, size.width - margin + 1.0) << "note " << k;
            EXPECT_LE(c.y, size.height - margin + 1.0) << "note " << k;
        }
        for (std::size_t other = k + 1; other < truths.size(); ++other) {
            const double gap = std::min(outlineDistance(truths[k], truths[other]), outlineDistance(truths[other], truths[k]));
            EXPECT_GE(gap, NoteGapMm * size.pixelsPerMm - 1.0) << "notes " << k << " and " << other;
        }
    }
}

// Each front shows its own mark where its truth puts the mark for its
// orientation, and nothing there for the other; a back shows none.
void expectMarksWhereTheTruthsSay(const RenderedPage& page)
{
    Image gray = page.image;
    ToGrayPalette(gray);
    for (std::size_t k = 0; k < page.notes.size(); ++k) {
        const PageNote& note = page.notes[k];
        const NoteTruth& truth = page.truths[k];
        SCOPED_TRACE(::testing::Message() << "note " << k << " " << note.serial);
        const int own = testing::layoutCode(
            testing::readMark(testing::cutRegion(gray, truth, truth.upright ? layout::MarkRegion1 : layout::MarkRegion2))
                .shapes);
        const int other = testing::layoutCode(
            testing::readMark(testing::cutRegion(gray, truth, truth.upright ? layout::MarkRegion2 : layout::MarkRegion1))
                .shapes);
        if (note.front)
            EXPECT_EQ(own, testing::expectedMark(note.denomination, note.upright).code);
        else
            EXPECT_LE(own, 0);
        EXPECT_LE(other, 0);
    }
}

PageNote loose(int denomination, bool front, bool upright, double tilt, std::string serial)
{
    return {front, upright, denomination, U"АБ", std::move(serial), tilt, {}, std::nullopt};
}

PageNote at(PageNote note, double xMm, double yMm)
{
    note.centreMm = PointD{xMm, yMm};
    return note;
}

// Three notes placed by the seeded search at 150 and 300 dpi: an A4 page in
// pixels, every note inside it and apart, each drawn where its truth says;
// the same recipe gives the same bytes.
TEST(NotePageTest, SearchedNotesLieInsideThePageApartAndWhereTheirTruthsSay)
{
    for (const int dpi : {150, 300}) {
        SCOPED_TRACE(::testing::Message() << dpi << " dpi");
        PageRecipe recipe;
        recipe.dpi = dpi;
        recipe.seed = static_cast<std::uint64_t>(dpi);
        recipe.background = Background::White;
        recipe.notes = {loose(1000, true, false, 24.0, "1000001"), loose(50, false, true, -17.5, "5000005"),
                        loose(100, true, true, 8.0, "1000010")};
        const RenderedPage page = sharedStudio().renderPage(recipe);
        const ScanSize size = scanSizeOf(recipe);
        EXPECT_EQ(page.image.width(), dpi == 300 ? 2480 : 1240);
        EXPECT_EQ(page.image.height(), dpi == 300 ? 3508 : 1754);
        ASSERT_EQ(page.truths.size(), 3u);
        ASSERT_EQ(page.notes.size(), 3u);
        expectInsideAndApart(page.truths, size);
        expectMarksWhereTheTruthsSay(page);
        if (dpi == 150) {
            const RenderedPage again = sharedStudio().renderPage(recipe);
            EXPECT_TRUE(again.image == page.image);
        }
    }
}

// Notes come in reading order: by the height of their centres, but a note
// whose centre lies within half a note's breadth below a row's first note is
// in that row, read from left to right (on an A4 page only notes reaching
// past its edge share a row). Placed notes keep their centres and tilts; a
// front, a back, different tilts and both orientations show where their
// truths say.
TEST(NotePageTest, PlacedNotesKeepTheirPlacesAndComeInReadingOrder)
{
    PageRecipe recipe;
    recipe.canvas = Canvas::A4Landscape;
    recipe.dpi = 200;
    recipe.seed = 9;
    recipe.notes = {at(loose(500, true, true, 5.0, "3333333"), 150.0, 165.0),
                    at(loose(10, true, false, -6.0, "2222222"), 240.0, 62.0), // past the right edge
                    at(loose(1000, false, true, 0.0, "1111111"), 75.0, 85.0)}; // 23 mm lower than the 10, same row
    const RenderedPage page = sharedStudio().renderPage(recipe);
    ASSERT_EQ(page.notes.size(), 3u);
    EXPECT_EQ(page.notes[0].serial, "1111111");
    EXPECT_EQ(page.notes[1].serial, "2222222");
    EXPECT_EQ(page.notes[2].serial, "3333333");
    EXPECT_EQ(page.notes[1].tilt, -6.0);
    ASSERT_TRUE(page.notes[2].centreMm.has_value());
    EXPECT_EQ(page.notes[2].centreMm->x, 150.0);
    const double s = 200 / 25.4;
    EXPECT_NEAR(page.truths[1].centre.x, 240.0 * s - 0.5, 1e-9);
    EXPECT_NEAR(page.truths[1].centre.y, 62.0 * s - 0.5, 1e-9);
    expectMarksWhereTheTruthsSay(page);
}

// The mean gray of a 24-bit scan's column x from row top to row bottom.
double meanGray(const Image& image, int x, double top, double bottom)
{
    double sum = 0;
    int rows = 0;
    for (int y = static_cast<int>(top); y <= static_cast<int>(bottom); ++y, ++rows) {
        const std::uint8_t* pixel = image.row(y) + 3 * x;
        sum += (pixel[0] + pixel[1] + pixel[2]) / 3.0;
    }
    return sum / rows;
}

// A note placed across the page's edge is cut there, and one placed against
// it reaches it; the ground stays where no note lies.
TEST(NotePageTest, APlacedNoteMayReachAndCrossThePageEdge)
{
    PageRecipe recipe;
    recipe.dpi = 150;
    recipe.seed = 4;
    recipe.notes = {at(loose(100, true, true, 0.0, "1212121"), 40.0, 80.0),    // its left half off the page
                    at(loose(50, true, false, 0.0, "3434343"), 135.0, 200.0)}; // its right edge on the page's
    const RenderedPage page = sharedStudio().renderPage(recipe);
    const double s = 150 / 25.4;
    ASSERT_EQ(page.truths.size(), 2u);
    EXPECT_LT(page.truths[0].corners[0].x, -30.0 * s);
    EXPECT_NEAR(page.truths[1].corners[3].x, page.image.width() - 0.5, 1.0);
    const int right = page.image.width() - 1;
    EXPECT_GT(meanGray(page.image, 0, 55 * s, 105 * s), 120.0);
    EXPECT_GT(meanGray(page.image, right, 175 * s, 225 * s), 120.0);
    EXPECT_LT(meanGray(page.image, 0, 130 * s, 280 * s), 60.0);
    EXPECT_LT(meanGray(page.image, right, 20 * s, 150 * s), 60.0);
}

// The search keeps the tilts asked for where they leave room, reduces them
// where they do not (three steep notes across a landscape page), always
// within the page and apart, and gives up rather than search on when the
// notes cannot fit.
TEST(NotePageTest, TheSearchReducesTiltsOnlyForWantOfRoomAndEnds)
{
    struct Case {
        Canvas canvas;
        double tilt;
        bool keepsTilts;
    };
    for (const Case c : {Case{Canvas::A4Portrait, 9.0, true}, Case{Canvas::Note, 28.0, false},
                         Case{Canvas::A4Landscape, 25.0, false}}) {
        for (std::uint64_t seed = 1; seed <= 8; ++seed) {
            SCOPED_TRACE(::testing::Message() << canvasName(c.canvas) << " tilt " << c.tilt << " seed " << seed);
            PageRecipe recipe;
            recipe.canvas = c.canvas;
            recipe.dpi = 150;
            recipe.seed = seed;
            recipe.notes = {loose(10, true, true, c.tilt, "1000001"), loose(50, true, true, -c.tilt, "2000002"),
                            loose(100, true, true, c.tilt, "3000003")};
            const PageRecipe laid = layOutPage(recipe);
            ASSERT_EQ(laid.notes.size(), 3u);
            for (const PageNote& note : laid.notes) {
                EXPECT_LE(std::abs(note.tilt), c.tilt);
                if (c.keepsTilts) {
                    EXPECT_EQ(std::abs(note.tilt), c.tilt);
                }
            }
            expectInsideAndApart(truthsOf(laid), scanSizeOf(laid));
            EXPECT_EQ(layOutPage(laid), laid);
        }
    }
    PageRecipe crowded;
    crowded.canvas = Canvas::A4Landscape;
    crowded.notes.assign(4, loose(10, true, true, 0.0, "1000001"));
    EXPECT_THROW((void)layOutPage(crowded), std::invalid_argument);
}

} // namespace
} // namespace kvindo::notegen
