#include "engine/StretchContrast.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kvindo {
namespace {

// A one-row scratch image holding the given gray levels.
Image rowOf(const std::vector<int>& levels)
{
    Image img = Image::scratch(static_cast<int>(levels.size()), 1);
    for (std::size_t x = 0; x < levels.size(); ++x)
        img.setPixel(static_cast<int>(x), 0, grayColour(static_cast<std::uint32_t>(levels[x])));
    return img;
}

std::vector<int> levelsOf(const Image& img)
{
    std::vector<int> out;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            out.push_back(GrayLevel(img.pixel(x, y)));
    return out;
}

std::vector<int> ramp(int from, int to)
{
    std::vector<int> v;
    for (int g = from; g <= to; ++g)
        v.push_back(g);
    return v;
}

struct StretchCase {
    const char* name;
    std::vector<int> input;
    std::uint8_t mode;
    int dark;
    int light;
    std::vector<std::pair<int, int>> expected; // (index into input, output level)
};

class StretchContrastCases : public ::testing::TestWithParam<StretchCase> {};

TEST_P(StretchContrastCases, MapsLevels)
{
    const auto& c = GetParam();
    Image img = rowOf(c.input);
    StretchContrast(img, c.mode, Rect{0, 0, img.width() - 1, 0}, c.dark, c.light);
    const auto out = levelsOf(img);
    for (auto [index, level] : c.expected)
        EXPECT_EQ(out[static_cast<std::size_t>(index)], level) << c.name << " input " << c.input[static_cast<std::size_t>(index)];
}

INSTANTIATE_TEST_SUITE_P(
    Modes, StretchContrastCases,
    ::testing::Values(
        // Mode 2 shifts the bounds: 30 and below go to 0, 205 and above to 255.
        StretchCase{"mode2", ramp(0, 255), 2, 30, 50, {{30, 0}, {10, 0}, {205, 255}, {250, 255}, {100, 102}}},
        // Uniform levels stay where they are in modes 1 and 3.
        StretchCase{"uniform1", {77, 77, 77}, 1, 10, 20, {{0, 77}, {2, 77}}},
        StretchCase{"uniform3", {77, 77, 77}, 3, 10, 15, {{0, 77}, {2, 77}}},
        // Mode 3 stops at i = 0 when the extremes already hold 3/4 of the area.
        StretchCase{"mode3-i0", {0, 0, 255, 128}, 3, 10, 15, {{3, 128}}},
        // Mode 3 never goes beyond ten steps: High ends at 255 - 10.
        StretchCase{"mode3-cap", ramp(0, 255), 3, 0, 1, {{245, 255}, {244, 254}, {0, 0}}},
        // The classifier's call: DarkAmount 0 keeps the darkest level as Low.
        StretchCase{"mode3-dark0", {20, 60, 150, 160, 170, 180, 190, 200}, 3, 0, 25, {{0, 0}, {2, 255}, {7, 255}, {1, 78}}},
        // Shifted bounds that cross take one step back.
        StretchCase{"mode3-back", {100, 105, 105, 110}, 3, 10, 15, {{0, 0}, {3, 255}, {1, 127}}},
        // Percentile clip.
        StretchCase{"mode1", {0, 10, 20, 30, 40, 50, 60, 70, 80, 90}, 1, 10, 20, {{0, 0}, {8, 255}, {9, 255}, {4, 127}}},
        // Another mode maps between the darkest and the lightest level.
        StretchCase{"mode0", {50, 100, 150}, 0, 30, 50, {{0, 0}, {1, 127}, {2, 255}}},
        // A bound shifted below 0 wraps modulo 256; the output is clamped.
        StretchCase{"mode2-wrap", {10, 25, 40}, 2, 30, 50, {{0, 0}, {1, 0}, {2, 0}}}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (auto& ch : n)
            if (ch == '-')
                ch = '_';
        return n;
    });

TEST(StretchContrast, OnlyTheInclusiveRectangleChanges)
{
    Image img = Image::scratch(4, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            img.setPixel(x, y, grayColour(static_cast<std::uint32_t>(40 + 10 * x + y)));
    const Image before = img;
    StretchContrast(img, 0, Rect{1, 1, 2, 2}, 0, 0);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            const bool inside = x >= 1 && x <= 2 && y >= 1 && y <= 2;
            if (!inside) {
                EXPECT_EQ(img.pixel(x, y), before.pixel(x, y));
            }
        }
    }
    EXPECT_EQ(GrayLevel(img.pixel(1, 1)), 0);
    EXPECT_EQ(GrayLevel(img.pixel(2, 2)), 255);
    // An empty rectangle changes nothing.
    const Image after = img;
    StretchContrast(img, 3, Rect{2, 0, 1, 2}, 0, 25);
    EXPECT_EQ(img, after);
}

TEST(StretchContrast, PixelsOutsideTheImageCountAsWhite)
{
    // With the outside counted as 255, the lightest level is 255 and the
    // inside pixel 100 maps below its own level.
    Image img = rowOf({0, 100});
    StretchContrast(img, 0, Rect{0, 0, 5, 0}, 0, 0);
    EXPECT_EQ(levelsOf(img), (std::vector<int>{0, 100}));
    Image img2 = rowOf({50, 100});
    StretchContrast(img2, 0, Rect{0, 0, 5, 0}, 0, 0);
    EXPECT_EQ(levelsOf(img2), (std::vector<int>{0, 62}));
}

TEST(StretchContrast, EveryPairOfBoundsMapsAsTheExtendedFormula)
{
    // A row of all 256 levels keeps its darkest and lightest at 0 and 255,
    // so mode 2's amounts set the bounds to any low and high, wrapped or
    // not, in order or not. Each level g must come out as
    // 255 - Round((high - g) * 255 / (high - low)) in extended precision,
    // halves to even, clamped.
    const Image all = rowOf(ramp(0, 255));
    for (int low = 0; low < 256; low += 3)
        for (int high = 1; high < 256; high += 5) {
            SCOPED_TRACE(testing::Message() << "low " << low << " high " << high);
            Image img = all;
            StretchContrast(img, 2, Rect{0, 0, 255, 0}, low, 255 - high);
            const std::vector<int> out = levelsOf(img);
            for (int g = 0; g < 256; ++g) {
                long long t = high;
                if (high != low) {
                    const long double v
                        = static_cast<long double>(high - g) * 255 / static_cast<long double>(high - low);
                    t = 255 - std::llrint(v);
                }
                ASSERT_EQ(out[static_cast<std::size_t>(g)], std::clamp<long long>(t, 0, 255)) << g;
            }
        }
}

} // namespace
} // namespace kvindo
