// BMP files the decoder refuses: complete files of a layout it has no
// reading for, named as such, and files whose sizes and offsets lie, with a
// clear reason and without allocating what they claim.

#include "IoTestSupport.h"

#include "io/BmpDecoder.h"
#include "io/DecodeError.h"

#include <gtest/gtest.h>

#include <functional>

namespace kvindo {
namespace {

using test::BmpFixture;
using test::Bytes;

// Header fields by their place in the file.
constexpr std::size_t DataOffsetAt = 10;
// The information header starts right after the 14-byte file header, so its first field, its own
// size, sits here; patching it changes which header layout the decoder assumes.
constexpr std::size_t HeaderSizeAt = 14;
// Width and height are signed 32-bit little-endian fields, so 0xFFFFFFFC reads as -4 and a height
// of 0xFFFFFFFE (-2) marks a top-down file.
constexpr std::size_t WidthAt = 18;
constexpr std::size_t HeightAt = 22;
// A 16-bit field, so the cases patch it with patch16 rather than patch32.
constexpr std::size_t BitCountAt = 28;
constexpr std::size_t ColoursUsedAt = 46;

// A complete 4 x 2 file of the given depth, every row present.
Bytes completeFile(int bits, std::uint32_t compression = 0, std::uint32_t headerSize = 40)
{
    BmpFixture bmp;
    bmp.width = 4;
    bmp.height = 2;
    bmp.bitCount = static_cast<std::uint16_t>(bits);
    bmp.compression = compression;
    bmp.headerSize = headerSize;
    // With bit-field compression the three masks follow the 40-byte header at offsets 54, 58 and
    // 62, which the mask cases below overwrite.
    if (compression == 3)
        bmp.masks = {0xFF0000, 0xFF00, 0xFF};
    // Two entries are enough for every index a 1-bit row holds; the deeper indexed depths get the
    // same short table so the file is still complete.
    if (bits <= 8)
        bmp.table = {0x000000, 0xFFFFFF};
    // Unpadded bytes per 4-pixel row, rounded up: 24 bits gives (96 + 7) / 8 = 12 and 1 bit gives
    // (4 + 7) / 8 = 1.
    const int rowBytes = (4 * bits + 7) / 8;
    bmp.rows.assign(2, Bytes(static_cast<std::size_t>(rowBytes), 0x11));
    return test::buildBmp(bmp);
}

// The file comes in by value, so each case edits its own copy and the shared base file stays
// unchanged for the next case.
Bytes changed(Bytes file, const std::function<void(Bytes&)>& change)
{
    change(file);
    return file;
}

struct Refusal {
    const char* name;
    Bytes file;
    std::string reason; // the whole message, or a part of it for the truncated ones
};

// With whole set the message must match exactly; otherwise reason need only appear somewhere in
// it.
void expectRefused(const Refusal& c, bool whole)
{
    SCOPED_TRACE(c.name);
    // A successful decode records a failure but lets the remaining cases run; an exception other
    // than DecodeError escapes and fails the whole test.
    try {
        (void)decodeBmp(c.file);
        ADD_FAILURE() << "decoded without an error";
    } catch (const DecodeError& e) {
        if (whole)
            EXPECT_EQ(std::string(e.what()), c.reason);
        else
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
}

TEST(BmpRefusal, UnsupportedLayoutsSayWhatIsUnsupported)
{
    // Under a 64-byte header, compression values 3 and 4 are named Huffman 1D and RLE24 rather
    // than bit fields and JPEG.
    const Refusal cases[] = {
        {"64Bits", completeFile(64), "BMP with 64 bits per pixel is not supported"},
        {"48Bits", completeFile(48), "BMP with 48 bits per pixel is not supported"},
        {"2Bits", completeFile(2), "BMP with 2 bits per pixel is not supported"},
        {"Rle8On24Bits", completeFile(24, 1), "BMP with RLE8 compression and 24 bits per pixel is not supported"},
        {"Rle4On8Bits", completeFile(8, 2), "BMP with RLE4 compression and 8 bits per pixel is not supported"},
        {"BitFieldsOn24Bits", completeFile(24, 3),
         "BMP with bit-field compression and 24 bits per pixel is not supported"},
        {"AlphaBitFieldsOn8Bits", completeFile(8, 6),
         "BMP with alpha bit-field compression and 8 bits per pixel is not supported"},
        {"Jpeg", completeFile(24, 4), "BMP with JPEG compression is not supported"},
        {"Png", completeFile(24, 5), "BMP with PNG compression is not supported"},
        {"Cmyk", completeFile(32, 11), "BMP with CMYK compression is not supported"},
        {"UnknownCompression", completeFile(24, 9), "BMP with type 9 compression is not supported"},
        {"Os2Huffman", completeFile(1, 3, 64), "BMP with Huffman 1D compression is not supported"},
        {"Os2Rle24", completeFile(24, 4, 64), "BMP with RLE24 compression is not supported"},
        {"TopDownRle", changed(completeFile(8, 1), [](Bytes& f) { test::patch32(f, HeightAt, 0xFFFFFFFEu); }),
         "BMP with RLE8 compression stored top down is not supported"},
        {"MaskWithAGap", changed(completeFile(32, 3), [](Bytes& f) { test::patch32(f, 54, 0xF0F000); }),
         "BMP with a bit-field mask of separate runs of bits is not supported"},
        {"MaskWiderThan16Bits", changed(completeFile(16, 3), [](Bytes& f) { test::patch32(f, 54, 0x1F0000); }),
         "BMP with bit-field masks wider than its 16 bits per pixel is not supported"},
        {"NoMasks", changed(completeFile(32, 3),
                            [](Bytes& f) {
                                // All three masks are zeroed, so no channel has any bits.
                                for (std::size_t at : {54, 58, 62})
                                    test::patch32(f, at, 0);
                            }),
         "BMP with empty bit-field masks is not supported"},
        {"16ByteHeader", changed(completeFile(24), [](Bytes& f) { test::patch32(f, HeaderSizeAt, 16); }),
         "BMP with a 16-byte information header is not supported"},
    };
    for (const Refusal& c : cases)
        expectRefused(c, true);
}

TEST(BmpRefusal, SizesAndOffsetsThatLieAreClearErrors)
{
    const Bytes file = completeFile(24);
    // Patches one 32-bit field of the complete 24-bit file; the other fields keep their true
    // values.
    const auto with32 = [&](std::size_t at, std::uint32_t value) {
        return changed(file, [&](Bytes& f) { test::patch32(f, at, value); });
    };
    // Height 0x80000000 is the most negative 32-bit value, and its magnitude 2147483648 is what
    // the message reports. 16000 × 16000 passes the size limit, so that case fails on the missing
    // data instead. Patching the depth to 32 makes each row 16 bytes against the 12 written, so
    // the pixel data ends early.
    const Refusal cases[] = {
        {"ZeroWidth", with32(WidthAt, 0), "damaged BMP header: a size of 0 \u00D7 2 pixels"},
        {"NegativeWidth", with32(WidthAt, 0xFFFFFFFCu), "damaged BMP header: a size of -4 \u00D7 2 pixels"},
        {"ZeroHeight", with32(HeightAt, 0), "damaged BMP header: a size of 4 \u00D7 0 pixels"},
        // Sizes past the limit are refused before anything is allocated...
        {"HugeWidthAndHeight", changed(with32(WidthAt, 100000), [](Bytes& f) { test::patch32(f, HeightAt, 100000); }),
         "image too large: 100000 \u00D7 100000"},
        {"TallestTopDown", with32(HeightAt, 0x80000000u), "image too large: 4 \u00D7 2147483648"},
        {"HugeRle", changed(completeFile(8, 1),
                            [](Bytes& f) {
                                // An RLE stream may leave pixels out, so only the size limit can
                                // refuse this picture before its buffer is allocated.
                                test::patch32(f, WidthAt, 30000);
                                test::patch32(f, HeightAt, 30000);
                            }),
         "image too large: 30000 \u00D7 30000"},
        // ... and sizes within it only once the file is known to hold them.
        {"SizeTheDataDoesNotHold", changed(with32(WidthAt, 16000), [](Bytes& f) { test::patch32(f, HeightAt, 16000); }),
         "truncated BMP file: the pixel data ends early"},
        {"DataOffsetPastTheEnd", with32(DataOffsetAt, static_cast<std::uint32_t>(file.size() + 1)),
         "truncated BMP file: the pixel data ends early"},
        {"DataOffsetNear4GiB", with32(DataOffsetAt, 0xFFFFFFF0u), "truncated BMP file: the pixel data ends early"},
        {"RleDataOffsetPastTheEnd", changed(completeFile(8, 1), [](Bytes& f) { test::patch32(f, DataOffsetAt, 5000); }),
         "truncated BMP file: the pixel data ends early"},
        {"HeaderLongerThanTheFile", with32(HeaderSizeAt, 0xFFFFFFF0u), "damaged or truncated BMP header"},
        {"CutInTheHeader", Bytes(file.begin(), file.begin() + 30), "damaged or truncated BMP header"},
        {"CutInTheMasks", changed(completeFile(32, 3), [](Bytes& f) { f.resize(60); }),
         "damaged or truncated BMP header"},
        {"LastRowShort", changed(file, [](Bytes& f) { f.pop_back(); }), "truncated BMP file: the pixel data ends early"},
        {"DepthTimesWidthPastTheFile", changed(file, [](Bytes& f) { test::patch16(f, BitCountAt, 32); }),
         "truncated BMP file: the pixel data ends early"},
    };
    // Every case here has an exact message, so each is compared whole.
    for (const Refusal& c : cases)
        expectRefused(c, true);
}

// A count the decoder need not trust: an absurd number of table entries is
// capped by the depth (and the data offset), not refused.
TEST(BmpRefusal, CountsPastTheDepthAreCapped)
{
    BmpFixture bmp;
    bmp.width = 3;
    bmp.height = 1;
    bmp.bitCount = 1;
    bmp.table = {0x102030, 0x405060};
    // 0xA0 is 1010 0000: pixel 0 reads index 1, pixel 1 index 0, pixel 2 index 1, and the trailing
    // zero bits lie past the width.
    bmp.rows = {{0xA0}};
    Bytes file = test::buildBmp(bmp);
    // The count is patched after building, so the table in the file still holds only the two
    // entries written.
    test::patch32(file, ColoursUsedAt, 0xFFFFFFFFu);
    const Image image = decodeBmp(file);
    // The table is capped at 1 << 1 = 2 entries for a 1-bit depth, not refused or grown to the
    // claimed count.
    EXPECT_EQ(image.colourTable(), (std::vector<Colour>{makeColour(0x10, 0x20, 0x30), makeColour(0x40, 0x50, 0x60)}));
    EXPECT_EQ(image.pixel(0, 0), makeColour(0x40, 0x50, 0x60));
    EXPECT_EQ(image.pixel(1, 0), makeColour(0x10, 0x20, 0x30));
}

} // namespace
} // namespace kvindo
