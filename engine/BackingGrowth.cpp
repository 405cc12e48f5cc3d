#include "engine/BackingGrowth.h"

#include <algorithm>
#include <cstdlib>
#include <cstdint>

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

// Whether a block may be backing: flat, and of the backing's hue.
bool backingLike(const ScanBlock& block, Hue backing)
{
    if (block.variance >= FlatVariance)
        return false;
    const Hue hue = hueOf(block);
    return std::abs(hue.redGreen - backing.redGreen) <= HueTolerance
        && std::abs(hue.greenBlue - backing.greenBlue) <= HueTolerance;
}

// A block's channel means (each 0 to 255), packed as a colour.
std::uint32_t packedMeans(const ScanBlock& block)
{
    return static_cast<std::uint32_t>(block.mean[0]) | static_cast<std::uint32_t>(block.mean[1]) << 8
        | static_cast<std::uint32_t>(block.mean[2]) << 16;
}

// Whether the backing goes on from one block to a neighbour like it, by
// their packed means.
bool smallStep(std::uint32_t from, std::uint32_t to)
{
    for (int shift = 0; shift < 24; shift += 8) {
        const int a = static_cast<int>((from >> shift) & 255u);
        const int b = static_cast<int>((to >> shift) & 255u);
        if (std::abs(b - a) > BackingStep)
            return false;
    }
    return true;
}

} // namespace

// Which blocks the backing reaches does not depend on the order they are
// reached in: each is reached from any neighbour reached before it. The
// blocks are laid out with a border of one block round them that is never
// backing, so that a block's neighbours need no bounds checks.
std::vector<std::uint8_t> growBacking(const ScanBlocks& b)
{
    const Hue hue = backingHue(b);
    // 1 where a block may be backing; 2 once the backing has reached it.
    constexpr std::uint8_t Like = 1;
    constexpr std::uint8_t Reached = 2;
    const auto stride = static_cast<std::size_t>(b.width) + 2;
    const auto at = [stride](int x, int y) {
        return (static_cast<std::size_t>(y) + 1) * stride + static_cast<std::size_t>(x) + 1;
    };
    std::vector<std::uint8_t> state(stride * (static_cast<std::size_t>(b.height) + 2), 0);
    std::vector<std::uint32_t> means(state.size(), 0);
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x) {
            const ScanBlock& block = b.at(x, y);
            means[at(x, y)] = packedMeans(block);
            state[at(x, y)] = backingLike(block, hue) ? Like : 0;
        }
    std::vector<std::size_t> stack;
    forEachBorderBlock(b, [&](int x, int y) {
        std::uint8_t& s = state[at(x, y)];
        if (s != Reached && b.at(x, y).variance < FlatVariance) {
            s = Reached;
            stack.push_back(at(x, y));
        }
    });
    while (!stack.empty()) {
        const std::size_t p = stack.back();
        stack.pop_back();
        for (const std::size_t q : {p + 1, p - 1, p + stride, p - stride})
            if (state[q] == Like && smallStep(means[p], means[q])) {
                state[q] = Reached;
                stack.push_back(q);
            }
    }
    std::vector<std::uint8_t> backing(b.blocks.size());
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x)
            backing[static_cast<std::size_t>(y) * static_cast<std::size_t>(b.width) + static_cast<std::size_t>(x)]
                = state[at(x, y)] == Reached ? 1 : 0;
    return backing;
}

} // namespace kvindo
