// Counting the paper regions a glyph's ink encloses.

#include "engine/GlyphCounters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvindo {
namespace {

// Levels from rows of text: '#' ink (level 20), '+' a blurred middle level
// (120), anything else paper (230).
Image levelsOf(const std::vector<std::string>& rows)
{
    Image image = Image::gray(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const char c = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
            image.row(y)[x] = c == '#' ? 20 : c == '+' ? 120 : 230;
        }
    return image;
}

TEST(GlyphCounters, CountsEnclosedPaperOnly)
{
    const std::vector<std::string> eight = {
        "########", "#......#", "#......#", "########", "#......#", "#......#", "########",
    };
    // A 3 whose openings the blur half fills: closed at a threshold above the
    // blur's level, open below it.
    const std::vector<std::string> three = {
        "########", "+......#", "+......#", "########", "+......#", "+......#", "########",
    };
    const std::vector<std::string> speck = {
        "########", "#.######", "########", "########", "########", "########", "########",
        "########", "########", "########", "########", "########",
    };
    const struct {
        const char* name;
        std::vector<std::string> rows;
        std::uint8_t threshold;
        int counters;
    } cases[] = {
        {"an 8", eight, 128, 2},
        {"a 3 closed by blur, at a high threshold", three, 128, 2},
        {"the same 3 at a thin threshold", three, 80, 0},
        {"a speck is no counter", speck, 128, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Image levels = levelsOf(c.rows);
        EXPECT_EQ(countCounters(levels, CellBox{0, 0, levels.width(), levels.height()}, c.threshold), c.counters);
    }
}

TEST(GlyphCounters, ACellPartlyOutsideTheFieldCountsItsOutsideAsPaper)
{
    const Image levels = levelsOf({"######", "#....#", "#....#", "######"});
    EXPECT_EQ(countCounters(levels, CellBox{-3, -2, 9, 6}, 128), 1);
    EXPECT_EQ(countCounters(levels, CellBox{2, 0, 2, 4}, 128), 0) << "an empty cell";
}

} // namespace
} // namespace kvindo
