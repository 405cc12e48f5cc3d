/*
 * Checks that loadImage keeps each BMP's depth, colour table and stored pixel values, and that
 * PNG, JPEG and TIFF arrive with the expected kind. Each BMP case builds a BmpFixture and the
 * Image it should load as from the same loop, so both describe identical pixels. buildBmp writes
 * the fixture into a temporary directory, and imageDifference must return an empty string. The RLE
 * cases spell out their streams code by code and also load a cut copy, which must throw. The error
 * cases require every ImageFileError to name both the path and the reason.
 */
#include "IoTestSupport.h"

#include "io/ImageFile.h"

#include <gtest/gtest.h>


namespace kvindo {
namespace {

using test::BmpFixture;
using test::Bytes;
using test::TempDir;

constexpr int Width = 11; // not a multiple of 8, so packed rows end mid-byte and need padding
constexpr int Height = 3;

// operator<< lets gtest print a failing parameter by its name instead of dumping its bytes.
struct DepthCase {
    std::string name;
    BmpFixture bmp;
    Image expected;
    friend std::ostream& operator<<(std::ostream& out, const DepthCase& c) { return out << c.name; }
};

// Each channel comes from its own linear formula modulo 256. For example, i = 0 gives red 5, green
// 11 and blue 200, which is 0x050BC8. Since 37 is odd, red alone differs for every i below 256, so
// no two entries are equal.
std::vector<std::uint32_t> distinctTable(std::size_t entries)
{
    std::vector<std::uint32_t> table;
    for (std::uint32_t i = 0; i < entries; ++i)
        table.push_back(((i * 37 + 5) & 255) << 16 | ((i * 91 + 11) & 255) << 8 | ((i * 13 + 200) & 255));
    return table;
}

// 1, 4 and 8-bit files: indices packed high bits first, the table in the file.
DepthCase indexedCase(std::uint16_t bits, PixelFormat format, std::size_t entries, std::uint32_t headerSize = 40)
{
    DepthCase c{"Indexed" + std::to_string(bits) + "Bit" + std::to_string(entries) + "Colours", {}, {}};
    c.bmp.width = Width;
    c.bmp.height = Height;
    c.bmp.bitCount = bits;
    c.bmp.headerSize = headerSize;
    c.bmp.table = distinctTable(entries);
    std::vector<Colour> table;
    for (std::uint32_t e : c.bmp.table)
        table.push_back(makeColour(e >> 16, e >> 8, e));
    c.expected = Image(format, Width, Height, table);
    // Indices per byte: 8 at 1 bit, 2 at 4 bits and 1 at 8 bits.
    const int perByte = 8 / bits;
    for (int y = 0; y < Height; ++y) {
        // The unpadded row length: 11 pixels take 2 bytes at 1 bit and 6 bytes at 4 bits. buildBmp
        // adds the padding.
        Bytes row((Width + perByte - 1) / perByte, 0);
        for (int x = 0; x < Width; ++x) {
            // Taken modulo the entry count, so short tables such as 5 entries are never indexed
            // past their end.
            const auto index = static_cast<std::uint8_t>((x * 3 + y * 5) % entries);
            c.expected.row(y)[x] = index;
            // The leftmost pixel takes the highest bits. At 4 bits, even x shifts by 4 and odd x
            // by 0; at 1 bit, x = 0 shifts by 7.
            row[x / perByte] |= static_cast<std::uint8_t>(index << (8 - bits * (x % perByte + 1)));
        }
        c.bmp.rows.push_back(row);
    }
    // The suffix keeps the name distinct from the 40-byte case with the same depth and table size,
    // because the test names must be unique.
    if (headerSize == 12)
        c.name += "CoreHeader";
    return c;
}

// 16-bit files: the stored values must reach the image unchanged.
DepthCase direct16Case(std::string name, PixelFormat format, std::uint32_t compression,
                       std::vector<std::uint32_t> masks, std::uint32_t headerSize = 40)
{
    DepthCase c{std::move(name), {}, Image(format, Width, Height)};
    c.bmp.width = Width;
    c.bmp.height = Height;
    c.bmp.bitCount = 16;
    c.bmp.compression = compression;
    c.bmp.headerSize = headerSize;
    c.bmp.masks = std::move(masks);
    // The Rgb555 values keep the top bit clear, since that format stores only 15 bits.
    const unsigned valueMask = format == PixelFormat::Rgb555 ? 0x7FFF : 0xFFFF;
    for (int y = 0; y < Height; ++y) {
        Bytes row;
        for (int x = 0; x < Width; ++x) {
            // For example, x = 0 and y = 0 give 12345 = 0x3039, which is stored as 0x39, 0x30.
            const unsigned v = (x * 2221u + y * 977u + 12345u) & valueMask;
            row.push_back(static_cast<std::uint8_t>(v));
            row.push_back(static_cast<std::uint8_t>(v >> 8));
        }
        // The expected image holds the raw little-endian bytes, so the loader must keep the stored
        // values rather than convert them.
        std::copy(row.begin(), row.end(), c.expected.row(y));
        c.bmp.rows.push_back(row);
    }
    return c;
}

// 24 and 32-bit files: blue, green, red (and a fourth byte) per pixel.
DepthCase directCase(std::string name, std::uint16_t bits, bool topDown = false, std::uint32_t headerSize = 40,
                     std::uint32_t compression = 0, std::vector<std::uint32_t> masks = {})
{
    // Only 24 bits gives Rgb24; any other count, here 32, expects Rgb32.
    const PixelFormat format = bits == 24 ? PixelFormat::Rgb24 : PixelFormat::Rgb32;
    DepthCase c{std::move(name), {}, Image(format, Width, Height)};
    c.bmp.width = Width;
    c.bmp.height = Height;
    c.bmp.bitCount = bits;
    c.bmp.compression = compression;
    c.bmp.headerSize = headerSize;
    c.bmp.topDown = topDown;
    c.bmp.masks = std::move(masks);
    for (int y = 0; y < Height; ++y) {
        Bytes row;
        for (int x = 0; x < Width; ++x) {
            const Colour colour = makeColour(x * 23 + 7, y * 41 + 3, x * y * 13 + 100);
            c.expected.setPixel(x, y, colour);
            row.insert(row.end(), {static_cast<std::uint8_t>(blueOf(colour)), static_cast<std::uint8_t>(greenOf(colour)),
                                   static_cast<std::uint8_t>(redOf(colour))});
            // The fourth byte of a 32-bit pixel is written as zero.
            if (bits == 32)
                row.push_back(0);
        }
        c.bmp.rows.push_back(row);
    }
    return c;
}

class LoadBmpDepth : public testing::TestWithParam<DepthCase> {};

TEST_P(LoadBmpDepth, KeepsTheFilesDepthTableAndPixels)
{
    const DepthCase& c = GetParam();
    TempDir dir;
    const auto file = dir.file("fixture.bmp");
    test::writeBytes(file, test::buildBmp(c.bmp));
    const Image loaded = loadImage(file);
    EXPECT_EQ(test::imageDifference(loaded, c.expected), "");
}

// The name generator turns each case's name into the test name, so the names must be unique and
// contain only letters, digits and underscores. Compression 3 with masks exercises bit fields, and
// headers 124 and 108 carry the masks inside themselves.
INSTANTIATE_TEST_SUITE_P(
    Depths, LoadBmpDepth,
    testing::Values(
        indexedCase(1, PixelFormat::Indexed1, 2),
        indexedCase(4, PixelFormat::Indexed4, 16),
        indexedCase(4, PixelFormat::Indexed4, 5),  // a short table
        indexedCase(8, PixelFormat::Indexed8, 256),
        indexedCase(8, PixelFormat::Indexed8, 40),
        indexedCase(8, PixelFormat::Indexed8, 256, 12),
        direct16Case("16BitPlainIs555", PixelFormat::Rgb555, 0, {}),
        direct16Case("16BitFields555", PixelFormat::Rgb555, 3, {0x7C00, 0x03E0, 0x001F}),
        direct16Case("16BitFields565", PixelFormat::Rgb565, 3, {0xF800, 0x07E0, 0x001F}),
        direct16Case("16BitFields565V5Header", PixelFormat::Rgb565, 3, {0xF800, 0x07E0, 0x001F}, 124),
        directCase("24Bit", 24),
        directCase("24BitTopDown", 24, true),
        directCase("24BitCoreHeader", 24, false, 12),
        directCase("32Bit", 32),
        directCase("32BitFieldsV4Header", 32, false, 108, 3, {0xFF0000, 0xFF00, 0xFF})),
    [](const testing::TestParamInfo<DepthCase>& info) { return info.param.name; });

// RLE files, written out code by code. Rows are stored bottom up.
TEST(LoadBmpRle, DecodesRunsLiteralsAndEndMarks)
{
    // All cases share one 16-entry table, so even the Rle4 indices up to 7 and the Rle8 index 9
    // stay inside it.
    const std::vector<std::uint32_t> table = distinctTable(16);
    std::vector<Colour> colours;
    for (std::uint32_t e : table)
        colours.push_back(makeColour(e >> 16, e >> 8, e));

    struct RleCase {
        const char* name;
        std::uint16_t bits;
        std::uint32_t compression;
        Bytes stream;
        PixelFormat format;
        std::vector<Bytes> rows; // expected indices, top row first
    };
    const RleCase cases[] = {
        {"Rle8", 8, 1,
         {0x05, 0x03, 0x00, 0x00,                    // bottom row: five times index 3, end of line
          0x00, 0x03, 0x01, 0x02, 0x07, 0x00,        // top row: literal 1 2 7 (padded), then
          0x02, 0x09, 0x00, 0x01},                   // two times 9, end of bitmap
         PixelFormat::Indexed8, {{1, 2, 7, 9, 9}, {3, 3, 3, 3, 3}}},
        {"Rle4", 4, 2,
         {0x05, 0x12, 0x00, 0x00,                    // bottom row: 1 2 1 2 1, end of line
          0x00, 0x05, 0x34, 0x56, 0x70, 0x00,        // top row: literal 3 4 5 6 7 (padded)
          0x00, 0x01},
         PixelFormat::Indexed4, {{3, 4, 5, 6, 7}, {1, 2, 1, 2, 1}}},
    };
    for (const RleCase& c : cases) {
        SCOPED_TRACE(c.name);
        BmpFixture bmp;
        bmp.width = 5;
        bmp.height = 2;
        bmp.bitCount = c.bits;
        bmp.compression = c.compression;
        bmp.table = table;
        bmp.rle = c.stream;
        // The expected image holds the full 16-entry table, because buildBmp writes all of it.
        Image expected(c.format, 5, 2, colours);
        for (int y = 0; y < 2; ++y)
            std::copy(c.rows[y].begin(), c.rows[y].end(), expected.row(y));

        TempDir dir;
        test::writeBytes(dir.file("rle.bmp"), test::buildBmp(bmp));
        EXPECT_EQ(test::imageDifference(loadImage(dir.file("rle.bmp")), expected), "");

        // The same stream cut before its end mark is a truncated file.
        BmpFixture cut = bmp;
        // The Rle8 stream drops from 14 bytes to 8, ending inside the top row's literal after 1
        // and 2. The Rle4 stream drops from 12 bytes to 6, ending right after the literal's count.
        // Neither keeps an end-of-bitmap mark.
        cut.rle.resize(cut.rle.size() - 6);
        test::writeBytes(dir.file("cut.bmp"), test::buildBmp(cut));
        EXPECT_THROW((void)loadImage(dir.file("cut.bmp")), ImageFileError);
    }
}

QImage colourPattern(int w, int h, bool alpha)
{
    QImage image(w, h, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgba(x * 5, y * 7, (x + y) * 3, alpha ? 128 + x : 255));
    return image;
}

TEST(LoadOtherFormats, PngJpegAndTiffReachTheEngineWithTheirKind)
{
    TempDir dir;
    const QImage colour = colourPattern(40, 30, false);
    QImage gray(40, 30, QImage::Format_Grayscale8);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            gray.scanLine(y)[x] = static_cast<uchar>(x * 6 + y);
    QImage palette(40, 30, QImage::Format_Indexed8);
    palette.setColorTable({qRgb(255, 0, 0), qRgb(0, 128, 0), qRgb(0, 0, 255)});
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            palette.scanLine(y)[x] = static_cast<uchar>((x + y) % 3);

    struct Case {
        const char* file;
        QImage image;
        const char* format;
        PixelFormat expected;
        int tolerance; // per channel; JPEG is lossy
    };
    // A gray PNG and a palette PNG both expect Indexed8, and only the gray one must report isGray.
    const Case cases[] = {
        {"colour.png", colour, "png", PixelFormat::Rgb24, 0},
        {"alpha.png", colourPattern(40, 30, true), "png", PixelFormat::Rgb32, 0},
        {"gray.png", gray, "png", PixelFormat::Indexed8, 0},
        {"palette.png", palette, "png", PixelFormat::Indexed8, 0},
        {"colour.tif", colour, "tiff", PixelFormat::Rgb24, 0},
        {"colour.jpg", colour, "jpeg", PixelFormat::Rgb24, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        test::writeBytes(dir.file(c.file), test::encodeWithQt(c.image, c.format));
        const Image loaded = loadImage(dir.file(c.file));
        ASSERT_EQ(loaded.format(), c.expected);
        ASSERT_EQ(loaded.width(), 40);
        ASSERT_EQ(loaded.height(), 30);
        EXPECT_EQ(loaded.isGray(), c.image.format() == QImage::Format_Grayscale8);
        int worst = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                const QRgb want = c.image.pixel(x, y);
                const Colour got = loaded.pixel(x, y);
                // worst is the largest single-channel difference over all pixels, and it is
                // checked against the case's tolerance.
                worst = std::max({worst, std::abs(qRed(want) - static_cast<int>(redOf(got))),
                                  std::abs(qGreen(want) - static_cast<int>(greenOf(got))),
                                  std::abs(qBlue(want) - static_cast<int>(blueOf(got)))});
            }
        EXPECT_LE(worst, c.tolerance);
    }
}

TEST(LoadErrors, EveryBadFileNamesItselfAndTheReason)
{
    TempDir dir;
    // Large enough that half of the JPEG still decodes (with gray filled
    // in) unless the loader notices the missing end.
    const QImage picture = colourPattern(320, 240, false);
    const Bytes bmp = test::encodeWithQt(picture, "bmp");
    const Bytes png = test::encodeWithQt(picture, "png");
    const Bytes jpeg = test::encodeWithQt(picture, "jpeg");
    const Bytes tiff = test::encodeWithQt(picture, "tiff");
    // Halves the file after its header, so only the missing data can make the load fail.
    const auto firstHalf = [](const Bytes& b) { return Bytes(b.begin(), b.begin() + b.size() / 2); };
    const std::string text = "This is a text file, not a picture.\n";

    struct Case {
        const char* name;
        std::optional<Bytes> content; // none: the file does not exist
        const char* reason;
    };
    // header-only.bmp keeps the 14-byte file header and 6 bytes of the info header. zeros.png
    // shows that the .png name does not make zero bytes an image.
    const Case cases[] = {
        {"missing.bmp", std::nullopt, "not found"},
        {"empty.bmp", Bytes{}, "empty"},
        {"text.bmp", Bytes(text.begin(), text.end()), "not an image"},
        {"header-only.bmp", Bytes(bmp.begin(), bmp.begin() + 20), "BMP header"},
        {"half.bmp", firstHalf(bmp), "truncated"},
        {"half.png", firstHalf(png), "truncated"},
        {"half.jpg", firstHalf(jpeg), "truncated"},
        {"half.tif", firstHalf(tiff), "truncated"},
        {"zeros.png", Bytes(500, 0), "not an image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = dir.file(c.name);
        if (c.content)
            test::writeBytes(file, *c.content);
        try {
            (void)loadImage(file);
            ADD_FAILURE() << "loaded without an error";
        } catch (const ImageFileError& e) {
            const std::string message = e.what();
            // The message must contain the full path, not only the file name.
            EXPECT_NE(message.find(file.string()), std::string::npos) << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
            EXPECT_EQ(e.file(), file);
        }
    }

    // A folder is no image either.
    EXPECT_THROW((void)loadImage(dir.path()), ImageFileError);
}

TEST(LoadPaths, FileNamesThatAreNotUtf8Load)
{
    TempDir dir;
    // The name's bytes are not valid UTF-8, so loading it succeeds only if the path reaches the
    // file system without conversion.
    const auto file = dir.path() / std::string("scan-\xFF\xFE\x01.bmp");
    const DepthCase c = directCase("24Bit", 24);
    test::writeBytes(file, test::buildBmp(c.bmp));
    EXPECT_EQ(test::imageDifference(loadImage(file), c.expected), "");
}

} // namespace
} // namespace kvindo
