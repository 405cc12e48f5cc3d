#include "engine/RefinedMarks.h"

#include <gtest/gtest.h>

namespace kvindo {
namespace {

void expectQuad(const Quad& quad, const std::array<Vec2, 4>& expected)
{
    for (std::size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(quad[k].x, expected[k].x, 1e-9);
        EXPECT_NEAR(quad[k].y, expected[k].y, 1e-9);
    }
}

// A front read on a scan at 2 px/mm with the note's corner at (10, 20).
RefinedReading readFront(const std::string& zone1, const std::string& serial)
{
    RefinedReading reading;
    reading.front = true;
    reading.placement = {{10, 20}, {2, 0}, {0, 2}};
    reading.serial = serial;
    reading.zone1.number = zone1;
    reading.zone1.matcher.found = true;
    for (int k = 0; k < 7; ++k)
        reading.zone1.matcher.cells.cells[static_cast<std::size_t>(k)] = {20 + 27 * k, 30, 40 + 27 * k, 80};
    return reading;
}

TEST(RefinedMarks, PlaceTheNoteTheFieldsAndTheUnsureDigitsOnTheScan)
{
    EXPECT_FALSE(refinedMarks(RefinedReading{}).has_value());

    const std::optional<RefinedMarks> marks = refinedMarks(readFront("12*4567", "12*4567"));
    ASSERT_TRUE(marks.has_value());
    expectQuad(marks->note, {{{10, 20}, {310, 20}, {310, 150}, {10, 150}}});
    // Zone 1's field is 115, 8.5, 32 x 8 mm with 2 mm all round.
    expectQuad(marks->fields[0], {{{236, 33}, {308, 33}, {308, 57}, {236, 57}}});
    // The third cell, 74 to 94 by 30 to 80 field pixels at 10 px/mm.
    ASSERT_EQ(marks->unsureDigits.size(), 1u);
    expectQuad(marks->unsureDigits[0], {{{250.8, 39}, {254.8, 39}, {254.8, 49}, {250.8, 49}}});

    // A serial '*' where the zone read a digit (the other zone read
    // another) marks the cell too; a zone without cells marks none.
    EXPECT_EQ(refinedMarks(readFront("1234567", "12345*7"))->unsureDigits.size(), 1u);
    EXPECT_TRUE(refinedMarks(readFront("1234567", "1234567"))->unsureDigits.empty());
}

TEST(RefinedMarks, AnUpsideDownNoteIsMarkedWhereItLies)
{
    RefinedReading reading = readFront("1234567", "1234567");
    reading.placement = reading.placement.turned();
    const std::optional<RefinedMarks> marks = refinedMarks(reading);
    ASSERT_TRUE(marks.has_value());
    // The same rectangle, its corners starting from the far one.
    expectQuad(marks->note, {{{310, 150}, {10, 150}, {10, 20}, {310, 20}}});
}

} // namespace
} // namespace kvindo
