// The regions of a mask of blocks.
#include "engine/BlockRegions.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

namespace kvindo {
namespace {

TEST(BlockRegions, RegionsJoinAtCornersAndComeInTheOrderOfTheirFirstBlocks)
{
    // Each letter marks the blocks of one region; the regions' first blocks,
    // row by row, come in the order of the letters. a is a U whose arms
    // join only at its foot, b a chain of blocks touching at their corners,
    // and c reaches up to a block that only its lowest row joins.
    const std::vector<std::string> picture = {
        "a.a..b....",
        "a.a...b.cc",
        "aaa..b...c",
        ".......c.c",
        "dd..e...c.",
    };
    const int width = static_cast<int>(picture[0].size());
    const int height = static_cast<int>(picture.size());
    BlockMask mask;
    for (const std::string& row : picture)
        for (const char c : row)
            mask.push_back(c == '.' ? 0 : 1);

    const BlockRegions regions = connectedRegions(mask, width, height);
    ASSERT_EQ(regions.size(), 5u);
    for (std::size_t k = 0; k < regions.size(); ++k) {
        const char letter = static_cast<char>('a' + k);
        SCOPED_TRACE(letter);
        std::set<std::pair<int, int>> expected;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (picture[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == letter)
                    expected.insert({x, y});
        std::set<std::pair<int, int>> found;
        for (const BlockRun& run : regions.runs(k))
            for (int x = run.left; x <= run.right; ++x)
                EXPECT_TRUE(found.insert({x, run.y}).second) << "twice: " << x << "," << run.y;
        EXPECT_EQ(found, expected);
        EXPECT_EQ(regions.blocks(k), expected.size());
    }
}

} // namespace
} // namespace kvindo
