/*
 * Checks the note-analysis entry point and its text formatters. FormatElapsed, FormatTilt and
 * FormatNoteSize are compared with fixed strings. AnalyzeNote runs on drawn scans with display on
 * or off, either with no zone reader or with a stub reader that reports a found mark, and also on
 * odd images. The tests check which AnalisysResult fields each outcome overwrites, whether the
 * source image and statistics list are touched, and which colours the display pass paints.
 */
#include "DrawnScan.h"

#include "engine/AnalyzeNote.h"
#include "engine/RotatedSampling.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

namespace kvindo {
namespace {

// Pens the display pass is expected to use: yellow for the note outline; red, blue and lime for
// the first zone, second zone and mark outlines.
constexpr Colour Yellow = makeColour(255, 255, 0);
constexpr Colour Red = makeColour(255, 0, 0);
constexpr Colour Blue = makeColour(0, 0, 255);
constexpr Colour Lime = makeColour(0, 255, 0);

// Equal channels mark a pixel as untouched scan content in countMarks and in the tint checks
// below.
bool isGray(Colour c) { return redOf(c) == greenOf(c) && greenOf(c) == blueOf(c); }

// A record as an earlier reading might leave it, so each test can tell which fields AnalyzeNote
// overwrites and which it keeps.
AnalisysResult previousUse()
{
    AnalisysResult r;
    r.Zone1Number = "1234567";
    r.Zone2Number = "7654321";
    r.Denomination = 100;
    r.UpsideDown = 1;
    r.Resolution = 600;
    return r;
}

TEST(FormatElapsed, ShortAndLongForms)
{
    struct Case {
        std::uint32_t start, end;
        const char* shortForm;
        const char* longForm;
    };
    // The short form is seconds modulo a minute plus milliseconds, and the long form adds minutes
    // modulo an hour. For example, 3723045 ms is 62 min 3 s 45 ms, shown as 02:03:045 and 03,045.
    // The last case wraps the 32-bit counter: 2^32 − 4294967000 = 296, and adding 300 gives 596
    // ms.
    const Case cases[] = {
        {0, 0, "00,000 сек", "00:00:000 (мин:сек:мсек)"},
        {1000, 1007, "00,007 сек", "00:00:007 (мин:сек:мсек)"},
        {0, 1234, "01,234 сек", "00:01:234 (мин:сек:мсек)"},
        {0, 23, "00,023 сек", "00:00:023 (мин:сек:мсек)"},
        {0, 61005, "01,005 сек", "01:01:005 (мин:сек:мсек)"},
        {0, 3723045, "03,045 сек", "02:03:045 (мин:сек:мсек)"},
        {4294967000u, 300, "00,596 сек", "00:00:596 (мин:сек:мсек)"}, // the counter wrapped
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shortForm);
        EXPECT_EQ(FormatElapsed(c.start, c.end, 1), c.shortForm);
        EXPECT_EQ(FormatElapsed(c.start, c.end, 2), c.longForm);
        EXPECT_EQ(FormatElapsed(c.start, c.end, 0), c.longForm); // every mode but 1 is the long form
    }
}

TEST(FormatTilt, DegreesWithTwoDecimals)
{
    // The slope goes through the arctangent into degrees: atan(0.1) ≈ 5.7106° gives 5.71, and
    // tan(0.5) maps back to 0.5 rad ≈ 28.648°, giving 28.65.
    const std::pair<Real, const char*> cases[] = {
        {0, "0.00"}, {0.1L, "5.71"}, {-0.05L, "-2.86"}, {1, "45.00"}, {std::tan(0.5L), "28.65"}};
    for (const auto& [slope, text] : cases)
        EXPECT_EQ(FormatTilt(slope), text) << static_cast<double>(slope);
}

TEST(FormatTilt, UsesTheDecimalSeparatorOfTheLocale)
{
    // The returned name is copied into a std::string because later setlocale calls may overwrite
    // the buffer it points to.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    const char* chosen = nullptr;
    // Locale names are spelled differently across systems, so several spellings of decimal-comma
    // locales are tried; the first one installed is used.
    for (const char* name : {"ru_RU.UTF-8", "ru_RU.utf8", "de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"})
        if (std::setlocale(LC_NUMERIC, name)) {
            chosen = name;
            break;
        }
    if (!chosen)
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    const std::string level = FormatTilt(0);
    const std::string tilted = FormatTilt(0.1L);
    // The previous locale is restored right after formatting, so the remaining tests in this
    // process keep their decimal separator.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(level, "0,00") << chosen;
    EXPECT_EQ(tilted, "5,71") << chosen;
}

TEST(FormatNoteSize, ShortSideFirstRoundedHalfToEven)
{
    // Here the height is the shorter side and each side is rounded half to even: 390.4→390 and
    // 899.6→900, while 388.5→388 and 900.5→900 land on the even neighbour.
    NoteGeometry g;
    g.NoteHeightPx = 390.4;
    g.NoteWidthPx = 899.6;
    EXPECT_EQ(FormatNoteSize(g), "390x900");
    g.NoteHeightPx = 388.5;
    g.NoteWidthPx = 900.5;
    EXPECT_EQ(FormatNoteSize(g), "388x900");
}

// The three statistics texts as the engine appends them.
void expectStatistics(const StatisticsList& list, std::size_t first, const test::DrawnScan& scan, double tilt)
{
    // first is the number of entries the list held before the call; exactly three texts must
    // follow them.
    ASSERT_EQ(list.size(), first + 3);
    // "HEIGHTxWIDTH"
    const std::string& size = list[first];
    const auto x = size.find('x');
    ASSERT_NE(x, std::string::npos) << size;
    // The measured sides may differ from the drawn ones by up to 3 pixels: the drawn height is
    // compared with the first number and the drawn length with the second.
    EXPECT_NEAR(std::stod(size.substr(0, x)), scan.heightPx, 3) << size;
    EXPECT_NEAR(std::stod(size.substr(x + 1)), scan.lengthPx, 3) << size;
    // "SS,mmm сек" with two or three digits of milliseconds.
    const std::string& elapsed = list[first + 1];
    const std::string unit = " сек";
    ASSERT_GT(elapsed.size(), unit.size()) << elapsed;
    EXPECT_EQ(elapsed.substr(elapsed.size() - unit.size()), unit);
    const std::string digits = elapsed.substr(0, elapsed.size() - unit.size());
    EXPECT_TRUE(digits.size() == 5 || digits.size() == 6) << elapsed;
    EXPECT_EQ(digits[2], ',') << elapsed;
    // The third text is the tilt in degrees. std::stod reads it under the current locale, and it
    // must be within 0.05° of the angle the scan was drawn at.
    EXPECT_NEAR(std::stod(list[first + 2]), tilt, 0.05) << list[first + 2];
}

TEST(AnalyzeNote, DoneWhenCheckLongSideOf1772PixelsTiltedTenDegrees)
{
    // The first argument comes back as the result's Resolution (150 in the tests below); here
    // 1772·25.4/150 ≈ 300.05, and the result is expected to read 300.
    const auto scan = test::drawNoteScan(1772 * 25.4 / 150, 10);
    Image source = scan.image;
    AnalisysResult result = previousUse();
    StatisticsList list;
    // No reader is passed, so this takes the no-mark path; with display on and a list, the three
    // statistics texts are still appended.
    AnalyzeNote(source, true, &list, result);
    EXPECT_EQ(result.Resolution, 300);
    expectStatistics(list, 0, scan, 10);
}

TEST(AnalyzeNote, NoMarkGivesTheNoMarkOutcome)
{
    const auto scan = test::drawNoteScan(150, -5);
    Image source = scan.image;
    AnalisysResult result = previousUse();
    // Without a zone reader, the zone numbers, denomination and orientation from previousUse give
    // way to the no-mark values, and Resolution takes the scan's.
    AnalyzeNote(source, false, nullptr, result);
    EXPECT_EQ(result.Zone1Number, "#######");
    EXPECT_EQ(result.Zone2Number, "#######");
    EXPECT_EQ(result.Denomination, -1);
    EXPECT_EQ(result.UpsideDown, 0);
    EXPECT_EQ(result.Resolution, 150);
}

TEST(AnalyzeNote, DisplayOffLeavesSourceAndListAlone)
{
    const auto scan = test::drawNoteScan(150, 5);
    Image source = scan.image;
    StatisticsList list{"kept"};
    AnalisysResult result;
    // With display off, the source must still equal the drawn scan and the list keeps only its
    // prior entry, yet Resolution is filled in.
    AnalyzeNote(source, false, &list, result);
    EXPECT_EQ(source, scan.image);
    EXPECT_EQ(list, StatisticsList{"kept"});
    EXPECT_EQ(result.Resolution, 150);
}

// Counts the pixels of each kind of a marked image.
struct MarkCount {
    int gray = 0;
    int yellow = 0;
    int other = 0;
};

MarkCount countMarks(const Image& img)
{
    MarkCount n;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const Colour c = img.pixel(x, y);
            // Gray is checked first, so a gray pixel never counts as yellow; anything that is
            // neither gray nor exactly Yellow counts as other.
            ++(isGray(c) ? n.gray : c == Yellow ? n.yellow : n.other);
        }
    return n;
}

