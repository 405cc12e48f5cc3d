#pragma once

#include <QPointF>

#include <functional>

class QPainter;

namespace kvindo::artwork {

// A reading glass lying over a picture: a round lens in a metal rim with a
// handle, the lens enlarging what lies under its centre.
struct MagnifyingGlass {
    QPointF centre;              // of the lens
    double radius = 50.0;        // outer radius of the rim
    double magnification = 1.6;
    double handleAngle = 45.0;   // degrees from the x axis towards +y (y downwards): 45 points down and right
    double handleLength = 1.45;  // ferrule and grip together, in radii
    double rimWidth = 0.14;      // in radii
    QPointF shadowOffset{7.0, 9.0};
};

// Draws the glass. paintScene draws the picture under the glass in the
// painter's coordinates; it is called again with the painter scaled by the
// magnification about the lens centre and clipped to the lens.
void drawMagnifyingGlass(QPainter& painter, const MagnifyingGlass& glass,
                         const std::function<void(QPainter&)>& paintScene);

} // namespace kvindo::artwork
