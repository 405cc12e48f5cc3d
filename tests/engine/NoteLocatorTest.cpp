#include "DrawnScan.h"

#include "engine/GrayConversion.h"
#include "engine/NoteLocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace kvindo {
namespace {

constexpr std::uint8_t Dark = 20;
constexpr std::uint8_t Light = 200;

// A gray image drawn from text rows: 'L' light, anything else dark.
Image grayFromRows(const std::vector<std::string>& rows)
{
    Image img = Image::gray(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()));
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.row(y)[x] = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == 'L' ? Light : Dark;
    return img;
}

// A one-pixel-wide image from a column written top to bottom.
Image grayColumn(const std::string& column)
{
    std::vector<std::string> rows;
    for (char c : column)
        rows.emplace_back(1, c);
    return grayFromRows(rows);
}

std::vector<EdgeSample> samplesWithKeys(const std::vector<double>& keys)
{
    std::vector<EdgeSample> samples;
    for (std::size_t k = 0; k < keys.size(); ++k)
        samples.push_back(EdgeSample{Point{static_cast<int>(k), 0}, Point{}, keys[k]});
    return samples;
}

TEST(MedianRun, PicksTheKeysWithinThreeOfTheMedian)
{
    struct Case {
        std::vector<double> keys;
        RunInfo expected;
    };
    std::vector<double> ascending(15);
    for (int k = 0; k < 15; ++k)
        ascending[static_cast<std::size_t>(k)] = k + 1;
    std::vector<double> shuffled = ascending;
    std::reverse(shuffled.begin(), shuffled.end());
    std::swap(shuffled[2], shuffled[11]);
    // 100 column lengths: 30 background columns, 10 short ones and 60 of
    // 499, 500 and 501.
    std::vector<double> columns(30, -799);
    for (int k = 0; k < 10; ++k)
        columns.push_back(100 + 30 * k);
    for (int k = 0; k < 60; ++k)
        columns.push_back(499 + k % 3);

    const Case cases[] = {
        {std::vector<double>(15, 42), {1, 15, 42}},
        {ascending, {4, 10, 7}},
        {shuffled, {4, 10, 7}},
        {columns, {41, 100, 499}},
        {{5}, {1, 1, 5}},
        {{9, 1}, {1, 1, 1}},
    };
    for (const auto& c : cases) {
        auto samples = samplesWithKeys(c.keys);
        const RunInfo run = MedianRun(samples);
        EXPECT_EQ(run.First, c.expected.First) << c.keys.size();
        EXPECT_EQ(run.Last, c.expected.Last) << c.keys.size();
        EXPECT_EQ(run.Median, c.expected.Median) << c.keys.size();
        EXPECT_TRUE(std::is_sorted(samples.begin(), samples.end(),
                                   [](const EdgeSample& a, const EdgeSample& b) { return a.SortKey < b.SortKey; }));
    }
}

TEST(MedianRun, MovesWholeSamplesAndRejectsWhatItCannotSort)
{
    auto samples = samplesWithKeys({30, 10, 20});
    (void)MedianRun(samples);
    EXPECT_EQ(samples[0].PointA.x, 1);
    EXPECT_EQ(samples[1].PointA.x, 2);
    EXPECT_EQ(samples[2].PointA.x, 0);

    std::vector<EdgeSample> none;
    EXPECT_THROW((void)MedianRun(none), std::invalid_argument);
    auto withNaN = samplesWithKeys({1, std::nan(""), 3});
    EXPECT_THROW((void)MedianRun(withNaN), EngineError);
}

