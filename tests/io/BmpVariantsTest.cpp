// Every BMP layout the decoder reads, each a tiny file built here, decoded
// pixel for pixel against the same picture stored plainly (the 40-byte
// header, bottom up, uncompressed, as BmpWriter writes it).

#include "IoTestSupport.h"

#include "io/BmpDecoder.h"
#include "io/BmpFileReading.h"
#include "io/BmpWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace kvindo {
namespace {

using test::BmpFixture;
using test::Bytes;

// Not a multiple of 8 nor of 4, so packed rows end mid-byte and every depth
// needs row padding; three rows, so the row order shows.
constexpr int Width = 11;
constexpr int Height = 3;

std::vector<std::uint32_t> fileTable(std::size_t entries)
{
    std::vector<std::uint32_t> table;
    for (std::uint32_t i = 0; i < entries; ++i)
        table.push_back(((i * 37 + 5) & 255) << 16 | ((i * 91 + 11) & 255) << 8 | ((i * 13 + 200) & 255));
    return table;
}

std::vector<Colour> engineTable(const std::vector<std::uint32_t>& table)
{
    std::vector<Colour> colours;
    for (std::uint32_t e : table)
        colours.push_back(makeColour(e >> 16, e >> 8, e));
    return colours;
}

// An indexed picture whose indices run over every value of the depth, also
// those past a short table (which read as black).
Image indexedPicture(PixelFormat format, std::size_t tableEntries)
{
    const int bits = bitDepthOf(format);
    Image picture(format, Width, Height, engineTable(fileTable(tableEntries)));
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            picture.row(y)[x] = static_cast<std::uint8_t>((x * 3 + y * 5) % (1 << bits));
    return picture;
}

Colour pictureColour(int x, int y)
{
    return makeColour(x * 23 + 7, y * 41 + 3, x * y * 13 + 100);
}

Image colourPicture(PixelFormat format)
{
    Image picture(format, Width, Height);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            picture.setPixel(x, y, pictureColour(x, y));
    return picture;
}

// Rows of the picture as a file of `bits` per pixel stores them, top row
// first; `pixel` gives the stored value of one pixel.
std::vector<Bytes> storedRows(int bits, const std::function<std::uint32_t(int x, int y)>& pixel)
{
    std::vector<Bytes> rows;
    for (int y = 0; y < Height; ++y) {
        Bytes row((Width * bits + 7) / 8, 0);
        for (int x = 0; x < Width; ++x) {
            const std::uint32_t v = pixel(x, y);
            if (bits < 8) {
                const int perByte = 8 / bits;
                row[x / perByte] |= static_cast<std::uint8_t>(v << (8 - bits * (x % perByte + 1)));
            } else {
                for (int k = 0; k < bits / 8; ++k)
                    row[x * bits / 8 + k] = static_cast<std::uint8_t>(v >> (8 * k));
            }
        }
        rows.push_back(row);
    }
    return rows;
}

struct Variant {
    std::string name;
    BmpFixture bmp;
    Image expected;
    friend std::ostream& operator<<(std::ostream& out, const Variant& v) { return out << v.name; }
};

BmpFixture fixture(int bits, std::uint32_t headerSize = 40, std::uint32_t compression = 0)
{
    BmpFixture f;
    f.width = Width;
    f.height = Height;
    f.bitCount = static_cast<std::uint16_t>(bits);
    f.headerSize = headerSize;
    f.compression = compression;
    return f;
}

Variant indexedVariant(std::string name, PixelFormat format, std::uint32_t headerSize, std::size_t tableEntries = 0)
{
    const int bits = bitDepthOf(format);
    if (tableEntries == 0)
        tableEntries = std::size_t{1} << bits;
    Variant v{std::move(name), fixture(bits, headerSize), indexedPicture(format, tableEntries)};
    v.bmp.table = fileTable(tableEntries);
    v.bmp.rows = storedRows(bits, [&](int x, int y) { return v.expected.row(y)[x]; });
    return v;
}

Variant direct16Variant(std::string name, PixelFormat format, std::uint32_t compression,
                        std::vector<std::uint32_t> masks, std::uint32_t headerSize = 40)
{
    Variant v{std::move(name), fixture(16, headerSize, compression), Image(format, Width, Height)};
    v.bmp.masks = std::move(masks);
    const std::uint32_t valueMask = format == PixelFormat::Rgb555 ? 0x7FFF : 0xFFFF;
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            const std::uint32_t value = (x * 2221u + y * 977u + 12345u) & valueMask;
            v.expected.row(y)[2 * x] = static_cast<std::uint8_t>(value);
            v.expected.row(y)[2 * x + 1] = static_cast<std::uint8_t>(value >> 8);
        }
    v.bmp.rows = storedRows(16, [&](int x, int y) {
        const std::uint8_t* p = v.expected.row(y) + 2 * x;
        return static_cast<std::uint32_t>(p[0] | p[1] << 8);
    });
    return v;
}

