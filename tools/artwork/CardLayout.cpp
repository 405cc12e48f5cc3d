/*
 * Prepares note cards for a scene and draws them. placeCard scales a card twice, plain and
 * enlarged, and records where its red number lands after rotation; paintCards stamps shadow and
 * card in each card's rotated frame.
 */
#include "tools/artwork/CardLayout.h"

#include <QPainter>
#include <QTransform>

namespace kvindo::artwork {

PlacedCard placeCard(const NoteCard& card, double pixelsPerMm, double magnification, QPointF centre, double angle)
{
    PlacedCard placed;
    placed.plain = cardAtScale(card, pixelsPerMm);
    placed.enlarged = cardAtScale(card, pixelsPerMm * magnification, 3);
    placed.centre = centre;
    placed.angle = angle;
    // The offset from the card's middle is rotated about the origin and then moved to centre,
    // giving picture coordinates.
    placed.zone1 = QTransform().translate(centre.x(), centre.y()).rotate(angle).map(zone1FromMiddle(card, pixelsPerMm));
    return placed;
}

void paintCards(QPainter& p, const std::vector<PlacedCard>& cards, const QImage& shadow, QPointF shadowOffset,
                double scale)
{
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const PlacedCard& card : cards) {
        p.save();
        p.translate(card.centre);
        p.rotate(card.angle);
        p.drawImage(shadowOffset - QPointF(shadow.width() / 2.0, shadow.height() / 2.0), shadow);
        const QImage& image = scale == 1.0 ? card.plain : card.enlarged;
        // Shrinking by 1/scale cancels an enlarging painter, so the enlarged copy covers the plain
        // card's footprint with finer detail.
        p.scale(1.0 / scale, 1.0 / scale);
        p.drawImage(QPointF(-image.width() / 2.0, -image.height() / 2.0), image);
        p.restore();
    }
    p.restore();
}

} // namespace kvindo::artwork