TEST(AnalyzeNote, DisplayWithoutMarkDrawsTheNoteOutlineOnly)
{
    const auto scan = test::drawNoteScan(150, 20);
    // Runs once with a list and once with a null list: the outline must be drawn either way, and
    // the null list must be accepted.
    for (bool withList : {true, false}) {
        Image source = scan.image;
        StatisticsList list{"kept"};
        AnalisysResult result;
        AnalyzeNote(source, true, withList ? &list : nullptr, result);
        // Display converts the source to 24-bit RGB of the same size even when no mark is found.
        EXPECT_EQ(source.format(), PixelFormat::Rgb24);
        EXPECT_EQ(source.width(), scan.image.width());
        EXPECT_EQ(source.height(), scan.image.height());
        // Each corner of the drawn note, rounded to a pixel, must lie on the yellow outline.
        for (const auto& corner : scan.corners)
            EXPECT_EQ(source.pixel(static_cast<int>(std::lround(corner.x)), static_cast<int>(std::lround(corner.y))),
                      Yellow);
        const MarkCount n = countMarks(source);
        // Having no pixel that is neither gray nor yellow shows that nothing but the note outline
        // was drawn.
        EXPECT_EQ(n.other, 0);
        // Four sides of a 4-pixel line around the note.
        const double perimeter = 2 * (scan.lengthPx + scan.heightPx);
        // With a 4-pixel line, the yellow pixels ≈ 4 × perimeter. For sides of 900 and 390 pixels
        // that is 4 × 2580 = 10320, and it may be off by 10%.
        EXPECT_NEAR(n.yellow, 4 * perimeter, 0.1 * 4 * perimeter);
        if (withList)
            expectStatistics(list, 1, scan, 20);
        else
            EXPECT_EQ(list, StatisticsList{"kept"});
    }
}

