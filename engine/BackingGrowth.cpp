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
BlockMask growBacking(const ScanBlocks& b)
{
    const Hue hue = backingHue(b);
    // 1 where a block may be backing; 2 once the backing has reached it.
    constexpr std::uint8_t Like = 1;
    constexpr std::uint8_t Reached = 2;
    const auto width = static_cast<std::size_t>(b.width);
    const auto height = static_cast<std::size_t>(b.height);
    const std::size_t stride = width + 2;
    const auto at = [stride](std::size_t x, std::size_t y) { return (y + 1) * stride + x + 1; };
    // Raw pointers, as a byte written through a vector's own could be any of
    // its members to the compiler.
    BlockMask stateBuffer(stride * (height + 2), 0);
    PooledVector<std::uint32_t> meansBuffer(stateBuffer.size(), 0);
    std::uint8_t* const state = stateBuffer.data();
    std::uint32_t* const means = meansBuffer.data();
    const ScanBlock* const blocks = b.blocks.data();
    for (std::size_t y = 0; y < height; ++y)
        for (std::size_t x = 0; x < width; ++x) {
            const ScanBlock& block = blocks[y * width + x];
            means[at(x, y)] = packedMeans(block);
            state[at(x, y)] = backingLike(block, hue) ? Like : 0;
        }
    std::vector<std::size_t> stack;
    forEachBorderBlock(b, [&](int x, int y) {
        const std::size_t p = at(static_cast<std::size_t>(x), static_cast<std::size_t>(y));
        if (state[p] != Reached && b.at(x, y).variance < FlatVariance) {
            state[p] = Reached;
            stack.push_back(p);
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
    BlockMask backing(b.blocks.size());
    for (std::size_t y = 0; y < height; ++y)
        std::transform(state + at(0, y), state + at(width, y), backing.begin() + static_cast<std::ptrdiff_t>(y * width),
                       [](std::uint8_t s) { return s == Reached ? 1 : 0; });
    return backing;
}

} // namespace kvindo
