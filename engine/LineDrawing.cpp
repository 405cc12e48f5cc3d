#include "engine/LineDrawing.h"

#include "engine/Rounding.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace kvindo {

namespace {

struct Offset {
    int dx;
    int dy;
};

// The pen's footprint around a pixel on the line: the pixels whose centres
// lie within half the width of the line's point. An even width centres the
// footprint on a pixel corner, so a 4-pixel pen covers 4 pixels across.
std::vector<Offset> footprint(int width)
{
    const double centre = width % 2 == 0 ? 0.5 : 0.0;
    const double radius = width / 2.0;
    std::vector<Offset> out;
    for (int dy = -(width / 2); dy <= (width - 1) / 2; ++dy)
        for (int dx = -(width / 2); dx <= (width - 1) / 2; ++dx) {
            const double ox = dx + centre;
            const double oy = dy + centre;
            if (ox * ox + oy * oy <= radius * radius)
                out.push_back(Offset{dx, dy});
        }
    return out;
}

// Liang-Barsky clipping of the segment to the box; false when nothing of it
// lies inside.
bool clipSegment(Real& x0, Real& y0, Real& x1, Real& y1, Real left, Real top, Real right, Real bottom)
{
    const Real dx = x1 - x0;
    const Real dy = y1 - y0;
    const Real p[4] = {-dx, dx, -dy, dy};
    const Real q[4] = {x0 - left, right - x0, y0 - top, bottom - y0};
    Real t0 = 0;
    Real t1 = 1;
    for (int k = 0; k < 4; ++k) {
        if (p[k] == 0) {
            if (q[k] < 0)
                return false;
            continue;
        }
        const Real r = q[k] / p[k];
        if (p[k] < 0) {
            if (r > t1)
                return false;
            t0 = std::max(t0, r);
        } else {
            if (r < t0)
                return false;
            t1 = std::min(t1, r);
        }
    }
    const Real sx = x0;
    const Real sy = y0;
    x0 = sx + t0 * dx;
    y0 = sy + t0 * dy;
    x1 = sx + t1 * dx;
    y1 = sy + t1 * dy;
    return true;
}

} // namespace

void DrawLine(Image& image, Point from, Point to, const Pen& pen)
{
    if (pen.width < 1 || pen.width > MaxPenWidth)
        throw std::invalid_argument("Pen width must be between 1 and 64 pixels");
    if (image.empty())
        return;
    // Beyond this margin the pen cannot touch the image.
    const Real margin = pen.width + 1;
    Real x0 = from.x;
    Real y0 = from.y;
    Real x1 = to.x;
    Real y1 = to.y;
    if (!clipSegment(x0, y0, x1, y1, -margin, -margin, image.width() - 1 + margin, image.height() - 1 + margin))
        return;
    const auto stamp = footprint(pen.width);
    const Real steps = std::ceil(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0)));
    const auto count = static_cast<std::int64_t>(steps);
    for (std::int64_t k = 0; k <= count; ++k) {
        const Real t = count == 0 ? 0 : static_cast<Real>(k) / static_cast<Real>(count);
        const auto x = static_cast<int>(roundEven(x0 + t * (x1 - x0)));
        const auto y = static_cast<int>(roundEven(y0 + t * (y1 - y0)));
        for (const Offset& o : stamp)
            image.setPixel(x + o.dx, y + o.dy, pen.colour);
    }
}

void DrawClosedPolyline(Image& image, std::span<const Point> points, const Pen& pen)
{
    for (std::size_t k = 0; k < points.size(); ++k)
        DrawLine(image, points[k], points[(k + 1) % points.size()], pen);
}

} // namespace kvindo
