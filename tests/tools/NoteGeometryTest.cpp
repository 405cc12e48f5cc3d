// Cuts the mark regions and number zones out of generated scans at the places
// the generator says it put the note, with the engine's rotated sampling, and
// checks that they hold what the reader looks for: the mark's bands and
// shapes, two letters, a gap and seven digits at their pitch.
#include "RegionReading.h"
#include "TestStudio.h"

#include "engine/GrayConversion.h"
#include "engine/NoteLocator.h"
#include "tools/notegen/FontCatalogue.h"
#include "tools/notegen/NoteLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace kvindo::notegen {
namespace {

// The reader's places, written out here rather than taken from the
// generator's layout, so that a generator drawing elsewhere fails.
constexpr layout::RectMm MarkRegion1{21.5, 49.0, 7.5, 15.0};
constexpr layout::RectMm MarkRegion2{122.0, 2.0, 7.5, 15.0};
constexpr layout::RectMm Zone1Upright{115.0, 8.5, 32.0, 8.0};
constexpr layout::RectMm Zone2Upright{4.0, 28.0, 31.0, 9.0};
constexpr layout::RectMm Zone1UpsideDown{3.0, 48.5, 32.0, 8.0};
constexpr layout::RectMm Zone2UpsideDown{115.0, 28.0, 31.0, 9.0};
// Where the characters stand on the note: letters in 2.4 mm slots at 2.8 mm,
// digits in 2.2 mm slots at 2.71 mm (zone 1) and exactly 2.712 mm (zone 2).
constexpr double LetterSlot = 2.4;
constexpr double DigitSlot = 2.2;
constexpr layout::SerialLine Zone1Line{116.0, 2.8, 124.8, 2.71, 12.5};
constexpr layout::SerialLine Zone2Line{5.0, 2.8, 13.5, 2.712, 32.5};

using testing::cutRegion;
using testing::layoutCode;
using testing::readMark;
using testing::readZone;
using testing::sharedStudio;

struct GeometryCase {
    int dpi;
    double tilt;
    bool upright;
    int denomination;
    const char* serial;
    const char* font; // file stem
    Storage storage;
};

std::ostream& operator<<(std::ostream& os, const GeometryCase& c)
{
    return os << c.dpi << " dpi, tilt " << c.tilt << (c.upright ? ", upright, " : ", upside down, ") << c.denomination
              << ", " << c.serial << ", " << c.font << ", " << bitDepthOf(c.storage) << " bits";
}

NoteRecipe recipeOf(const GeometryCase& c)
{
    NoteRecipe recipe = testing::baseRecipe();
    recipe.dpi = c.dpi;
    recipe.tilt = c.tilt;
    recipe.upright = c.upright;
    recipe.denomination = c.denomination;
    recipe.serial = c.serial;
    recipe.font = resolveFont(c.font);
    recipe.series = sharedStudio().font(recipe.font).seriesLetters().substr(1, 2);
    recipe.storage = c.storage;
    recipe.seed = static_cast<std::uint64_t>(c.dpi * 7919 + c.denomination);
    return recipe;
}

// The scan as the engine works on it: converted to its gray form.
Image grayOf(const RenderedNote& note)
{
    Image gray = note.image;
    ToGrayPalette(gray);
    return gray;
}

Image cutZone(const Image& gray, const NoteTruth& truth, const layout::RectMm& upright, const layout::RectMm& turned)
{
    return truth.upright ? cutRegion(gray, truth, upright) : testing::turned(cutRegion(gray, truth, turned));
}

// Turning a zone cut out of a note upside down moves what it shows one pixel
// to the left (and up): its column i shows the note 1 + i pixels from the
// zone's left edge.
double turnShift(const NoteTruth& truth) { return truth.upright ? 0.0 : -1.0; }

double centre(const testing::Run& r) { return (r.first + r.last) / 2.0; }

// Checks that the cells from Index on have their centres at the slots of a
// serial line (millimetres from the zone's left edge), within a pixel and a
// half and 0.15 mm: the dark columns of a 1 lean towards its flag.
void expectCellsAtSlots(const std::vector<testing::Run>& cells, std::size_t index, std::size_t count, double firstSlot,
                        double pitch, double slotWidth, double s, double shift, const char* what)
{
    ASSERT_GE(cells.size(), index + count) << what;
    for (std::size_t k = 0; k < count; ++k) {
        const double expected = (firstSlot + k * pitch + slotWidth / 2.0) * s + shift;
        EXPECT_NEAR(centre(cells[index + k]), expected, 1.5 + 0.15 * s) << what << " cell " << k;
    }
}

class NoteGeometryTest : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(NoteGeometryTest, RegionsHoldWhatTheReaderExpects)
{
    const NoteRecipe recipe = recipeOf(GetParam());
    const RenderedNote note = sharedStudio().render(recipe);
    const Image gray = grayOf(note);
    const double s = note.truth.pixelsPerMm;

