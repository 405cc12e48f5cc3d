/*
 * Checks that encodeBmp writes a well-formed, uncompressed BMP for each storage that toStorage can
 * produce. One small RGB image is converted to each storage and encoded at 300 dpi. The test then
 * reads header fields at their fixed byte offsets and decodes the bytes with QImage, comparing
 * every pixel's channels with the converted image. sample() supplies the source, and le32 reads
 * the little-endian header words.
 */
#include "io/BmpWriter.h"
#include "tools/notegen/ColourReduction.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdint>

namespace kvindo::notegen {
namespace {

// Builds a little-endian 32-bit value from the four bytes starting at at. The top byte is cast
// before its shift by 24, so that shift is done in unsigned 32-bit arithmetic. The caller must
// keep at + 3 inside the buffer, which is why the test asserts at least 54 bytes first.
std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// A small colourful 24-bit image whose width makes rows need padding.
Image sample()
{
    // Width 7 forces row padding: at 24 bits a row is 21 bytes, padded to 24.
    Image img(PixelFormat::Rgb24, 7, 5);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, makeColour(static_cast<std::uint32_t>(x * 36), static_cast<std::uint32_t>(y * 60), static_cast<std::uint32_t>((x + y) * 20)));
    return img;
}

// Each storage is written at its own depth and reads back, through Qt's
// independent BMP reader, pixel for pixel.
TEST(BmpWriterTest, WritesEachStorageAtItsDepthAndQtReadsItBack)
{
    const Image source = sample();
    for (const Storage storage : {Storage::Rgb24, Storage::Rgb32, Storage::Gray8, Storage::Palette8}) {
        const Image image = toStorage(source, storage);
        const std::vector<std::uint8_t> bytes = encodeBmp(image, 300);
        const int depth = bitDepthOf(storage);
        SCOPED_TRACE(depth);
        ASSERT_GE(bytes.size(), 54u);
        EXPECT_EQ(bytes[0], 'B');
        EXPECT_EQ(bytes[1], 'M');
        // The word at offset 2 is the file size and must equal the whole buffer.
        EXPECT_EQ(le32(bytes, 2), bytes.size());
        // Bits per pixel is a 16-bit little-endian field at offset 28.
        EXPECT_EQ(bytes[28] | (bytes[29] << 8), depth);
        EXPECT_EQ(le32(bytes, 30), 0u); // uncompressed
        // Offset 38 holds the horizontal resolution: 300 / 0.0254 = 11811.02, which rounds to
        // 11811.
        EXPECT_EQ(le32(bytes, 38), 11811u); // 300 dpi in pixels per metre
        // Each row is rounded up to a multiple of 4 bytes. For width 7 that gives 7 to 8 at depth
        // 8, 21 to 24 at depth 24, and 28 at depth 32.
        const std::size_t rowBytes = (static_cast<std::size_t>(image.width()) * depth / 8 + 3) & ~std::size_t{3};
        // The size must equal the pixel-data offset read at 10 plus the padded rows times the
        // height, so nothing follows the last row.
        EXPECT_EQ(bytes.size(), le32(bytes, 10) + rowBytes * static_cast<std::size_t>(image.height()));

        QImage decoded;
        ASSERT_TRUE(decoded.loadFromData(bytes.data(), static_cast<int>(bytes.size()), "BMP"));
        ASSERT_EQ(decoded.width(), image.width());
        ASSERT_EQ(decoded.height(), image.height());
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                // Compared with the converted image, not the source, so palette or gray
                // quantisation is not counted as an error.
                const Colour c = image.pixel(x, y);
                const QRgb q = decoded.pixel(x, y);
                EXPECT_EQ(qRed(q), static_cast<int>(redOf(c))) << x << "," << y;
                EXPECT_EQ(qGreen(q), static_cast<int>(greenOf(c))) << x << "," << y;
                EXPECT_EQ(qBlue(q), static_cast<int>(blueOf(c))) << x << "," << y;
            }
    }
}

} // namespace
} // namespace kvindo::notegen
