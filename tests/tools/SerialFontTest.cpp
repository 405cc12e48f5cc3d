#include "TestStudio.h"

#include "tools/notegen/GlyphFont.h"
#include "tools/notegen/NoteLayout.h"

#include <gtest/gtest.h>

namespace kvindo::notegen {
namespace {

// Every figure of every serial font fits its slot, and the press weight keeps
// each one a single run of dark columns: a 0 whose hairlines stayed thin
// would split into two character cells.
TEST(SerialFontTest, FiguresFitTheirSlotsAndHoldTogether)
{
    for (const auto& font : testing::sharedStudio().fonts()) {
        SCOPED_TRACE(font->name());
        for (char32_t d = U'0'; d <= U'9'; ++d) {
            const QRectF box = font->figure(d).boundingRect();
            EXPECT_LE(box.width(), layout::DigitInkWidth + 1e-9) << static_cast<char>(d);
            EXPECT_NEAR(box.top(), 0.0, 0.1) << static_cast<char>(d);
            EXPECT_NEAR(box.bottom(), layout::CharHeight, 0.12) << static_cast<char>(d);
            EXPECT_GE(weakestColumnShare(font->figure(d), 12.0), 0.2) << static_cast<char>(d);
        }
        EXPECT_GE(font->seriesLetters().size(), 12u);
        for (const char32_t c : font->seriesLetters())
            EXPECT_LE(font->inkWidth(c), layout::LetterSlot + 1e-9);
    }
}

// The thin horizontals of a bold serif 0 are well under 15 % of its height;
// the press figure brings them there.
TEST(SerialFontTest, PressGrowthThickensHairlinesToTheirShare)
{
    const GlyphFont font("/usr/share/fonts/truetype/liberation/LiberationSerif-Bold.ttf", "0");
    const double height = font.outline(U'0').boundingRect().height();
    EXPECT_LT(topStrokeThickness(font.outline(U'0')), 0.1 * height);
    const double pressed = topStrokeThickness(font.pressFigure(U'0'));
    EXPECT_NEAR(pressed / font.pressFigure(U'0').boundingRect().height(), PressStrokeShare, 0.015);
    // Growing is vertical only: the figure keeps its width.
    EXPECT_NEAR(font.pressFigure(U'0').boundingRect().width(), font.outline(U'0').boundingRect().width(), 0.01 * height);
}

TEST(SerialFontTest, MissingFontFileIsAnError)
{
    EXPECT_THROW(GlyphFont("/no/such/font.ttf", "0"), std::runtime_error);
}

TEST(Utf8Test, DecodesAndEncodesRoundTrip)
{
    const std::string text = "Aя€𝄞";
    EXPECT_EQ(decodeUtf8(text), U"Aя€𝄞");
    EXPECT_EQ(encodeUtf8(decodeUtf8(text)), text);
    EXPECT_EQ(decodeUtf8("\xD0"), U"\uFFFD");
    EXPECT_EQ(decodeUtf8("a\xFFz"), U"a\uFFFDz");
}

} // namespace
} // namespace kvindo::notegen
