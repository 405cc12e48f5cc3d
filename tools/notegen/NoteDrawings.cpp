/*
 * Draws the pictures on the notes as strokes in the painter's units, with a mitre-joined,
 * flat-capped pen. Each function saves and restores the painter, so its pen and brush settings do
 * not leak to the caller. drawBuilding and drawRosette take their counts and proportions from
 * Random, while drawHatchedOval depends only on its arguments. The building is laid out bottom-up:
 * the steps fix the base, the wings and the colonnade stand on it, and the entablature and
 * pediment sit on the columns.
 */
#include "tools/notegen/NoteDrawings.h"

#include "tools/notegen/Random.h"

#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace kvindo::notegen {

namespace {

// Mitre joins keep rectangle corners sharp, and flat caps end each line exactly at its end points.
QPen pen(const QColor& ink, double line)
{
    QPen p(ink, line);
    p.setJoinStyle(Qt::MiterJoin);
    p.setCapStyle(Qt::FlatCap);
    return p;
}

// The wing is split into columns × rows cells. Each window takes the middle 40% of its cell's
// width and spans from 22% to 78% of its height, with a lintel 8% of the cell height above it that
// overhangs by one line width on each side. A 10-wide cell gives a window from 3 to 7.
void drawWindows(QPainter& painter, const QRectF& wing, int columns, int rows, double line)
{
    const double cellW = wing.width() / columns;
    const double cellH = wing.height() / rows;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const QRectF window(wing.left() + c * cellW + cellW * 0.3, wing.top() + r * cellH + cellH * 0.22,
                                cellW * 0.4, cellH * 0.56);
            painter.drawRect(window);
            painter.drawLine(QPointF(window.left() - line, window.top() - cellH * 0.08),
                             QPointF(window.right() + line, window.top() - cellH * 0.08));
        }
}

} // namespace

void drawBuilding(QPainter& painter, const QRectF& area, const QColor& ink, double line, Random& random)
{
    painter.save();
    painter.setPen(pen(ink, line));
    painter.setBrush(Qt::NoBrush);

    const double x0 = area.left();
    const double w = area.width();
    const double bottom = area.bottom();
    const double h = area.height();

    // Steps.
    const int steps = random.uniformInt(3, 5);
    const double stepH = h * 0.03;
    for (int i = 0; i < steps; ++i) {
        const double inset = w * 0.02 * i;
        painter.drawRect(QRectF(x0 + inset, bottom - stepH * (i + 1), w - 2 * inset, stepH));
    }
    // base is the top of the highest step; everything drawn after stands on it.
    const double base = bottom - stepH * steps;

    // Wings with windows on both sides of the portico.
    const double porticoShare = random.uniform(0.42, 0.56);
    const double porticoW = w * porticoShare;
    // The portico is centred and takes 42% to 56% of the width.
    const double porticoX = x0 + (w - porticoW) / 2.0;
    const double wingTop = base - h * random.uniform(0.45, 0.55);
    // Both wings share one row count so their windows line up; their column counts are drawn
    // separately.
    const int windowRows = random.uniformInt(2, 3);
    const QRectF leftWing(x0 + w * 0.04, wingTop, porticoX - x0 - w * 0.04, base - wingTop);
    // The right wing copies the left wing's width from the portico's right edge, so it also stops
    // 4% of the width short of the area's edge.
    const QRectF rightWing(porticoX + porticoW, wingTop, leftWing.width(), base - wingTop);
    painter.drawRect(leftWing);
    painter.drawRect(rightWing);
    drawWindows(painter, leftWing, random.uniformInt(2, 4), windowRows, line);
    drawWindows(painter, rightWing, random.uniformInt(2, 4), windowRows, line);
    // A cornice runs along both wing tops, across the portico, and overhangs by two line widths at
    // each end.
    painter.drawLine(QPointF(leftWing.left() - line * 2, wingTop), QPointF(rightWing.right() + line * 2, wingTop));

    // Colonnade.
    const int columns = random.uniformInt(3, 5) * 2;
    const double colTop = base - h * random.uniform(0.55, 0.65);
    const double pitch = porticoW / columns;
    for (int i = 0; i < columns; ++i) {
        // Each column is centred in its slot: two shaft edges 36% of the pitch apart, a centre
        // line shortened by one line width at each end, a capital block 2% of the height tall
        // above colTop and a base block 1.5% tall on the base.
        const double cx = porticoX + pitch * (i + 0.5);
        const double half = pitch * 0.18;
        painter.drawLine(QPointF(cx - half, base), QPointF(cx - half, colTop));
        painter.drawLine(QPointF(cx + half, base), QPointF(cx + half, colTop));
        painter.drawLine(QPointF(cx, base - line), QPointF(cx, colTop + line));
        painter.drawRect(QRectF(cx - half * 1.6, colTop - h * 0.02, half * 3.2, h * 0.02));
        painter.drawRect(QRectF(cx - half * 1.4, base - h * 0.015, half * 2.8, h * 0.015));
    }

    // Entablature and pediment.
    const double entTop = colTop - h * 0.09;
    // The entablature runs from 9% of the height above colTop down to the capitals' tops and is
    // 0.2 pitch wider than the portico on each side; an inner line sits 3% below its top.
    painter.drawRect(QRectF(porticoX - pitch * 0.2, entTop, porticoW + pitch * 0.4, colTop - h * 0.02 - entTop));
    painter.drawLine(QPointF(porticoX - pitch * 0.2, entTop + h * 0.03), QPointF(porticoX + porticoW + pitch * 0.2, entTop + h * 0.03));
    // The apex is clamped to the area's top, so the pediment never rises out of the area even when
    // the random heights add up past it.
    const double apex = std::max(area.top(), entTop - h * random.uniform(0.14, 0.2));
    QPainterPath pediment;
    pediment.moveTo(porticoX - pitch * 0.3, entTop);
    pediment.lineTo(porticoX + porticoW / 2.0, apex);
    pediment.lineTo(porticoX + porticoW + pitch * 0.3, entTop);
    pediment.closeSubpath();
    painter.drawPath(pediment);
    // The tympanum oval's vertical radius is 0.8 × 35% of the pediment's height, and it is centred
    // 38.5% of that height above the entablature.
    const double tympanum = (entTop - apex) * 0.35;
    painter.drawEllipse(QPointF(porticoX + porticoW / 2.0, entTop - tympanum * 1.1), tympanum * 1.2, tympanum * 0.8);

    // Shading between the columns.
    for (double y = colTop + h * 0.02; y < base; y += h * 0.025)
        painter.drawLine(QPointF(porticoX + line, y), QPointF(porticoX + porticoW - line, y));

    painter.restore();
}

