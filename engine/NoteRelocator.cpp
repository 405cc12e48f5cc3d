#include "engine/NoteRelocator.h"

#include "engine/MaskNotes.h"
#include "engine/NoteLocator.h"
#include "engine/RectangleFit.h"
#include "engine/ScanBlocks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace kvindo {

namespace {

// The scan reduced so that its longer side has at most this many pixels:
// enough to place the note's corners within a millimetre or so, which the
// reading's field margins absorb.
constexpr int RelocationSide = 600;

// 1 for the blocks whose mean level is light.
BlockMask lightBlocks(const GrayBlocks& b)
{
    BlockMask light(b.means.size());
    std::transform(b.means.begin(), b.means.end(), light.begin(), [](double mean) { return mean >= NoteLightLevel ? 1 : 0; });
    return light;
}

// The outline points of the largest 8-connected light region.
std::vector<Vec2> largestRegion(const GrayBlocks& b)
{
    const BlockRegions regions = connectedRegions(lightBlocks(b), b.width, b.height);
    std::span<const BlockRun> best;
    std::size_t bestBlocks = 0;
    for (std::size_t k = 0; k < regions.size(); ++k)
        if (regions.blocks(k) > bestBlocks) {
            bestBlocks = regions.blocks(k);
            best = regions.runs(k);
        }
    return blockOutline(rowSpansOf(best, b.height), b.factor);
}

} // namespace

bool plausibleGeometry(const NoteGeometry& g) noexcept
{
    if (!(g.NoteHeightPx > 0) || !(g.NoteWidthPx > 0))
        return false;
    const double aspect = g.NoteWidthPx / g.NoteHeightPx;
    if (std::abs(aspect / NoteAspect - 1) > 0.08)
        return false;
    const double dpi = g.ScaleX * MmPerInch;
    if (!(dpi >= 50 && dpi <= 1200))
        return false;
    const Vec2 along{static_cast<double>(g.Corners[3].x - g.Corners[0].x),
                     static_cast<double>(g.Corners[3].y - g.Corners[0].y)};
    const Vec2 across{static_cast<double>(g.Corners[1].x - g.Corners[0].x),
                      static_cast<double>(g.Corners[1].y - g.Corners[0].y)};
    const double cosine = (along.x * across.x + along.y * across.y)
        / (std::hypot(along.x, along.y) * std::hypot(across.x, across.y));
    return std::abs(cosine) < 0.05;
}

std::optional<NoteFrame> locateLightRectangle(const Image& source)
{
    if (source.width() < 8 || source.height() < 8)
        return std::nullopt;
    const std::vector<Vec2> hull = convexHull(largestRegion(measureGrayBlocks(source, RelocationSide)));
    if (hull.size() < 3)
        return std::nullopt;
    return noteFrameOfRectangle(minimumAreaRectangle(hull), 0.15);
}

} // namespace kvindo