// A point on the note, millimetres along the top edge and down from it.
Point onNote(const NoteGeometry& g, double alongMm, double acrossMm)
{
    // Turns millimetres into pixels with ScaleX and ScaleY, then rotates by the top edge's angle
    // atan(TopSlope) about Corners[0]. With slope 0 and both scales 6, (10, 5) mm lands 60 px
    // right of and 30 px below the corner.
    const double t = std::atan(g.TopSlope);
    const double a = alongMm * g.ScaleX;
    const double b = acrossMm * g.ScaleY;
    return Point{static_cast<int>(std::lround(g.Corners[0].x + a * std::cos(t) - b * std::sin(t))),
                 static_cast<int>(std::lround(g.Corners[0].y + a * std::sin(t) + b * std::cos(t)))};
}

RegionOutline regionAt(const NoteGeometry& g, double alongMm, double acrossMm, double lengthMm, double heightMm)
{
    // The corners go from the start, down the near side, to the far bottom, then back up the far
    // side, so points[2] is the corner diagonally opposite the start.
    return RegionOutline{{onNote(g, alongMm, acrossMm), onNote(g, alongMm, acrossMm + heightMm),
                          onNote(g, alongMm + lengthMm, acrossMm + heightMm), onNote(g, alongMm + lengthMm, acrossMm)}};
}

