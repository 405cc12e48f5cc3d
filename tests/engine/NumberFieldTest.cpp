// Sampling a number field's ink from the scan.

#include "engine/NumberField.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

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
// exactly that channel of the colour field sampled the same way, whatever
// the scan's storage, on a tilted frame at a fractional scale.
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
        int inkPixels = 0;
        for (int y = 0; y < colour.height(); ++y)
            for (int x = 0; x < colour.width(); ++x) {
                ASSERT_EQ(ink.levels.row(y)[x], channelLevel(colour.pixel(x, y), ink.channel)) << x << ", " << y;
                EXPECT_EQ(ink.ink.row(y)[x] == 0, ink.levels.row(y)[x] < ink.threshold);
                inkPixels += ink.ink.row(y)[x] == 0 ? 1 : 0;
            }
        EXPECT_GT(inkPixels, 0);
        EXPECT_GT(ink.separation, 0.8);
    }
}

// A narrow opening between two strokes that the scan's blur fills with a
// middle level: ink at Otsu's threshold, paper at the thin one.
TEST(NumberField, TheThinThresholdKeepsANarrowOpening)
{
    Image scan = Image::gray(40, 20);
    for (int y = 0; y < scan.height(); ++y)
        for (int x = 0; x < scan.width(); ++x) {
            const int level = (x >= 10 && x < 18) || (x >= 20 && x < 28) ? 30 : (x >= 18 && x < 20 ? 110 : 225);
            scan.setPixel(x, y, grayColour(static_cast<std::uint32_t>(level)));
        }
    const NoteFrame frame{{0, 0}, {1, 0}, {0, 1}};
    const InkField ink = sampleInkField(scan, frame, NoteRegion{0, 0, 40, 20}, 1.0);
    EXPECT_EQ(ink.levels.row(10)[18], 110);
    EXPECT_EQ(ink.ink.row(10)[18], 0) << "the opening is ink at Otsu's threshold " << int(ink.threshold);
    EXPECT_LE(ink.thinThreshold, 110) << "and paper at the thin one";
    EXPECT_LT(ink.levels.row(10)[12], ink.thinThreshold) << "while the strokes stay ink";
}

} // namespace
} // namespace kvindo
