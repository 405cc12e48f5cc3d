// The damage a number field's ink shows at each digit: stray ink fused with
// a figure, a line taken off above or below the row.

#include "engine/FieldDamage.h"

#include <gtest/gtest.h>

namespace kvindo {
namespace {

// Seven cells 13 pixels apart over the whole height of a 100 x 40 field,
// each holding a block 6 pixels wide standing in rows 12 to 27.
struct Row {
    Image ink = Image::gray(100, 40);
    DigitCells cells;

    Row()
    {
        paint(0, 0, ink.width(), ink.height(), 255);
        cells.found = true;
        for (int k = 0; k < 7; ++k) {
            cells.cells[static_cast<std::size_t>(k)] = {5 + 13 * k, 0, 15 + 13 * k, 40};
            paint(7 + 13 * k, 12, 13 + 13 * k, 28, 0);
        }
    }

    void paint(int left, int top, int right, int bottom, std::uint8_t level)
    {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                ink.row(y)[x] = level;
    }
};

TEST(FieldDamage, TheRowOfDigitsIsTheMiddleOfTheirInkRows)
{
    Row row;
    row.paint(33, 28, 36, 40, 0); // a smear below digit 2 does not stretch it
    const DigitRow digits = digitRowOf(row.ink, row.cells);
    EXPECT_EQ(digits.top, 12);
    EXPECT_EQ(digits.bottom, 28);
}

// Ink fused with a digit counts where it runs beyond the row by half its
// height (8 rows) or more, and only at the digits it joins.
TEST(FieldDamage, StrayInkIsInkFusedWithADigitThatRunsFarBeyondTheRow)
{
    const struct {
        const char* name;
        int bottom; // the bar below digit 3 ends above this row
        bool joined;
        bool stray;
    } cases[] = {
        {"a rim running to the field's foot", 40, true, true},
        {"a smear a few rows long", 33, true, false},
        {"a rim in the gap beside the digit", 40, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Row row;
        if (c.joined)
            row.paint(49, 28, 52, c.bottom, 0);
        else
            row.paint(55, 0, 57, c.bottom, 0);
        const std::array<bool, 7> stray = strayInk(row.ink, row.cells, digitRowOf(row.ink, row.cells));
        for (std::size_t k = 0; k < 7; ++k)
            EXPECT_EQ(stray[k], c.stray && k == 3) << k;
    }
}

// A line's worth of ink taken off above the row marks the digits within
// reach of it; strokes taken off within the row (a figure's own serifs) do
// not.
TEST(FieldDamage, LinesTakenOffAboveOrBelowTheRowMarkTheDigitsNearThem)
{
    const struct {
        int dotsLeft; // four dots of a hair from this column, above the row
        int reach;
        std::array<bool, 7> near;
    } cases[] = {
        {72, 0, {false, false, false, false, false, true, false}}, // over digit 5
        {64, 0, {false, false, false, false, false, false, false}}, // three over digit 4
        {64, 6, {false, false, false, false, true, true, false}},   // in reach of digits 4 and 5
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dotsLeft << " " << c.reach);
        Row row;
        const Image lineFree = row.ink;
        row.paint(c.dotsLeft, 4, c.dotsLeft + 4, 5, 0);
        row.paint(16, 14, 20, 15, 0); // and four serif pixels beside digit 1
        EXPECT_EQ(linesNear(row.ink, lineFree, row.cells, {12, 28}, c.reach), c.near);
    }
}

} // namespace
} // namespace kvindo