// 24 and 32-bit files with the picture's colours; `pack` stores one colour.
Variant colourVariant(std::string name, int bits, std::uint32_t headerSize, std::uint32_t compression,
                      std::vector<std::uint32_t> masks, const std::function<std::uint32_t(Colour)>& pack)
{
    Variant v{std::move(name), fixture(bits, headerSize, compression),
              colourPicture(bits == 24 ? PixelFormat::Rgb24 : PixelFormat::Rgb32)};
    v.bmp.masks = std::move(masks);
    v.bmp.rows = storedRows(bits, [&](int x, int y) { return pack(pictureColour(x, y)); });
    return v;
}

std::uint32_t packBgr(Colour c)
{
    return blueOf(c) | greenOf(c) << 8 | redOf(c) << 16;
}

Variant with(Variant v, const std::function<void(Variant&)>& change)
{
    change(v);
    return v;
}

std::vector<Variant> variants()
{
    using PF = PixelFormat;
    std::vector<Variant> all;
    // Each depth of indexed file under each header version.
    for (const PF format : {PF::Indexed1, PF::Indexed4, PF::Indexed8})
        for (const std::uint32_t header : {12u, 40u, 52u, 56u, 64u, 108u, 124u})
            all.push_back(indexedVariant(std::to_string(bitDepthOf(format)) + "BitHeader" + std::to_string(header),
                                         format, header));
    all.push_back(with(indexedVariant("1BitTopDown", PF::Indexed1, 40), [](Variant& v) { v.bmp.topDown = true; }));
    all.push_back(with(indexedVariant("8BitTopDownV5", PF::Indexed8, 124), [](Variant& v) { v.bmp.topDown = true; }));
    // Short tables: announced as short, or cut off by the pixel data.
    all.push_back(indexedVariant("4BitTableOf5", PF::Indexed4, 40, 5));
    all.push_back(indexedVariant("8BitTableOf40", PF::Indexed8, 40, 40));
    all.push_back(with(indexedVariant("8BitTableCutByDataOffset", PF::Indexed8, 40, 7),
                       [](Variant& v) { v.bmp.coloursUsed = 0; }));
    all.push_back(with(indexedVariant("8BitGapBeforePixels", PF::Indexed8, 40, 20), [](Variant& v) { v.bmp.gap = 9; }));

    // 16 bits: 5-5-5 and 5-6-5 keep their stored values.
    all.push_back(direct16Variant("16BitRgbIs555", PF::Rgb555, 0, {}));
    all.push_back(direct16Variant("16BitRgbIs555Os2Header64", PF::Rgb555, 0, {}, 64));
    all.push_back(direct16Variant("16BitFields555", PF::Rgb555, 3, {0x7C00, 0x03E0, 0x001F}));
    all.push_back(direct16Variant("16BitAlphaFields1555", PF::Rgb555, 6, {0x7C00, 0x03E0, 0x001F, 0x8000}));
    all.push_back(direct16Variant("16BitFields565", PF::Rgb565, 3, {0xF800, 0x07E0, 0x001F}));
    all.push_back(direct16Variant("16BitFields565Header52", PF::Rgb565, 3, {0xF800, 0x07E0, 0x001F}, 52));
    all.push_back(direct16Variant("16BitFields565V4", PF::Rgb565, 3, {0xF800, 0x07E0, 0x001F}, 108));
    all.push_back(with(direct16Variant("16BitFields565TopDownGap", PF::Rgb565, 3, {0xF800, 0x07E0, 0x001F}),
                       [](Variant& v) {
                           v.bmp.topDown = true;
                           v.bmp.gap = 6;
                       }));

    // 24 bits under each header version, and top down.
    for (const std::uint32_t header : {12u, 40u, 52u, 56u, 64u, 108u, 124u})
        all.push_back(colourVariant("24BitHeader" + std::to_string(header), 24, header, 0, {}, packBgr));
    all.push_back(with(colourVariant("24BitTopDown", 24, 40, 0, {}, packBgr), [](Variant& v) { v.bmp.topDown = true; }));
    all.push_back(with(colourVariant("24BitGapBeforePixels", 24, 40, 0, {}, packBgr), [](Variant& v) { v.bmp.gap = 13; }));

    // 32 bits: plain, and bit fields of 8 bits in either order, with alpha,
    // and of 10 bits (scaled to 8 by their top bits).
    all.push_back(colourVariant("32BitRgb", 32, 40, 0, {}, [](Colour c) { return packBgr(c) | 0xEE000000u; }));
    all.push_back(with(colourVariant("32BitRgbTopDownV5", 32, 124, 0, {}, packBgr),
                       [](Variant& v) { v.bmp.topDown = true; }));
    all.push_back(colourVariant("32BitFields888", 32, 40, 3, {0xFF0000, 0xFF00, 0xFF}, packBgr));
    all.push_back(colourVariant("32BitFields888V4", 32, 108, 3, {0xFF0000, 0xFF00, 0xFF}, packBgr));
    all.push_back(colourVariant("32BitFieldsRgbxOrder", 32, 40, 3, {0xFF, 0xFF00, 0xFF0000},
                                [](Colour c) { return redOf(c) | greenOf(c) << 8 | blueOf(c) << 16; }));
    all.push_back(colourVariant("32BitAlphaFields", 32, 40, 6, {0xFF0000, 0xFF00, 0xFF, 0xFF000000u},
                                [](Colour c) { return packBgr(c) | 0x80000000u; }));
    all.push_back(colourVariant("32BitAlphaFieldsHeader56", 32, 56, 6, {0xFF00, 0xFF0000, 0xFF000000u, 0xFF},
                                [](Colour c) { return redOf(c) << 8 | greenOf(c) << 16 | blueOf(c) << 24 | 0x7F; }));
    const auto pack101010 = [](Colour c) {
        const auto ten = [](std::uint32_t v) { return v << 2 | v >> 6; }; // 8 bits widened to 10
        return ten(redOf(c)) << 20 | ten(greenOf(c)) << 10 | ten(blueOf(c));
    };
    all.push_back(colourVariant("32BitFields101010", 32, 40, 3, {0x3FF00000, 0xFFC00, 0x3FF}, pack101010));
    all.push_back(colourVariant("32BitFields101010V5", 32, 124, 3, {0x3FF00000, 0xFFC00, 0x3FF}, pack101010));
    return all;
}

