#include "TestGlyphSheet.h"

#include "engine/RectCopy.h"
#include "engine/ZoneReader.h"
#include "engine/ZoneReaderSteps.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace kvindo;
using namespace kvindo::zone;
using kvindo::test::drawDigit;
using kvindo::test::drawTestGlyphSheet;
using kvindo::test::fillRect;
using kvindo::test::testGlyphs;

namespace {

// Where a zone's characters lie, at 10 pixels per millimetre (300 dpi).
struct ZoneLayout {
    int Width;
    int Height;
    int TextTop;
    int TextRows;
    int CharWidth;
    int FirstLetter; // two series letters, Pitch apart
    int FirstDigit;
    int Pitch;
};

constexpr ZoneLayout Zone1Layout{320, 80, 23, 34, 20, 12, 95, 27};
constexpr ZoneLayout Zone2Layout{310, 90, 28, 34, 22, 10, 90, 27};

// A white zone with two block letters and the digits drawn from the test
// sheet, everything scaled by `scale`.
Image drawZone(const ZoneLayout& z, const std::string& digits, int scale = 1)
{
    static const Image sheet = drawTestGlyphSheet();
    Image zone = Image::scratch(z.Width * scale, z.Height * scale);
    const int top = z.TextTop * scale;
    const int bottom = (z.TextTop + z.TextRows) * scale;
    for (int k = 0; k < 2; ++k) {
        const int x = (z.FirstLetter + k * z.Pitch) * scale;
        fillRect(zone, Rect{x, top, x + z.CharWidth * scale, bottom}, 0);
    }
    for (std::size_t k = 0; k < digits.size(); ++k) {
        const int x = (z.FirstDigit + static_cast<int>(k) * z.Pitch) * scale;
        drawDigit(zone, Rect{x, top, x + z.CharWidth * scale, bottom}, digits[k] - '0', sheet);
    }
    return zone;
}

// The zone as a worse scan shows it: every third with its own paper and ink
// levels, and in each third a black and a white speck above the text.
struct Print {
    const char* What;
    std::array<std::uint8_t, 3> Paper;
    std::array<std::uint8_t, 3> Ink;
    bool Specks;
};
const Print Prints[] = {
    {"uneven light", {150, 200, 250}, {110, 150, 200}, false},
    {"faint ink", {220, 220, 220}, {150, 150, 150}, true},
};

Image reprint(const Image& zone, const Print& print)
{
    Image out = zone;
    const int w = zone.width();
    for (int y = 0; y < zone.height(); ++y)
        for (int x = 0; x < w; ++x) {
            const std::size_t third = x < (w + 1) / 3 ? 0 : x < (2 * w + 1) / 3 ? 1 : 2;
            const bool ink = GrayLevel(zone.pixel(x, y)) < 128;
            out.setPixel(x, y, grayColour(ink ? print.Ink[third] : print.Paper[third]));
        }
    if (print.Specks)
        for (int third = 0; third < 3; ++third) {
            const int x = w * third / 3 + 5;
            fillRect(out, Rect{x, 2, x + 2, 4}, 0);
            fillRect(out, Rect{x + 4, 2, x + 6, 4}, 255);
        }
    return out;
}

std::string readZone1(Image zone) { return ReadZone1Number(zone, testGlyphs()); }
std::string readZone2(Image zone, Real pitch = 27, Real cellWidth = 24)
{
    return ReadZone2Number(zone, pitch, cellWidth, testGlyphs());
}

// Cells of 20 columns whose Left edges follow the given spacings.
std::vector<CharCell> cellsSpaced(const std::vector<int>& spacings)
{
    std::vector<CharCell> cells{CharCell{10, 30}};
    for (const int d : spacings)
        cells.push_back(CharCell{cells.back().Left + d, cells.back().Left + d + 20});
    return cells;
}

// A profile of `length` entries: light (1000) except the dark (0) ranges.
std::vector<std::int64_t> profile(int length, const std::vector<std::pair<int, int>>& darkRanges, std::int64_t light = 1000,
                                  std::int64_t dark = 0)
{
    std::vector<std::int64_t> p(static_cast<std::size_t>(length), light);
    for (const auto& [first, last] : darkRanges)
        for (int i = first; i <= last; ++i)
            p[static_cast<std::size_t>(i)] = dark;
    return p;
}

} // namespace