TEST(AnalyzeNote, FoundMarkIsTintedAndOutlinedThenAReadingWithoutMarkResetsTheRecord)
{
    const auto scan = test::drawNoteScan(150, 10);
    NoteGeometry seen;
    bool displayModeSeen = false;
    // The stub records the geometry and display flag it is given and reports a 500 note, upside
    // down, with two numbers. It fills outlines only when the engine passes a non-null pointer.
    const NoteZoneReader reader = [&](const GrayView& work, const NoteGeometry& g, bool displayMode,
                                      AnalisysResult& analysis, ZoneOutlines* outlines) {
        // The reader must receive a grayscale working image, not the colour source.
        EXPECT_TRUE(work.source().isGray());
        seen = g;
        displayModeSeen = displayMode;
        analysis.Denomination = 500;
        analysis.UpsideDown = 1;
        analysis.Zone1Number = "1234567";
        analysis.Zone2Number = "1234568";
        if (outlines) {
            outlines->Zone1Outline = regionAt(g, 110, 10, 32, 8);
            outlines->Zone2Outline = regionAt(g, 10, 45, 31, 9);
            outlines->MarkOutline = regionAt(g, 70, 20, 7.5, 15);
        }
        return true;
    };
    Image source = scan.image;
    StatisticsList list;
    AnalisysResult result;
    // When the reader returns true, the engine keeps the reader's fields and still appends three
    // statistics texts.
    AnalyzeNote(source, true, &list, result, reader);
    ASSERT_TRUE(displayModeSeen);
    EXPECT_EQ(result.Denomination, 500);
    EXPECT_EQ(result.UpsideDown, 1);
    EXPECT_EQ(result.Zone1Number, "1234567");
    EXPECT_EQ(list.size(), 3u);

    // Inside each region its channel is saturated and the other two stay
    // gray. Nearest-neighbour frame points on a tilted note leave a few
    // pixels inside untinted, so a block around the middle is looked at.
    const auto tintedShare = [&](double along, double across, int channel) {
        const Point centre = onNote(seen, along, across);
        int tinted = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const Colour c = source.pixel(centre.x + dx, centre.y + dy);
                const std::uint32_t others[3] = {redOf(c), greenOf(c), blueOf(c)};
                // Tinting raises one channel and leaves the other two equal, so they must match at
                // every pixel of the block.
                EXPECT_EQ(others[(channel + 1) % 3], others[(channel + 2) % 3]);
                tinted += others[channel] == 255 ? 1 : 0;
            }
        // Share of the 25 block pixels whose channel is full; a share above 0.8 means at least 21
        // pixels.
        return tinted / 25.0;
    };
    // Zone 1 spans 110–142 by 10–18 mm, so its middle is (126, 14), in red. Zone 2's middle is
    // (25, 49), in blue, and the mark's is (74, 27), in green.
    EXPECT_GT(tintedShare(126, 14, 0), 0.8);
    EXPECT_GT(tintedShare(25, 49, 2), 0.8);
    EXPECT_GT(tintedShare(74, 27, 1), 0.8);
    const auto middle = [&](double along, double across) {
        const Point p = onNote(seen, along, across);
        return source.pixel(p.x, p.y);
    };
    // A point outside all three regions must stay gray.
    EXPECT_TRUE(isGray(middle(50, 30)));
    // The outlines in their pens, the note outline in yellow.
    const auto at = [&](Point p) { return source.pixel(p.x, p.y); };
    EXPECT_EQ(at(regionAt(seen, 110, 10, 32, 8).points[2]), Red);
    EXPECT_EQ(at(regionAt(seen, 10, 45, 31, 9).points[2]), Blue);
    EXPECT_EQ(at(regionAt(seen, 70, 20, 7.5, 15).points[2]), Lime);
    EXPECT_EQ(at(seen.Corners[2]), Yellow);

    // Without a mark the same record goes back to the no-mark outcome.
    Image again = scan.image;
    // The same result object is reused: a call without a reader must overwrite everything the stub
    // wrote.
    AnalyzeNote(again, false, nullptr, result);
    EXPECT_EQ(result.Denomination, -1);
    EXPECT_EQ(result.UpsideDown, 0);
    EXPECT_EQ(result.Zone1Number, "#######");
    EXPECT_EQ(result.Zone2Number, "#######");
    EXPECT_EQ(result.Resolution, 150);
}

