// The series letters: their cells before the digits, their shapes against
// the letter sheet, the decision of each letter from the two zones.

#include "engine/BuiltinEtalon.h"
#include "engine/LetterClassifier.h"
#include "engine/NumberFieldReader.h"
#include "engine/ReferenceGlyphs.h"
#include "engine/SeriesReading.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvindo {
namespace {

constexpr double Pitch = 27; // 2.7 mm at 10 px per mm
constexpr double Scale = 1.05; // sheet pixels to field pixels: 34 rows become a figure's 36
constexpr int Top = 30;

// Copies a sheet's box into the field's ink (0 ink, 255 paper) at `left`.
void drawBox(Image& field, const Image& sheet, const GlyphBox& box, int left)
{
    const int rows = ReferenceGlyphs::GlyphBottom - ReferenceGlyphs::GlyphTop;
    for (int y = 0; y < static_cast<int>(rows * Scale); ++y)
        for (int x = 0; x < static_cast<int>((box.Right - box.Left) * Scale); ++x) {
            const int sx = box.Left + static_cast<int>(x / Scale);
            const int sy = ReferenceGlyphs::GlyphTop + static_cast<int>(y / Scale);
            if (greenOf(sheet.pixel(sx, sy)) < 128)
                field.row(Top + y)[left + x] = 0;
        }
}

// A number field's ink laid out as printed: the two letters (indices into
// SeriesLetters; -1 draws none) 28 pixels apart from column 20, then the
// digits from `digitLeft` at the pitch.
Image drawField(int first, int second, const std::string& digits = "3007125", int digitLeft = 108)
{
    const Image letters = BuiltinLetterSheet();
    const Image figures = BuiltinEtalonSheet();
    Image field = Image::gray(320, 100);
    for (int y = 0; y < field.height(); ++y)
        std::fill(field.row(y), field.row(y) + field.width(), std::uint8_t{255});
    for (const auto& [letter, left] : {std::pair{first, 20}, std::pair{second, 48}})
        if (letter >= 0)
            drawBox(field, letters, lettersheet::box(static_cast<std::size_t>(letter)), left);
    for (std::size_t k = 0; k < digits.size(); ++k)
        drawBox(field, figures, StandardGlyphBoxes[static_cast<std::size_t>(digits[k] - '0')],
                digitLeft + static_cast<int>(k * Pitch));
    return field;
}

std::string read(const Image& ink, const DigitCells& cells)
{
    const std::array<ZoneLetter, 2> letters = readZoneLetters(ink, ink, cells);
    return seriesText({decideLetter(letters[0], {}), decideLetter(letters[1], {})});
}

TEST(SeriesReading, ReadsEveryLetterOfTheSheetBeforeTheDigits)
{
    // Every letter once, and those that differ by a stroke side by side.
    std::vector<std::pair<int, int>> pairs;
    for (int k = 0; k + 1 < static_cast<int>(SeriesLetterCount); k += 2)
        pairs.emplace_back(k, k + 1);
    pairs.emplace_back(static_cast<int>(SeriesLetterCount) - 1, 0);
    for (const auto& [a, b] : {std::pair{"Е", "Б"}, {"З", "Э"}, {"Н", "И"}, {"Ш", "Ш"}, {"П", "Н"}, {"О", "С"}})
        pairs.emplace_back(seriesLetterIndex(a), seriesLetterIndex(b));
    for (const auto& [a, b] : pairs) {
        const std::string expected
            = std::string(SeriesLetters[static_cast<std::size_t>(a)]) + std::string(SeriesLetters[static_cast<std::size_t>(b)]);
        SCOPED_TRACE(expected);
        const Image ink = drawField(a, b);
        const DigitCells cells = findDigitCells(ink, Pitch);
        ASSERT_TRUE(cells.found) << cells.failure;
        ASSERT_TRUE(cells.lettersFound);
        EXPECT_EQ(read(ink, cells), expected);
    }
}

TEST(SeriesReading, LetterCellsOnlyWhereTwoLettersStandBeforeTheDigits)
{
    const struct {
        const char* name;
        Image ink;
        bool letters;
    } cases[] = {
        {"two letters", drawField(0, 1), true},
        {"one letter", drawField(-1, 1), false},
        {"none", drawField(-1, -1), false},
        {"letters far before the digits", drawField(0, 1, "3007125", 150), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DigitCells cells = findDigitCells(c.ink, Pitch);
        ASSERT_TRUE(cells.found) << cells.failure;
        EXPECT_EQ(cells.lettersFound, c.letters);
    }
}

TEST(SeriesReading, ALetterCutShortOrBlottedIsNoLetter)
{
    const int zhe = seriesLetterIndex("Ж");
    Image cut = drawField(zhe, zhe);
    for (int y = Top + 14; y < Top + 40; ++y) // the lower part of the first letter gone
        std::fill(cut.row(y) + 18, cut.row(y) + 46, std::uint8_t{255});
    Image blot = drawField(zhe, zhe);
    for (int y = Top; y < Top + 36; ++y) // the second letter under a blot
        std::fill(blot.row(y) + 48, blot.row(y) + 74, std::uint8_t{0});

    // A figure cut short is no letter cell: the zone gives no series and
    // leaves it to the other.
    const DigitCells cutCells = findDigitCells(cut, Pitch);
    ASSERT_TRUE(cutCells.found) << cutCells.failure;
    EXPECT_FALSE(cutCells.lettersFound);
    EXPECT_EQ(read(cut, cutCells), "**");

    const DigitCells blotCells = findDigitCells(blot, Pitch);
    ASSERT_TRUE(blotCells.found && blotCells.lettersFound) << blotCells.failure;
    EXPECT_EQ(read(blot, blotCells), "Ж*");
}

// A zone's reading giving `letter` these odds and `rival` (when given)
// those, the rest shared evenly.
ZoneLetter zoneLetter(const char* letter, double odds, const char* rival = nullptr, double rivalOdds = 0)
{
    ZoneLetter z;
    z.read = true;
    const int k = seriesLetterIndex(letter);
    const int r = rival != nullptr ? seriesLetterIndex(rival) : -1;
    const double rest = (1 - odds - rivalOdds) / static_cast<double>(SeriesLetterCount - (r >= 0 ? 2 : 1));
    for (std::size_t i = 0; i < SeriesLetterCount; ++i)
        z.odds[i] = static_cast<int>(i) == k ? odds : static_cast<int>(i) == r ? rivalOdds : rest;
    return z;
}

TEST(SeriesReading, DecisionsOfOneLetter)
{
    const ZoneLetter unread;
    const struct {
        const char* name;
        ZoneLetter a;
        ZoneLetter b;
        const char* expected;
        std::vector<int> second = {};
    } cases[] = {
        {"both zones sure alike", zoneLetter("Э", 0.999), zoneLetter("Э", 0.995), "Э"},
        {"one zone unreadable, the other clear", unread, zoneLetter("Г", 0.999), "Г"},
        {"a blotted zone (even odds) and a clear one", zoneLetter("Э", 1.0 / SeriesLetterCount), zoneLetter("З", 0.999), "З"},
        {"both sure of different letters", zoneLetter("З", 0.999), zoneLetter("Э", 0.999), "*"},
        {"one zone alone and unsure", zoneLetter("Б", 0.9), unread, "*"},
        {"both unsure alike", zoneLetter("Б", 0.9), zoneLetter("Б", 0.9), "*"},
        {"neither read", unread, unread, "*"},
        // With a second reader's letters, one per zone it read.
        {"the second reader agrees with an unsure matcher", zoneLetter("Б", 0.6), unread, "Б", {seriesLetterIndex("Б")}},
        {"it names a letter the matcher finds plausible", zoneLetter("З", 0.7, "Э", 0.25), zoneLetter("З", 0.7, "Э", 0.25), "Э",
         {seriesLetterIndex("Э"), seriesLetterIndex("Э")}},
        {"it names a letter the matcher rules out", zoneLetter("З", 0.999), zoneLetter("З", 0.999), "*",
         {seriesLetterIndex("Ж"), seriesLetterIndex("Ж")}},
        {"its readings differ, the matcher sure", zoneLetter("Ш", 0.99), unread, "Ш",
         {seriesLetterIndex("Ш"), seriesLetterIndex("Щ")}},
        {"its readings differ, the matcher unsure", zoneLetter("Ш", 0.9), unread, "*",
         {seriesLetterIndex("Ш"), seriesLetterIndex("И")}},
        {"zones sure apart are not settled by it", zoneLetter("З", 0.999), zoneLetter("Э", 0.999), "*",
         {seriesLetterIndex("З")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LetterDecision d = decideLetter(c.a, c.b, c.second);
        EXPECT_EQ(seriesText({d, d}), std::string(c.expected) + c.expected);
        if (d.letter >= 0) {
            EXPECT_GE(d.confidence, LetterAcceptOdds);
        }
    }
}

TEST(SeriesReading, TextSplitsIntoItsCharacters)
{
    EXPECT_EQ(utf8Characters("ЭГ"), (std::vector<std::string_view>{"Э", "Г"}));
    EXPECT_EQ(utf8Characters("Э*"), (std::vector<std::string_view>{"Э", "*"}));
    EXPECT_EQ(utf8Characters(""), (std::vector<std::string_view>{}));
    // A cut sequence and a stray continuation byte stand alone.
    EXPECT_EQ(utf8Characters("\xD0"), (std::vector<std::string_view>{"\xD0"}));
    EXPECT_EQ(utf8Characters("\x80Г"), (std::vector<std::string_view>{"\x80", "Г"}));
    EXPECT_EQ(seriesLetterIndex("А"), 0);
    EXPECT_EQ(seriesLetterIndex("Я"), static_cast<int>(SeriesLetterCount) - 1);
    EXPECT_EQ(seriesLetterIndex("Щ"), -1);
    EXPECT_EQ(seriesLetterIndex("A"), -1); // Latin
}

} // namespace
} // namespace kvindo