TEST(ZoneReaderSteps, SeriesGap)
{
    struct Case {
        std::vector<int> Spacings;
        std::int32_t First;
    };
    const Case cases[] = {
        {{30, 30, 60, 30, 30}, 4}, // 60 > 1.5 x 30
        {{30, 30, 44, 30, 30}, 1}, // 44 <= 45
        {{30, 30, 45, 30, 30}, 1}, // 45 is not more than 45
        {{30, 30, 46, 30, 30}, 4},
        {{30, 60, 30, 60, 30}, 3}, // two equal widest: the first counts
        {{100}, 1},                // two cells: always from the first
        {{}, 1},
    };
    for (const auto& [spacings, first] : cases)
        EXPECT_EQ(seriesGapFirst(cellsSpaced(spacings)), first) << testing::PrintToString(spacings);
    EXPECT_EQ(seriesGapFirst({}), 1);
}

TEST(ZoneReaderSteps, CharacterCells)
{
    struct Case {
        const char* What;
        std::vector<std::int64_t> Columns;
        ZoneKind Kind;
        std::vector<CharCell> Cells;
        CharCell LastRun;
    };
    const Case cases[] = {
        {"dark run of 4 makes no cell", profile(20, {{5, 8}}), ZoneKind::Zone1, {}, {18, 19}},
        {"dark run of 5 makes a 7-column cell", profile(20, {{5, 9}}), ZoneKind::Zone1, {{4, 10}}, {18, 19}},
        {"run reaching the last column ends at S", profile(20, {{3, 9}, {14, 19}}), ZoneKind::Zone1,
         {{2, 10}, {13, 20}}, {13, 20}},
        {"a column at the threshold (875) is light", [] {
             auto p = profile(20, {{5, 9}});
             p[7] = 875;
             return p;
         }(), ZoneKind::Zone1, {}, {18, 19}},
        {"first column dark: the cell starts at 0", profile(20, {{0, 6}}), ZoneKind::Zone1, {{0, 7}}, {18, 19}},
        {"zone 2 skips light columns up to S", profile(20, {{5, 9}}), ZoneKind::Zone2, {{4, 10}}, {19, 20}},
        {"nothing dark", profile(20, {}), ZoneKind::Zone2, {}, {19, 20}},
        {"one column scanned", profile(1, {}), ZoneKind::Zone2, {}, {0, 0}},
        {"no column scanned", {}, ZoneKind::Zone1, {}, {0, 0}},
    };
    for (const auto& c : cases) {
        const CellScan scan = findCharCells(c.Columns, c.Kind);
        EXPECT_EQ(scan.Cells, c.Cells) << c.What;
        EXPECT_EQ(scan.LastRun, c.LastRun) << c.What;
    }
    // More than 20 cells: all are kept.
    std::vector<std::pair<int, int>> runs;
    for (int k = 0; k < 25; ++k)
        runs.emplace_back(2 + 10 * k, 7 + 10 * k);
    const CellScan many = findCharCells(profile(260, runs), ZoneKind::Zone1);
    ASSERT_EQ(many.Cells.size(), 25u);
    EXPECT_EQ(many.Cells[24], (CharCell{241, 248}));
}

TEST(ZoneReaderSteps, TextBandAcceptance)
{
    // H = 90, light rows 50000, text rows 5000; the band runs from its first
    // dark row to the first light row after it, so h = dark rows + 1. A band
    // that is not accepted gives way to the last one found, at the bottom.
    struct Case {
        ZoneKind Kind;
        int DarkRows;
        TextBand Band;
    };
    const Case cases[] = {
        {ZoneKind::Zone1, 30, {30, 60}}, // h 31 > 30
        {ZoneKind::Zone1, 29, {89, 90}}, // h 30
        {ZoneKind::Zone2, 28, {30, 58}}, // h + 1 = 30 >= 30
        {ZoneKind::Zone2, 27, {89, 90}}, // h 28
    };
    for (const auto& [kind, darkRows, band] : cases)
        EXPECT_EQ(findTextBand(profile(90, {{30, 29 + darkRows}}, 50000, 5000), kind), band)
            << static_cast<int>(kind) << " " << darkRows;

    // Rows at the threshold (5000 + 3/4 x 45000 = 38750) are light: a pair
    // of them splits the band into two too short to accept.
    std::vector<std::int64_t> split = profile(90, {{30, 59}}, 50000, 5000);
    split[45] = split[46] = 38750;
    EXPECT_EQ(findTextBand(split, ZoneKind::Zone1), (TextBand{89, 90}));
    split[45] = split[46] = 38749;
    EXPECT_EQ(findTextBand(split, ZoneKind::Zone1), (TextBand{30, 60}));

    // Text reaching the bottom row ends the band at H.
    EXPECT_EQ(findTextBand(profile(90, {{50, 89}}, 50000, 5000), ZoneKind::Zone1), (TextBand{50, 90}));
    // A black row (sum 1000 or less) takes no part in the minimum: the text
    // at 40000 is still dark against paper at 50000.
    std::vector<std::int64_t> rows = profile(90, {{30, 69}}, 50000, 40000);
    rows[0] = 500;
    EXPECT_EQ(findTextBand(rows, ZoneKind::Zone1), (TextBand{30, 70}));
    EXPECT_EQ(findTextBand({}, ZoneKind::Zone1), (TextBand{0, 0}));
}

