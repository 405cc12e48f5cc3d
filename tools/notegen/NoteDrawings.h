#pragma once

#include <QColor>
#include <QPainter>
#include <QRectF>

namespace kvindo::notegen {

class Random;

// Line drawings of the notes' pictures, in the painter's units (millimetres).

// A classical building: steps, a colonnade, an entablature, a pediment and
// two wings with windows, filling Area; proportions vary with Random.
void drawBuilding(QPainter& painter, const QRectF& area, const QColor& ink, double line, Random& random);

// Thin horizontal lines across an ellipse, the shaded ground of a vignette.
void drawHatchedOval(QPainter& painter, const QRectF& area, const QColor& ink, double pitch, double line);

// A guilloche rosette: a few rotated copies of a looped curve about Centre.
void drawRosette(QPainter& painter, const QPointF& centre, double radius, const QColor& ink, double line,
                 Random& random);

} // namespace kvindo::notegen