TEST(IntersectLines, RoundsTheCrossingHalfToEvenAndWrapsTo32Bits)
{
    struct Case {
        Real s1, i1, s2, i2;
        Point expected;
    };
    const Case cases[] = {
        {0.5L, 10, -2, 20, {4, 12}},  // (10 - 20) / (-2 - 0.5) = 4
        {0, 2.5L, 1, 0, {2, 2}},      // X = Round(2.5) = 2, Y = Round(2.5) = 2
        {0, 3.5L, 1, 0, {4, 4}},
        {0, -2.5L, 1, 0, {-2, -2}},
        // X = 10^10 keeps its low 32 bits: 10^10 - 2 * 2^32.
        {0, 1e10L, 1, 0, {1410065408, 1410065408}},
        {0, -1e10L, 1, 0, {-1410065408, -1410065408}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IntersectLines(c.s1, c.i1, c.s2, c.i2), c.expected) << static_cast<double>(c.i1);
}

TEST(IntersectLines, ParallelLinesThrowTheArithmeticFault)
{
    try {
        (void)IntersectLines(0.25L, 1, 0.25L, 7);
        FAIL() << "parallel lines crossed";
    } catch (const EngineError& e) {
        EXPECT_STREQ(e.what(), "Division by zero");
    }
    try {
        (void)IntersectLines(0, 3, 0, 3);
        FAIL() << "equal lines crossed";
    } catch (const EngineError& e) {
        EXPECT_STREQ(e.what(), "Invalid floating point operation");
    }
}

TEST(FindColumnEdge, StopsAtTheFirstLightPairWithTheLowerPixelTested)
{
    struct Case {
        std::string column; // top to bottom, 'L' light
        int startY;
        int step;
        int expected;
    };
    const Case cases[] = {
        {"DLLDDD", 1, +1, 0},   // rows 1 and 2 light: top = 0
        {"DDDLLD", 1, +1, 2},   // the pixel just above the first light pair
        {"DDLDLD", 1, +1, 5},   // single light pixels do not count; ends below the image
        {"DDDDDD", 1, +1, 5},   // an all-dark column ends at y = H
        {"DDDDDL", 5, -1, 6},   // row H - 1 light: bottom = H (the row below counts as light)
        {"LLLDDD", 5, -1, 2},   // upwards: the lower pixel of the first light pair
        {"DDDDDD", 5, -1, -1},  // an all-dark column ends two rows above the image
        {"DLDDDD", 5, -1, -1},
    };
    for (const auto& c : cases) {
        const Image img = grayColumn(c.column);
        EXPECT_EQ(FindColumnEdge(img, 0, c.startY, c.step), c.expected) << c.column << " from " << c.startY;
    }
    // Outside the image every pixel is light, so a walk there stops at once.
    const Image img = grayColumn("DDDDDD");
    EXPECT_EQ(FindColumnEdge(img, -1, 1, +1), 0);
    EXPECT_EQ(FindColumnEdge(img, 0, 2147483647, +1), 2147483646);
    EXPECT_EQ(FindColumnEdge(img, 0, -2147483647 - 1, -1), -2147483647);
    EXPECT_THROW((void)FindColumnEdge(img, 0, 1, 0), std::invalid_argument);
}

// The walk written out plainly: from start, position by position, until
// pixels y and y + 1 are both light (everything outside counts as light).
int plainWalk(const std::string& pixels, int start, int step)
{
    const auto light = [&](int y) {
        return y < 0 || y >= static_cast<int>(pixels.size()) || pixels[static_cast<std::size_t>(y)] == 'L';
    };
    int y = start;
    while (!(light(y) && light(y + 1)))
        y += step;
    return y - step;
}

TEST(FindColumnEdge, AgreesWithThePlainWalkOnEveryShortColumn)
{
    // Every pattern of up to 7 pixels, from every start in and around it,
    // in both directions, down a column and along a level line.
    for (int length = 1; length <= 7; ++length)
        for (int bits = 0; bits < (1 << length); ++bits) {
            std::string pixels;
            for (int k = 0; k < length; ++k)
                pixels += (bits >> k) & 1 ? 'L' : 'D';
            const Image column = grayColumn(pixels);
            const Image row = grayFromRows({pixels});
            for (int start = -2; start <= length + 1; ++start)
                for (int step : {+1, -1}) {
                    SCOPED_TRACE(pixels + " from " + std::to_string(start) + " step " + std::to_string(step));
                    const int expected = plainWalk(pixels, start, step);
                    ASSERT_EQ(FindColumnEdge(column, 0, start, step), expected);
                    ASSERT_EQ(FindLineEdge(row, start, step, 0, 0), (Point{expected, 0}));
                }
        }
}

TEST(FindLineEdge, WalksAlongTheRoundedLine)
{
    // Level line on row 1.
    const Image row = grayFromRows({"DDDDDDDD", "DDLLDLLD", "DDDDDDDD"});
    EXPECT_EQ(FindLineEdge(row, 0, +1, 0, 1), (Point{1, 1}));
    EXPECT_EQ(FindLineEdge(row, 7, -1, 0, 1), (Point{6, 1}));  // the rightmost light pixel of the pair
    EXPECT_EQ(FindLineEdge(row, 4, -1, 0, 1), (Point{3, 1}));
    EXPECT_EQ(FindLineEdge(row, 0, +1, 0, 0), (Point{7, 0}));  // all dark: ends at the border
    EXPECT_EQ(FindLineEdge(row, 7, -1, 0, 2), (Point{-1, 2}));

    // Slope 0.5: x = 0..5 lie on rows Round(x / 2) = 0, 0, 1, 2, 2, 2 (halves to even).
    const Image slope = grayFromRows({
        "DDDDDD",
        "DDLDDD",
        "DDDLLD",
    });
    EXPECT_EQ(FindLineEdge(slope, 0, +1, 0.5L, 0), (Point{1, 0}));
    EXPECT_EQ(FindLineEdge(slope, 5, -1, 0.5L, 0), (Point{4, 2}));

    EXPECT_THROW((void)FindLineEdge(row, 0, +1, std::nanl(""), 1), EngineError);
    EXPECT_THROW((void)FindLineEdge(row, 0, 2, 0, 1), std::invalid_argument);
}

TEST(ScanColumns, ScansAtEveryHundredAndFirstOfTheWidth)
{
    Image img = Image::gray(1010, 5); // all dark
    const auto columns = ScanColumns(img);
    for (int k = 1; k <= ColumnScanCount; ++k) {
        const auto& s = columns[static_cast<std::size_t>(k - 1)];
        EXPECT_EQ(s.PointA.x, 10 * k);
        // A column that never meets the note has the length 1 - H.
        EXPECT_EQ(s.SortKey, 1 - 5);
    }
}

TEST(ScanColumns, EveryColumnEndsWhereItsOwnWalkDoes)
{
    // The columns walk together; each must stop where it would alone.
    Image img = Image::gray(404, 37);
    std::uint32_t state = 12345;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            state = state * 1664525u + 1013904223u;
            img.row(y)[x] = (state >> 24) < 90 ? Light : Dark;
        }
    const auto columns = ScanColumns(img);
    for (const EdgeSample& s : columns) {
        EXPECT_EQ(s.PointA.y, FindColumnEdge(img, s.PointA.x, 1, +1)) << s.PointA.x;
        EXPECT_EQ(s.PointB.y, FindColumnEdge(img, s.PointA.x, img.height() - 1, -1)) << s.PointA.x;
    }
}