TEST(ZoneReaderSteps, Zone2PlacedCells)
{
    const auto cells = placeZone2Cells(CharCell{100, 123}, 27, 24);
    const std::array<CharCell, 7> expected{
        {{100, 123}, {127, 151}, {154, 178}, {181, 205}, {208, 232}, {235, 259}, {262, 286}}};
    EXPECT_EQ(cells, expected);
    // Placing rounds halves to even: 27.5 -> 28, 55, 82.5 -> 82.
    const auto halves = placeZone2Cells(CharCell{0, 20}, 27.5L, 24);
    EXPECT_EQ(halves[1].Left, 28);
    EXPECT_EQ(halves[3].Left, 82);
    EXPECT_THROW((void)placeZone2Cells(CharCell{}, std::numeric_limits<Real>::quiet_NaN(), 24), std::invalid_argument);
    EXPECT_THROW((void)placeZone2Cells(CharCell{}, 1e9L, 24), std::invalid_argument);
}

TEST(ZoneReaderSteps, CellImageEnlargesItsBlockAndReadsWhiteOutside)
{
    // A zone whose columns step by 10 levels, rows alike.
    Image zone = Image::scratch(12, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 12; ++x)
            zone.setPixel(x, y, grayColour(static_cast<std::uint32_t>(10 * x + y)));
    const GrayPlane plane = grayPlaneOf(zone);
    const TextBand band{1, 4};

    // Inside the zone the cell is the nearest-neighbour copy of its block.
    for (const CellVariant& v : CellVariants) {
        const CharCell cell{3, 8};
        const Image image = cellImageOf(plane, band, cell, v);
        Image expected = Image::scratch(6 + v.ShiftRight - v.ShiftLeft, 4);
        StretchCopy(expected, Rect{0, 0, expected.width(), 4}, zone,
                    Rect{cell.Left + v.ShiftLeft, band.Top, cell.Right + v.ShiftRight, band.Bottom});
        EXPECT_EQ(image, expected) << v.ShiftLeft << " " << v.ShiftRight;
    }
    // Past the left edge (variant 4 of a cell at column 0) and past the right.
    const Image left = cellImageOf(plane, band, CharCell{0, 5}, CellVariants[3]);
    // 7 columns from a block of 6 (columns -1 to 4): the first two read -1.
    EXPECT_EQ(left.pixel(0, 0), White);
    EXPECT_EQ(left.pixel(1, 0), White);
    EXPECT_EQ(GrayLevel(left.pixel(2, 0)), 1);
    const Image right = cellImageOf(plane, band, CharCell{8, 12}, CellVariants[2]);
    // 6 columns from a block of 5 (columns 8 to 12): the last reads 12.
    EXPECT_EQ(GrayLevel(right.pixel(right.width() - 1, 0)), 255);
    EXPECT_EQ(GrayLevel(right.pixel(0, 0)), 81);
    // No columns: no image. One row: nothing to copy, all white.
    EXPECT_TRUE(cellImageOf(plane, band, CharCell{4, 4}, CellVariants[1]).empty());
    const Image flat = cellImageOf(plane, TextBand{2, 2}, CharCell{3, 8}, CellVariants[0]);
    EXPECT_EQ(flat, Image::scratch(6, 1));
}

