#include "engine/BackingGrowth.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace kvindo {

namespace {

// Neighbouring blocks of the backing differ by at most this in any
// channel: a lid's shadow or an uneven lid changes slowly from block to
// block, while the edge of a note's paper, however nearly as white as the
// lid, steps further.
constexpr int BackingStep = 6;
// The backing keeps its hue: the differences between its channels (red
// less green, green less blue) stay within this of those along the scan's
// border, however dark a shadow makes it, where a note's paper is tinted.
constexpr int HueTolerance = 7;

// The hue of a colour, as the differences between its channels.
struct Hue {
    int redGreen = 0;
    int greenBlue = 0;
};

Hue hueOf(const ScanBlock& block) { return {block.mean[0] - block.mean[1], block.mean[1] - block.mean[2]}; }

// The backing's hue: the median of the flat blocks' along the border.
Hue backingHue(const ScanBlocks& b)
{
    std::vector<int> redGreen;
    std::vector<int> greenBlue;
    forEachBorderBlock(b, [&](int x, int y) {
        const ScanBlock& block = b.at(x, y);
        if (block.variance < FlatVariance) {
            redGreen.push_back(hueOf(block).redGreen);
            greenBlue.push_back(hueOf(block).greenBlue);
        }
    });
    if (redGreen.empty())
        return {};
    const auto median = [](std::vector<int>& v) {
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    return {median(redGreen), median(greenBlue)};
}

// Whether the backing goes on from one block to its neighbour.
bool backingContinues(const ScanBlock& from, const ScanBlock& to, Hue backing)
{
    if (to.variance >= FlatVariance)
        return false;
    const Hue hue = hueOf(to);
    if (std::abs(hue.redGreen - backing.redGreen) > HueTolerance
        || std::abs(hue.greenBlue - backing.greenBlue) > HueTolerance)
        return false;
    for (std::size_t c = 0; c < 3; ++c)
        if (std::abs(to.mean[c] - from.mean[c]) > BackingStep)
            return false;
    return true;
}

} // namespace

std::vector<std::uint8_t> growBacking(const ScanBlocks& b)
{
    const Hue hue = backingHue(b);
    std::vector<std::uint8_t> backing(b.blocks.size(), 0);
    std::vector<int> stack;
    forEachBorderBlock(b, [&](int x, int y) {
        const int p = y * b.width + x;
        if (backing[static_cast<std::size_t>(p)] == 0 && b.at(x, y).variance < FlatVariance) {
            backing[static_cast<std::size_t>(p)] = 1;
            stack.push_back(p);
        }
    });
    while (!stack.empty()) {
        const int p = stack.back();
        stack.pop_back();
        const int x = p % b.width;
        const int y = p / b.width;
        const ScanBlock& from = b.blocks[static_cast<std::size_t>(p)];
        for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
            const int nx = x + dx;
            const int ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= b.width || ny >= b.height)
                continue;
            const int q = ny * b.width + nx;
            if (backing[static_cast<std::size_t>(q)] == 0 && backingContinues(from, b.blocks[static_cast<std::size_t>(q)], hue)) {
                backing[static_cast<std::size_t>(q)] = 1;
                stack.push_back(q);
            }
        }
    }
    return backing;
}

} // namespace kvindo