class BmpVariants : public testing::TestWithParam<Variant> {};

TEST_P(BmpVariants, DecodeLikeThePlainPicture)
{
    const Variant& v = GetParam();
    const Bytes plain = encodeBmp(v.expected);
    EXPECT_EQ(test::imageDifference(decodeBmp(plain), v.expected), "") << "the plain picture";
    EXPECT_EQ(test::imageDifference(decodeBmp(test::buildBmp(v.bmp)), v.expected), "") << "the variant";
}

// The same file loaded as scans are, its headers from a first read and its
// rows read and decoded one at a time.
TEST_P(BmpVariants, LoadRowByRowLikeTheWholeFile)
{
    const Variant& v = GetParam();
    const Bytes bytes = test::buildBmp(v.bmp);
    const test::TempDir dir;
    test::writeBytes(dir.file("variant.bmp"), bytes);
    const ReadableFile file(dir.file("variant.bmp"));
    const std::optional<Image> loaded = loadBmpByRows(file, bytes.size() - 1, 1);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(test::imageDifference(*loaded, v.expected), "");
}

INSTANTIATE_TEST_SUITE_P(Layouts, BmpVariants, testing::ValuesIn(variants()),
                         [](const testing::TestParamInfo<Variant>& info) { return info.param.name; });

// 16-bit masks other than the two the engine stores: the channels are
// widened to 8 bits into a 24-bit image.
TEST(BmpBitFields, OtherSixteenBitMasksBecomeTwentyFourBitColour)
{
    struct Case {
        const char* name;
        std::vector<std::uint32_t> masks;
        std::function<std::uint32_t(int x, int y)> value; // the stored pixel
        std::function<Colour(int x, int y)> colour;       // what it must read as
    };
    // The same 5-6-5 values stored with red and blue swapped must read as
    // the engine reads the 5-6-5 picture.
    Image picture565(PixelFormat::Rgb565, Width, Height);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            const std::uint32_t v = (x * 2221u + y * 977u + 12345u) & 0xFFFF;
            picture565.row(y)[2 * x] = static_cast<std::uint8_t>(v);
            picture565.row(y)[2 * x + 1] = static_cast<std::uint8_t>(v >> 8);
        }
    const auto value565 = [&](int x, int y) {
        const std::uint8_t* p = picture565.row(y) + 2 * x;
        return static_cast<std::uint32_t>(p[0] | p[1] << 8);
    };
    const Case cases[] = {
        {"Bgr565",
         {0x001F, 0x07E0, 0xF800},
         [&](int x, int y) {
             const std::uint32_t v = value565(x, y);
             return (v >> 11) | (v & 0x07E0) | (v & 0x1F) << 11;
         },
         [&](int x, int y) { return picture565.pixel(x, y); }},
        // 4 bits per channel: level k reads as 17 k, so 15 is full.
        {"Argb4444",
         {0x0F00, 0x00F0, 0x000F},
         [](int x, int y) { return 0xF000u | (x % 16u) << 8 | (y * 5u % 16u) << 4 | ((x + y) % 16u); },
         [](int x, int y) { return makeColour(x % 16 * 17, y * 5 % 16 * 17, (x + y) % 16 * 17); }},
        // A one-bit channel is off or full, a missing one is 0.
        {"OneBitRedNoGreen",
         {0x8000, 0x0000, 0x00FF},
         [](int x, int y) { return (x % 2u) << 15 | (x * 20u + y); },
         [](int x, int y) { return makeColour(x % 2 * 255, 0, x * 20 + y); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BmpFixture bmp = fixture(16, 40, 3);
        bmp.masks = c.masks;
        bmp.rows = storedRows(16, c.value);
        const Image decoded = decodeBmp(test::buildBmp(bmp));
        ASSERT_EQ(decoded.format(), PixelFormat::Rgb24);
        Image expected(PixelFormat::Rgb24, Width, Height);
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x)
                expected.setPixel(x, y, c.colour(x, y));
        EXPECT_EQ(test::imageDifference(decoded, expected), "");
    }
}

} // namespace
} // namespace kvindo
