/*
 * Plans and draws a scan's wear: a lid shadow, dust specks, hairs, a defocus and a JPEG quality.
 * planScanWear draws all of them from one seeded Random in a fixed order, so reordering or adding
 * a draw changes every later mark for the same seed. markGlass then paints the shadow and dirt
 * into a 24-bit scan. kinds reports which wear is present, and onFields reports which marks touch
 * a front's number fields. NoteFrame maps scan points back to note millimetres for those tests.
 */
#include "tools/notegen/ScanWear.h"

#include "tools/notegen/NoteWear.h"
#include "tools/notegen/Random.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kvindo::notegen {

namespace {

// The stream of a scan's wear under its seed ("WEARSCAN").
constexpr std::uint64_t ScanWearStream = 0x574541525343414Eull;

// The colour dust and hairs darken towards.
constexpr double DirtColour[3] = {40.0, 36.0, 33.0};

// Millimetres of the printed note read upright at a scan point, for the
// note lying where the truth puts it.
class NoteFrame {
public:
    // The note's placement is recovered from three printed points: the origin and one millimetre
    // along each note axis. mmAt inverts the map these points span.
    explicit NoteFrame(const NoteTruth& truth) : m_origin(truth.printedPoint(0.0, 0.0))
    {
        const PointD x = truth.printedPoint(1.0, 0.0);
        const PointD y = truth.printedPoint(0.0, 1.0);
        m_ux = {x.x - m_origin.x, x.y - m_origin.y};
        m_uy = {y.x - m_origin.x, y.y - m_origin.y};
        m_det = m_ux.x * m_uy.y - m_ux.y * m_uy.x;
    }

    [[nodiscard]] PointMm mmAt(const PointD& p) const
    {
        const double dx = p.x - m_origin.x;
        const double dy = p.y - m_origin.y;
        // Solves p − origin = a·ux + b·uy for (a, b) by Cramer's rule. On an untilted note ux =
        // (s, 0) and uy = (0, s), so det = s² and the result is (dx/s, dy/s).
        return {(dx * m_uy.y - dy * m_uy.x) / m_det, (m_ux.x * dy - m_ux.y * dx) / m_det};
    }

private:
    PointD m_origin;
    PointD m_ux;
    PointD m_uy;
    double m_det = 1.0;
};

// Each field is grown by growMm, so a mark whose centre lies outside but whose extent reaches the
// field still counts.
bool onAField(const PointMm& p, double growMm)
{
    for (const layout::RectMm& field : numberFields())
        if (field.grown(growMm).contains(p.x, p.y))
            return true;
    return false;
}

PointD pointOnAField(const NoteTruth& truth, Random& random)
{
    // Picks field 0 or 1 with equal chance, then a uniform point inside it, returned in scan
    // pixels.
    const layout::RectMm field = numberFields()[static_cast<std::size_t>(random.uniformInt(0, 1))];
    const double x = random.uniform(field.x, field.right());
    const double y = random.uniform(field.y, field.bottom());
    return truth.printedPoint(x, y);
}

Speck drawSpeck(PointD centre, double s, Random& random)
{
    Speck speck;
    speck.centre = centre;
    const double size = random.uniform();
    // Squaring the draw skews specks towards small ones. The radius runs from 0.03 to 0.18 mm,
    // with a floor of 0.35 px. At s = 12 and size 0.5: (0.03 + 0.0375) · 12 = 0.81 px.
    speck.radiusX = std::max(0.35, (0.03 + 0.15 * size * size) * s);
    speck.radiusY = speck.radiusX * random.uniform(0.6, 1.0);
    speck.angle = random.uniform(0.0, 180.0);
    speck.darkness = random.uniform(0.35, 0.85);
    return speck;
}

// A gently bent hair through a point, the point somewhere along it.
Hair drawHair(PointD through, double level, double s, Random& random)
{
    constexpr int Points = 24;
    // The length is in millimetres scaled to pixels. Its upper bound grows with the level,
    // reaching 28 mm at level 1.
    const double length = random.uniform(4.0, 8.0 + 20.0 * level) * s;
    const double angle = random.uniform(0.0, std::numbers::pi);
    const double bend = random.uniform(-0.35, 0.35) * length;
    const double at = random.uniform(0.2, 0.8);
    const PointD along{std::cos(angle), std::sin(angle)};
    const PointD across{-along.y, along.x};
    auto curve = [&](double t) {
        // A quadratic curve from 0 to Length along, bowed by Bend at its middle.
        const double bow = 2.0 * t * (1.0 - t) * bend;
        return PointD{along.x * length * t + across.x * bow, along.y * length * t + across.y * bow};
    };
    const PointD anchor = curve(at);
    Hair hair;
    for (int k = 0; k < Points; ++k) {
        const PointD p = curve(static_cast<double>(k) / (Points - 1));
        // Subtracting the anchor shifts the curve so that its point at fraction `at` lands exactly
        // on `through`.
        hair.points.push_back({through.x + p.x - anchor.x, through.y + p.y - anchor.y});
    }
    // The width has a floor of 0.8 px, so a hair stays visible at low scales.
    hair.width = std::max(0.8, random.uniform(0.05, 0.11) * s);
    hair.darkness = random.uniform(0.5, 0.9);
    return hair;
}

} // namespace

