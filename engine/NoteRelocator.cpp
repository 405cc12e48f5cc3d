#include "engine/NoteRelocator.h"

#include "engine/GrayConversion.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace kvindo {

namespace {

constexpr double NoteAspect = NominalNoteLengthMm / NominalNoteBreadthMm;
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

// The pixels of the largest 8-connected light region.
std::vector<Vec2> largestRegion(const Reduced& r)
{
    std::vector<int> label(r.light.size(), 0);
    std::vector<int> stack;
    std::vector<int> members;
    std::vector<int> best;
    int next = 0;
    for (int start = 0; start < static_cast<int>(r.light.size()); ++start) {
        if (r.light[start] == 0 || label[start] != 0)
            continue;
        ++next;
        members.clear();
        stack.push_back(start);
        label[start] = next;
        while (!stack.empty()) {
            const int p = stack.back();
            stack.pop_back();
            members.push_back(p);
            const int x = p % r.width;
            const int y = p / r.width;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= r.width || ny >= r.height)
                        continue;
                    const int q = ny * r.width + nx;
                    if (r.light[q] != 0 && label[q] == 0) {
                        label[q] = next;
                        stack.push_back(q);
                    }
                }
        }
        if (members.size() > best.size())
            best = members;
    }
    // Only the outermost blocks of every row can be corners of the hull:
    // each by its four corners, so the hull wraps whole blocks.
    std::vector<int> rowLeft(static_cast<std::size_t>(r.height), r.width);
    std::vector<int> rowRight(static_cast<std::size_t>(r.height), -1);
    for (const int p : best) {
        const int x = p % r.width;
        const int y = p / r.width;
        rowLeft[y] = std::min(rowLeft[y], x);
        rowRight[y] = std::max(rowRight[y], x);
    }
    std::vector<Vec2> points;
    for (int y = 0; y < r.height; ++y) {
        if (rowRight[y] < 0)
            continue;
        for (const int x : {rowLeft[y], rowRight[y] + 1})
            for (const int dy : {0, 1})
                points.push_back({static_cast<double>(x) * r.factor, static_cast<double>(y + dy) * r.factor});
    }
    return points;
}

double cross(Vec2 o, Vec2 a, Vec2 b) noexcept
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Andrew's monotone chain.
std::vector<Vec2> convexHull(std::vector<Vec2> points)
{
    std::sort(points.begin(), points.end(), [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    points.erase(std::unique(points.begin(), points.end(), [](Vec2 a, Vec2 b) { return a.x == b.x && a.y == b.y; }),
                 points.end());
    if (points.size() < 3)
        return points;
    std::vector<Vec2> hull(2 * points.size());
    std::size_t k = 0;
    for (const Vec2 p : points) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p) <= 0)
            --k;
        hull[k++] = p;
    }
    for (std::size_t i = points.size() - 1, t = k + 1; i-- > 0;) {
        const Vec2 p = points[i];
        while (k >= t && cross(hull[k - 2], hull[k - 1], p) <= 0)
            --k;
        hull[k++] = p;
    }
    hull.resize(k - 1);
    return hull;
}

// The rectangle of least area around a convex polygon: one of its sides
// lies along a side of the polygon.
std::array<Vec2, 4> minimumAreaRectangle(const std::vector<Vec2>& hull)
{
    double bestArea = -1;
    std::array<Vec2, 4> best{};
    for (std::size_t i = 0; i < hull.size(); ++i) {
        const Vec2 a = hull[i];
        const Vec2 b = hull[(i + 1) % hull.size()];
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        if (length == 0)
            continue;
        const Vec2 u{(b.x - a.x) / length, (b.y - a.y) / length};
        const Vec2 v{-u.y, u.x};
        double minU = 1e300, maxU = -1e300, minV = 1e300, maxV = -1e300;
        for (const Vec2 p : hull) {
            const double pu = (p.x - a.x) * u.x + (p.y - a.y) * u.y;
            const double pv = (p.x - a.x) * v.x + (p.y - a.y) * v.y;
            minU = std::min(minU, pu);
            maxU = std::max(maxU, pu);
            minV = std::min(minV, pv);
            maxV = std::max(maxV, pv);
        }
        const double area = (maxU - minU) * (maxV - minV);
        if (bestArea < 0 || area < bestArea) {
            bestArea = area;
            const auto at = [&](double pu, double pv) {
                return Vec2{a.x + pu * u.x + pv * v.x, a.y + pu * u.y + pv * v.y};
            };
            best = {at(minU, minV), at(maxU, minV), at(maxU, maxV), at(minU, maxV)};
        }
    }
    return best;
}

double distance(Vec2 a, Vec2 b) noexcept
{
    return std::hypot(a.x - b.x, a.y - b.y);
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
    std::array<Vec2, 4> corners = minimumAreaRectangle(hull);
    // The long side first, and the corners clockwise on the screen (y
    // down), so that "across" points to the note's bottom edge when
    // "along" runs left to right along its top.
    if (cross(corners[0], corners[1], corners[3]) < 0)
        std::reverse(corners.begin() + 1, corners.end());
    if (distance(corners[0], corners[1]) < distance(corners[1], corners[2]))
        std::rotate(corners.begin(), corners.begin() + 1, corners.end());
    const double length = distance(corners[0], corners[1]);
    const double breadth = distance(corners[1], corners[2]);
    if (breadth <= 0 || std::abs(length / breadth / NoteAspect - 1) > 0.15)
        return std::nullopt;
    return frameOfCorners(corners);
}

} // namespace kvindo
