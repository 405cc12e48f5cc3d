#include "tools/notegen/WearMarks.h"

#include <algorithm>
#include <cmath>

namespace kvindo::notegen {

namespace {

using layout::NoteHeight;
using layout::NoteWidth;

double smoothStep(double edge0, double edge1, double x) noexcept
{
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

} // namespace

double Fold::sideOf(double x, double y) const noexcept
{
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    const double length = std::hypot(dx, dy);
    if (length <= 0.0)
        return 1e9;
    return shadowSide * (dx * (y - from.y) - dy * (x - from.x)) / length;
}

double Stain::cover(double x, double y) const noexcept
{
    const double reach = std::max(radiusX, radiusY) * (1.4 + softness);
    const double dx = x - centre.x;
    const double dy = y - centre.y;
    if (std::abs(dx) > reach || std::abs(dy) > reach)
        return 0.0;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double u = (dx * c + dy * s) / radiusX;
    const double v = (-dx * s + dy * c) / radiusY;
    const double theta = std::atan2(v, u);
    const double outline = 1.0 + wobble[0] * std::sin(2.0 * theta + phase[0])
        + wobble[1] * std::sin(3.0 * theta + phase[1]) + wobble[2] * std::sin(5.0 * theta + phase[2]);
    const double t = std::hypot(u, v) / outline; // 1 on the outline
    const double inside = 1.0 - smoothStep(1.0 - softness / 2.0, 1.0 + softness / 2.0, t);
    if (inside <= 0.0)
        return 0.0;
    // The tide line: the dried rim is darker than the middle.
    const double body = 0.55 + 0.45 * smoothStep(0.6, 1.0, t);
    return strength * inside * body;
}

PointMm DogEar::cornerPoint() const noexcept
{
    return {corner == 1 || corner == 2 ? NoteWidth : 0.0, corner >= 2 ? NoteHeight : 0.0};
}

PointMm DogEar::onLongEdge() const noexcept
{
    const PointMm c = cornerPoint();
    return {c.x + (c.x > 0.0 ? -alongX : alongX), c.y};
}

PointMm DogEar::onShortEdge() const noexcept
{
    const PointMm c = cornerPoint();
    return {c.x, c.y + (c.y > 0.0 ? -alongY : alongY)};
}

namespace {

// A dog-ear's fold: its end on the long edge, its direction to the end on
// the short edge and its length, and the sign that turns the side of the
// line a point lies on into its side of the fold, positive where the note
// is kept.
struct FoldLine {
    PointMm from;
    double dx = 0.0;
    double dy = 0.0;
    double length = 1.0;
    double keptSign = 1.0;

    // Signed distance from the fold, positive on the kept side.
    [[nodiscard]] double keptSideOf(double x, double y) const noexcept
    {
        return keptSign * (dx * (y - from.y) - dy * (x - from.x)) / length;
    }
};

FoldLine foldOf(const DogEar& ear) noexcept
{
    FoldLine fold;
    fold.from = ear.onLongEdge();
    const PointMm to = ear.onShortEdge();
    const PointMm c = ear.cornerPoint();
    fold.dx = to.x - fold.from.x;
    fold.dy = to.y - fold.from.y;
    fold.length = std::hypot(fold.dx, fold.dy);
    const double sideOfCorner = fold.dx * (c.y - fold.from.y) - fold.dy * (c.x - fold.from.x);
    fold.keptSign = sideOfCorner > 0.0 ? -1.0 : 1.0;
    return fold;
}

} // namespace

double DogEar::keptSideOf(double x, double y) const noexcept
{
    return foldOf(*this).keptSideOf(x, y);
}

PointMm DogEar::flapTip() const noexcept
{
    const FoldLine fold = foldOf(*this);
    const PointMm c = cornerPoint();
    // The corner mirrored across the fold: moved twice its distance along
    // the unit normal towards the kept side.
    const double d = -fold.keptSideOf(c.x, c.y);
    const double nx = -fold.keptSign * fold.dy / fold.length;
    const double ny = fold.keptSign * fold.dx / fold.length;
    return {c.x + 2.0 * d * nx, c.y + 2.0 * d * ny};
}

bool DogEar::inFlap(double x, double y) const noexcept
{
    const PointMm p[3] = {onLongEdge(), onShortEdge(), flapTip()};
    auto cross = [&](const PointMm& a, const PointMm& b) { return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x); };
    const double d0 = cross(p[0], p[1]);
    const double d1 = cross(p[1], p[2]);
    const double d2 = cross(p[2], p[0]);
    return (d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0);
}

std::array<layout::RectMm, 2> numberFields() noexcept
{
    constexpr double Grow = 0.5;
    auto fieldOf = [](const layout::SerialLine& line) {
        const double right = line.digitLeft + 6.0 * line.digitPitch + layout::DigitSlot;
        const double top = line.centreY - layout::CharHeight / 2.0;
        return layout::RectMm{line.letterLeft, top, right - line.letterLeft, layout::CharHeight}.grown(Grow);
    };
    return {fieldOf(layout::Zone1Line), fieldOf(layout::Zone2Line)};
}

} // namespace kvindo::notegen
