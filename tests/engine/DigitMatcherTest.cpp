#include "TestGlyphSheet.h"

#include "engine/BuiltinEtalon.h"
#include "engine/DigitMatcher.h"
#include "engine/RectCopy.h"
#include "engine/ReferenceGlyphs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace kvindo;
using kvindo::test::drawTestGlyphSheet;
using kvindo::test::fillRect;
using kvindo::test::testGlyphs;

namespace {

Image uniformCell(int w, int h, std::uint8_t level)
{
    Image cell = Image::scratch(w, h);
    fillRect(cell, Rect{0, 0, w, h}, level);
    return cell;
}

// Digit d's prepared glyph drawn into a cell of w x h, as the matcher scales it.
Image scaledGlyph(const ReferenceGlyphs& glyphs, int d, int w, int h)
{
    Image cell = Image::scratch(w, h);
    DrawImage(cell, Rect{0, 0, w, h}, glyphs.Digits[static_cast<std::size_t>(d)].Box);
    return cell;
}

// The matcher as the steps say it, image by image: copy the box into an
// image one column and one row larger, draw that into a cell-sized image,
// count agreeing pixels, keep the strictly best.
DigitMatch referenceMatch(const Image& sheet, const Image& cell)
{
    DigitMatch best{10, 0.0};
    for (int d = 0; d < 10; ++d) {
        const GlyphBox& box = StandardGlyphBoxes[static_cast<std::size_t>(d)];
        Image glyph = Image::scratch(box.Right - box.Left + 1, 35);
        StretchCopy(glyph, Rect{0, 0, glyph.width(), 35}, sheet, Rect{box.Left, 3, box.Right, 37});
        Image scaled = Image::scratch(cell.width(), cell.height());
        DrawImage(scaled, Rect{0, 0, cell.width(), cell.height()}, glyph);
        long count = 0;
        for (int y = 0; y < cell.height(); ++y)
            for (int x = 0; x < cell.width(); ++x) {
                const int g = GrayLevel(scaled.pixel(x, y));
                const int c = GrayLevel(cell.pixel(x, y));
                count += (g < 100 && c < 100) || (g > 180 && c > 180);
            }
        const double score = static_cast<double>(count) / (cell.width() * cell.height());
        if (score > best.Score)
            best = DigitMatch{d, score};
    }
    return best;
}

// The real sheet, when it has been made: 314 x 40 gray bytes row by row.
} // namespace

TEST(ReferenceGlyphs, PreparesEachBoxOneColumnAndRowLarger)
{
    const ReferenceGlyphs& glyphs = testGlyphs();
    EXPECT_EQ(glyphs.GlyphBoxes, StandardGlyphBoxes);
    for (int d = 0; d < 10; ++d) {
        const GlyphBox& box = glyphs.GlyphBoxes[static_cast<std::size_t>(d)];
        const Image& prepared = glyphs.Digits[static_cast<std::size_t>(d)].Box;
        EXPECT_EQ(prepared.width(), box.Right - box.Left + 1) << d;
        EXPECT_EQ(prepared.height(), 35) << d;
    }
    EXPECT_EQ(glyphs.GlyphBoxes[1].Right - glyphs.GlyphBoxes[1].Left, 16);
    EXPECT_EQ(glyphs.GlyphBoxes[4].Right - glyphs.GlyphBoxes[4].Left, 20);
}

TEST(ReferenceGlyphs, RejectsASheetSmallerThan314By40)
{
    for (const auto& [w, h] : {std::pair{313, 40}, std::pair{314, 39}, std::pair{0, 0}})
        EXPECT_THROW((void)makeReferenceGlyphs(Image::scratch(w, h)), std::invalid_argument) << w << "x" << h;
    EXPECT_NO_THROW((void)makeReferenceGlyphs(Image::scratch(400, 50)));
}