PointSums sumsOf(std::initializer_list<Point> points)
{
    PointSums sums;
    for (Point p : points)
        sums.add(p);
    return sums;
}

TEST(LineFits, SlopesInterceptsAndTheVerticalStandIn)
{
    EXPECT_EQ(FitSlope(sumsOf({{0, 1}, {2, 2}, {4, 3}})), 0.5L);
    EXPECT_EQ(FitIntercept(sumsOf({{0, 1}, {2, 2}, {4, 3}}), 0.5L), 1);
    // A top edge fitted through one column divides zero by zero.
    try {
        (void)FitSlope(sumsOf({{7, 3}}));
        FAIL() << "a single point gave a slope";
    } catch (const EngineError& e) {
        EXPECT_STREQ(e.what(), "Invalid floating point operation");
    }
    EXPECT_THROW((void)FitSlope(sumsOf({{7, 3}, {7, 9}})), EngineError);
    // Sums stay exact where 64 bits would overflow.
    EXPECT_EQ(FitSlope(sumsOf({{-2147483647, -2147483647}, {2147483647, 2147483647}})), 1);

    const PointSums oneColumn = sumsOf({{10, 0}, {10, 40}, {10, 80}});
    const PointSums slopeMinus4 = sumsOf({{30, 0}, {20, 40}, {10, 80}});
    const PointSums slopeMinus6 = sumsOf({{60, 0}, {50, 60}});
    struct Case {
        PointSums left, right;
        Real topSlope;
        Real expected;
    };
    const Case cases[] = {
        {oneColumn, slopeMinus4, 0.25L, (100000 + -4.0L) / 2},  // the left side vertical
        {slopeMinus4, oneColumn, 0.25L, 100000},                // the right side vertical wins
        {oneColumn, oneColumn, 0.25L, 100000},
        {slopeMinus4, slopeMinus6, 0.25L, -5},
        // A single trace: perpendicular to the top edge.
        {sumsOf({{5, 5}}), sumsOf({{90, 30}}), 0.25L, -4},
        {sumsOf({{5, 5}}), sumsOf({{90, 30}}), -0.5L, 2},
        {sumsOf({{5, 5}}), sumsOf({{90, 30}}), 0, 100000},
        {sumsOf({{5, 5}}), sumsOf({{90, 30}}), 1e-9L, 100000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitSideSlope(c.left, c.right, c.topSlope), c.expected) << static_cast<double>(c.expected);
}

TEST(ResolutionFromWidth, RoundsToTensOfDotsPerInch)
{
    const std::pair<Real, std::int32_t> cases[] = {{1772, 300}, {886, 150}, {2362, 400}, {1181, 200}, {0, 0}};
    for (const auto& [width, dpi] : cases)
        EXPECT_EQ(ResolutionFromWidth(width), dpi) << static_cast<double>(width);
}

TEST(LocateNote, LevelNoteOnExactRows)
{
    // Light at columns 30..189 and rows 20..89: the edges are the last dark
    // pixels before the note on the top and left, the bottom line one row
    // below it and the right line on its last column.
    Image img = Image::gray(220, 120);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.row(y)[x] = (x >= 30 && x <= 189 && y >= 20 && y <= 89) ? Light : Dark;
    AnalisysResult result;
    const NoteGeometry g = LocateNote(img, result);
    EXPECT_EQ(g.TopSlope, 0);
    EXPECT_EQ(g.TopIntercept, 19);
    EXPECT_EQ(g.BottomIntercept, 90);
    EXPECT_EQ(g.SideSlope, VerticalSideSlope);
    const std::array<Point, 4> corners{Point{29, 19}, Point{29, 90}, Point{189, 90}, Point{189, 19}};
    EXPECT_EQ(g.Corners, corners);
    EXPECT_DOUBLE_EQ(g.NoteWidthPx, 160);
    EXPECT_DOUBLE_EQ(g.NoteHeightPx, 71);
    EXPECT_DOUBLE_EQ(g.ScaleX, 160.0 / 150);
    EXPECT_DOUBLE_EQ(g.ScaleY, 71.0 / 65);
    EXPECT_EQ(result.Resolution, 30);
}

TEST(LocateNote, ImagesWithoutTwoColumnsThrowTheArithmeticFault)
{
    // Every column scan of a one-pixel-wide image lies in one or two
    // columns; the top-edge fit over the run then divides zero by zero.
    Image img = Image::gray(1, 7);
    AnalisysResult result;
    EXPECT_THROW((void)LocateNote(img, result), EngineError);
    EXPECT_THROW((void)LocateNote(Image(), result), EngineError);
}

struct DrawnCase {
    double dpi;
    double tilt;
};

class LocateDrawnNote : public ::testing::TestWithParam<DrawnCase> {};

// Read through a view of a true-colour image, the walks see the gray levels
// of its gray copy and end in the same places.
void expectLocatedAlikeThroughAView(const Image& image)
{
    AnalisysResult copied;
    AnalisysResult viewed;
    const NoteGeometry g = LocateNote(GrayCopy(image), copied);
    const NoteGeometry v = LocateNote(GrayView(image), viewed);
    EXPECT_EQ(v.Corners, g.Corners);
    EXPECT_EQ(v.TopSlope, g.TopSlope);
    EXPECT_EQ(v.SideSlope, g.SideSlope);
    EXPECT_EQ(v.TopIntercept, g.TopIntercept);
    EXPECT_EQ(v.BottomIntercept, g.BottomIntercept);
    EXPECT_EQ(v.LeftIntercept, g.LeftIntercept);
    EXPECT_EQ(v.RightIntercept, g.RightIntercept);
    EXPECT_EQ(viewed.Resolution, copied.Resolution);
}

double cornerError(const NoteGeometry& g, const test::DrawnScan& scan, int k)
{
    return std::hypot(g.Corners[static_cast<std::size_t>(k)].x - scan.corners[static_cast<std::size_t>(k)].x,
                      g.Corners[static_cast<std::size_t>(k)].y - scan.corners[static_cast<std::size_t>(k)].y);
}

TEST_P(LocateDrawnNote, FindsCornersTiltSizeAndResolution)
{
    const auto [dpi, tilt] = GetParam();
    const auto scan = test::drawNoteScan(dpi, tilt);
    Image work = scan.image;
    ToGrayPalette(work);
    AnalisysResult result;
    const NoteGeometry g = LocateNote(work, result);
    for (int k = 0; k < 4; ++k)
        EXPECT_LE(cornerError(g, scan, k), 2.5) << "corner " << k;
    EXPECT_NEAR(std::atan(g.TopSlope) * 180 / std::numbers::pi, tilt, 0.05);
    EXPECT_NEAR(g.NoteWidthPx, scan.lengthPx, 3);
    EXPECT_NEAR(g.NoteHeightPx, scan.heightPx, 3);
    EXPECT_NEAR(g.ScaleX, dpi / 25.4, 0.02);
    EXPECT_NEAR(g.ScaleY, dpi / 25.4, 0.04);
    EXPECT_EQ(result.Resolution, static_cast<int>(dpi));

    expectLocatedAlikeThroughAView(scan.image);
}

TEST(LocateNote, ChannelsUpToTheSurelyDarkBoundAreDarkInTheGrayView)
{
    // A dim note whose channels lie just above the bound, on a dark canvas:
    // its pixels are light although no channel passes 100.
    Image dim(PixelFormat::Rgb24, 220, 120);
    for (int y = 0; y < dim.height(); ++y)
        for (int x = 0; x < dim.width(); ++x)
            dim.setPixel(x, y, (x >= 30 && x <= 189 && y >= 20 && y <= 89) ? makeColour(90, 85, 95)
                                                                            : makeColour(20, 70, 10));
    expectLocatedAlikeThroughAView(dim);

    // Every such colour once, in a 24-bit and a 32-bit image.
    constexpr int n = SurelyDarkChannel + 1;
    for (PixelFormat format : {PixelFormat::Rgb24, PixelFormat::Rgb32}) {
        Image img(format, n, n * n);
        for (int r = 0; r < n; ++r)
            for (int g = 0; g < n; ++g)
                for (int b = 0; b < n; ++b)
                    img.setPixel(b, r * n + g, makeColour(r, g, b));
        const GrayView view(img);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                ASSERT_LT(view.grayInside(x, y), 70) << x << "," << y;
    }
}

std::vector<DrawnCase> drawnCases()
{
    std::vector<DrawnCase> cases;
    for (double dpi : {150.0, 200.0, 300.0})
        for (double tilt : {0.0, 5.0, -5.0, 10.0, 20.0, 30.0, -30.0})
            cases.push_back({dpi, tilt});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(TiltsAndResolutions, LocateDrawnNote, ::testing::ValuesIn(drawnCases()),
                         [](const auto& info) {
                             const double t = info.param.tilt;
                             return std::to_string(static_cast<int>(info.param.dpi)) + "dpi_"
                                 + (t < 0 ? "minus" : "") + std::to_string(static_cast<int>(std::fabs(t))) + "deg";
                         });

TEST(LocateNote, SingleTraceRunTakesTheSidesSquareToTheTop)
{
    // The right edge slants, so every trace has its own width and the trace
    // run holds the median trace alone. The sides are then perpendicular to
    // the top edge through its end points: the left side is the note's own,
    // so the left corners land on the drawn ones. Vertical sides would put
    // them tens of pixels off on a note tilted by 10 degrees.
    test::DrawnScanOptions options;
    options.rightEdgeSkewMm = 20;
    const auto scan = test::drawNoteScan(150, 10, options);
    Image work = scan.image;
    ToGrayPalette(work);
    AnalisysResult result;
    const NoteGeometry g = LocateNote(work, result);
    EXPECT_DOUBLE_EQ(g.SideSlope, -1 / g.TopSlope);
    EXPECT_LE(cornerError(g, scan, 0), 2.5);
    EXPECT_LE(cornerError(g, scan, 1), 2.5);
}

} // namespace
} // namespace kvindo
