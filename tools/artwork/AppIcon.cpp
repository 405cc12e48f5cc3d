/*
 * Paints the application icon: two note cards rendered by the studio, with shadows, on a rounded
 * gradient tile. A magnifying glass is drawn over the front card's zone1. The order matters: first
 * the tile, then the cards clipped to it, then the tile's edge stroke, and last the glass. Inside
 * the lens the glass repaints the tile and the cards at the same magnification.
 */
#include "tools/artwork/AppIcon.h"

#include "tools/artwork/MagnifyingGlass.h"
#include "tools/artwork/CardLayout.h"
#include "tools/artwork/SoftShadow.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <array>
#include <vector>

namespace kvindo::artwork {

namespace {

// Magnification goes to placeCard, to the glass and to the lens painting, so all three agree.
constexpr double NotePxPerMm = 1.15;
constexpr double Magnification = 1.7;
constexpr int RenderDpi = 200;
const QRectF Tile(14.0, 14.0, 228.0, 228.0);
constexpr double TileRadius = 42.0;

struct IconNote {
    CardFace face;
    QPointF centre;
    double angle;
};

// Back to front, tilted against each other; the front note's red number
// lies in the middle of the tile, its left end runs off the tile.
const std::array<IconNote, 2> Notes = {{
    {{500, U"ЕМ", "2804613", 7202}, QPointF(124.0, 88.0), -10.0},
    {{100, U"АК", "5173920", 7201}, QPointF(82.0, 168.0), 7.0},
}};

const QPointF ShadowOffset(3.0, 5.0);

void paintTile(QPainter& p, const QPainterPath& tile)
{
    QLinearGradient ground(Tile.topLeft(), Tile.bottomLeft());
    ground.setColorAt(0.0, QColor(46, 58, 80));
    ground.setColorAt(1.0, QColor(10, 13, 22));
    p.fillPath(tile, ground);
}

void paintTileEdge(QPainter& p, const QPainterPath& tile)
{
    p.save();
    p.setBrush(Qt::NoBrush);
    QLinearGradient edge(Tile.topLeft(), Tile.bottomLeft());
    edge.setColorAt(0.0, QColor(150, 170, 200, 200));
    edge.setColorAt(0.5, QColor(70, 84, 110, 160));
    edge.setColorAt(1.0, QColor(30, 36, 50, 200));
    p.setPen(QPen(QBrush(edge), 2.5));
    p.drawPath(tile);
    p.restore();
}

} // namespace

QImage paintAppIcon(const notegen::NoteStudio& studio)
{
    std::vector<PlacedCard> cards;
    for (const IconNote& note : Notes)
        cards.push_back(placeCard(renderNoteCard(studio, note.face, RenderDpi), NotePxPerMm, Magnification, note.centre,
                                  note.angle));
    // One shadow, sized from the back card's plain image, is passed for both cards.
    const QImage shadow = softShadow(QSizeF(cards.front().plain.width(), cards.front().plain.height()), 8.0);

    QPainterPath tile;
    tile.addRoundedRect(Tile, TileRadius, TileRadius);

    QImage icon(IconSize, IconSize, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing, true);
    paintTile(p, tile);
    p.save();
    p.setClipPath(tile);
    paintCards(p, cards, shadow, ShadowOffset, 1.0);
    // Restoring here drops the tile clip before the edge is stroked, so the outer half of the
    // 2.5-wide pen is not cut off.
    p.restore();
    paintTileEdge(p, tile);

    MagnifyingGlass glass;
    glass.centre = cards.back().zone1 + QPointF(0.0, 8.0); // more note than tile in the lens
    glass.radius = 57.0;
    glass.magnification = Magnification;
    glass.rimWidth = 0.19;
    glass.handleAngle = 45.0;
    glass.handleLength = 0.9;
    glass.shadowOffset = QPointF(3.0, 5.0);
    // The glass's shadow ends at the tile's edge; the glass itself lies within.
    p.setClipPath(tile);
    // The lens callback repaints the whole scene at Magnification. It intersects the tile with
    // whatever clip the lens painter already has.
    drawMagnifyingGlass(p, glass, [&](QPainter& lens) {
        paintTile(lens, tile);
        lens.save();
        lens.setClipPath(tile, Qt::IntersectClip);
        paintCards(lens, cards, shadow, ShadowOffset, Magnification);
        lens.restore();
    });
    // Painting ends before the image is converted and returned.
    p.end();
    return icon.convertToFormat(QImage::Format_ARGB32);
}

} // namespace kvindo::artwork
