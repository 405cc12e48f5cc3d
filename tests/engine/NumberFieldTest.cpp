// Sampling a number field's ink from the scan.

#include "engine/NumberField.h"
#include "engine/PaperLevel.h"
#include "engine/ThinLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace kvindo {
namespace {

// Red stripes a few pixels wide on light paper with a pattern in red (as
// light as the ink in red, in places), drawn in `format`.
Image redStripes(PixelFormat format)
{
    Image scan(format, 90, 60);
    for (int y = 0; y < scan.height(); ++y)
        for (int x = 0; x < scan.width(); ++x) {
            const Colour paper = (x + y) % 3 == 0 ? makeColour(190, 226, 213) : makeColour(250, 229, 216);
            scan.setPixel(x, y, (x / 4) % 3 == 0 ? makeColour(200, 40, 50) : paper);
        }
    return scan;
}

// The ink is read in the channel where red ink is dark, and its levels are
// exactly that channel of the colour field sampled the same way, its paper
// levelled, whatever the scan's storage, on a tilted frame at a fractional
// scale.
TEST(NumberField, SamplesTheChannelThatShowsTheInk)
{
    const NoteFrame frame{{12.3, 4.1}, {3.9, 0.7}, {-0.7, 3.9}};
    const NoteRegion region{1.0, 1.5, 12.0, 6.0};
    for (const PixelFormat format : {PixelFormat::Rgb24, PixelFormat::Rgb32, PixelFormat::Indexed8}) {
        SCOPED_TRACE(static_cast<int>(format));
        const Image scan = format == PixelFormat::Indexed8
            ? [] {
                  Image gray = Image::gray(90, 60);
                  for (int y = 0; y < gray.height(); ++y)
                      for (int x = 0; x < gray.width(); ++x)
                          gray.setPixel(x, y, grayColour((x / 4) % 3 == 0 ? 60 : 225));
                  return gray;
              }()
            : redStripes(format);
        const InkField ink = sampleInkField(scan, frame, region, 5.0);
        const Image colour = sampleField(scan, frame, region, 5.0);
        if (format != PixelFormat::Indexed8) {
            EXPECT_TRUE(ink.channel == InkChannel::Green || ink.channel == InkChannel::Blue);
        }
        ASSERT_EQ(ink.levels.width(), colour.width());
        ASSERT_EQ(ink.levels.height(), colour.height());
        Image channel = Image::gray(colour.width(), colour.height());
        for (int y = 0; y < colour.height(); ++y)
            for (int x = 0; x < colour.width(); ++x)
                channel.row(y)[x] = channelLevel(colour.pixel(x, y), ink.channel);
        levelPaper(channel, 5.0);
        int inkPixels = 0;
        for (int y = 0; y < colour.height(); ++y)
            for (int x = 0; x < colour.width(); ++x) {
                ASSERT_EQ(ink.levels.row(y)[x], channel.row(y)[x]) << x << ", " << y;
                EXPECT_EQ(ink.ink.row(y)[x] == 0, ink.levels.row(y)[x] < ink.threshold);
                inkPixels += ink.ink.row(y)[x] == 0 ? 1 : 0;
            }
        EXPECT_GT(inkPixels, 0);
        EXPECT_GT(ink.separation, 0.8);
    }
}

// A field reaching past the scan's edges, its samples on pixel centres:
// each is the pixel there, or past an edge the nearest pixel on it, in rows
// wholly inside, partly inside and wholly outside.
TEST(NumberField, AFieldPastTheEdgesSeesTheEdgesContinued)
{
    constexpr int Width = 23;
    constexpr int Height = 17;
    const NoteFrame frame{{-5, -3}, {1, 0}, {0, 1}};
    const NoteRegion region{0, 0, Width + 9, Height + 7};
    std::vector<Colour> palette;
    for (std::uint32_t k = 0; k < 64; ++k)
        palette.push_back(makeColour(k * 4, 255 - k * 3, k * 7 % 256));
    const struct {
        const char* what;
        Image scan;
    } cases[] = {{"24 bits", Image(PixelFormat::Rgb24, Width, Height)},
                 {"32 bits", Image(PixelFormat::Rgb32, Width, Height)},
                 {"gray", Image::gray(Width, Height)},
                 {"palette", Image(PixelFormat::Indexed8, Width, Height, palette)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Image scan = c.scan;
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x)
                scan.setPixel(x, y, makeColour(static_cast<std::uint32_t>(x * 11), static_cast<std::uint32_t>(y * 13), 77));
        const Image field = sampleField(scan, frame, region, 1.0);
        ASSERT_EQ(field.width(), Width + 9);
        ASSERT_EQ(field.height(), Height + 7);
        for (int j = 0; j < field.height(); ++j)
            for (int i = 0; i < field.width(); ++i)
                ASSERT_EQ(field.pixel(i, j) & 0x00FFFFFFu,
                          scan.pixel(std::clamp(i - 5, 0, Width - 1), std::clamp(j - 3, 0, Height - 1)))
                    << i << ", " << j;
    }
}

// A narrow opening between two strokes that the scan's blur fills with a
// middle level: ink at Otsu's threshold, paper at the thin one.
TEST(NumberField, TheThinThresholdKeepsANarrowOpening)
{
    Image scan = Image::gray(80, 40);
    for (int y = 0; y < scan.height(); ++y)
        for (int x = 0; x < scan.width(); ++x) {
            const int level = (x >= 30 && x < 38) || (x >= 40 && x < 48) ? 30 : (x >= 38 && x < 40 ? 110 : 225);
            scan.setPixel(x, y, grayColour(static_cast<std::uint32_t>(level)));
        }
    // Ten pixels a millimetre, the scale the fields are read at.
    const NoteFrame frame{{0, 0}, {10, 0}, {0, 10}};
    const InkField ink = sampleInkField(scan, frame, NoteRegion{0, 0, 8, 4}, 10.0);
    EXPECT_EQ(ink.levels.row(20)[38], 125) << "110 on paper of 225, levelled to 255";
    EXPECT_EQ(ink.ink.row(20)[38], 0) << "the opening is ink at Otsu's threshold " << int(ink.threshold);
    EXPECT_LE(ink.thinThreshold, 125) << "and paper at the thin one";
    EXPECT_LT(ink.levels.row(20)[32], ink.thinThreshold) << "while the strokes stay ink";
}

// A field of paper at 200 with two strokes of ink at 60 (a third of the
// paper), at 10 pixels a millimetre.
Image strokesOnPaper()
{
    Image field = Image::gray(120, 50);
    for (int y = 0; y < field.height(); ++y)
        for (int x = 0; x < field.width(); ++x)
            field.row(y)[x] = (y >= 10 && y < 40 && ((x >= 20 && x < 26) || (x >= 80 && x < 86))) ? 60 : 200;
    return field;
}

// Whatever dims the paper, the ink keeps its ratio to the paper around it
// and the paper reads alike: one threshold then splits ink from paper over
// the whole field.
TEST(PaperLevel, PaperReadsAlikeUnderAStainAShadowAndFadedInk)
{
    const struct {
        const char* name;
        double (*dim)(int x, int y); // what the scan's levels are multiplied by
    } cases[] = {
        {"clean", [](int, int) { return 1.0; }},
        {"a stain over the right stroke", [](int x, int) { return x >= 60 ? 0.55 : 1.0; }},
        {"a shadow deepening across the field by a third", [](int x, int) { return 1.0 - 0.003 * x; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Image field = strokesOnPaper();
        for (int y = 0; y < field.height(); ++y)
            for (int x = 0; x < field.width(); ++x)
                field.row(y)[x] = static_cast<std::uint8_t>(std::lround(field.row(y)[x] * c.dim(x, y)));
        levelPaper(field, 10.0);
        for (const int x : {5, 50, 70, 110}) {
            EXPECT_GE(field.row(25)[x], 250) << "paper at " << x;
        }
        for (const int x : {23, 83}) {
            EXPECT_NEAR(field.row(25)[x], 77, 4) << "ink at " << x << " is a third of the paper";
        }
    }
}

// A dark region larger than any figure (the glass where a corner is folded
// away) is no ink; paper too dark to be paper holds none either.
TEST(PaperLevel, LargeDarkRegionsHoldNoInk)
{
    Image field = strokesOnPaper();
    for (int y = 0; y < field.height(); ++y)
        for (int x = 90; x < field.width(); ++x)
            field.row(y)[x] = 20;
    levelPaper(field, 10.0);
    EXPECT_EQ(field.row(25)[110], 255);
    EXPECT_LT(field.row(25)[23], 100) << "the strokes stay";
    EXPECT_LT(field.row(25)[83], 100);
}

// Ink of a field (0 ink) with two thick strokes, a thin line across both
// and the field, and a blot running off the top edge.
Image strokesUnderALine()
{
    Image ink = Image::gray(120, 50);
    for (int y = 0; y < ink.height(); ++y)
        for (int x = 0; x < ink.width(); ++x) {
            const bool stroke = y >= 10 && y < 40 && ((x >= 20 && x < 26) || (x >= 80 && x < 86));
            const bool line = y == 25 || y == 26;
            const bool blot = x >= 100 && y < 8;
            ink.row(y)[x] = stroke || line || blot ? 0 : 255;
        }
    return ink;
}

TEST(ThinLines, TakesOffLinesAndWhatRunsOffTheEdgeAndKeepsTheFigures)
{
    const Image ink = strokesUnderALine();
    const Image edgeOnly = withoutThinLines(ink, 0);
    EXPECT_EQ(edgeOnly.row(3)[110], 255) << "the blot runs off the edge";
    EXPECT_EQ(edgeOnly.row(25)[50], 255) << "and so does the line, with the strokes it crosses";
    EXPECT_EQ(edgeOnly.row(15)[23], 255);

    const Image clean = withoutThinLines(ink, 2);
    EXPECT_EQ(clean.row(25)[50], 255) << "the line across the paper goes";
    EXPECT_EQ(clean.row(25)[5], 255);
    EXPECT_EQ(clean.row(3)[110], 255);
    for (const int y : {10, 25, 39}) {
        EXPECT_EQ(clean.row(y)[20], 0) << "the strokes stay, row " << y;
        EXPECT_EQ(clean.row(y)[85], 0);
    }
    EXPECT_EQ(clean.row(25)[27], 0) << "the line's stub next to a stroke grows back a little";
    EXPECT_EQ(clean.row(25)[30], 255);
}

} // namespace
} // namespace kvindo
