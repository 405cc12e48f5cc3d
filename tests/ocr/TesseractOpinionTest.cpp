#include "ocr/TesseractOpinion.h"

#include "engine/BuiltinEtalon.h"
#include "engine/ReferenceGlyphs.h"
#include "engine/SeriesLetters.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace kvindo::ocr {
namespace {

// A number field as the engine hands it over: the reference sheet's digits
// side by side, gapPx apart, binarised to black on white and enlarged scale
// times by pixel repetition.
Image composeBoxes(const Image& sheet, const std::vector<GlyphBox>& boxes, int scale, int gapPx)
{
    constexpr int top = ReferenceGlyphs::GlyphTop;
    constexpr int height = ReferenceGlyphs::GlyphBottom - ReferenceGlyphs::GlyphTop;
    // Source column of every field column; -1 for the gaps.
    std::vector<int> columns;
    for (const GlyphBox& box : boxes) {
        if (!columns.empty())
            columns.insert(columns.end(), static_cast<std::size_t>(gapPx), -1);
        for (int x = box.Left; x < box.Right; ++x)
            columns.push_back(x);
    }
    Image field = Image::gray(static_cast<int>(columns.size()) * scale, height * scale);
    for (int y = 0; y < field.height(); ++y) {
        const std::uint8_t* from = sheet.row(top + y / scale);
        for (int x = 0; x < field.width(); ++x) {
            const int column = columns[static_cast<std::size_t>(x / scale)];
            field.row(y)[x] = column >= 0 && from[column] < 128 ? 0 : 255;
        }
    }
    return field;
}

Image composeField(std::string_view digits, int scale = 1, int gapPx = 4)
{
    std::vector<GlyphBox> boxes;
    for (const char d : digits)
        boxes.push_back(StandardGlyphBoxes[static_cast<std::size_t>(d - '0')]);
    return composeBoxes(BuiltinEtalonSheet(), boxes, scale, gapPx);
}

// The series letters (UTF-8) from the letter sheet, as composeField
// composes digits.
Image composeSeries(std::string_view series, int scale = 1, int gapPx = 4)
{
    std::vector<GlyphBox> boxes;
    for (const std::string_view letter : utf8Characters(series))
        boxes.push_back(lettersheet::box(static_cast<std::size_t>(seriesLetterIndex(letter))));
    return composeBoxes(BuiltinLetterSheet(), boxes, scale, gapPx);
}

// The field resized by nearest neighbour to the given height, keeping its
// proportions: as a scan at another resolution would give it.
Image resizedField(const Image& field, int height)
{
    const double factor = static_cast<double>(height) / field.height();
    Image out = Image::gray(static_cast<int>(std::lround(field.width() * factor)), height);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            out.row(y)[x] = field.row(static_cast<int>(y / factor))[static_cast<int>(x / factor)];
    return out;
}

// One reader for the whole program: loading Tesseract is the slow part, and
// one reader shared by every caller is how the program uses it.
const TesseractOpinion& opinion()
{
    static const TesseractOpinion reader;
    return reader;
}

void expectReads(const std::optional<FieldText>& text, const std::string& number)
{
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(text->digits, number);
    ASSERT_EQ(text->confidences.size(), text->digits.size());
    for (double c : text->confidences) {
        EXPECT_GT(c, 0.0);
        EXPECT_LE(c, 1.0);
    }
}

TEST(TesseractOpinion, ReadsComposedNumbersAtSheetSizeAndDoubled)
{
    ASSERT_TRUE(opinion().available()) << "eng.traineddata is not installed";
    for (const std::string number : {"5062397", "1234567", "8901458", "7777100"}) {
        for (int scale : {1, 2}) {
            SCOPED_TRACE(number + " at scale " + std::to_string(scale));
            expectReads(opinion().readDigits(composeField(number, scale)), number);
        }
    }
}

// Digits below and far above the height Tesseract reads well are scaled
// into it first. Unscaled, Tesseract reads an extra digit in the tall ones
// (35344903, 54490947, ...).
TEST(TesseractOpinion, ReadsSeriesLettersOfTheLetterSheet)
{
    if (!opinion().readsSeries())
        GTEST_SKIP() << "Tesseract's Russian data (tesseract-ocr-rus) is not installed";
    for (const std::string_view series : {"ЭГ", "ЗА", "ЕБ", "НИ", "ШЖ", "ЮЯ", "ФХ", "ОС", "МК"}) {
        SCOPED_TRACE(series);
        const std::optional<SeriesText> text = opinion().readSeries(composeSeries(series, 2, 6));
        ASSERT_TRUE(text.has_value());
        std::string read;
        for (const int letter : text->letters)
            read += SeriesLetters[static_cast<std::size_t>(letter)];
        EXPECT_EQ(read, series);
        ASSERT_EQ(text->confidences.size(), text->letters.size());
    }
    // Digits are no series letters.
    EXPECT_FALSE(opinion().readSeries(composeField("3007")).has_value());
}

TEST(TesseractOpinion, ReadsSmallAndTallFields)
{
    ASSERT_TRUE(opinion().available());
    struct Case {
        std::string number;
        int height;
    };
    const Case cases[] = {
        {"3946021", 18}, {"3946021", 27}, {"3946021", 50},
        {"3534403", 102}, {"5440947", 102}, {"3734190", 119}, {"2149020", 170}, {"6157470", 238},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number + " at height " + std::to_string(c.height));
        expectReads(opinion().readDigits(resizedField(composeField(c.number), c.height)), c.number);
    }
}

