/*
 * Fits a note's frame to a region of blocks. blockOutline gives the corner points of each row's
 * outer blocks; convexHull wraps them; minimumAreaRectangle tries each hull edge as one side of a
 * bounding rectangle and keeps the smallest; noteFrameOfRectangle orders the corners with
 * longSideFirst and accepts only note proportions.
 */
#include "engine/RectangleFit.h"

#include <algorithm>
#include <cmath>

namespace kvindo {

namespace {

// Twice the signed area of the triangle o, a, b: positive when o to a to b turns counterclockwise
// with y up.
double cross(Vec2 o, Vec2 a, Vec2 b) noexcept
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

double distance(Vec2 a, Vec2 b) noexcept
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

} // namespace

std::vector<Vec2> blockOutline(const RowSpans& rows, int factor)
{
    std::vector<Vec2> points;
    for (std::size_t y = 0; y < rows.right.size(); ++y) {
        // A negative right end marks a row without blocks.
        if (rows.right[y] < 0)
            continue;
        // Four points a row: the left and right edges at the row's top and bottom. Blocks 3 to 5
        // of row 2 with factor 4 give x 12 and 24 at y 8 and 12.
        for (const int x : {rows.left[y], rows.right[y] + 1})
            for (const std::size_t dy : {std::size_t{0}, std::size_t{1}})
                points.push_back({static_cast<double>(x) * factor, static_cast<double>(y + dy) * factor});
    }
    return points;
}

std::vector<Vec2> convexHull(std::vector<Vec2> points)
{
    std::sort(points.begin(), points.end(), [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    // Adjacent rows share edge points, so the sorted points lose their duplicates.
    points.erase(std::unique(points.begin(), points.end(), [](Vec2 a, Vec2 b) { return a.x == b.x && a.y == b.y; }),
                 points.end());
    if (points.size() < 3)
        return points;
    std::vector<Vec2> hull(2 * points.size());
    std::size_t k = 0;
    for (const Vec2 p : points) {
        // Builds the lower chain; a point that does not turn left, collinear ones included, is
        // dropped.
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p) <= 0)
            --k;
        hull[k++] = p;
    }
    // Builds the upper chain from right to left; t keeps it from popping the lower chain's points.
    for (std::size_t i = points.size() - 1, t = k + 1; i-- > 0;) {
        const Vec2 p = points[i];
        while (k >= t && cross(hull[k - 2], hull[k - 1], p) <= 0)
            --k;
        hull[k++] = p;
    }
    // The last point added repeats the first and is cut off.
    hull.resize(k - 1);
    return hull;
}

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
        // The edge's direction u and its normal v; every hull point is projected onto both to give
        // the rectangle's extent.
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
        // Only a strictly smaller area replaces the best, so the first of equal rectangles is
        // kept.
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

std::array<Vec2, 4> longSideFirst(std::array<Vec2, 4> corners)
{
    // The corners are reversed after the first if they run the other way round.
    if (cross(corners[0], corners[1], corners[3]) < 0)
        std::reverse(corners.begin() + 1, corners.end());
    // A rotation by one puts a long side first when the first side is the short one.
    if (distance(corners[0], corners[1]) < distance(corners[1], corners[2]))
        std::rotate(corners.begin(), corners.begin() + 1, corners.end());
    return corners;
}

std::optional<NoteFrame> noteFrameOfRectangle(std::array<Vec2, 4> corners, double aspectTolerance)
{
    corners = longSideFirst(corners);
    const double length = distance(corners[0], corners[1]);
    const double breadth = distance(corners[1], corners[2]);
    // Zero or NaN breadth is refused. A length over breadth 2% above NoteAspect passes a tolerance
    // of 0.05 and fails one of 0.01.
    if (!(breadth > 0) || std::abs(length / breadth / NoteAspect - 1) > aspectTolerance)
        return std::nullopt;
    return frameOfCorners(corners);
}

} // namespace kvindo
