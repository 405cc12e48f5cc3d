// RLE8 and RLE4 streams written out code by code: the pixels a legal stream
// leaves out read as index 0 on every decoding, and a stream cut short is an
// error. Rows are stored bottom up, so the first codes fill the bottom row.

#include "IoTestSupport.h"

#include "io/BmpDecoder.h"
#include "io/DecodeError.h"

#include <gtest/gtest.h>

namespace kvindo {
namespace {

using test::BmpFixture;
using test::Bytes;

constexpr int Width = 6;
constexpr int Height = 4;

std::vector<std::uint32_t> table16()
{
    std::vector<std::uint32_t> table;
    for (std::uint32_t i = 0; i < 16; ++i)
        table.push_back((i * 16) << 16 | (255 - i * 16) << 8 | (i * 7));
    return table;
}

Bytes rleFile(bool rle4, const Bytes& stream)
{
    BmpFixture bmp;
    bmp.width = Width;
    bmp.height = Height;
    bmp.bitCount = rle4 ? 4 : 8;
    bmp.compression = rle4 ? 2 : 1;
    bmp.table = table16();
    bmp.rle = stream;
    return test::buildBmp(bmp);
}

// The image a stream must give: these indices (top row first) and the table.
Image expectedImage(bool rle4, const std::vector<std::vector<std::uint8_t>>& rows)
{
    std::vector<Colour> table;
    for (std::uint32_t e : table16())
        table.push_back(makeColour(e >> 16, e >> 8, e));
    Image image(rle4 ? PixelFormat::Indexed4 : PixelFormat::Indexed8, Width, Height, table);
    for (int y = 0; y < Height; ++y)
        std::copy(rows[y].begin(), rows[y].end(), image.row(y));
    return image;
}

struct RleCase {
    const char* name;
    bool rle4;
    Bytes stream;
    std::vector<std::vector<std::uint8_t>> rows; // top row first
};

TEST(BmpRle, PixelsTheStreamLeavesOutAreIndexZero)
{
    const std::vector<std::uint8_t> zeros(Width, 0);
    const RleCase cases[] = {
        {"EndOfBitmapBeforeTheLastRows", false,
         {0x06, 0x04, 0x00, 0x00, 0x00, 0x01},
         {zeros, zeros, zeros, {4, 4, 4, 4, 4, 4}}},
        {"DeltaSkipsRightAndUp", false,
         {0x02, 0x05,                         // bottom row: 5 5
          0x00, 0x02, 0x03, 0x01,             // move 3 right and 1 up, to x = 5
          0x01, 0x07, 0x00, 0x00,             // 7, end of line
          0x00, 0x03, 0x01, 0x02, 0x03, 0x00, // literal 1 2 3 (padded)
          0x00, 0x01},
         {zeros, {1, 2, 3, 0, 0, 0}, {0, 0, 0, 0, 0, 7}, {5, 5, 0, 0, 0, 0}}},
        {"EndOfLineEarly", false,
         {0x02, 0x09, 0x00, 0x00, 0x02, 0x09, 0x00, 0x00, 0x02, 0x09, 0x00, 0x00, 0x02, 0x09, 0x00, 0x01},
         {{9, 9, 0, 0, 0, 0}, {9, 9, 0, 0, 0, 0}, {9, 9, 0, 0, 0, 0}, {9, 9, 0, 0, 0, 0}}},
        {"DeltaPastTheTopEndsThePicture", false,
         {0x06, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0xC8, 0x06, 0x0E}, // the run after the move is outside
         {zeros, zeros, zeros, {1, 1, 1, 1, 1, 1}}},
        {"RunsAndLiteralsPastTheRightEdgeAreClipped", false,
         {0x0A, 0x03, 0x00, 0x00,                                     // ten 3s in a row of six
          0x00, 0x08, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, // eight literal indices
          0x00, 0x01},
         {zeros, zeros, {1, 2, 3, 4, 5, 6}, {3, 3, 3, 3, 3, 3}}},
        {"Rle4EndOfBitmapEarly", true,
         {0x06, 0x12, 0x00, 0x00, 0x00, 0x01},
         {zeros, zeros, zeros, {1, 2, 1, 2, 1, 2}}},
        {"Rle4OddLiteralAndDelta", true,
         {0x00, 0x03, 0x45, 0x60,             // literal 4 5 6 (two bytes, no pad)
          0x00, 0x02, 0x01, 0x01,             // move 1 right and 1 up, to x = 4
          0x02, 0x77,                         // 7 7
          0x00, 0x00,                         //
          0x00, 0x05, 0xAB, 0xCD, 0xE0, 0x00, // literal A B C D E (three bytes, padded)
          0x00, 0x01},
         {zeros, {10, 11, 12, 13, 14, 0}, {0, 0, 0, 0, 7, 7}, {4, 5, 6, 0, 0, 0}}},
    };
    for (const RleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A picture of the same size with every pixel set is decoded and
        // dropped first, so that memory the sparse picture might take over
        // is not zero by chance.
        const Bytes busy = {0x06, 0xFF, 0x00, 0x00, 0x06, 0xFF, 0x00, 0x00,
                            0x06, 0xFF, 0x00, 0x00, 0x06, 0xFF, 0x00, 0x00};
        ASSERT_EQ(decodeBmp(rleFile(c.rle4, busy)).row(0)[0], c.rle4 ? 0x0F : 0xFF);

        const Image expected = expectedImage(c.rle4, c.rows);
        EXPECT_EQ(test::imageDifference(decodeBmp(rleFile(c.rle4, c.stream)), expected), "");
    }
}

TEST(BmpRle, StreamsMayEndWithoutTheirMarksAfterTheLastRow)
{
    const std::vector<std::uint8_t> full(Width, 11);
    const RleCase cases[] = {
        {"NoEndOfBitmapAfterTheLastEndOfLine", false,
         {0x06, 0x0B, 0x00, 0x00, 0x06, 0x0B, 0x00, 0x00, 0x06, 0x0B, 0x00, 0x00, 0x06, 0x0B, 0x00, 0x00},
         {full, full, full, full}},
        {"NoMarksAfterAFullLastRow", false,
         {0x06, 0x0B, 0x00, 0x00, 0x06, 0x0B, 0x00, 0x00, 0x06, 0x0B, 0x00, 0x00, 0x06, 0x0B},
         {full, full, full, full}},
        {"Rle4NoMarksAfterAFullLastRow", true,
         {0x06, 0xBB, 0x00, 0x00, 0x06, 0xBB, 0x00, 0x00, 0x06, 0xBB, 0x00, 0x00, 0x06, 0xBB},
         {full, full, full, full}},
    };
    for (const RleCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(test::imageDifference(decodeBmp(rleFile(c.rle4, c.stream)), expectedImage(c.rle4, c.rows)), "");
    }
}

TEST(BmpRle, StreamsCutShortAreTruncated)
{
    const Bytes row = {0x06, 0x01, 0x00, 0x00};
    const auto rows = [&](int n, Bytes tail) {
        Bytes stream;
        for (int i = 0; i < n; ++i)
            stream.insert(stream.end(), row.begin(), row.end());
        stream.insert(stream.end(), tail.begin(), tail.end());
        return stream;
    };
    // The headers of an RLE file and no pixel data at all.
    Bytes headersOnly = rleFile(true, row);
    headersOnly.resize(headersOnly.size() - row.size());
    struct Cut {
        const char* name;
        Bytes file;
    };
    const Cut cases[] = {
        {"InALiteral", rleFile(false, rows(1, {0x00, 0x05, 0x01, 0x02}))},
        {"InARle4Literal", rleFile(true, rows(1, {0x00, 0x07, 0x12}))},
        {"InADelta", rleFile(false, rows(1, {0x00, 0x02, 0x03}))},
        {"AfterTheFirstRow", rleFile(false, rows(1, {}))},
        {"InTheLastRow", rleFile(false, rows(3, {0x03, 0x01}))},
        {"OnAnOddByte", rleFile(false, rows(2, {0x06}))},
        {"NoPixelData", headersOnly},
    };
    for (const Cut& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            (void)decodeBmp(c.file);
            ADD_FAILURE() << "decoded without an error";
        } catch (const DecodeError& e) {
            EXPECT_NE(std::string(e.what()).find("truncated BMP file"), std::string::npos) << e.what();
        }
    }
}

} // namespace
} // namespace kvindo
