// Loading a BMP file row run by row run, as scans are loaded.

#include "IoTestSupport.h"

#include "io/BmpDecoder.h"
#include "io/BmpFileReading.h"
#include "io/BmpWriter.h"
#include "io/DecodeError.h"
#include "io/ImageFile.h"
#include "io/QImageConversion.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace kvindo {
namespace {

// A 24-bit picture of 200 x 150 pixels: a 90 KB file, more than the
// loader's first read of 64 KiB.
Image picture()
{
    Image image(PixelFormat::Rgb24, 200, 150);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, makeColour(x, y, (x * y) & 255));
    return image;
}

TEST(BmpFileReading, AScanLoadsAsItsBytesDecode)
{
    const test::TempDir dir;
    const test::Bytes bytes = encodeBmp(picture());
    test::writeBytes(dir.file("scan.bmp"), bytes);
    EXPECT_EQ(test::imageDifference(loadImage(dir.file("scan.bmp")), decodeBmp(bytes)), "");
    const ReadableFile file(dir.file("scan.bmp"));
    const std::optional<Image> byRows = loadBmpByRows(file);
    ASSERT_TRUE(byRows.has_value());
    EXPECT_EQ(test::imageDifference(*byRows, picture()), "");
}

// Files the row reader leaves to the whole-file decoder, which then loads
// them or names their fault as it always does.
TEST(BmpFileReading, OtherFilesGoToTheWholeFileDecoder)
{
    const test::Bytes scan = encodeBmp(picture());
    test::Bytes cutShort(scan.begin(), scan.end() - 1000);
    test::Bytes rle = test::buildBmp({.width = 3, .height = 1, .bitCount = 8, .compression = 1, .table = {0, 0xFFFFFF},
                                      .rle = {3, 1, 0, 1}});
    rle.resize(70'000, 0); // padding after the end code
    const QImage qt = toQImage(picture());
    const struct {
        std::string name;
        test::Bytes bytes;
        std::string error; // empty where the file loads
    } cases[] = {
        {"SmallFile", encodeBmp(Image(PixelFormat::Rgb24, 5, 5)), ""},
        {"Rle", rle, ""},
        {"Png", test::encodeWithQt(qt, "png"), ""},
        {"PixelDataCutShort", cutShort, "truncated BMP file: the pixel data ends early"},
    };
    const test::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path path = dir.file(c.name);
        test::writeBytes(path, c.bytes);
        EXPECT_FALSE(loadBmpByRows(ReadableFile(path)).has_value());
        if (c.error.empty()) {
            EXPECT_NO_THROW((void)loadImage(path));
        } else {
            try {
                (void)loadImage(path);
                ADD_FAILURE() << "loaded";
            } catch (const ImageFileError& e) {
                EXPECT_EQ(e.reason(), c.error);
            }
        }
    }
}

// A file cut short by another program between its opening and the reading
// of its rows gives an error, not a picture with rows of whatever the
// memory held.
TEST(BmpFileReading, AFileCutShortWhileItIsReadIsTruncated)
{
    const test::TempDir dir;
    test::writeBytes(dir.file("scan.bmp"), encodeBmp(picture()));
    const ReadableFile file(dir.file("scan.bmp"));
    std::filesystem::resize_file(dir.file("scan.bmp"), file.size() - 600);
    try {
        (void)loadBmpByRows(file, 64 * 1024, 1024);
        FAIL() << "loaded";
    } catch (const DecodeError& e) {
        EXPECT_EQ(std::string(e.what()), "truncated BMP file: the pixel data ends early");
    }
}

} // namespace
} // namespace kvindo