TEST(AnalyzeNote, ArithmeticFaultLeavesSourceListAndEarlierFields)
{
    // One pixel wide: the top edge is fitted through a single column.
    Image source(PixelFormat::Rgb24, 1, 7);
    // This copy shows that the source is neither converted nor drawn on when the engine throws.
    const Image original = source;
    StatisticsList list{"kept"};
    AnalisysResult result = previousUse();
    EXPECT_THROW(AnalyzeNote(source, true, &list, result), EngineError);
    EXPECT_EQ(source, original);
    EXPECT_EQ(list, StatisticsList{"kept"});
    // UpsideDown and Resolution are already 0 when the fault escapes, while the zone numbers and
    // denomination keep their earlier values.
    EXPECT_EQ(result.UpsideDown, 0);
    EXPECT_EQ(result.Resolution, 0);
    EXPECT_EQ(result.Zone1Number, "1234567");
    EXPECT_EQ(result.Denomination, 100);
}

TEST(AnalyzeNote, OddImagesGiveAResultOrTheEnginesError)
{
    struct Case {
        int width, height;
        Colour fill;
        PixelFormat format;
    };
    // Extreme sizes in several pixel formats, each image built with a black-and-white palette and
    // filled with one colour.
    const Case cases[] = {
        {1, 1, Black, PixelFormat::Rgb24},       {1, 1, White, PixelFormat::Rgb24},
        {1, 40, White, PixelFormat::Rgb24},      {40, 1, Black, PixelFormat::Rgb24},
        {2, 2, Black, PixelFormat::Indexed1},    {300, 200, Black, PixelFormat::Rgb24},
        {300, 200, White, PixelFormat::Rgb565},  {3000, 7, White, PixelFormat::Rgb32},
        {7, 3000, Black, PixelFormat::Indexed8}, {4000, 3000, Black, PixelFormat::Indexed8},
    };
    for (const auto& c : cases) {
        Image source(c.format, c.width, c.height, {Black, White});
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                source.setPixel(x, y, c.fill);
        StatisticsList list;
        AnalisysResult result;
        // Either outcome passes, but a finished call must leave an Rgb24 source of the same width,
        // three texts and no denomination. Any exception other than EngineError fails the test.
        try {
            AnalyzeNote(source, true, &list, result);
            EXPECT_EQ(source.format(), PixelFormat::Rgb24);
            EXPECT_EQ(source.width(), c.width);
            EXPECT_EQ(list.size(), 3u);
            EXPECT_EQ(result.Denomination, -1);
        } catch (const EngineError&) {
            // A clear arithmetic fault is a sound outcome for such images.
        }
    }
}

} // namespace
} // namespace kvindo
