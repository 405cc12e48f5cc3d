#include "TestGlyphSheet.h"

#include "engine/MarkClassifier.h"
#include "engine/RectCopy.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace kvindo;
using kvindo::test::fillRect;
using kvindo::test::whiteGray;

namespace {

// One band of the drawn mark: its height in rows and the widths of its
// marks, drawn left to right 4 columns apart.
struct Band {
    int Rows;
    std::vector<int> Marks;
};

constexpr int Square = 10; // 10 x 10 in a 10-row band: shape code 1
constexpr int Wide = 30;   // 30 x 10: shape code 2

// A white region with black bands from row `top` down, `gap` white rows
// apart, marks starting at column 4.
Image drawRegion(const std::vector<Band>& bands, int width = 40, int height = 100, int top = 5, int gap = 6)
{
    Image region = whiteGray(width, height);
    int y = top;
    for (const Band& band : bands) {
        int x = 4;
        for (const int w : band.Marks) {
            fillRect(region, Rect{x, y, x + w, y + band.Rows}, 0);
            x += w + 4;
        }
        y += band.Rows + gap;
    }
    return region;
}

// One 10-row band with a single mark per shape code.
std::vector<Band> bandsOf(const std::vector<int>& shapeCodes)
{
    std::vector<Band> bands;
    for (const int code : shapeCodes)
        bands.push_back(Band{10, {code == 1 ? Square : Wide}});
    return bands;
}

Image scaled(const Image& region, int factor)
{
    Image out = Image::gray(region.width() * factor, region.height() * factor);
    DrawImage(out, Rect{0, 0, out.width(), out.height()}, region);
    return out;
}

Image turned(const Image& region)
{
    Image out = Image::gray(region.width(), region.height());
    for (int y = 0; y < region.height(); ++y)
        for (int x = 0; x < region.width(); ++x)
            out.setPixel(x, y, region.pixel(region.width() - 1 - x, region.height() - 1 - y));
    return out;
}

struct LayoutCase {
    std::vector<int> ShapeCodes;
    std::int32_t Expected;
};

const std::vector<LayoutCase> LayoutCases{
    {{1, 2}, 1},          {{2, 1}, 2},          {{1, 1, 2}, 3},       {{2, 1, 1}, 4},
    {{1, 2, 2}, 5},       {{2, 2, 1}, 6},       {{1, 1, 2, 2}, 7},    {{2, 2, 1, 1}, 8},
    {{1, 2, 2, 2}, 9},    {{2, 2, 2, 1}, 10},   {{1, 2, 1}, -1},      {{2, 2}, -1},
    {{1, 1, 1, 1}, -1},   {{}, 0},              {{2}, 0},             {{1, 2, 1, 2, 1}, 0},
};

} // namespace

TEST(ClassifyMark, LayoutTable)
{
    for (const auto& [codes, expected] : LayoutCases) {
        const Image region = drawRegion(bandsOf(codes));
        EXPECT_EQ(ClassifyMark(region), expected) << testing::PrintToString(codes);
        // Beyond 101 x 251 pixels (a 600-dpi mark region is about
        // 177 x 354): read the same way.
        EXPECT_EQ(ClassifyMark(scaled(region, 4)), expected) << "x4 " << testing::PrintToString(codes);
    }
}

TEST(ClassifyMark, TurnedMarkGivesItsEvenPartner)
{
    for (std::int32_t code = 1; code <= 9; code += 2) {
        const Image region = drawRegion(bandsOf(LayoutCases[static_cast<std::size_t>(code - 1)].ShapeCodes));
        EXPECT_EQ(ClassifyMark(region), code);
        EXPECT_EQ(ClassifyMark(turned(region)), code + 1);
    }
}