TEST(ZoneReaderSteps, SevenCharacters)
{
    EXPECT_EQ(keepSevenCharacters(""), "#######");
    EXPECT_EQ(keepSevenCharacters("123456"), "#######");
    EXPECT_EQ(keepSevenCharacters("1234567"), "1234567");
    EXPECT_EQ(keepSevenCharacters("123456789"), "3456789");
}

TEST(ReadZone1Number, ReadsTheDigitsAfterTheSeriesGap)
{
    for (const std::string digits : {"1234567", "8031597", "9966000"}) {
        EXPECT_EQ(readZone1(drawZone(Zone1Layout, digits)), digits);
        EXPECT_EQ(readZone1(drawZone(Zone1Layout, digits, 2)), digits) << "600 dpi";
    }
}

TEST(ZoneReaders, ContrastInThirdsAndPerCellReadsWorseScans)
{
    for (const Print& print : Prints) {
        EXPECT_EQ(readZone1(reprint(drawZone(Zone1Layout, "8031597"), print)), "8031597") << print.What;
        EXPECT_EQ(readZone2(reprint(drawZone(Zone2Layout, "8031597"), print)), "8031597") << print.What;
    }
}

TEST(ReadZone1Number, KeepsTheLastSevenOrGivesHashes)
{
    ZoneLayout wide = Zone1Layout;
    wide.Width = 400;
    EXPECT_EQ(readZone1(drawZone(wide, "123456789")), "3456789");
    EXPECT_EQ(readZone1(drawZone(Zone1Layout, "123456")), "#######");
}

TEST(ReadZone2Number, ReadsTheFirstDigitAndSixPlacedCells)
{
    for (const std::string digits : {"1234567", "8031597", "9966000"}) {
        EXPECT_EQ(readZone2(drawZone(Zone2Layout, digits)), digits);
        EXPECT_EQ(readZone2(drawZone(Zone2Layout, digits, 2), 54, 48), digits) << "600 dpi";
    }
}

TEST(ZoneReaders, CellsNoGlyphAgreesWithShowAsStars)
{
    // A sheet of gray 140: no glyph pixel is dark or light.
    Image sheet = Image::scratch(314, 40);
    fillRect(sheet, Rect{0, 0, 314, 40}, 140);
    const ReferenceGlyphs gray = makeReferenceGlyphs(sheet);
    Image zone1 = drawZone(Zone1Layout, "1234567");
    EXPECT_EQ(ReadZone1Number(zone1, gray), "*******");
    Image zone2 = drawZone(Zone2Layout, "1234567");
    EXPECT_EQ(ReadZone2Number(zone2, 27, 24, gray), "*******");
}

TEST(ZoneReaders, OddZonesGiveSevenCharacters)
{
    Image black = Image::scratch(320, 80);
    fillRect(black, Rect{0, 0, 320, 80}, 0);
    const Image zones[] = {Image{}, Image::scratch(1, 1), Image::scratch(2, 2), Image::scratch(1, 80),
                           Image::scratch(320, 1), Image::scratch(320, 80), black, Image::gray(310, 90)};
    for (const Image& zone : zones) {
        const std::string one = readZone1(zone);
        const std::string two = readZone2(zone);
        EXPECT_EQ(one.size(), 7u) << zone.width() << "x" << zone.height();
        EXPECT_EQ(two.size(), 7u) << zone.width() << "x" << zone.height();
        EXPECT_EQ(two.find('#'), std::string::npos);
    }
    EXPECT_EQ(readZone1(Image::scratch(320, 80)), "#######");
    EXPECT_EQ(readZone1(black), "#######");
    EXPECT_THROW((void)readZone2(drawZone(Zone2Layout, "1234567"), std::numeric_limits<Real>::infinity(), 24),
                 std::invalid_argument);
}

TEST(ZoneReaders, ReadingsOnSeveralThreadsAgree)
{
    const Image zone1 = drawZone(Zone1Layout, "8031597");
    const Image zone2 = drawZone(Zone2Layout, "4206815");
    std::vector<std::string> results(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < results.size(); ++i)
        threads.emplace_back([&, i] { results[i] = i % 2 == 0 ? readZone1(zone1) : readZone2(zone2); });
    for (auto& t : threads)
        t.join();
    for (std::size_t i = 0; i < results.size(); ++i)
        EXPECT_EQ(results[i], i % 2 == 0 ? "8031597" : "4206815") << i;
}
