/*
 * Checks that saveImage writes BMP and PNG files that load back as the image written, and that it
 * refuses targets it cannot write. Patterned images of each pixel format feed one shared table of
 * round trips. The BMP test also reads the header's bit count to check the file depth, while the
 * PNG test compares pixel colours and whether an indexed image stays indexed. Every refused case
 * must throw ImageFileError naming the file and leave no file behind.
 */
#include "IoTestSupport.h"

#include "io/ImageFile.h"

#include <gtest/gtest.h>

#include <QImageReader>

namespace kvindo {
namespace {

using test::TempDir;

// An image of the given format whose every pixel differs from its
// neighbours, with a colour table that is not a gray ramp.
Image patterned(PixelFormat format, std::size_t tableSize = 0)
{
    std::vector<Colour> table;
    for (std::uint32_t i = 0; i < tableSize; ++i)
        table.push_back(makeColour(i * 37 + 5, i * 91 + 11, 255 - i));
    Image image(format, 13, 7, table);
    const std::size_t bytes = image.bytesPerPixel();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            std::uint8_t* p = image.row(y) + static_cast<std::size_t>(x) * bytes;
            if (isIndexed(format)) {
                *p = static_cast<std::uint8_t>((x * 3 + y * 7) % tableSize);
                continue;
            }
            // Each byte is x * 29 + y * 53 + k * 101 cut to 8 bits, so neighbouring pixels and the
            // bytes within one pixel differ.
            for (std::size_t k = 0; k < bytes; ++k)
                p[k] = static_cast<std::uint8_t>(x * 29 + y * 53 + k * 101);
            // Like the fourth byte of Rgb32 below, this keeps a bit the pattern would otherwise
            // set at zero before the exact comparison after loading.
            if (format == PixelFormat::Rgb555)
                p[1] &= 0x7F;
            if (format == PixelFormat::Rgb32)
                p[3] = 0;
        }
    return image;
}

Image grayPattern()
{
    Image image = Image::gray(13, 7);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.row(y)[x] = static_cast<std::uint8_t>(x * 19 + y);
    return image;
}

struct RoundTrip {
    const char* name;
    Image image;
    int fileDepth; // bits per pixel written into the BMP
};

std::vector<RoundTrip> roundTrips()
{
    return {
        {"Indexed1", patterned(PixelFormat::Indexed1, 2), 1},
        {"Indexed4", patterned(PixelFormat::Indexed4, 16), 4},
        {"Indexed4ShortTable", patterned(PixelFormat::Indexed4, 3), 4},
        {"Indexed8Gray", grayPattern(), 8},
        {"Indexed8FewColours", patterned(PixelFormat::Indexed8, 5), 8},
        {"Rgb555", patterned(PixelFormat::Rgb555), 16},
        {"Rgb565", patterned(PixelFormat::Rgb565), 16},
        {"Rgb24", patterned(PixelFormat::Rgb24), 24},
        {"Rgb32", patterned(PixelFormat::Rgb32), 32},
    };
}

// Reads the little-endian 16-bit field at offset 28, the bit count in the info header that follows
// the 14-byte BMP file header.
std::uint16_t bitCountOf(const test::Bytes& bmp) { return static_cast<std::uint16_t>(bmp.at(28) | (bmp.at(29) << 8)); }

TEST(SaveImage, BmpKeepsEveryDepthExactly)
{
    TempDir dir;
    for (const RoundTrip& t : roundTrips()) {
        SCOPED_TRACE(t.name);
        const auto file = dir.file(std::string(t.name) + ".bmp");
        saveImage(t.image, file);
        EXPECT_EQ(bitCountOf(test::readBytes(file)), t.fileDepth);
        // An empty string from imageDifference means format, size, table and pixels all match.
        EXPECT_EQ(test::imageDifference(loadImage(file), t.image), "");
    }
}

TEST(SaveImage, PngKeepsEveryColourAndIndexedStaysIndexed)
{
    TempDir dir;
    for (const RoundTrip& t : roundTrips()) {
        SCOPED_TRACE(t.name);
        const auto file = dir.file(std::string(t.name) + ".PNG"); // the extension in any case
        saveImage(t.image, file);
        EXPECT_EQ(QImageReader(QString::fromStdString(file.string())).format(), "png");
        const Image loaded = loadImage(file);
        // Pixels are compared by colour rather than by bytes, so a direct-colour image may load
        // back in another layout; only being indexed or not must survive.
        EXPECT_EQ(isIndexed(loaded.format()), isIndexed(t.image.format()));
        ASSERT_EQ(loaded.width(), t.image.width());
        ASSERT_EQ(loaded.height(), t.image.height());
        for (int y = 0; y < loaded.height(); ++y)
            for (int x = 0; x < loaded.width(); ++x)
                ASSERT_EQ(loaded.pixel(x, y), t.image.pixel(x, y)) << "at " << x << ", " << y;
    }
}

TEST(SaveImage, RefusesWhatItCannotWrite)
{
    TempDir dir;
    const Image image = patterned(PixelFormat::Rgb24);
    const struct {
        std::filesystem::path file;
        Image image;
    } cases[] = {
        {dir.file("scan.jpg"), image},                    // not a format it writes
        {dir.file("no-extension"), image},
        {dir.file("missing-folder") / "scan.bmp", image}, // cannot be created
        {dir.file("empty.bmp"), Image{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.string());
        try {
            saveImage(c.image, c.file);
            ADD_FAILURE() << "saved without an error";
        } catch (const ImageFileError& e) {
            // The message must carry the whole path, not just the file name.
            EXPECT_NE(std::string(e.what()).find(c.file.string()), std::string::npos) << e.what();
        }
        // A refused save must leave nothing behind, not even a partly written file.
        EXPECT_FALSE(std::filesystem::exists(c.file));
    }
}

} // namespace
} // namespace kvindo