WearKinds ScanWear::kinds() const
{
    WearKinds kinds;
    if (!dust.empty())
        kinds.add(WearKind::Dust);
    if (!hairs.empty())
        kinds.add(WearKind::Hair);
    // An edge of −1 means no shadow. Any edge from 0 to 3 counts.
    if (lidShadow.edge >= 0)
        kinds.add(WearKind::LidShadow);
    if (defocus > 0.0)
        kinds.add(WearKind::Defocus);
    if (jpegQuality > 0)
        kinds.add(WearKind::Jpeg);
    return kinds;
}

WearKinds ScanWear::onFields(const NoteTruth& truth) const
{
    const NoteFrame frame(truth);
    const double s = truth.pixelsPerMm;
    WearKinds kinds;
    for (const Speck& speck : dust)
        if (onAField(frame.mmAt(speck.centre), speck.radiusX / s)) {
            kinds.add(WearKind::Dust);
            break;
        }
    for (const Hair& hair : hairs) {
        bool crosses = false;
        for (std::size_t k = 1; k < hair.points.size() && !crosses; ++k) {
            const PointD& a = hair.points[k - 1];
            const PointD& b = hair.points[k];
            // The segment is sampled at most half a pixel apart. Each sample is tested against
            // fields grown by half the hair's width.
            const int steps = std::max(1, static_cast<int>(std::ceil(std::hypot(b.x - a.x, b.y - a.y) * 2.0)));
            for (int i = 0; i <= steps && !crosses; ++i) {
                const double t = static_cast<double>(i) / steps;
                crosses = onAField(frame.mmAt({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)}), hair.width / 2.0 / s);
            }
        }
        if (crosses) {
            kinds.add(WearKind::Hair);
            break;
        }
    }
    return kinds;
}

std::uint64_t scanWearSeed(std::uint64_t seed) noexcept { return deriveSeed(seed, ScanWearStream); }

ScanWear planScanWear(double level, std::uint64_t seed, Background background, int width, int height, double s,
                      const std::vector<NoteTruth>& fronts)
{
    ScanWear wear;
    // This also returns no wear for a NaN level. Above 1 the level is capped.
    if (!(level > 0.0))
        return wear;
    level = std::min(level, 1.0);
    wear.level = level;
    Random random(seed);

    // The glass has no lid over it to cast a shadow.
    if (random.chance(0.45 * level) && background != Background::Black) {
        wear.lidShadow.edge = random.uniformInt(0, 3);
        wear.lidShadow.width = random.uniform(4.0, 8.0 + 10.0 * level) * s;
        wear.lidShadow.depth = random.uniform(0.08, 0.12 + 0.2 * level);
    }

    if (random.chance(0.85 * level)) {
        // The area is in mm², and dividing by 10000 gives square decimetres. At about 210 × 297 mm
        // this is 6.24 dm², so 10 per dm² gives 62 specks.
        const double areaMm2 = width / s * (height / s);
        const double perSquareDecimetre = random.uniform(2.0, 4.0 + 20.0 * level);
        const long count = std::lround(perSquareDecimetre * areaMm2 / 10000.0);
        for (long k = 0; k < count; ++k) {
            const double x = random.uniform(0.0, width);
            const double y = random.uniform(0.0, height);
            wear.dust.push_back(drawSpeck({x, y}, s, random));
        }
    }
    for (const NoteTruth& front : fronts) {
        if (!random.chance(0.4 * level))
            continue;
        // Each chosen front gets one or two specks on a number field. These come in addition to
        // the bed-wide dust.
        const int specks = random.chance(0.5) ? 2 : 1;
        for (int k = 0; k < specks; ++k) {
            const PointD at = pointOnAField(front, random);
            wear.dust.push_back(drawSpeck(at, s, random));
        }
    }

    if (random.chance(0.5 * level)) {
        // One to three hairs, with the second and third less likely at low levels.
        int hairs = 1;
        hairs += random.chance(0.5 * level) ? 1 : 0;
        hairs += random.chance(0.3 * level) ? 1 : 0;
        for (int k = 0; k < hairs; ++k) {
            const double x = random.uniform(0.0, width);
            const double y = random.uniform(0.0, height);
            wear.hairs.push_back(drawHair({x, y}, level, s, random));
        }
    }
    for (const NoteTruth& front : fronts)
        if (random.chance(0.3 * level)) {
            const PointD at = pointOnAField(front, random);
            wear.hairs.push_back(drawHair(at, level, s, random));
        }

    if (random.chance(0.4 * level))
        wear.defocus = std::max(0.3, random.uniform(0.04, 0.06 + 0.08 * level) * s);
    if (random.chance(0.5 * level))
        wear.jpegQuality = 90 - random.uniformInt(0, static_cast<int>(std::lround(30.0 * level)));
    return wear;
}