TEST(ReferenceGlyphs, LoadedGlyphsOutliveAFreeWhileHeld)
{
    // Other tests of this executable may rely on engine-wide glyphs: put
    // back whatever was loaded.
    struct Restore {
        std::shared_ptr<const ReferenceGlyphs> Previous = currentReferenceGlyphs();
        ~Restore()
        {
            if (Previous)
                LoadReferenceGlyphs(Previous->Sheet);
            else
                FreeReferenceGlyphs();
        }
    } restore;
    FreeReferenceGlyphs();
    EXPECT_EQ(currentReferenceGlyphs(), nullptr);
    EXPECT_THROW(LoadReferenceGlyphs(Image::scratch(10, 10)), std::invalid_argument);
    EXPECT_EQ(currentReferenceGlyphs(), nullptr);

    LoadReferenceGlyphs(drawTestGlyphSheet());
    const auto held = currentReferenceGlyphs();
    ASSERT_NE(held, nullptr);
    // Readers on other threads match against the shared glyphs while this
    // thread frees them; each keeps its own reference.
    const Image cell = scaledGlyph(*held, 5, 24, 35);
    std::vector<DigitMatch> results(4);
    std::vector<std::thread> readers;
    for (auto& result : results)
        readers.emplace_back([&result, &cell] {
            if (const auto glyphs = currentReferenceGlyphs())
                result = MatchDigit(*glyphs, cell);
            else
                result = DigitMatch{5, 1.0};
        });
    FreeReferenceGlyphs();
    for (auto& t : readers)
        t.join();
    for (const auto& result : results)
        EXPECT_EQ(result, (DigitMatch{5, 1.0}));
    EXPECT_EQ(currentReferenceGlyphs(), nullptr);
    EXPECT_EQ(MatchDigit(*held, cell), (DigitMatch{5, 1.0}));
}

TEST(ReferenceGlyphs, TheBuiltinGlyphsStayWhileAnyGuardHoldsThem)
{
    FreeReferenceGlyphs();
    {
        const ReferenceGlyphsLoaded window;
        {
            // A second holder (a second window, say) comes and goes.
            const ReferenceGlyphsLoaded other;
            EXPECT_NE(currentReferenceGlyphs(), nullptr);
        }
        EXPECT_NE(currentReferenceGlyphs(), nullptr);
    }
    EXPECT_EQ(currentReferenceGlyphs(), nullptr);
}

TEST(MatchDigit, EachGlyphScaledToTheCellScoresOneOnItsOwnDigit)
{
    const ReferenceGlyphs& glyphs = testGlyphs();
    for (int d = 0; d < 10; ++d)
        for (const auto& [w, h] : {std::pair{22, 35}, std::pair{18, 30}, std::pair{29, 47}, std::pair{40, 70}}) {
            const DigitMatch m = MatchDigit(glyphs, scaledGlyph(glyphs, d, w, h));
            EXPECT_EQ(m.Index, d) << w << "x" << h;
            EXPECT_EQ(m.Score, 1.0) << d << " " << w << "x" << h;
        }
}

TEST(MatchDigit, AgreesWithTheStepByStepMatchOnNoisyCells)
{
    const Image sheet = drawTestGlyphSheet();
    const ReferenceGlyphs& glyphs = testGlyphs();
    std::uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 24;
    };
    for (const auto& [w, h] : {std::pair{1, 1}, std::pair{3, 50}, std::pair{17, 9}, std::pair{24, 35}, std::pair{61, 80}})
        for (int d = 0; d < 10; d += 3) {
            // A glyph with a third of its pixels replaced by random levels.
            Image cell = scaledGlyph(glyphs, d, w, h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    if (next() % 3 == 0)
                        cell.setPixel(x, y, grayColour(next()));
            EXPECT_EQ(MatchDigit(glyphs, cell), referenceMatch(sheet, cell)) << d << " " << w << "x" << h;
        }
}

TEST(DigitMatcher, OneMatcherAgreesWithTheStepByStepMatchOverCellsOfMixedSizes)
{
    // Widths come back after others, with other heights, as the variants of
    // a zone's cells do; every cell must still be matched at its own size.
    const Image sheet = drawTestGlyphSheet();
    const ReferenceGlyphs& glyphs = testGlyphs();
    DigitMatcher matcher(glyphs);
    std::uint32_t seed = 777;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 24;
    };
    const std::pair<int, int> sizes[] = {{24, 35}, {17, 30}, {24, 41}, {61, 80}, {17, 9}, {3, 50}, {24, 35}, {25, 35}};
    int d = 0;
    for (const auto& [w, h] : sizes) {
        Image cell = scaledGlyph(glyphs, d, w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (next() % 4 == 0)
                    cell.setPixel(x, y, grayColour(next()));
        EXPECT_EQ(matcher.match(cell), referenceMatch(sheet, cell)) << d << " " << w << "x" << h;
        d = (d + 3) % 10;
    }
    EXPECT_EQ(matcher.match(Image{}), (DigitMatch{10, 0.0}));
}

