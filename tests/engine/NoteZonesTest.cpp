/*
 * Checks how a located note's geometry turns millimetre positions on the note into pixels and how
 * the number zones are read from it. `levelNote` supplies one geometry that most tests share, and
 * `NotePoint`, `regionOutline` and `cutRegion` are all measured on it at 10 px per mm. Further
 * tests check how `decideMark` combines two region codes into a face value and orientation, and
 * how `turnHalfCircle` turns an image. They also check that `ReadNoteZones` leaves its outputs
 * untouched when it finds no mark.
 */
#include "engine/NoteZones.h"

#include "engine/AnalyzeNote.h"

#include <gtest/gtest.h>

namespace kvindo {
namespace {

// A level note: left edge at x = 200 (side slope 100000 through it), top edge
// at y = 100, bottom edge at y = 750, 10 pixels per millimetre.
NoteGeometry levelNote()
{
    NoteGeometry g;
    g.TopSlope = 0;
    g.SideSlope = 100000;
    // The left line y = 100000x - 19999575 meets the top edge y = 100 at x = 19999675 / 100000 ≈
    // 199.997, so the left edge sits at x = 200.
    g.LeftIntercept = -19999575;
    g.TopIntercept = 100;
    g.BottomIntercept = 750;
    g.ScaleX = 10;
    g.ScaleY = 10;
    return g;
}

TEST(NotePoint, AnchorsOfALevelNote)
{
    const NoteGeometry g = levelNote();
    const struct {
        NoteRegion region;
        Point anchor;
    } cases[] = {
        {MarkRegion1, {415, 590}},     {MarkRegion2, {1420, 120}},    {Zone1Upright, {1350, 185}},
        {Zone2Upright, {240, 380}},    {Zone1UpsideDown, {230, 585}}, {Zone2UpsideDown, {1350, 380}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NotePoint(g, c.region.x, c.region.y), c.anchor) << c.region.x << "," << c.region.y;
    const RegionOutline outline = regionOutline(g, MarkRegion1);
    // The outline starts at the region's anchor and runs right, down, then left: 415 to 490 is 75
    // px and 590 to 740 is 150 px, the same size that `cutRegion` gives for this region.
    EXPECT_EQ(outline.points[0], (Point{415, 590}));
    EXPECT_EQ(outline.points[1], (Point{490, 590}));
    EXPECT_EQ(outline.points[2], (Point{490, 740}));
    EXPECT_EQ(outline.points[3], (Point{415, 740}));
}

TEST(NotePoint, AnchorsOfATiltedNote)
{
    NoteGeometry g;
    // The top slope 0.1 and side slope -10 multiply to -1, so the sides are square to the top
    // edge.
    g.TopSlope = 0.1;
    g.SideSlope = -10;
    g.LeftIntercept = 2100;
    g.TopIntercept = 80;
    g.BottomIntercept = 733;
    g.ScaleX = 10;
    g.ScaleY = 10;
    EXPECT_EQ(NotePoint(g, MarkRegion1.x, MarkRegion1.y), (Point{365, 609}));
    EXPECT_EQ(NotePoint(g, Zone1Upright.x, Zone1Upright.y), (Point{1336, 299}));
}

TEST(NoteZones, RegionSizesPitchAndCellWidth)
{
    NoteGeometry g = levelNote();
    const Image work = Image::gray(1700, 900);
    EXPECT_EQ(cutRegion(work, g, MarkRegion1).width(), 75);
    EXPECT_EQ(cutRegion(work, g, MarkRegion1).height(), 150);
    EXPECT_EQ(cutRegion(work, g, Zone1Upright).width(), 320);
    EXPECT_EQ(cutRegion(work, g, Zone1Upright).height(), 80);
    EXPECT_EQ(cutRegion(work, g, Zone2Upright).width(), 310);
    EXPECT_EQ(cutRegion(work, g, Zone2Upright).height(), 90);
    EXPECT_EQ(zone2Pitch(g), 27);
    EXPECT_EQ(zone2CellWidth(g), 24);
    // The expected values after this change follow the 1.1 ratio of scales: 27 × 1.1 = 29.7 rounds
    // to 30 and 24 × 1.1 = 26.4 rounds to 26.
    g.ScaleX = 11;
    EXPECT_EQ(cutRegion(work, g, MarkRegion1).width(), 82); // 82.5 goes to the even neighbour
    EXPECT_EQ(zone2Pitch(g), 30);
    EXPECT_EQ(zone2CellWidth(g), 26);
}

TEST(NoteZones, ADegenerateScaleCutsNoRegionLargerThanThePicture)
{
    // A localisation on a picture three pixels high that claims a note at
    // thousands of dpi: the regions stay within the picture's diagonal
    // (3589 px, so at most 55.2 px per mm) instead of megapixels each.
    NoteGeometry g = levelNote();
    g.ScaleX = 1162;
    g.ScaleY = 800;
    const Image work = Image::gray(3589, 3);
    // Both axes take the same capped scale, about 3589 / 65 ≈ 55.22 px per mm, even though ScaleX
    // and ScaleY differ. At scale 10 this zone measured 32 × 8 mm, and 32 × 55.22 ≈ 1767 and 8 ×
    // 55.22 ≈ 442. The 15 mm mark region gives 828 in the same way.
    const Image zone = cutRegion(work, g, Zone1Upright);
    EXPECT_EQ(zone.width(), 1767);
    EXPECT_EQ(zone.height(), 442);
    EXPECT_EQ(cutRegion(work, g, MarkRegion1).height(), 828);
}

TEST(NoteZones, ChoiceOfCodeFaceValueAndOrientation)
{
    const struct {
        std::int32_t code1, code2;
        bool found;
        std::int32_t denomination;
        bool upsideDown;
        bool fromRegion1;
    } cases[] = {
        {3, -1, true, 50, false, true},   {0, 6, true, 100, true, false},  {5, 8, true, 100, true, true},
        {4, 9, true, 50, true, true},     {7, 1, true, 500, false, true},  {-1, 9, true, 1000, false, false},
        {-1, 0, false, -1, false, true},  {1, 0, true, 10, false, true},   {0, 10, true, 1000, true, false},
    };
    // Reading the table, a -1 code is taken as a failed region. -1 paired with 9 still yields
    // region 2's value, while -1 paired with 0 finds nothing.
    for (const auto& c : cases) {
        const MarkDecision d = decideMark(c.code1, c.code2);
        EXPECT_EQ(d.found, c.found) << c.code1 << " " << c.code2;
        if (!c.found)
            continue;
        EXPECT_EQ(d.Denomination, c.denomination) << c.code1 << " " << c.code2;
        EXPECT_EQ(d.UpsideDown, c.upsideDown) << c.code1 << " " << c.code2;
        EXPECT_EQ(d.fromRegion1, c.fromRegion1) << c.code1 << " " << c.code2;
    }
}

TEST(NoteZones, TurnKeepsTheLastColumnAndRow)
{
    // The turn is checked on both a scratch image and a gray image.
    for (Image img : {Image::scratch(4, 3), Image::gray(4, 3)}) {
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                img.setPixel(x, y, grayColour(static_cast<std::uint32_t>(10 * x + y)));
        const Image before = img;
        // Each pixel outside the last column and row takes the value of the pixel turned about the
        // whole image's centre, (x, y) from (W - 1 - x, H - 1 - y); for example (1, 0) comes from
        // (2, 2). The last column and row are never written.
        turnHalfCircle(img);
        EXPECT_EQ(img.pixel(0, 0), before.pixel(3, 2));
        EXPECT_EQ(img.pixel(2, 1), before.pixel(1, 1));
        EXPECT_EQ(img.pixel(1, 0), before.pixel(2, 2));
        EXPECT_EQ(img.pixel(0, 1), before.pixel(3, 1));
        for (int y = 0; y < 3; ++y)
            EXPECT_EQ(img.pixel(3, y), before.pixel(3, y));
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(img.pixel(x, 2), before.pixel(x, 2));
    }
    Image thin = Image::scratch(1, 5);
    turnHalfCircle(thin); // nothing to turn, nothing to break
    EXPECT_EQ(thin, Image::scratch(1, 5));
}

TEST(NoteZones, NoMarkWritesNothingAndNeedsNoGlyphs)
{
    // Freeing the glyphs first shows that a read which finds no mark never needs them.
    FreeReferenceGlyphs();
    const Image work = Image::gray(1700, 900); // all black: no mark anywhere
    AnalisysResult analysis;
    // These sentinel values would reveal any write to the result or the outlines on the failing
    // path.
    analysis.Zone1Number = "keep";
    analysis.Denomination = 77;
    ZoneOutlines outlines;
    outlines.MarkOutline.points[0] = Point{-5, -5};
    EXPECT_FALSE(ReadNoteZones(work, levelNote(), true, analysis, &outlines));
    EXPECT_EQ(analysis.Zone1Number, "keep");
    EXPECT_EQ(analysis.Denomination, 77);
    EXPECT_EQ(outlines.MarkOutline.points[0], (Point{-5, -5}));
}

} // namespace
} // namespace kvindo
