#include "tools/artwork/GlassBall.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <array>

namespace kvindo::artwork {

namespace {

// Drawn this many times larger and reduced by area averaging, which gives
// the small ball a smooth edge and gradients without banding.
constexpr int Supersample = 8;

struct BallLook {
    QColor top;      // the body under the highlight
    QColor middle;   // where the caption sits
    QColor bottom;   // light gathered by the glass at the bottom
    QColor rim;
    double highlightAlpha = 1.0;
    double highlightDrop = 0.0; // in radii: how far the highlight slides down
};

BallLook baseLook(BallTint tint)
{
    if (tint == BallTint::Blue)
        return {QColor(14, 44, 120), QColor(32, 88, 190), QColor(110, 180, 255), QColor(6, 22, 66)};
    return {QColor(60, 64, 72), QColor(104, 109, 118), QColor(188, 194, 204), QColor(36, 38, 44)};
}

QColor scaled(const QColor& c, double factor)
{
    auto channel = [factor](int v) { return std::clamp(static_cast<int>(v * factor + 0.5), 0, 255); };
    return QColor(channel(c.red()), channel(c.green()), channel(c.blue()));
}

// Most of the colour taken out, then moved halfway towards a pale gray.
QColor faded(const QColor& c)
{
    const int gray = qGray(c.rgb());
    auto channel = [gray](int v) { return ((gray * 3 + v) / 4 + 190) / 2; };
    return QColor(channel(c.red()), channel(c.green()), channel(c.blue()));
}

BallLook lookOf(BallTint tint, BallState state)
{
    BallLook look = baseLook(tint);
    switch (state) {
    case BallState::Up:
        break;
    case BallState::Disabled:
        look = {faded(look.top), faded(look.middle), faded(look.bottom), faded(look.rim), 0.6, 0.0};
        break;
    case BallState::Down:
        look = {scaled(look.top, 0.62), scaled(look.middle, 0.7), scaled(look.bottom, 0.75), scaled(look.rim, 0.7), 0.55, 0.12};
        break;
    case BallState::Hover:
        look = {scaled(look.top, 1.22), scaled(look.middle, 1.18), scaled(look.bottom, 1.1), look.rim, 1.0, 0.0};
        break;
    }
    return look;
}

void paintBall(QPainter& p, QPointF c, double r, const BallLook& look)
{
    p.setPen(Qt::NoPen);

    // Body: light comes up through the glass from the bottom.
    QRadialGradient body(c + QPointF(0, r * 0.62), r * 1.55, c + QPointF(0, r * 0.85));
    body.setColorAt(0.0, look.bottom);
    body.setColorAt(0.45, look.middle);
    body.setColorAt(1.0, look.top);
    p.setBrush(body);
    p.drawEllipse(c, r, r);

    // Depth towards the edge and a thin dark rim.
    QRadialGradient edge(c, r);
    edge.setColorAt(0.0, QColor(0, 0, 0, 0));
    edge.setColorAt(0.80, QColor(0, 0, 0, 0));
    edge.setColorAt(1.0, QColor(0, 0, 0, 90));
    p.setBrush(edge);
    p.drawEllipse(c, r, r);
    p.setBrush(Qt::NoBrush);
    QColor rim = look.rim;
    rim.setAlpha(210);
    const double rimWidth = 0.085 * r;
    p.setPen(QPen(rim, rimWidth));
    p.drawEllipse(c, r - rimWidth / 2, r - rimWidth / 2);
    p.setPen(Qt::NoPen);

    // The specular highlight: a wide ellipse under the top, white fading down.
    const double drop = look.highlightDrop * r;
    const QRectF shine(c.x() - r * 0.66, c.y() - r * 0.90 + drop, r * 1.32, r * 0.86);
    QLinearGradient fade(shine.topLeft(), shine.bottomLeft());
    fade.setColorAt(0.0, QColor(255, 255, 255, static_cast<int>(235 * look.highlightAlpha)));
    fade.setColorAt(0.55, QColor(255, 255, 255, static_cast<int>(90 * look.highlightAlpha)));
    fade.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.setBrush(fade);
    p.drawEllipse(shine);
}

} // namespace

QImage paintGlassBallStrip(BallTint tint)
{
    constexpr int cell = BallCell * Supersample;
    QImage large(cell * BallStates, cell, QImage::Format_ARGB32_Premultiplied);
    large.fill(Qt::transparent);
    {
        QPainter p(&large);
        p.setRenderHint(QPainter::Antialiasing, true);
        constexpr std::array states = {BallState::Up, BallState::Disabled, BallState::Down, BallState::Hover};
        for (int i = 0; i < BallStates; ++i) {
            const QPointF centre(cell * (i + 0.5), cell * 0.5);
            paintBall(p, centre, cell * 0.46, lookOf(tint, states[static_cast<std::size_t>(i)]));
        }
    }
    return large.scaled(BallCell * BallStates, BallCell, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32);
}

} // namespace kvindo::artwork
