#include "engine/NoteFinder.h"

#include "engine/RectangleFit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>

namespace kvindo {

namespace {

// The scan is looked at in square blocks, so that its longer side has at
// most this many: about half a millimetre a block on an A4 page at 300 dpi.
constexpr int ReducedSide = 800;

// A block is flat when its gray levels vary less than this (a variance):
// the backing's sensor noise and a lid shadow's slope stay below it, a
// note's print and a note's edge go above it.
constexpr double FlatVariance = 40.0;

// Neighbouring blocks of the backing differ by at most this in any channel
// where the change is neutral (a slope, the lid's shadow) ...
constexpr int NeutralStep = 16;
// ... and by at most this where it is coloured (the edge of a tinted note
// on a white or gray lid).
constexpr int ColouredStep = 6;
// The backing keeps its hue: the differences between its channels (red
// less green, green less blue) stay within this of those along the scan's
// border, however dark a shadow makes it, where a note's paper is tinted.
constexpr int HueTolerance = 7;

// The print of a note comes within about this many pixels of its edges at
// the resolutions of a scan (2 to 4 mm).
constexpr int PrintMarginPx = 24;

// A region is a note when it fills this share of its rectangle ...
constexpr double LeastFill = 0.8;
// ... its sides are in the note's proportions within this ...
constexpr double AspectTolerance = 0.12;
// ... and its long side is a note's at these resolutions.
constexpr double LeastDpi = 120;
constexpr double MostDpi = 360;
constexpr double MmPerInch = 25.4;

struct Block {
    std::array<int, 3> mean{};
    double variance = 0;
};

struct Blocks {
    int width = 0;
    int height = 0;
    int factor = 1;
    std::vector<Block> blocks;
};

Blocks measureBlocks(const Image& source)
{
    Blocks b;
    b.factor = std::max(1, (std::max(source.width(), source.height()) + ReducedSide - 1) / ReducedSide);
    b.width = source.width() / b.factor;
    b.height = source.height() / b.factor;
    b.blocks.resize(static_cast<std::size_t>(b.width) * static_cast<std::size_t>(b.height));
    const int step = b.factor >= 4 ? 2 : 1;
    for (int by = 0; by < b.height; ++by)
        for (int bx = 0; bx < b.width; ++bx) {
            std::array<long, 3> sum{};
            long graySum = 0;
            long graySquares = 0;
            long count = 0;
            for (int y = by * b.factor; y < (by + 1) * b.factor; y += step)
                for (int x = bx * b.factor; x < (bx + 1) * b.factor; x += step) {
                    const Colour c = source.pixelInside(x, y);
                    sum[0] += redOf(c);
                    sum[1] += greenOf(c);
                    sum[2] += blueOf(c);
                    const long gray = GrayLevel(c);
                    graySum += gray;
                    graySquares += gray * gray;
                    ++count;
                }
            Block& block = b.blocks[static_cast<std::size_t>(by) * static_cast<std::size_t>(b.width) + bx];
            for (std::size_t c = 0; c < 3; ++c)
                block.mean[c] = static_cast<int>(sum[c] / count);
            const double mean = static_cast<double>(graySum) / count;
            block.variance = static_cast<double>(graySquares) / count - mean * mean;
        }
    return b;
}

// The hue of a colour, as the differences between its channels.
struct Hue {
    int redGreen = 0;
    int greenBlue = 0;
};

Hue hueOf(const Block& block) { return {block.mean[0] - block.mean[1], block.mean[1] - block.mean[2]}; }

// The backing's hue: the median of the flat blocks' along the border.
Hue backingHue(const Blocks& b)
{
    std::vector<int> redGreen;
    std::vector<int> greenBlue;
    const auto take = [&](int x, int y) {
        const Block& block = b.blocks[static_cast<std::size_t>(y) * static_cast<std::size_t>(b.width) + x];
        if (block.variance < FlatVariance) {
            redGreen.push_back(hueOf(block).redGreen);
            greenBlue.push_back(hueOf(block).greenBlue);
        }
    };
    for (int x = 0; x < b.width; ++x) {
        take(x, 0);
        take(x, b.height - 1);
    }
    for (int y = 0; y < b.height; ++y) {
        take(0, y);
        take(b.width - 1, y);
    }
    if (redGreen.empty())
        return {};
    const auto median = [](std::vector<int>& v) {
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    return {median(redGreen), median(greenBlue)};
}

// Whether the backing goes on from one block to its neighbour.
bool backingContinues(const Block& from, const Block& to, Hue backing)
{
    if (to.variance >= FlatVariance)
        return false;
    const Hue hue = hueOf(to);
    if (std::abs(hue.redGreen - backing.redGreen) > HueTolerance
        || std::abs(hue.greenBlue - backing.greenBlue) > HueTolerance)
        return false;
    int lowest = 255;
    int highest = -255;
    for (std::size_t c = 0; c < 3; ++c) {
        const int change = to.mean[c] - from.mean[c];
        lowest = std::min(lowest, change);
        highest = std::max(highest, change);
    }
    const int largest = std::max(std::abs(lowest), std::abs(highest));
    const bool neutral = highest - lowest <= ColouredStep;
    return largest <= (neutral ? NeutralStep : ColouredStep);
}

// 1 for the blocks the backing reaches from the scan's border.
std::vector<std::uint8_t> growBacking(const Blocks& b)
{
    const Hue hue = backingHue(b);
    std::vector<std::uint8_t> backing(b.blocks.size(), 0);
    std::vector<int> stack;
    const auto seed = [&](int x, int y) {
        const int p = y * b.width + x;
        if (backing[static_cast<std::size_t>(p)] == 0 && b.blocks[static_cast<std::size_t>(p)].variance < FlatVariance) {
            backing[static_cast<std::size_t>(p)] = 1;
            stack.push_back(p);
        }
    };
    for (int x = 0; x < b.width; ++x) {
        seed(x, 0);
        seed(x, b.height - 1);
    }
    for (int y = 0; y < b.height; ++y) {
        seed(0, y);
        seed(b.width - 1, y);
    }
    while (!stack.empty()) {
        const int p = stack.back();
        stack.pop_back();
        const int x = p % b.width;
        const int y = p / b.width;
        const Block& from = b.blocks[static_cast<std::size_t>(p)];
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

// The mask with every set block grown into a square of the given radius.
std::vector<std::uint8_t> dilated(const std::vector<std::uint8_t>& mask, int width, int height, int radius)
{
    // Along the rows, then along the columns: a square in two passes.
    std::vector<std::uint8_t> rows(mask.size(), 0);
    for (int y = 0; y < height; ++y) {
        int last = -radius - 1; // the last set block seen to the left
        for (int x = 0; x < width + radius; ++x) {
            if (x < width && mask[static_cast<std::size_t>(y * width + x)] != 0)
                last = x;
            const int target = x - radius;
            if (target >= 0 && target < width && x - last <= 2 * radius)
                rows[static_cast<std::size_t>(y * width + target)] = 1;
        }
    }
    std::vector<std::uint8_t> grown(mask.size(), 0);
    for (int x = 0; x < width; ++x) {
        int last = -radius - 1;
        for (int y = 0; y < height + radius; ++y) {
            if (y < height && rows[static_cast<std::size_t>(y * width + x)] != 0)
                last = y;
            const int target = y - radius;
            if (target >= 0 && target < height && y - last <= 2 * radius)
                grown[static_cast<std::size_t>(target * width + x)] = 1;
        }
    }
    return grown;
}

// The blocks of a region with every row filled in from its leftmost block to
// its rightmost.
double rowSpanBlocks(const std::vector<int>& region, int width)
{
    std::map<int, std::pair<int, int>> rows;
    for (const int p : region) {
        const auto [it, added] = rows.try_emplace(p / width, p % width, p % width);
        it->second.first = std::min(it->second.first, p % width);
        it->second.second = std::max(it->second.second, p % width);
    }
    double blocks = 0;
    for (const auto& [row, span] : rows)
        blocks += span.second - span.first + 1;
    return blocks;
}

double area(const std::array<Vec2, 4>& r)
{
    return std::hypot(r[1].x - r[0].x, r[1].y - r[0].y) * std::hypot(r[2].x - r[1].x, r[2].y - r[1].y);
}

// The note a region of blocks shows, if it shows one.
std::optional<NoteFrame> noteOfRegion(const Blocks& b, const std::vector<int>& region)
{
    const double blockArea = static_cast<double>(b.factor) * b.factor;
    const double smallestLength = NominalNoteLengthMm * LeastDpi / MmPerInch;
    const double smallestArea = smallestLength * smallestLength / NoteAspect * (1 - AspectTolerance) * LeastFill;
    if (static_cast<double>(region.size()) * blockArea < smallestArea)
        return std::nullopt;
    const std::vector<Vec2> hull = convexHull(blockOutline(region, b.width, b.height, b.factor));
    if (hull.size() < 3)
        return std::nullopt;
    const std::array<Vec2, 4> rectangle = minimumAreaRectangle(hull);
    // Filled in along its rows, so that unprinted paper inside a note found
    // by its print counts as the note's.
    if (rowSpanBlocks(region, b.width) * blockArea < LeastFill * area(rectangle))
        return std::nullopt;
    const std::optional<NoteFrame> frame = noteFrameOfRectangle(rectangle, AspectTolerance);
    if (!frame)
        return std::nullopt;
    const double dpi = std::hypot(frame->alongMm.x, frame->alongMm.y) * MmPerInch;
    if (dpi < LeastDpi || dpi > MostDpi)
        return std::nullopt;
    return frame;
}

} // namespace

std::vector<NoteFrame> findNotes(const Image& source)
{
    std::vector<NoteFrame> notes;
    if (source.width() < 8 || source.height() < 8)
        return notes;
    const Blocks blocks = measureBlocks(source);
    std::vector<std::uint8_t> offTheBacking = growBacking(blocks);
    for (std::uint8_t& block : offTheBacking)
        block = block == 0 ? 1 : 0;
    for (const std::vector<int>& region : connectedRegions(offTheBacking, blocks.width, blocks.height))
        if (const std::optional<NoteFrame> note = noteOfRegion(blocks, region))
            notes.push_back(*note);
    // Where a note's light paper is as white as the lid (an over-exposed
    // scan), only its print stands apart, in pieces: grown by the margin
    // that print leaves along a note's edges, the pieces join into the note.
    if (notes.empty()) {
        const int radius = std::max(1, PrintMarginPx / blocks.factor);
        const std::vector<std::uint8_t> grown = dilated(offTheBacking, blocks.width, blocks.height, radius);
        for (const std::vector<int>& region : connectedRegions(grown, blocks.width, blocks.height))
            if (const std::optional<NoteFrame> note = noteOfRegion(blocks, region))
                notes.push_back(*note);
    }
    // Reading order: by the centres' height, then each row (notes whose
    // centres lie within half a note's breadth of the row's first) from left
    // to right.
    const auto centre = [](const NoteFrame& f) { return f.at(NominalNoteLengthMm / 2, NominalNoteBreadthMm / 2); };
    std::sort(notes.begin(), notes.end(),
              [&](const NoteFrame& a, const NoteFrame& b) { return centre(a).y < centre(b).y; });
    for (auto row = notes.begin(); row != notes.end();) {
        const double rowTop = centre(*row).y;
        const double rowHeight = NominalNoteBreadthMm / 2 * std::hypot(row->acrossMm.x, row->acrossMm.y);
        const auto rowEnd
            = std::find_if(row, notes.end(), [&](const NoteFrame& f) { return centre(f).y - rowTop > rowHeight; });
        std::sort(row, rowEnd, [&](const NoteFrame& a, const NoteFrame& b) { return centre(a).x < centre(b).x; });
        row = rowEnd;
    }
    return notes;
}

} // namespace kvindo
