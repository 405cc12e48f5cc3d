#include "engine/NoteRelocator.h"

#include "engine/GrayConversion.h"
#include "engine/RectangleFit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace kvindo {

namespace {

constexpr double MmPerInch = 25.4;

// The scan reduced so that its longer side has at most this many pixels:
// enough to place the note's corners within a millimetre or so, which the
// reading's field margins absorb.
constexpr int ReducedSide = 600;

// Gray levels from here up are light (as the faithful localisation counts
// them).
constexpr int LightLevel = 70;

struct Reduced {
    int width = 0;
    int height = 0;
    int factor = 1;
    std::vector<std::uint8_t> light; // 1 where the block's mean level is light
};

Reduced reduce(const Image& source)
{
    Reduced r;
    r.factor = std::max(1, (std::max(source.width(), source.height()) + ReducedSide - 1) / ReducedSide);
    r.width = source.width() / r.factor;
    r.height = source.height() / r.factor;
    r.light.assign(static_cast<std::size_t>(r.width) * r.height, 0);
    // A sample of the block's pixels (a step of two in each direction in
    // larger blocks) is plenty for its mean.
    const int step = r.factor >= 4 ? 2 : 1;
    for (int by = 0; by < r.height; ++by)
        for (int bx = 0; bx < r.width; ++bx) {
            int sum = 0;
            int count = 0;
            for (int y = by * r.factor; y < (by + 1) * r.factor; y += step)
                for (int x = bx * r.factor; x < (bx + 1) * r.factor; x += step) {
                    sum += GrayLevel(source.pixelInside(x, y));
                    ++count;
                }
            r.light[static_cast<std::size_t>(by) * r.width + bx] = sum >= LightLevel * count ? 1 : 0;
        }
    return r;
}

// The outline points of the largest 8-connected light region.
std::vector<Vec2> largestRegion(const Reduced& r)
{
    std::vector<int> best;
    for (std::vector<int>& region : connectedRegions(r.light, r.width, r.height))
        if (region.size() > best.size())
            best = std::move(region);
    return blockOutline(best, r.width, r.height, r.factor);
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
    const Reduced reduced = reduce(source);
    const std::vector<Vec2> hull = convexHull(largestRegion(reduced));
    if (hull.size() < 3)
        return std::nullopt;
    return noteFrameOfRectangle(minimumAreaRectangle(hull), 0.15);
}

} // namespace kvindo