void drawHatchedOval(QPainter& painter, const QRectF& area, const QColor& ink, double pitch, double line)
{
    painter.save();
    painter.setPen(pen(ink, line));
    const double cx = area.center().x();
    const double cy = area.center().y();
    const double a = area.width() / 2.0;
    const double b = area.height() / 2.0;
    // Lines start half a pitch below the top so the hatching sits evenly within the oval. The
    // half-width follows the ellipse: at t = 0.6 it is 0.8 a. max(0, …) keeps the square root real
    // when rounding puts t a hair beyond 1.
    for (double y = area.top() + pitch / 2.0; y < area.bottom(); y += pitch) {
        const double t = (y - cy) / b;
        const double half = a * std::sqrt(std::max(0.0, 1.0 - t * t));
        painter.drawLine(QPointF(cx - half, y), QPointF(cx + half, y));
    }
    // No brush, so the outline does not fill over the hatching.
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(area);
    painter.restore();
}

void drawRosette(QPainter& painter, const QPointF& centre, double radius, const QColor& ink, double line,
                 Random& random)
{
    painter.save();
    painter.setPen(pen(ink, line));
    painter.setBrush(Qt::NoBrush);
    // The curve has 7 to 13 lobes, is drawn 3 to 6 times, and its loops dip by 15% to 30% of the
    // radius.
    const int lobes = random.uniformInt(7, 13);
    const int copies = random.uniformInt(3, 6);
    const double depth = random.uniform(0.15, 0.3);
    constexpr int Steps = 360;
    for (int c = 0; c < copies; ++c) {
        // Copy c is turned by c·π/(copies·lobes). Every copy stays within half a lobe period,
        // π/lobes, so the copies interleave instead of repeating.
        const double turn = std::numbers::pi * c / (copies * lobes);
        QPainterPath curve;
        // The last point, at t = 2π, lands on the first, so the curve closes without closeSubpath.
        for (int i = 0; i <= Steps; ++i) {
            const double t = 2.0 * std::numbers::pi * i / Steps;
            // The radius swings between radius at a lobe's tip and radius × (1 − 2 depth) between
            // lobes; a depth of 0.25 brings the troughs in to half the radius.
            const double r = radius * (1.0 - depth + depth * std::cos(lobes * t));
            const QPointF p(centre.x() + r * std::cos(t + turn), centre.y() + r * std::sin(t + turn));
            if (i == 0)
                curve.moveTo(p);
            else
                curve.lineTo(p);
        }
        painter.drawPath(curve);
    }
    painter.restore();
}

} // namespace kvindo::notegen