TEST(ClassifyMark, SizeLimitsOfBandsAndMarks)
{
    // The band under test sits above a wide band (code 2): code 1 for it
    // gives layout 1, code 2 gives -1, no code gives 0.
    struct Case {
        Band Tested;
        std::int32_t Expected;
    };
    const Case cases[] = {
        {{6, {7}}, 1},   // 6 rows is a band (eb 5, ew 6: code 1)
        {{5, {7}}, 0},   // 5 rows is not
        {{10, {7}}, 1},  // 7 columns is a mark (eb 9, ew 6: code 1)
        {{10, {6}}, 0},  // 6 columns is not
        {{21, {11}}, 2}, // eb 20, ew 10: |-10| >= 10, code 2
        {{21, {12}}, 1}, // ew 11: code 1
        {{21, {30}}, 1}, // ew 29: code 1
        {{21, {31}}, 2}, // ew 30: code 2
    };
    for (const auto& [tested, expected] : cases) {
        const Image region = drawRegion({tested, Band{10, {Wide}}});
        const std::int32_t layout = expected == 1 ? 1 : expected == 2 ? -1 : 0;
        EXPECT_EQ(ClassifyMark(region), layout) << tested.Rows << " rows, mark " << tested.Marks[0];
    }
}

TEST(ClassifyMark, BandsWithoutExactlyOneMarkAreSkipped)
{
    // Two marks, then sixteen (more than 15 in a band), between
    // the codes 1 and 2: the codes follow each other directly.
    EXPECT_EQ(ClassifyMark(drawRegion({Band{10, {Square}}, Band{10, {10, 10}}, Band{10, {Wide}}})), 1);
    std::vector<int> sixteen(16, 7);
    EXPECT_EQ(ClassifyMark(drawRegion({Band{20, {21}}, Band{10, sixteen}, Band{10, {40}}}, 180)), 1);
    // Eleven two-mark bands (more than 10 bands), then 1 and 2.
    std::vector<Band> many(11, Band{8, {10, 10}});
    many.push_back(Band{10, {Square}});
    many.push_back(Band{10, {Wide}});
    EXPECT_EQ(ClassifyMark(drawRegion(many, 40, 200, 3, 4)), 1);
}

TEST(ClassifyMark, LastRowNeverBelongsToABand)
{
    // A code-1 band, then a wide band that runs into the bottom row: it
    // counts only when 6 of its rows lie above the last one.
    for (const auto& [rows, expected] : {std::pair{6, 0}, std::pair{7, 1}}) {
        Image region = drawRegion(bandsOf({1}), 40, 60);
        fillRect(region, Rect{4, 60 - rows, 4 + Wide, 60}, 0);
        EXPECT_EQ(ClassifyMark(region), expected) << rows;
    }
}

TEST(ClassifyMark, RegionIsUnchangedAndItsFormatDoesNotMatter)
{
    const Image region = drawRegion(bandsOf({1, 2, 2}));
    const Image before = region;
    EXPECT_EQ(ClassifyMark(region), 5);
    EXPECT_EQ(region, before);

    Image rgb = Image::scratch(region.width(), region.height());
    DrawImage(rgb, Rect{0, 0, rgb.width(), rgb.height()}, region);
    EXPECT_EQ(ClassifyMark(rgb), 5);
    // Soft contrast (marks 90 on paper 170) is stretched to the same reading.
    Image soft = region;
    for (int y = 0; y < soft.height(); ++y)
        for (int x = 0; x < soft.width(); ++x)
            soft.setPixel(x, y, grayColour(GrayLevel(region.pixel(x, y)) == 0 ? 90 : 170));
    EXPECT_EQ(ClassifyMark(soft), 5);
}

TEST(ClassifyMark, OddRegionsGiveAResult)
{
    const Image black = Image::gray(75, 150);
    for (const Image& region : {Image{}, whiteGray(1, 1), whiteGray(1, 150), whiteGray(75, 1), whiteGray(75, 150),
                                black, Image::gray(2, 2)}) {
        const std::int32_t code = ClassifyMark(region);
        EXPECT_GE(code, -1);
        EXPECT_LE(code, 10);
    }
    EXPECT_EQ(ClassifyMark(black), 0);
    EXPECT_EQ(ClassifyMark(whiteGray(75, 150)), 0);
}