    // The mark, in the region the orientation puts it in; the other region
    // must give no layout, or the note would be read as turned.
    const auto [shapes, code] = testing::expectedMark(recipe.denomination, recipe.upright);
    const Image markRegion = cutRegion(gray, note.truth, recipe.upright ? MarkRegion1 : MarkRegion2);
    const auto mark = readMark(markRegion);
    EXPECT_EQ(mark.shapes, shapes);
    EXPECT_EQ(layoutCode(mark.shapes), code);
    EXPECT_EQ(mark.bands.size(), shapes.size());
    const Image otherRegion = cutRegion(gray, note.truth, recipe.upright ? MarkRegion2 : MarkRegion1);
    EXPECT_LE(layoutCode(readMark(otherRegion).shapes), 0);

    // Zone 1: two letters, the gap, seven digits at 2.71 mm.
    Image zone1 = cutZone(gray, note.truth, Zone1Upright, Zone1UpsideDown);
    const auto z1 = readZone(zone1, zone1.width());
    ASSERT_EQ(z1.cells.size(), 9u);
    EXPECT_EQ(z1.firstAfterGap, 2);
    EXPECT_GT(z1.band.length(), zone1.height() / 3.0);
    const layout::SerialLine& l1 = Zone1Line;
    expectCellsAtSlots(z1.cells, 0, 2, l1.letterLeft - Zone1Upright.x, l1.letterPitch, LetterSlot, s, turnShift(note.truth), "zone 1 letter");
    expectCellsAtSlots(z1.cells, 2, 7, l1.digitLeft - Zone1Upright.x, l1.digitPitch, DigitSlot, s, turnShift(note.truth), "zone 1 digit");

    // Zone 2, scanned over its left three quarters as the reader does: the
    // letters, the gap and the first digit's cell starting just before 13.5 mm.
    Image zone2 = cutZone(gray, note.truth, Zone2Upright, Zone2UpsideDown);
    Image zone2Whole = zone2;
    const auto z2 = readZone(zone2, static_cast<int>(std::nearbyint(3.0 * zone2.width() / 4.0)));
    EXPECT_EQ(z2.firstAfterGap, 2);
    ASSERT_GE(z2.cells.size(), 3u);
    const double firstLeft = (Zone2Line.digitLeft - Zone2Upright.x) * s;
    const double inset = (DigitSlot - sharedStudio().font(recipe.font).inkWidth(static_cast<char32_t>(recipe.serial[0]))) / 2.0 * s;
    EXPECT_NEAR(z2.cells[2].first + 1, firstLeft + inset + turnShift(note.truth), 2.0 + 0.05 * s);

