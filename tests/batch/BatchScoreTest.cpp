/*
 * Checks that BatchCounts::add turns a file's score flags into its three column marks while
 * keeping running totals. One counter takes all six flag combinations in turn, and the whole tally
 * is then compared at once.
 */
#include "batch/BatchScore.h"

#include "batch/NoteFileName.h"

#include <gtest/gtest.h>

#include <vector>

namespace kvindo {
namespace {

TEST(BatchCounts, EachFlagMarksAndCountsItsOwnColumn)
{
    struct Case {
        int flags;
        FileMarks marks;
    };
    const std::vector<Case> cases = {
        {0, {false, false, false}},
        {Zone1Right, {true, false, false}},
        {Zone2Right, {false, true, false}},
        {Zone1Right | Zone2Right, {true, true, false}},
        {DenominationRight, {false, false, true}},
        {Zone1Right | Zone2Right | DenominationRight, {true, true, true}},
    };
    BatchCounts counts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        // The counter is shared across cases, so the totals add up. zone1Or2 counts cases 2, 3, 4
        // and 6 once each, giving 4 rather than zone1 plus zone2, which is 6.
        const FileMarks marks = counts.add(c.flags);
        EXPECT_EQ(marks.zone1, c.marks.zone1);
        EXPECT_EQ(marks.zone2, c.marks.zone2);
        EXPECT_EQ(marks.denomination, c.marks.denomination);
    }
    // Both zones right is one file right in zone 1 and/or zone 2.
    EXPECT_EQ(counts, (BatchCounts{.files = 6, .zone1Or2 = 4, .zone1 = 3, .zone2 = 3, .denomination = 2}));
}

} // namespace
} // namespace kvindo
