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

double DogEar::keptSideOf(double x, double y) const noexcept
{
    const PointMm a = onLongEdge();
    const PointMm b = onShortEdge();
    const PointMm c = cornerPoint();
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length = std::hypot(dx, dy);
    const double sideOfCorner = dx * (c.y - a.y) - dy * (c.x - a.x);
    const double side = dx * (y - a.y) - dy * (x - a.x);
    return (sideOfCorner > 0.0 ? -side : side) / length;
}

PointMm DogEar::flapTip() const noexcept
{
    const PointMm a = onLongEdge();
    const PointMm b = onShortEdge();
    const PointMm c = cornerPoint();
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length = std::hypot(dx, dy);
    // The unit normal towards the kept side, and the corner's distance.
    double nx = -dy / length;
    double ny = dx / length;
    if (nx * (c.x - a.x) + ny * (c.y - a.y) > 0.0) {
        nx = -nx;
        ny = -ny;
    }
    const double d = -(nx * (c.x - a.x) + ny * (c.y - a.y));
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