TEST(MatchDigit, CellsOfOneLevel)
{
    const ReferenceGlyphs& glyphs = testGlyphs();
    // Gray 140 agrees with nothing, whatever the cell's format.
    EXPECT_EQ(MatchDigit(glyphs, uniformCell(20, 30, 140)), (DigitMatch{10, 0.0}));
    Image grayCell = Image::gray(20, 30);
    fillRect(grayCell, Rect{0, 0, 20, 30}, 140);
    EXPECT_EQ(MatchDigit(glyphs, grayCell), (DigitMatch{10, 0.0}));
    Image rgbCell(PixelFormat::Rgb24, 20, 30);
    fillRect(rgbCell, Rect{0, 0, 20, 30}, 140);
    EXPECT_EQ(MatchDigit(glyphs, rgbCell), (DigitMatch{10, 0.0}));
    // A white cell agrees only on the glyphs' paper: 7 has the most.
    EXPECT_EQ(MatchDigit(glyphs, uniformCell(21, 35, 255)).Index, 7);
    // A cell without pixels agrees with nothing.
    EXPECT_EQ(MatchDigit(glyphs, Image{}), (DigitMatch{10, 0.0}));
}

TEST(MatchDigit, OnePixelCellScoresZeroOrOne)
{
    const ReferenceGlyphs& glyphs = testGlyphs();
    // A 1 x 1 cell reads each glyph's top-left pixel: dark on 0 (the top
    // stroke), paper on 1 (left of its flag).
    EXPECT_EQ(MatchDigit(glyphs, uniformCell(1, 1, 0)), (DigitMatch{0, 1.0}));
    EXPECT_EQ(MatchDigit(glyphs, uniformCell(1, 1, 255)), (DigitMatch{1, 1.0}));
    EXPECT_EQ(MatchDigit(glyphs, uniformCell(1, 1, 150)), (DigitMatch{10, 0.0}));
}

TEST(MatchDigit, EqualScoresGoToTheLowerDigit)
{
    // A sheet whose 3 is a copy of its 8 (both boxes are 21 columns wide).
    Image sheet = drawTestGlyphSheet();
    const GlyphBox three = StandardGlyphBoxes[3];
    const GlyphBox eight = StandardGlyphBoxes[8];
    StretchCopy(sheet, Rect{three.Left, 3, three.Right, 37}, drawTestGlyphSheet(), Rect{eight.Left, 3, eight.Right, 37});
    const ReferenceGlyphs glyphs = makeReferenceGlyphs(sheet);
    EXPECT_EQ(MatchDigit(glyphs, scaledGlyph(glyphs, 8, 22, 35)), (DigitMatch{3, 1.0}));
}

TEST(MatchDigit, RefusesGlyphsThatWereNeverPrepared)
{
    EXPECT_THROW((void)MatchDigit(ReferenceGlyphs{}, uniformCell(5, 5, 0)), std::logic_error);
}

TEST(MatchDigit, BuiltinSheetReadsItsOwnGlyphs)
{
    const ReferenceGlyphs glyphs = makeReferenceGlyphs(BuiltinEtalonSheet());
    for (int d = 0; d < 10; ++d)
        for (const auto& [w, h] : {std::pair{22, 35}, std::pair{25, 40}}) {
            const DigitMatch m = MatchDigit(glyphs, scaledGlyph(glyphs, d, w, h));
            EXPECT_EQ(m.Index, d) << w << "x" << h;
        }
    EXPECT_EQ(MatchDigit(glyphs, uniformCell(22, 35, 255)).Index, 7);
    EXPECT_EQ(MatchDigit(glyphs, uniformCell(22, 35, 140)), (DigitMatch{10, 0.0}));
}
