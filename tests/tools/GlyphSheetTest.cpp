/*
 * Tests the digit and letter glyph sheets. The committed etalon.bmp and etalon.gray must keep the
 * sheet layout and ink shares. Rendering from the default digit font must reproduce that layout
 * the same way every time, and the built-in letter sheet must equal the one drawn now. The
 * glyphsheet tool must write both forms and reject unknown options. loadSheet, expectLayout and
 * expectShares are shared by these tests.
 */
#include "engine/BuiltinEtalon.h"
#include "engine/SeriesLetters.h"
#include "tools/glyphsheet/GlyphSheet.h"
#include "tools/glyphsheet/GlyphSheetTool.h"
#include "tools/glyphsheet/LetterSheet.h"
#include "tools/notegen/FontCatalogue.h"
#include "tools/notegen/GlyphFont.h"
#include "tools/notegen/SerialFont.h"

#include <QImage>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>

namespace kvindo::notegen {
namespace {

// Resources are read from the source tree through the KVINDO_SOURCE_DIR macro.
const std::filesystem::path Resources = std::filesystem::path(KVINDO_SOURCE_DIR) / "resources";

// Copies a BMP read through QImage into an Rgb24 Image pixel by pixel. If the file fails to load
// it returns a default Image and leaves the failure to the caller's checks.
Image loadSheet()
{
    const QImage q(QString::fromStdString((Resources / "etalon.bmp").string()));
    if (q.isNull())
        return {};
    Image img(PixelFormat::Rgb24, q.width(), q.height());
    for (int y = 0; y < q.height(); ++y)
        for (int x = 0; x < q.width(); ++x)
            img.setPixel(x, y, makeColour(static_cast<std::uint32_t>(qRed(q.pixel(x, y))), static_cast<std::uint32_t>(qGreen(q.pixel(x, y))),
                                          static_cast<std::uint32_t>(qBlue(q.pixel(x, y)))));
    return img;
}

// An ASSERT failing inside this void helper returns only from the helper; the calling test carries
// on.
void expectLayout(const Image& img)
{
    ASSERT_EQ(img.width(), sheet::Width);
    ASSERT_EQ(img.height(), sheet::Height);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const Colour c = img.pixel(x, y);
            // Stops at the first non-gray pixel, so a colour image reports once rather than once
            // per pixel.
            ASSERT_TRUE(redOf(c) == greenOf(c) && greenOf(c) == blueOf(c)) << "not gray at " << x << "," << y;
        }
    for (std::size_t d = 0; d < 10; ++d) {
        const int left = sheet::FrameLeft[d];
        // right is inclusive: the frame occupies FrameWidth columns starting at left.
        const int right = left + sheet::FrameWidth - 1;
        for (int x = left; x <= right; ++x) {
            EXPECT_EQ(img.pixel(x, sheet::FrameTop), Black) << d;
            EXPECT_EQ(img.pixel(x, sheet::FrameBottom), Black) << d;
        }
        for (int y = sheet::FrameTop; y <= sheet::FrameBottom; ++y) {
            EXPECT_EQ(img.pixel(left, y), Black) << d;
            EXPECT_EQ(img.pixel(right, y), Black) << d;
        }
        // Boxes lie inside their frames.
        EXPECT_GT(sheet::Boxes[d].left, left);
        EXPECT_LE(sheet::Boxes[d].right, right);
    }
    // Outside the frames the paper is white: the top two rows, the bottom two
    // rows and the columns between frames.
    for (int x = 0; x < img.width(); ++x)
        for (const int y : {0, 1, sheet::Height - 2, sheet::Height - 1})
            EXPECT_EQ(img.pixel(x, y), White) << x << "," << y;
    // The gaps between neighbouring frames are sampled only at row 20.
    for (std::size_t d = 0; d + 1 < 10; ++d)
        for (int x = sheet::FrameLeft[d] + sheet::FrameWidth; x < sheet::FrameLeft[d + 1]; ++x)
            EXPECT_EQ(img.pixel(x, 20), White) << x;
}

void expectShares(const Image& img)
{
    // Each digit's dark and light share must lie within ShareTolerance of its expected value.
    const auto shares = measureShares(img);
    for (std::size_t d = 0; d < 10; ++d) {
        EXPECT_NEAR(shares[d].dark, sheet::ExpectedShares[d].dark, sheet::ShareTolerance) << "digit " << d;
        EXPECT_NEAR(shares[d].light, sheet::ExpectedShares[d].light, sheet::ShareTolerance) << "digit " << d;
    }
}

// The committed sheet: 24-bit, gray, framed as the engine expects, its shares
// within tolerance, and its raw gray form the same picture.
TEST(GlyphSheetTest, CommittedSheetKeepsItsLayoutAndShares)
{
    std::ifstream bmp(Resources / "etalon.bmp", std::ios::binary);
    const std::vector<char> header{std::istreambuf_iterator<char>(bmp), std::istreambuf_iterator<char>()};
    ASSERT_GT(header.size(), 54u);
    // Byte 28 of a BMP header is the bit depth, which must be 24 for the committed sheet.
    EXPECT_EQ(static_cast<unsigned char>(header[28]), 24);

    const Image img = loadSheet();
    expectLayout(img);
    expectShares(img);

    std::ifstream raw(Resources / "etalon.gray", std::ios::binary);
    const std::vector<char> gray{std::istreambuf_iterator<char>(raw), std::istreambuf_iterator<char>()};
    // The raw gray file must equal sheetGrayBytes of the loaded image byte for byte, so the two
    // committed forms cannot drift apart.
    const std::vector<std::uint8_t> expected = sheetGrayBytes(img);
    ASSERT_EQ(gray.size(), expected.size());
    for (std::size_t i = 0; i < gray.size(); ++i)
        ASSERT_EQ(static_cast<std::uint8_t>(gray[i]), expected[i]) << "byte " << i;
}

// The tool draws a sheet of the same kind from each bold serif font file, and
// the same one every time.
TEST(GlyphSheetTest, DrawsTheLayoutAgainAndAgain)
{
    // The font is restricted to the ten digit characters.
    const GlyphFont font(defaultDigitFont(), "0123456789");
    const Image a = renderGlyphSheet(font);
    expectLayout(a);
    expectShares(a);
    // A second render must equal the first whole, so rendering is deterministic.
    EXPECT_EQ(renderGlyphSheet(font), a);
    // Solid ink is dark: the digit strokes' pixels below 100 average about 45.
    long sum = 0;
    long n = 0;
    for (const auto& box : sheet::Boxes)
        for (int y = sheet::BoxTop; y < sheet::BoxBottom; ++y)
            for (int x = box.left; x < box.right; ++x) {
                const int g = GrayLevel(a.pixel(x, y));
                // Only pixels darker than 100 count as ink; their mean must lie within 33..57.
                if (g < 100) {
                    sum += g;
                    ++n;
                }
            }
    // Guards the division below against an empty count.
    ASSERT_GT(n, 0);
    EXPECT_NEAR(static_cast<double>(sum) / n, 45.0, 12.0);
}

// The letter sheet: the generator's series capitals in the engine's order,
// and the committed raw form is the one the tool draws from the digits'
// face.
TEST(GlyphSheetTest, CommittedLetterSheetIsTheOneTheToolDraws)
{
    // The series candidate string and the engine's letter table must match in length and position.
    // Each single character, encoded as UTF-8, must equal the entry at the same index.
    ASSERT_EQ(SeriesCandidates.size(), SeriesLetterCount);
    for (std::size_t i = 0; i < SeriesLetterCount; ++i)
        EXPECT_EQ(encodeUtf8(SeriesCandidates.substr(i, 1)), SeriesLetters[i]) << i;

    const Image drawn = renderLetterSheet(SerialFont(defaultDigitFont()));
    ASSERT_EQ(drawn.width(), lettersheet::Width);
    ASSERT_EQ(drawn.height(), lettersheet::Height);
    // The drawn sheet goes through the same raw gray bytes the resource uses, so the built-in
    // sheet must match today's drawing exactly.
    EXPECT_EQ(BuiltinLetterSheet(), grayImageFromBytes(sheetGrayBytes(drawn), lettersheet::Width, lettersheet::Height));
    // Every letter inked, none beyond its frame.
    const std::vector<double> dark = letterDarkShares(drawn);
    for (std::size_t i = 0; i < SeriesLetterCount; ++i) {
        // Each letter's dark share must lie between 20 and 60, so no letter is blank or
        // overfilled.
        EXPECT_GT(dark[i], 20.0) << SeriesLetters[i];
        EXPECT_LT(dark[i], 60.0) << SeriesLetters[i];
    }
    // The top row is fully white, so no glyph reaches the upper edge.
    for (int x = 0; x < lettersheet::Width; ++x)
        EXPECT_EQ(drawn.pixel(x, 0), White) << x;
}

} // namespace
} // namespace kvindo::notegen

