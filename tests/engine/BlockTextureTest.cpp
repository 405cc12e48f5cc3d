// Texture over a reduced scan: printed paper against a backing's shadow,
// a blank card and noise.
#include "engine/BlockMasks.h"
#include "engine/BlockTexture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>

namespace kvindo {
namespace {

constexpr int Width = 60;
constexpr int Height = 40;

// A grid of blocks whose gray means the function gives.
ScanBlocks blocksOf(const std::function<double(int, int)>& level)
{
    ScanBlocks b;
    b.width = Width;
    b.height = Height;
    b.factor = 4;
    b.blocks.resize(static_cast<std::size_t>(Width * Height));
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            b.blocks[static_cast<std::size_t>(y * Width + x)].grayMean = level(x, y);
    return b;
}

bool inPatch(int x, int y) { return x >= 30 && x < 50 && y >= 15 && y < 27; }

// A small, fixed noise of about half a level.
double noise(int x, int y) { return ((x * 7 + y * 13) % 5 - 2) * 0.25; }

std::uint8_t at(const BlockMask& mask, int x, int y)
{
    return mask[static_cast<std::size_t>(y * Width + x)];
}

TEST(BlockTexture, PrintedPaperStandsApartFromAShadowAndACardDoesNot)
{
    // A lid's shadow deepening by three levels a block along the rows, under
    // noise; on it, paper four levels darker with fine print (a checker of
    // three levels), or a blank card just as much darker.
    const struct {
        const char* what;
        bool printed;
    } cases[] = {{"printed paper", true}, {"blank card", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ScanBlocks b = blocksOf([&](int x, int y) {
            double level = 180 + 3.0 * x + noise(x, y);
            if (inPatch(x, y))
                level -= 4 + (c.printed ? ((x + y) % 2) * 3.0 : 0);
            return level;
        });
        const Texture texture = measureTexture(b);
        const BlockMask mask = texture.above(3.0);
        const int reach = texture.reach;
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x) {
                const bool farFromPatch = x < 30 - reach - 1 || x >= 50 + reach + 1
                    || y < 15 - reach - 1 || y >= 27 + reach + 1;
                const bool deepInside = x >= 34 && x < 46 && y >= 19 && y < 23;
                if (farFromPatch) {
                    EXPECT_EQ(at(mask, x, y), 0) << x << "," << y;
                }
                if (deepInside) {
                    EXPECT_EQ(at(mask, x, y), c.printed ? 1 : 0) << x << "," << y;
                }
            }
    }
}

TEST(BlockMasks, OpeningClearsClustersSmallerThanItsSquareAndKeepsARegion)
{
    BlockMask mask(static_cast<std::size_t>(Width * Height), 0);
    const auto set = [&](int x0, int y0, int w, int h) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                mask[static_cast<std::size_t>(y * Width + x)] = 1;
    };
    set(3, 3, 2, 2);      // a cluster of noise
    set(20, 10, 12, 8);   // a region
    set(0, 30, 6, 10);    // a region in the corner, along the border
    const BlockMask open = opened(mask, Width, Height, 1);
    EXPECT_EQ(at(open, 3, 3), 0);
    EXPECT_EQ(at(open, 4, 4), 0);
    for (const auto& [x, y] : {std::pair{20, 10}, std::pair{31, 17}, std::pair{25, 14}, std::pair{0, 39}, std::pair{5, 30}})
        EXPECT_EQ(at(open, x, y), 1) << x << "," << y;
    EXPECT_EQ(at(open, 19, 10), 0);
}

TEST(BlockMasks, DilationSetsTheSquareRoundEverySetBlockClippedToTheGrid)
{
    // Set blocks in a corner, beside an edge and inside, so that the squares
    // round them run off the grid, overlap and stand apart.
    const std::vector<std::pair<int, int>> set = {{0, 0}, {59, 17}, {30, 20}, {33, 22}, {12, 39}};
    BlockMask mask(static_cast<std::size_t>(Width * Height), 0);
    for (const auto& [x, y] : set)
        mask[static_cast<std::size_t>(y * Width + x)] = 7; // any value but 0 is set
    for (const int radius : {1, 2, 5, 8, 16}) {
        SCOPED_TRACE(radius);
        const BlockMask grown = dilated(mask, Width, Height, radius);
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x) {
                const bool near = std::any_of(set.begin(), set.end(), [&](const std::pair<int, int>& p) {
                    return std::abs(p.first - x) <= radius && std::abs(p.second - y) <= radius;
                });
                ASSERT_EQ(at(grown, x, y), near ? 1 : 0) << x << "," << y;
            }
    }
}

TEST(BlockMasks, SpecksWithFewerThanTwoNeighboursGo)
{
    BlockMask mask(static_cast<std::size_t>(Width * Height), 0);
    const auto set = [&](int x, int y) { mask[static_cast<std::size_t>(y * Width + x)] = 1; };
    set(0, 0); // a pair in the corner: one neighbour each
    set(1, 0);
    set(10, 39); // a row of three along the bottom edge: only the middle has two
    set(11, 39);
    set(12, 39);
    set(30, 20); // a lone block
    set(40, 10); // a chain of three touching at their corners: only the middle has two
    set(41, 11);
    set(40, 12);
    const BlockMask kept = withoutSpecks(mask, Width, Height);
    BlockMask expected(mask.size(), 0);
    for (const auto& [x, y] : {std::pair{11, 39}, std::pair{41, 11}})
        expected[static_cast<std::size_t>(y * Width + x)] = 1;
    EXPECT_EQ(kept, expected);
}

} // namespace
} // namespace kvindo
