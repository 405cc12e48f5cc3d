#include "app/widgets/Pie3D.h"

#include <QBrush>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QLinearGradient>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kvindo::app {
namespace {

// One drawn slice: where it starts and how far it reaches, in degrees
// counter-clockwise; the span is never 0.
struct Sweep {
    double from = 0;
    double span = 0;
    QColor colour;
};

double radians(double degrees) { return degrees * std::numbers::pi / 180; }

// The point of the ellipse at the given angle. Angles are parametric, as
// QPainterPath::arcTo takes them, so that a slice's share of the top face
// equals its share of the turn.
QPointF onRim(const QRectF& ellipse, double degrees)
{
    const double a = radians(degrees);
    return {ellipse.center().x() + ellipse.width() / 2 * std::cos(a),
            ellipse.center().y() - ellipse.height() / 2 * std::sin(a)};
}

QColor darker(const QColor& colour, double factor)
{
    return QColor::fromRgbF(float(colour.redF() * factor), float(colour.greenF() * factor),
                            float(colour.blueF() * factor));
}

QColor lighter(const QColor& colour, double towardsWhite)
{
    const auto lift = [towardsWhite](float c) { return float(c + (1 - c) * towardsWhite); };
    return QColor::fromRgbF(lift(colour.redF()), lift(colour.greenF()), lift(colour.blueF()));
}

std::vector<Sweep> sweepsOf(const std::vector<PieSlice>& slices, const PieView& view)
{
    double total = 0;
    for (const PieSlice& slice : slices)
        if (slice.value > 0 && std::isfinite(slice.value))
            total += slice.value;
    std::vector<Sweep> sweeps;
    if (!(total > 0))
        return sweeps;
    double at = view.startAngle + std::fmod(view.rotation, 360.0);
    for (const PieSlice& slice : slices) {
        if (!(slice.value > 0) || !std::isfinite(slice.value))
            continue;
        const double span = 360 * slice.value / total;
        sweeps.push_back({at, span, slice.colour});
        at += span;
    }
    return sweeps;
}

// A radial gradient stretched over an ellipse: stops at 0 sit at the focal
// point (given in the ellipse's unit circle), stops at 1 on the rim.
QBrush ellipticGradient(const QRectF& ellipse, const QGradientStops& stops, QPointF focal = {})
{
    QRadialGradient gradient(QPointF(0, 0), 1.0, focal);
    gradient.setStops(stops);
    QBrush brush(gradient);
    QTransform transform;
    transform.translate(ellipse.center().x(), ellipse.center().y());
    transform.scale(std::max(ellipse.width() / 2, 0.5), std::max(ellipse.height() / 2, 0.5));
    brush.setTransform(transform);
    return brush;
}

// The part of the side wall between two angles on the front half: the top
// rim along, down the depth, and the bottom rim back.
QPainterPath wallPath(const PieLayout& layout, double from, double to)
{
    QPainterPath path;
    path.moveTo(onRim(layout.top, from));
    path.arcTo(layout.top, from, to - from);
    path.lineTo(onRim(layout.bottom(), to));
    path.arcTo(layout.bottom(), to, from - to);
    path.closeSubpath();
    return path;
}

// The soft shadow the pie casts on the background, a little below and wider
// than its bottom face.
void paintShadow(QPainter& painter, const PieLayout& layout)
{
    const QRectF base = layout.bottom();
    QRectF shadow(0, 0, base.width() * 1.08, base.height() * 1.3 + 4);
    shadow.moveCenter(base.center() + QPointF(0, layout.depth * 0.3 + base.height() * 0.08));
    painter.setPen(Qt::NoPen);
    painter.setBrush(ellipticGradient(shadow, {{0.0, QColor(0, 0, 0, 120)}, {0.6, QColor(0, 0, 0, 70)},
                                               {1.0, QColor(0, 0, 0, 0)}}));
    painter.drawEllipse(shadow);
}

// How brightly the front wall is lit at a share of the pie's width (0 at
// the left end, 1 at the right): the wall is the front of a cylinder, its
// face turning from the left through the viewer to the right, lit from the
// front left; the far side keeps some ambient light.
double wallLight(double across)
{
    const double sideways = 2 * across - 1;
    const double towardsViewer = std::sqrt(std::max(0.0, 1 - sideways * sideways));
    const double lightSideways = -0.45, lightTowards = 0.89;  // unit vector
    return 0.42 + 0.4 * std::max(0.0, sideways * lightSideways + towardsViewer * lightTowards);
}

// The front half of the side wall (angles 180 to 360): the back half lies
// under the top faces and is never seen, so only the front is drawn, before
// the tops. Each slice's wall is shaded by wallLight, all of it darkens
// towards the floor and a faint gloss runs down where the light falls.
void paintWall(QPainter& painter, const PieLayout& layout, const std::vector<Sweep>& sweeps)
{
    if (layout.depth <= 0)
        return;
    painter.setPen(Qt::NoPen);
    for (const Sweep& sweep : sweeps) {
        QLinearGradient light(layout.top.left(), 0, layout.top.right(), 0);
        constexpr int Steps = 16;
        for (int i = 0; i <= Steps; ++i)
            light.setColorAt(double(i) / Steps, darker(sweep.colour, wallLight(double(i) / Steps)));
        painter.setBrush(light);
        if (sweep.span >= 360) {  // one piece, so that no seam shows where it closes
            painter.drawPath(wallPath(layout, 180, 360));
            continue;
        }
        const double end = sweep.from + sweep.span;
        for (double front = std::floor((sweep.from - 180) / 360) * 360 + 180; front < end; front += 360) {
            const double from = std::max(sweep.from, front);
            const double to = std::min(end, front + 180);
            if (to > from)
                painter.drawPath(wallPath(layout, from, to));
        }
    }
    const QPainterPath front = wallPath(layout, 180, 360);
    QLinearGradient floor(0, layout.top.center().y(), 0, layout.bottom().bottom());
    floor.setStops({{0.0, QColor(0, 0, 0, 0)}, {1.0, QColor(0, 0, 0, 60)}});
    painter.setBrush(floor);
    painter.drawPath(front);
    QLinearGradient gloss(layout.top.left(), 0, layout.top.right(), 0);
    gloss.setStops({{0.1, QColor(255, 255, 255, 0)}, {0.27, QColor(255, 255, 255, 40)},
                    {0.46, QColor(255, 255, 255, 0)}});
    painter.setBrush(gloss);
    painter.drawPath(front);
}

// The top faces, each lit by the same light from the back left: lighter
// there, the slice's own colour across the middle, a little darker at the
// far rim.
void paintTops(QPainter& painter, const PieLayout& layout, const std::vector<Sweep>& sweeps)
{
    painter.setPen(Qt::NoPen);
    const QPointF centre = layout.top.center();
    for (const Sweep& sweep : sweeps) {
        painter.setBrush(ellipticGradient(layout.top,
                                          {{0.0, lighter(sweep.colour, 0.3)}, {0.55, sweep.colour},
                                           {1.0, darker(sweep.colour, 0.84)}},
                                          QPointF(-0.35, -0.45)));
        QPainterPath face;
        face.moveTo(centre);
        face.arcTo(layout.top, sweep.from, sweep.span);
        face.closeSubpath();
        painter.drawPath(face);
    }
}

// The finish: thin dark lines between the slices (on the top and down the
// front wall), a dark outline round the whole pie, and a light edge where the
// top meets the front wall.
void paintEdges(QPainter& painter, const PieLayout& layout, const std::vector<Sweep>& sweeps)
{
    painter.setBrush(Qt::NoBrush);
    if (sweeps.size() > 1) {
        painter.setPen(QPen(QColor(0, 0, 0, 110), 1.0));
        for (const Sweep& sweep : sweeps) {
            const QPointF rim = onRim(layout.top, sweep.from);
            painter.drawLine(layout.top.center(), rim);
            if (std::sin(radians(sweep.from)) < 0)
                painter.drawLine(rim, onRim(layout.bottom(), sweep.from));
        }
    }

    QPainterPath outline;
    outline.moveTo(onRim(layout.top, 0));
    outline.arcTo(layout.top, 0, 180);
    outline.lineTo(onRim(layout.bottom(), 180));
    outline.arcTo(layout.bottom(), 180, 180);
    outline.closeSubpath();
    painter.setPen(QPen(QColor(0, 0, 0, 130), 1.2));
    painter.drawPath(outline);

    if (layout.depth > 0) {
        QPainterPath rim;
        rim.moveTo(onRim(layout.top, 180));
        rim.arcTo(layout.top, 180, 180);
        painter.setPen(QPen(QColor(255, 255, 255, 120), 1.2));
        painter.drawPath(rim);
    }
}

} // namespace

