/*
 * Checks FrameAssembler, which builds the engine's image from scanner frames, each described by a
 * FrameLayout of kind, depth, pixels per line, lines and bytes per line. One test feeds a single
 * frame of every kind and depth and compares each pixel. Another joins separate red, green and
 * blue frames given out of order and at mixed depths. The last checks each refusal by the start of
 * its message. addFrame returns an empty string on success, complete() reports when the image is
 * whole, and take() hands it over.
 */
#include "scanner/FrameAssembler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace kvindo::scanner {
namespace {

// Packs 16-bit samples two bytes each in the host's own byte order.
std::vector<std::uint8_t> samples16(std::initializer_list<std::uint16_t> values)
{
    std::vector<std::uint8_t> bytes(values.size() * 2);
    std::size_t i = 0;
    for (std::uint16_t v : values) {
        std::memcpy(bytes.data() + i, &v, 2); // host byte order, as SANE sends it
        i += 2;
    }
    return bytes;
}

struct FrameCase {
    const char* what;
    FrameLayout layout;
    std::vector<std::uint8_t> data;
    std::vector<Colour> expected; // row by row
    bool gray;
};

TEST(FrameAssembler, TurnsEachFrameKindIntoTheEngineImage)
{
    // Worked cases: the padding byte 99 at the end of each gray line is skipped; 0x12FF keeps only
    // its high byte 0x12; line art reads bits from the most significant, a set bit being black;
    // 16-bit 0x8000 gives 128; and in 0b10001100 the first three bits 1, 0, 0 give red, the next
    // three 0, 1, 1 give cyan.
    const std::vector<FrameCase> cases = {
        {"gray 8 with padded lines", {FrameKind::Gray, 8, 3, 2, 4}, {1, 2, 3, 99, 200, 0, 255, 99},
         {grayColour(1), grayColour(2), grayColour(3), grayColour(200), grayColour(0), grayColour(255)}, true},
        {"gray 16 keeps the high byte", {FrameKind::Gray, 16, 2, 1, 4}, samples16({0x12FF, 0xAB01}),
         {grayColour(0x12), grayColour(0xAB)}, true},
        {"line art: a set bit is black, bits from the top", {FrameKind::Gray, 1, 10, 1, 2}, {0b10100000, 0b01000000},
         {Black, White, Black, White, White, White, White, White, White, Black}, true},
        {"rgb 8", {FrameKind::Rgb, 8, 2, 1, 6}, {10, 20, 30, 40, 50, 60},
         {makeColour(10, 20, 30), makeColour(40, 50, 60)}, false},
        {"rgb 16", {FrameKind::Rgb, 16, 1, 1, 6}, samples16({0xFF00, 0x8000, 0x00FF}), {makeColour(255, 128, 0)}, false},
        {"rgb 1: a set bit is full intensity", {FrameKind::Rgb, 1, 2, 1, 1}, {0b10001100},
         {makeColour(255, 0, 0), makeColour(0, 255, 255)}, false},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.what);
        FrameAssembler assembler;
        ASSERT_EQ(assembler.addFrame(c.layout, c.data), "");
        ASSERT_TRUE(assembler.complete());
        const Image image = assembler.take();
        ASSERT_EQ(image.width(), c.layout.pixelsPerLine);
        ASSERT_EQ(image.height(), c.layout.lines);
        EXPECT_EQ(image.isGray(), c.gray);
        // Gray frames become Indexed8 images and colour frames Rgb24 ones.
        EXPECT_EQ(image.format(), c.gray ? PixelFormat::Indexed8 : PixelFormat::Rgb24);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                EXPECT_EQ(image.pixel(x, y), c.expected[static_cast<std::size_t>(y * image.width() + x)])
                    << "at " << x << "," << y;
    }
}

TEST(FrameAssembler, JoinsThreeSingleColourFramesInAnyOrder)
{
    FrameAssembler assembler;
    EXPECT_EQ(assembler.addFrame({FrameKind::Blue, 8, 2, 1, 2}, std::vector<std::uint8_t>{30, 60}), "");
    // One channel alone is no image yet.
    EXPECT_FALSE(assembler.complete());
    EXPECT_EQ(assembler.addFrame({FrameKind::Red, 8, 2, 1, 2}, std::vector<std::uint8_t>{10, 40}), "");
    // A 16-bit channel joins 8-bit ones through its high byte: 0x1400 gives 20 and 0x3200 gives
    // 50.
    EXPECT_EQ(assembler.addFrame({FrameKind::Green, 16, 2, 1, 4}, samples16({0x1400, 0x3200})), "");
    ASSERT_TRUE(assembler.complete());
    const Image image = assembler.take();
    EXPECT_EQ(image.format(), PixelFormat::Rgb24);
    EXPECT_EQ(image.pixel(0, 0), makeColour(10, 20, 30));
    EXPECT_EQ(image.pixel(1, 0), makeColour(40, 50, 60));
}

TEST(FrameAssembler, RefusesFramesItCannotUse)
{
    struct Bad {
        const char* what;
        std::vector<FrameLayout> goodFirst;
        FrameLayout layout;
        std::size_t bytes;
        const char* error;
    };
    // The short frame needs 4 bytes per line times 3 lines, 12 bytes; an 8-bit RGB line of 4
    // pixels needs 12 bytes, so 11 bytes per line is refused.
    const std::vector<Bad> cases = {
        {"short frame", {}, {FrameKind::Gray, 8, 4, 3, 4}, 11, "incomplete frame: 11 of 12 bytes"},
        {"depth 4", {}, {FrameKind::Gray, 4, 4, 1, 2}, 2, "unsupported frame"},
        {"line shorter than its pixels", {}, {FrameKind::Rgb, 8, 4, 1, 11}, 11, "unsupported frame"},
        {"no pixels", {}, {FrameKind::Gray, 8, 0, 1, 1}, 1, "unsupported frame"},
        {"channel twice", {{FrameKind::Red, 8, 2, 2, 2}}, {FrameKind::Red, 8, 2, 2, 2}, 4, "a colour channel came twice"},
        {"colour frames of different sizes", {{FrameKind::Red, 8, 2, 2, 2}}, {FrameKind::Green, 8, 2, 3, 2}, 6,
         "colour frames of different sizes"},
        {"gray after a colour frame", {{FrameKind::Red, 8, 2, 2, 2}}, {FrameKind::Gray, 8, 2, 2, 2}, 4,
         "a frame of another kind"},
        {"frame after a complete image", {{FrameKind::Gray, 8, 2, 2, 2}}, {FrameKind::Blue, 8, 2, 2, 2}, 4,
         "more frames than the image needs"},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.what);
        FrameAssembler assembler;
        for (const FrameLayout& first : c.goodFirst)
            ASSERT_EQ(assembler.addFrame(first, std::vector<std::uint8_t>(*frameBytes(first, first.lines))), "");
        const std::string error = assembler.addFrame(c.layout, std::vector<std::uint8_t>(c.bytes));
        // Only the start of the message is fixed, so an error may add detail after it.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

} // namespace
} // namespace kvindo::scanner
