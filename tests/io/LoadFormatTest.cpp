// Which files loadImage reads: BMP, PNG, JPEG and TIFF recognised by their
// content whatever their names, no other format even where Qt has a reader
// for it, and pictures up to the size limit (beyond Qt's default one).

#include "IoTestSupport.h"

#include "io/BmpWriter.h"
#include "io/ImageFile.h"

#include <QImage>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace kvindo {
namespace {

using test::Bytes;
using test::TempDir;

void expectLoadError(const std::filesystem::path& file, const std::string& reason)
{
    try {
        (void)loadImage(file);
        ADD_FAILURE() << "loaded without an error";
    } catch (const ImageFileError& e) {
        EXPECT_EQ(e.file(), file);
        EXPECT_NE(e.reason().find(reason), std::string::npos) << e.what();
    }
}

Image smallPicture()
{
    Image picture(PixelFormat::Rgb24, 5, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            picture.setPixel(x, y, makeColour(x * 50, y * 60, 200));
    return picture;
}

TEST(LoadFormat, TheContentDecidesNotTheName)
{
    TempDir dir;
    const Image picture = smallPicture();
    QImage qt(5, 4, QImage::Format_RGB888);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            qt.setPixel(x, y, qRgb(x * 50, y * 60, 200));

    test::writeBytes(dir.file("really-a-png.bmp"), test::encodeWithQt(qt, "png"));
    test::writeBytes(dir.file("really-a-bmp.png"), encodeBmp(picture));
    test::writeBytes(dir.file("no-extension"), test::encodeWithQt(qt, "tiff"));
    for (const char* name : {"really-a-png.bmp", "really-a-bmp.png", "no-extension"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(test::imageDifference(loadImage(dir.file(name)), picture), "");
    }
}

// Formats Qt reads but the programs do not take: refused as not images of
// the four, although Qt decodes them.
TEST(LoadFormat, OtherFormatsAreRefusedEvenWhereQtReadsThem)
{
    TempDir dir;
    const Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00,
                       0x00, 0xFF, 0xFF, 0xFF, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00,
                       0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};
    const std::string xpmText = "/* XPM */\nstatic const char *dot[] = {\"1 1 1 1\", \"a c #FF0000\", \"a\"};\n";
    const Bytes xpm(xpmText.begin(), xpmText.end());
    struct Case {
        const char* name;
        Bytes content;
    };
    for (const Case& c : {Case{"tiny.gif", gif}, Case{"tiny.xpm", xpm}, Case{"gif-named.bmp", gif}}) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(QImage::fromData(c.content.data(), static_cast<int>(c.content.size())).isNull())
            << "Qt itself should read this file";
        test::writeBytes(dir.file(c.name), c.content);
        expectLoadError(dir.file(c.name), "not an image file, or not in BMP, PNG, JPEG or TIFF format");
    }
}

TEST(LoadFormat, APipeIsRefusedWithoutWaitingForAWriter)
{
    TempDir dir;
    const auto pipe = dir.file("scan.bmp");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    expectLoadError(pipe, "not a regular file");
}

std::uint32_t crc32(const std::uint8_t* data, std::size_t size)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG whose header claims a size its data does not have: refused by its
// claim, before Qt allocates anything.
TEST(LoadFormat, APngPastTheSizeLimitIsTooLarge)
{
    TempDir dir;
    QImage small(4, 4, QImage::Format_Grayscale8);
    small.fill(0);
    Bytes png = test::encodeWithQt(small, "png");
    // IHDR: length at 8, type at 12, width at 16, height at 20, CRC at 29.
    const auto putBig = [&](std::size_t at, std::uint32_t v) {
        for (int k = 0; k < 4; ++k)
            png[at + k] = static_cast<std::uint8_t>(v >> (24 - 8 * k));
    };
    putBig(16, 20000);
    putBig(20, 20000);
    putBig(29, crc32(png.data() + 12, 17));
    test::writeBytes(dir.file("huge.png"), png);
    expectLoadError(dir.file("huge.png"), "image too large: 20000 \u00D7 20000");
}

// A gray scan of 11600 x 11600 pixels needs more than the 128 MB Qt's
// readers allow by default; the raised limit lets it through.
TEST(LoadFormat, AScanPastQtsDefaultLimitLoads)
{
    TempDir dir;
    {
        QImage big(11600, 11600, QImage::Format_Grayscale8);
        big.fill(0);
        for (int x = 0; x < big.width(); x += 97)
            big.scanLine(big.height() - 1)[x] = 200;
        test::writeBytes(dir.file("big.png"), test::encodeWithQt(big, "png"));
    }
    const Image loaded = loadImage(dir.file("big.png"));
    ASSERT_EQ(loaded.width(), 11600);
    ASSERT_EQ(loaded.height(), 11600);
    EXPECT_TRUE(loaded.isGray());
    EXPECT_EQ(loaded.row(11599)[97], 200);
    EXPECT_EQ(loaded.row(11599)[98], 0);
}

} // namespace
} // namespace kvindo
