/*
 * Builds and queries NoteFrame, the affine map from note millimetres to image pixels: frames come
 * from a located note's corners and scales or from four rectangle corners, turned flips a frame
 * end for end, and covers inverts the map to test a point.
 */
#include "engine/NoteFrame.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace kvindo {

namespace {

Vec2 minus(Vec2 a, Vec2 b) noexcept
{
    return {a.x - b.x, a.y - b.y};
}

double length(Vec2 v) noexcept
{
    return std::hypot(v.x, v.y);
}

// The direction of v given the length `perMm` pixels.
Vec2 scaled(Vec2 v, double perMm) noexcept
{
    const double l = length(v);
    // A zero-length side yields a zero direction, so the frame collapses and covers later rejects
    // every point.
    if (l == 0)
        return {0, 0};
    return {v.x / l * perMm, v.y / l * perMm};
}

Vec2 toVec(Point p) noexcept
{
    return {static_cast<double>(p.x), static_cast<double>(p.y)};
}

} // namespace

NoteFrame NoteFrame::turned() const noexcept
{
    const Vec2 far = at(NominalNoteLengthMm, NominalNoteBreadthMm);
    // Negating both axes makes turned().at(x, y) equal at(150 - x, 65 - y).
    return {far, {-alongMm.x, -alongMm.y}, {-acrossMm.x, -acrossMm.y}};
}

NoteFrame frameOfGeometry(const NoteGeometry& g)
{
    const Vec2 topLeft = toVec(g.Corners[0]);
    const Vec2 along = minus(toVec(g.Corners[3]), topLeft);
    const Vec2 across = minus(toVec(g.Corners[1]), topLeft);
    // Corner 3 is top-right and corner 1 bottom-left, so along follows the top edge and across the
    // left edge.
    return {topLeft, scaled(along, g.ScaleX), scaled(across, g.ScaleY)};
}

NoteFrame frameOfCorners(const std::array<Vec2, 4>& c)
{
    Vec2 along = minus(c[1], c[0]);
    Vec2 across = minus(c[3], c[0]);
    // Swapping keeps the long side as along; sides of 130 and 300 pixels give 300 / 150 = 2 pixels
    // per millimetre along.
    if (length(along) < length(across))
        std::swap(along, across);
    return {c[0], scaled(along, length(along) / NominalNoteLengthMm), scaled(across, length(across) / NominalNoteBreadthMm)};
}

bool identical(const NoteFrame& a, const NoteFrame& b) noexcept
{
    // Comparing bits treats 0.0 and -0.0 as different and a NaN as equal to its own bits.
    const auto same = [](double u, double v) { return std::bit_cast<std::uint64_t>(u) == std::bit_cast<std::uint64_t>(v); };
    return same(a.origin.x, b.origin.x) && same(a.origin.y, b.origin.y) && same(a.alongMm.x, b.alongMm.x)
        && same(a.alongMm.y, b.alongMm.y) && same(a.acrossMm.x, b.acrossMm.x) && same(a.acrossMm.y, b.acrossMm.y);
}

Vec2 NoteFrame::centre() const noexcept
{
    return at(NominalNoteLengthMm / 2, NominalNoteBreadthMm / 2);
}

bool NoteFrame::covers(Vec2 p) const noexcept
{
    // Cramer's rule inverts the map; with alongMm (2, 0), acrossMm (0, 2) and origin (0, 0), point
    // (100, 50) gives 50 by 25 mm, inside the note.
    const double det = alongMm.x * acrossMm.y - alongMm.y * acrossMm.x;
    if (std::abs(det) < 1e-12)
        return false;
    const double dx = p.x - origin.x;
    const double dy = p.y - origin.y;
    const double xMm = (dx * acrossMm.y - dy * acrossMm.x) / det;
    const double yMm = (dy * alongMm.x - dx * alongMm.y) / det;
    return xMm >= 0 && xMm <= NominalNoteLengthMm && yMm >= 0 && yMm <= NominalNoteBreadthMm;
}

} // namespace kvindo
