/*
 * Paints the splash picture. Each fanned note is rendered through the studio and placed on a
 * circle about a pivot below the picture. The background, the cards with one shared shadow, a
 * magnifying glass and the title are then painted onto one image in that order. The glass repaints
 * the background and cards at the lens's magnification with its own painter, so paintBackground
 * and paintCards run once for the picture and once for the lens. The title comes last so that
 * nothing covers it.
 */
#include "tools/artwork/SplashScene.h"

#include "tools/artwork/MagnifyingGlass.h"
#include "tools/artwork/CardLayout.h"
#include "tools/artwork/SoftShadow.h"
#include "tools/notegen/FontCatalogue.h"
#include "tools/notegen/GlyphFont.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <array>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <vector>

namespace kvindo::artwork {

namespace {

// Scale of the notes in the picture and of their enlarged copies in the lens.
constexpr double SplashNotePxPerMm = 2.1;
// The lens shows the same cards painted at this factor; placeCard receives it too, and the glass
// is given the same value.
constexpr double SplashMagnification = 1.6;
constexpr int SplashRenderDpi = 200;

// The fan: every note turned about one point below the picture, the top
// note (drawn last) leftmost.
const QPointF FanPivot(314.0, 645.0);
constexpr double FanRadius = 450.0;

struct FannedNote {
    CardFace face;
    double angle; // degrees about the pivot, clockwise
};

// The version beside the title, lighter than the title's bold.
const std::filesystem::path VersionFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Order matters: cards are drawn in this order, so the last entry, at -14 degrees, is the top
// note, the leftmost, and the one the glass is centred on.
const std::array<FannedNote, 4> Fan = {{
    {{500, U"ЕК", "4180395", 7101}, 14.0},
    {{50, U"ПМ", "0629574", 7102}, 4.7},
    {{10, U"ГТ", "8253061", 7103}, -4.7},
    {{100, U"АН", "3917462", 7104}, -14.0},
}};

// Maps an angle to a point FanRadius from FanPivot: 0 lies straight above the pivot at (314, 195),
// and 14 degrees gives about (422.9, 208.4), so positive angles lean right because y grows
// downward.
QPointF fanCentre(double angle)
{
    const double a = angle * std::numbers::pi / 180.0;
    return FanPivot + QPointF(FanRadius * std::sin(a), -FanRadius * std::cos(a));
}

const QPointF SplashShadowOffset(5.0, 7.0);

void paintBackground(QPainter& p)
{
    // The gradient's stops are opaque and it pads with black beyond its radius, so after both
    // fills every pixel is set; paintSplash relies on this, since its RGB32 image is never filled.
    p.fillRect(QRect(0, 0, SplashWidth, SplashHeight), Qt::black);
    // A faint pool of light behind the notes.
    QRadialGradient glow(QPointF(SplashWidth * 0.5, SplashHeight * 0.42), SplashWidth * 0.55);
    glow.setColorAt(0.0, QColor(34, 38, 46));
    glow.setColorAt(0.55, QColor(14, 16, 20));
    glow.setColorAt(1.0, QColor(0, 0, 0));
    p.fillRect(QRect(0, 0, SplashWidth, SplashHeight), glow);
}

void paintTitle(QPainter& p)
{
    const notegen::GlyphFont titleFont(notegen::textSansFont(), "");
    const notegen::GlyphFont versionFont(VersionFont, "");

    const double left = 44.0;
    const double baseline = 418.0;
    const double titleSize = 40.0;
    // Scaling by titleSize / 1000 turns 1000 path units into 40 pixels; the translation then moves
    // the path's origin to (44, 418).
    QPainterPath title = titleFont.textPath(U"Kvindo Demo");
    title = QTransform::fromScale(titleSize / 1000.0, titleSize / 1000.0).map(title);
    title.translate(left, baseline);

    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    // A dark halo so the letters stand clear of anything behind them.
    p.setPen(QPen(QColor(0, 0, 0, 160), 4.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The 4-pixel stroke straddles the outline, and the fill drawn over it hides the inner half,
    // leaving a 2-pixel dark rim outside the letters.
    p.drawPath(title);
    p.setPen(Qt::NoPen);
    const QRectF box = title.boundingRect();
    // The gradient runs down the title's own box, so the bright top and the darker dip between 45%
    // and 55% sit on the letters whatever their height.
    QLinearGradient silver(box.topLeft(), box.bottomLeft());
    silver.setColorAt(0.0, QColor(255, 255, 255));
    silver.setColorAt(0.45, QColor(226, 230, 236));
    silver.setColorAt(0.55, QColor(168, 174, 184));
    silver.setColorAt(1.0, QColor(214, 219, 226));
    p.setBrush(silver);
    p.drawPath(title);

    const double versionSize = 18.0;
    QPainterPath version = versionFont.textPath(notegen::decodeUtf8("v" KVINDO_VERSION));
    version = QTransform::fromScale(versionSize / 1000.0, versionSize / 1000.0).map(version);
    // The version shares the title's baseline and starts 12 pixels past the right edge of the
    // title's ink.
    version.translate(box.right() + 12.0, baseline);
    p.setBrush(QColor(176, 184, 196));
    p.drawPath(version);

    // A thin line under the title that fades out to the right.
    QLinearGradient rule(QPointF(left, 0), QPointF(left + 330.0, 0));
    rule.setColorAt(0.0, QColor(200, 206, 214, 200));
    rule.setColorAt(1.0, QColor(200, 206, 214, 0));
    p.fillRect(QRectF(left, baseline + 12.0, 330.0, 1.2), rule);
    p.restore();
}

} // namespace

QImage paintSplash(const notegen::NoteStudio& studio)
{
    std::vector<PlacedCard> notes;
    for (const FannedNote& fanned : Fan)
        notes.push_back(placeCard(renderNoteCard(studio, fanned.face, SplashRenderDpi), SplashNotePxPerMm, SplashMagnification,
                                  fanCentre(fanned.angle), fanned.angle));
    // One shadow, sized from the first card's plain image, is drawn under every card.
    const QImage shadow = softShadow(QSizeF(notes.front().plain.width(), notes.front().plain.height()), 14.0);

    QImage splash(SplashWidth, SplashHeight, QImage::Format_RGB32);
    QPainter p(&splash);
    p.setRenderHint(QPainter::Antialiasing, true);
    paintBackground(p);
    paintCards(p, notes, shadow, SplashShadowOffset, 1.0);

    MagnifyingGlass glass;
    glass.centre = notes.back().zone1;
    glass.radius = 68.0;
    glass.magnification = SplashMagnification;
    glass.handleAngle = 52.0;
    glass.handleLength = 1.5;
    // The lens callback gets its own painter and repaints the whole scene at SplashMagnification,
    // instead of reusing the pixels already painted.
    drawMagnifyingGlass(p, glass, [&](QPainter& lens) {
        paintBackground(lens);
        paintCards(lens, notes, shadow, SplashShadowOffset, SplashMagnification);
    });

    paintTitle(p);
    // Ending the painter here finishes all painting before the image is handed back, rather than
    // leaving the painter active on it until the function exits.
    p.end();
    return splash;
}

} // namespace kvindo::artwork
