/*
 * Draws a reading glass in four layers in a fixed order: shadow, handle, lens, rim. Because the
 * rim comes last, it covers both the lens edge and the near end of the handle. The lens is the
 * only layer that calls back into the caller: it clips to a disc, scales the painter about the
 * lens centre, lets paintScene draw the enlarged picture, then lays a tint and reflections over
 * it. Handle and shadow are drawn in a frame turned by handleAngle, so their shapes are laid out
 * along +x.
 */
#include "tools/artwork/MagnifyingGlass.h"

#include <QConicalGradient>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace kvindo::artwork {

namespace {

QPainterPath disc(QPointF centre, double radius)
{
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

// A soft shadow of the whole glass, made of rings of falling darkness.
void drawShadow(QPainter& p, const MagnifyingGlass& g)
{
    const double r = g.radius;
    p.save();
    p.translate(g.centre + g.shadowOffset);
    p.setPen(Qt::NoPen);
    // The lens shadow reaches 1.12 radii, a little past the rim, is darkest at 0.8 of that reach
    // and fades to nothing at its edge.
    QRadialGradient lens(QPointF(0, 0), r * 1.12);
    lens.setColorAt(0.0, QColor(0, 0, 0, 70));
    lens.setColorAt(0.80, QColor(0, 0, 0, 90));
    lens.setColorAt(0.90, QColor(0, 0, 0, 60));
    lens.setColorAt(1.0, QColor(0, 0, 0, 0));
    p.setBrush(lens);
    p.drawEllipse(QPointF(0, 0), r * 1.12, r * 1.12);

    // After the rotation, +x runs along the handle. With radius 50 and the defaults, width is 23
    // and end is 122.5, so the bar runs from x 45 to 134, half a width past the grip for its
    // rounded tip.
    p.rotate(g.handleAngle);
    const double width = r * 0.46;
    const double end = r * (1.0 + g.handleLength);
    QLinearGradient across(0, -width, 0, width);
    across.setColorAt(0.0, QColor(0, 0, 0, 0));
    across.setColorAt(0.5, QColor(0, 0, 0, 110));
    across.setColorAt(1.0, QColor(0, 0, 0, 0));
    p.setBrush(across);
    p.drawRoundedRect(QRectF(r * 0.9, -width, end - r * 0.9 + width * 0.5, 2 * width), width, width);
    p.restore();
}

// A bar along +x with a cylinder's light: bright above the axis, dark below.
QLinearGradient cylinder(double halfWidth, QColor light, QColor mid, QColor dark)
{
    // The gradient runs across the bar, from -halfWidth to +halfWidth, so its light band at 0.28
    // lies on the negative-y side of the axis.
    QLinearGradient g(0, -halfWidth, 0, halfWidth);
    g.setColorAt(0.0, mid);
    g.setColorAt(0.28, light);
    g.setColorAt(0.55, mid);
    g.setColorAt(1.0, dark);
    return g;
}

void drawHandle(QPainter& p, const MagnifyingGlass& g)
{
    const double r = g.radius;
    p.save();
    p.translate(g.centre);
    p.rotate(g.handleAngle);
    p.setPen(Qt::NoPen);

    // Neck from the rim to the ferrule.
    const double neck = r * 0.10;
    p.setBrush(cylinder(neck, QColor(235, 237, 240), QColor(170, 174, 180), QColor(70, 72, 78)));
    // The neck starts at 0.9 radii, inside the rim drawn later, which hides the joint; with radius
    // 50 it spans x 45 to 60 and runs under the collar, which starts at 58.
    p.drawRect(QRectF(r * 0.9, -neck, r * 0.3, 2 * neck));

    // Ferrule: a short metal collar.
    const double collar = r * 0.19;
    const double collarStart = r * 1.16;
    const double collarLength = r * 0.26;
    p.setBrush(cylinder(collar, QColor(245, 246, 248), QColor(176, 180, 188), QColor(60, 62, 68)));
    p.drawRoundedRect(QRectF(collarStart, -collar, collarLength, 2 * collar), collar * 0.25, collar * 0.25);
    p.setPen(QPen(QColor(90, 92, 98), r * 0.015));
    for (const double x : {collarStart + collarLength * 0.3, collarStart + collarLength * 0.7})
        p.drawLine(QPointF(x, -collar * 0.96), QPointF(x, collar * 0.96));
    p.setPen(Qt::NoPen);

    // Grip: dark lacquered wood, rounded at the end.
    const double grip = r * 0.22;
    const double gripStart = collarStart + collarLength;
    const double gripEnd = r * (1.0 + g.handleLength);
    p.setBrush(cylinder(grip, QColor(120, 62, 40), QColor(70, 30, 20), QColor(22, 10, 8)));
    // The grip is stretched leftwards by 0.2 of its half-width, so it overlaps the collar with no
    // gap; with radius 50 it runs from x 68.8 to 122.5.
    p.drawRoundedRect(QRectF(gripStart - grip * 0.2, -grip, gripEnd - gripStart + grip * 0.2, 2 * grip), grip, grip);
    // A long gloss line along the grip.
    QLinearGradient gloss(gripStart, 0, gripEnd, 0);
    gloss.setColorAt(0.0, QColor(255, 255, 255, 0));
    gloss.setColorAt(0.25, QColor(255, 235, 220, 120));
    gloss.setColorAt(0.85, QColor(255, 235, 220, 60));
    gloss.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.setBrush(gloss);
    p.drawRoundedRect(QRectF(gripStart + grip * 0.3, -grip * 0.62, gripEnd - gripStart - grip * 0.9, grip * 0.22),
                      grip * 0.11, grip * 0.11);
    p.restore();
}

void drawLens(QPainter& p, const MagnifyingGlass& g, const std::function<void(QPainter&)>& paintScene)
{
    // Half a pixel past the rim's inner edge, so the antialiased edges of lens and rim overlap and
    // no background shows between them.
    const double inner = g.radius * (1.0 - g.rimWidth) + 0.5;
    const QPointF c = g.centre;

    p.save();
    p.setClipPath(disc(c, inner));
    // Black goes down first, so any part of the lens the scaled scene leaves uncovered shows black
    // instead of what lay there before.
    p.fillRect(QRectF(c.x() - inner, c.y() - inner, 2 * inner, 2 * inner), Qt::black);
    p.save();
    // Translate, scale and translate back scales about c: a point at c + d lands at c + 1.6 d with
    // the default magnification, so the point under the centre stays put.
    p.translate(c);
    p.scale(g.magnification, g.magnification);
    p.translate(-c);
    paintScene(p);
    p.restore();

    // The glass: a faint cool tint and darkening towards the rim.
    p.setPen(Qt::NoPen);
    QRadialGradient depth(c, inner);
    depth.setColorAt(0.0, QColor(225, 240, 255, 14));
    depth.setColorAt(0.72, QColor(200, 225, 255, 20));
    depth.setColorAt(0.92, QColor(10, 20, 40, 60));
    depth.setColorAt(1.0, QColor(0, 0, 10, 130));
    p.setBrush(depth);
    p.drawEllipse(c, inner, inner);

    // Reflection of a window: a crescent along the upper left and a small
    // bright spot opposite.
    const QPainterPath crescent = disc(c, inner * 0.90).subtracted(disc(c + QPointF(inner * 0.16, inner * 0.20), inner * 0.92));
    QLinearGradient shine(c - QPointF(inner, inner), c);
    shine.setColorAt(0.0, QColor(255, 255, 255, 190));
    shine.setColorAt(0.6, QColor(255, 255, 255, 70));
    shine.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.setBrush(shine);
    p.drawPath(crescent);
    QRadialGradient spot(c + QPointF(inner * 0.48, inner * 0.50), inner * 0.16);
    spot.setColorAt(0.0, QColor(255, 255, 255, 120));
    spot.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.setBrush(spot);
    p.drawEllipse(spot.center(), inner * 0.16, inner * 0.16);
    p.restore();
}

void drawRim(QPainter& p, const MagnifyingGlass& g)
{
    const double outer = g.radius;
    const double inner = g.radius * (1.0 - g.rimWidth);
    const QPointF c = g.centre;
    p.save();
    p.setPen(Qt::NoPen);
    QConicalGradient metal(c, 135.0);
    metal.setColorAt(0.00, QColor(250, 251, 253));
    metal.setColorAt(0.15, QColor(190, 194, 202));
    metal.setColorAt(0.35, QColor(110, 114, 122));
    metal.setColorAt(0.50, QColor(70, 72, 80));
    metal.setColorAt(0.65, QColor(120, 124, 132));
    metal.setColorAt(0.85, QColor(200, 204, 210));
    metal.setColorAt(1.00, QColor(250, 251, 253));
    p.setBrush(metal);
    // The ring starts at the exact inner radius, so it covers the extra half pixel the lens was
    // drawn past it.
    p.drawPath(disc(c, outer).subtracted(disc(c, inner)));

    // Bevels: a dark line at both edges, a light one along the middle.
    p.setBrush(Qt::NoBrush);
    const double line = g.radius * 0.018;
    p.setPen(QPen(QColor(30, 32, 38, 220), line));
    p.drawEllipse(c, outer - line / 2, outer - line / 2);
    p.drawEllipse(c, inner + line / 2, inner + line / 2);
    p.setPen(QPen(QColor(255, 255, 255, 90), line));
    p.drawEllipse(c, (outer + inner) / 2, (outer + inner) / 2);
    p.restore();
}

} // namespace

void drawMagnifyingGlass(QPainter& painter, const MagnifyingGlass& glass,
                         const std::function<void(QPainter&)>& paintScene)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    drawShadow(painter, glass);
    drawHandle(painter, glass);
    drawLens(painter, glass, paintScene);
    drawRim(painter, glass);
    painter.restore();
}

} // namespace kvindo::artwork