    // All seven digits of zone 2 at exactly 2.712 mm, none wider than its slot.
    const auto all2 = readZone(zone2Whole, zone2Whole.width());
    ASSERT_EQ(all2.cells.size(), 9u);
    const layout::SerialLine& l2 = Zone2Line;
    expectCellsAtSlots(all2.cells, 2, 7, l2.digitLeft - Zone2Upright.x, l2.digitPitch, DigitSlot, s, turnShift(note.truth), "zone 2 digit");
    for (std::size_t k = 2; k < all2.cells.size(); ++k)
        EXPECT_LE(all2.cells[k].length() - 2, DigitSlot * s + 2.0) << "zone 2 digit " << k - 2;
}

INSTANTIATE_TEST_SUITE_P(
    Scans, NoteGeometryTest,
    ::testing::Values(GeometryCase{150, 0.0, true, 10, "1234567", "LiberationSerif-Bold", Storage::Rgb24},
                      GeometryCase{150, 27.5, false, 50, "0000000", "LiberationSerif-Bold", Storage::Gray8},
                      GeometryCase{200, -14.25, true, 100, "8080808", "LiberationSerif-Bold", Storage::Palette8},
                      GeometryCase{240, 6.5, false, 500, "1111111", "LiberationSerif-Bold", Storage::Rgb32},
                      GeometryCase{300, -29.9, true, 1000, "9876543", "LiberationSerif-Bold", Storage::Rgb24},
                      GeometryCase{173, 19.0, false, 1000, "5551212", "LiberationSerif-Bold", Storage::Rgb24},
                      GeometryCase{200, 9.0, true, 100, "2468013", "DejaVuSerif-Bold", Storage::Rgb24},
                      GeometryCase{200, -9.0, false, 50, "1357924", "FreeSerifBold", Storage::Rgb24},
                      GeometryCase{200, 3.0, true, 500, "1023456", "C059-Bold", Storage::Rgb24},
                      GeometryCase{200, -3.0, false, 10, "7894561", "P052-Bold", Storage::Rgb24}));

// The back carries no mark: neither mark region gives a layout, whichever
// way up the note lies.
TEST(NoteBackTest, MarkRegionsGiveNoLayout)
{
    for (const bool upright : {true, false}) {
        NoteRecipe recipe = testing::baseRecipe();
        recipe.front = false;
        recipe.upright = upright;
        recipe.dpi = 200;
        recipe.tilt = upright ? 4.0 : -11.0;
        recipe.denomination = 1000;
        const RenderedNote note = sharedStudio().render(recipe);
        const Image gray = grayOf(note);
        EXPECT_LE(layoutCode(readMark(cutRegion(gray, note.truth, MarkRegion1)).shapes), 0) << upright;
        EXPECT_LE(layoutCode(readMark(cutRegion(gray, note.truth, MarkRegion2)).shapes), 0) << upright;
    }
}

// The engine's note finder measures the note where the generator put it: the
// canvas leaves it enough column scans across both long sides even at the
// steepest tilts.
TEST(NoteLocationTest, FinderAgreesWithTruth)
{
    struct Case {
        int dpi;
        double tilt;
        bool upright;
    };
    for (const Case c : {Case{150, 29.9, true}, Case{300, -29.9, false}, Case{200, 0.0, true}, Case{240, -12.0, true}}) {
        NoteRecipe recipe = testing::baseRecipe();
        recipe.dpi = c.dpi;
        recipe.tilt = c.tilt;
        recipe.upright = c.upright;
        const RenderedNote note = sharedStudio().render(recipe);
        const Image gray = grayOf(note);
        AnalisysResult analysis;
        const NoteGeometry g = LocateNote(gray, analysis);
        const double tolerance = 0.5 * note.truth.pixelsPerMm + 2.0;
        for (std::size_t k = 0; k < 4; ++k) {
            EXPECT_NEAR(g.Corners[k].x, note.truth.corners[k].x, tolerance) << c.dpi << " dpi, tilt " << c.tilt << ", corner " << k;
            EXPECT_NEAR(g.Corners[k].y, note.truth.corners[k].y, tolerance) << c.dpi << " dpi, tilt " << c.tilt << ", corner " << k;
        }
        EXPECT_NEAR(std::atan(g.TopSlope) * 180.0 / 3.14159265358979, c.tilt, 0.3);
        EXPECT_NEAR(analysis.Resolution, c.dpi, 10);
    }
}

} // namespace
} // namespace kvindo::notegen
