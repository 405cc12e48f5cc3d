#pragma once

#include "tools/artwork/NoteCard.h"

#include <QImage>
#include <QPointF>

#include <vector>

class QPainter;

namespace kvindo::artwork {

// A note card laid into a picture: turned about its middle and put down at
// a place, with a copy for the enlarged view under a reading glass.
struct PlacedCard {
    QImage plain;    // at the picture's scale
    QImage enlarged; // at that scale times the glass's magnification
    QPointF centre;  // of the card, in the picture
    double angle = 0.0; // degrees, clockwise
    QPointF zone1;   // the red number's middle, in the picture
};

[[nodiscard]] PlacedCard placeCard(const NoteCard& card, double pixelsPerMm, double magnification, QPointF centre,
                                   double angle);

// Draws the cards in order, each over its shadow (a softShadow() of the
// plain card's size, moved by shadowOffset). Scale 1 draws the plain
// copies; any other scale the enlarged ones, for a painter enlarged by it.
void paintCards(QPainter& painter, const std::vector<PlacedCard>& cards, const QImage& shadow, QPointF shadowOffset,
                double scale);

} // namespace kvindo::artwork