namespace kvindo::notegen {
namespace {

TEST(GlyphSheetToolTest, WritesBothFormsAndReportsTheShares)
{
    // The process id keeps concurrent runs apart; the folder is removed first to clear leftovers.
    const auto dir = std::filesystem::temp_directory_path() / ("kvindo-glyphsheet-test-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::string dirArg = dir.string();
    char program[] = "kvindo-glyphsheet";
    // argv ends with nullptr as main's does, and argc 2 excludes that terminator.
    char* argv[] = {program, dirArg.data(), nullptr};
    std::ostringstream out;
    std::ostringstream err;
    // Exit code 0 means success; the error stream is printed if it fails.
    EXPECT_EQ(runGlyphSheetTool(2, argv, out, err), 0) << err.str();
    EXPECT_NE(out.str().find("largest deviation"), std::string::npos);

    std::ifstream raw(dir / "etalon.gray", std::ios::binary);
    const std::vector<char> gray{std::istreambuf_iterator<char>(raw), std::istreambuf_iterator<char>()};
    const QImage bmp(QString::fromStdString((dir / "etalon.bmp").string()));
    // The raw form is one byte per pixel, row-major, with no header.
    ASSERT_EQ(gray.size(), static_cast<std::size_t>(sheet::Width * sheet::Height));
    ASSERT_EQ(bmp.width(), sheet::Width);
    for (int y = 0; y < sheet::Height; ++y)
        for (int x = 0; x < sheet::Width; ++x)
            ASSERT_EQ(qGray(bmp.pixel(x, y)), static_cast<std::uint8_t>(gray[static_cast<std::size_t>(y * sheet::Width + x)]));
    EXPECT_EQ(std::filesystem::file_size(dir / "letters.gray"),
              static_cast<std::uintmax_t>(lettersheet::Width * lettersheet::Height));
    EXPECT_TRUE(std::filesystem::exists(dir / "letters.bmp"));
    std::filesystem::remove_all(dir);

    char bad[] = "--bold";
    char* badArgv[] = {program, bad, nullptr};
    // An unknown option yields exit code 2 and a message on the error stream. The streams are
    // reused, but searching for the message still works.
    EXPECT_EQ(runGlyphSheetTool(2, badArgv, out, err), 2);
    EXPECT_NE(err.str().find("unknown option --bold"), std::string::npos);
}

} // namespace
} // namespace kvindo::notegen