// Colour images are read through their pixels' gray levels: dark blue ink on
// a pale yellow ground reads like black on white.
TEST(TesseractOpinion, ReadsColourFields)
{
    ASSERT_TRUE(opinion().available());
    const std::string number = "6180245";
    const Image gray = composeField(number);
    for (PixelFormat format : {PixelFormat::Rgb32, PixelFormat::Rgb24, PixelFormat::Rgb565}) {
        SCOPED_TRACE(bitDepthOf(format));
        Image colour(format, gray.width(), gray.height());
        for (int y = 0; y < gray.height(); ++y)
            for (int x = 0; x < gray.width(); ++x)
                colour.setPixel(x, y, gray.row(y)[x] == 0 ? makeColour(20, 30, 110) : makeColour(250, 240, 200));
        expectReads(opinion().readDigits(colour), number);
    }
}

// Reads from several threads at once, more of them than the reader has
// recognisers loaded, each thread with fields of its own.
TEST(TesseractOpinion, ReadsFromSeveralThreadsAtOnce)
{
    ASSERT_TRUE(opinion().available());
    const std::vector<std::string> numbers{"5062397", "4815162", "9031774", "2468013"};
    std::vector<std::vector<std::optional<FieldText>>> results(numbers.size());
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < numbers.size(); ++t) {
        threads.emplace_back([&, t] {
            const Image field = composeField(numbers[t], 1 + static_cast<int>(t % 2));
            for (int i = 0; i < 3; ++i)
                results[t].push_back(opinion().readDigits(field));
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (std::size_t t = 0; t < numbers.size(); ++t) {
        for (const auto& text : results[t]) {
            SCOPED_TRACE(numbers[t]);
            expectReads(text, numbers[t]);
        }
    }
}

// A reader whose data folder lacks the language file is unavailable, says
// nothing on stderr about it, and reads nothing.
TEST(TesseractOpinion, WithoutDataIsUnavailableAndQuiet)
{
    const test::TempDir empty;
    testing::internal::CaptureStderr();
    const TesseractOpinion reader(empty.path(), "eng");
    const std::string complaints = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(reader.available());
    EXPECT_EQ(complaints, "");
    std::optional<FieldText> text;
    EXPECT_NO_THROW(text = reader.readDigits(composeField("5062397")));
    EXPECT_FALSE(text.has_value());
}

// Nothing to read gives no result at all rather than an empty one.
TEST(TesseractOpinion, FieldsWithoutDigitsReadNothing)
{
    ASSERT_TRUE(opinion().available());
    Image white = Image::gray(200, 40);
    for (int y = 0; y < white.height(); ++y)
        std::fill_n(white.row(y), white.width(), std::uint8_t{255});
    EXPECT_FALSE(opinion().readDigits(white).has_value());
    EXPECT_FALSE(opinion().readDigits(Image()).has_value());
    EXPECT_FALSE(opinion().readDigits(Image::gray(0, 40)).has_value());
}

} // namespace
} // namespace kvindo::ocr