PieLayout layoutPie3D(const QRectF& area, const PieView& view)
{
    const double zoom = std::clamp(view.zoomPercent, 0.0, 100.0) / 100;
    const double width = area.width() * zoom;
    const double height = area.height() * zoom;

    // Elevation 270 looks straight down on the pie, 360 looks at it edge-on;
    // the tilt between is how far the view is raised above the pie's plane.
    double elevation = std::fmod(view.elevation, 360.0);
    if (elevation <= 0)
        elevation += 360;
    const double tilt = radians(std::clamp(360 - elevation, 0.0, 90.0));

    // The pie is a disc stretched to the zoomed area, tilted: its top face
    // keeps the full width and shrinks in height, its side shows in height
    // as much as the tilt leaves.
    const double radiusAcross = height / 2;
    double topHeight = 2 * radiusAcross * std::sin(tilt);
    double depth = std::max(view.depthPercent, 0.0) / 100 * 2 * radiusAcross * std::cos(tilt);
    if (const double whole = topHeight + depth; whole > height && whole > 0) {
        topHeight *= height / whole;
        depth *= height / whole;
    }

    const QPointF centre = area.center();
    PieLayout layout;
    layout.top = QRectF(centre.x() - width / 2, centre.y() - (topHeight + depth) / 2, width, topHeight);
    layout.depth = depth;
    return layout;
}

void paintPie3D(QPainter& painter, const QRectF& area, const std::vector<PieSlice>& slices, const PieView& view)
{
    const std::vector<Sweep> sweeps = sweepsOf(slices, view);
    const PieLayout layout = layoutPie3D(area, view);
    if (sweeps.empty() || layout.top.width() <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    paintShadow(painter, layout);
    paintWall(painter, layout, sweeps);
    paintTops(painter, layout, sweeps);
    paintEdges(painter, layout, sweeps);
    painter.restore();
}

} // namespace kvindo::app