// Expects 3 bytes per pixel in each row. The lid shadow is applied before the dirt, so dirt in the
// shadow is not darkened further.
void markGlass(Image& scan, const ScanWear& wear)
{
    const int w = scan.width();
    const int h = scan.height();
    if (wear.lidShadow.edge >= 0) {
        const LidShadow& shadow = wear.lidShadow;
        for (int j = 0; j < h; ++j) {
            std::uint8_t* row = scan.row(j);
            for (int i = 0; i < w; ++i) {
                const double distance = shadow.edge == 0 ? i
                    : shadow.edge == 1                   ? j
                    : shadow.edge == 2                   ? w - 1 - i
                                                         : h - 1 - j;
                if (distance >= shadow.width)
                    continue;
                // The factor is 1 − depth at the edge and rises to 1 at the shadow's width. With
                // depth 0.1 at half the width, each channel is kept at 0.95, and adding 0.5 rounds
                // it.
                const double keep = 1.0 - shadow.depth * (1.0 - distance / shadow.width);
                for (int c = 0; c < 3; ++c)
                    row[i * 3 + c] = static_cast<std::uint8_t>(row[i * 3 + c] * keep + 0.5);
            }
        }
    }
    if (wear.dust.empty() && wear.hairs.empty())
        return;

    // How much of each pixel the dirt covers, times its darkness.
    QImage mask(w, h, QImage::Format_Alpha8);
    // The mask is zeroed because a new QImage's contents are undefined, and zero means untouched.
    mask.fill(0);
    {
        // The painter's scope closes before the mask is read, so all drawing is finished by then.
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(Qt::NoPen);
        // Scan point (i, j) is the middle of pixel (i, j).
        for (const Speck& speck : wear.dust) {
            painter.save();
            painter.translate(speck.centre.x + 0.5, speck.centre.y + 0.5);
            painter.rotate(speck.angle);
            // Darkness becomes alpha. Overlapping marks combine by source-over, so the cover stays
            // within 255.
            painter.setBrush(QColor(0, 0, 0, static_cast<int>(std::lround(255.0 * speck.darkness))));
            painter.drawEllipse(QPointF(0.0, 0.0), speck.radiusX, speck.radiusY);
            painter.restore();
        }
        painter.setBrush(Qt::NoBrush);
        for (const Hair& hair : wear.hairs) {
            QPainterPath path;
            for (const PointD& p : hair.points) {
                const QPointF q(p.x + 0.5, p.y + 0.5);
                if (path.elementCount() == 0)
                    path.moveTo(q);
                else
                    path.lineTo(q);
            }
            painter.setPen(QPen(QColor(0, 0, 0, static_cast<int>(std::lround(255.0 * hair.darkness))), hair.width,
                                Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.drawPath(path);
        }
    }
    for (int j = 0; j < h; ++j) {
        const uchar* cover = mask.constScanLine(j);
        std::uint8_t* row = scan.row(j);
        for (int i = 0; i < w; ++i) {
            if (cover[i] == 0)
                continue;
            // Each channel moves towards the dirt colour by the cover. For v = 200, a = 0.5 and
            // red: 200 + 0.5 · (40 − 200) = 120.
            const double a = cover[i] / 255.0;
            for (int c = 0; c < 3; ++c) {
                const double v = row[i * 3 + c];
                row[i * 3 + c] = static_cast<std::uint8_t>(v + a * (DirtColour[c] - v) + 0.5);
            }
        }
    }
}

} // namespace kvindo::notegen
