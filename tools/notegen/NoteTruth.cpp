/*
 * Places the note in scan pixels. A millimetre offset from the note centre is rotated by the tilt
 * and scaled by pixels per millimetre. Building a truth also derives its centre and its four
 * corners.
 */
#include "tools/notegen/NoteTruth.h"

#include "tools/notegen/NoteLayout.h"

#include <cmath>
#include <numbers>

namespace kvindo::notegen {

double NoteTruth::slope() const noexcept { return std::tan(tiltDegrees * std::numbers::pi / 180.0); }

PointD NoteTruth::imagePoint(double xMm, double yMm) const noexcept
{
    const double a = tiltDegrees * std::numbers::pi / 180.0;
    const double c = std::cos(a);
    const double s = std::sin(a);
    const double dx = (xMm - layout::NoteWidth / 2.0) * pixelsPerMm;
    const double dy = (yMm - layout::NoteHeight / 2.0) * pixelsPerMm;
    // A plain rotation: with a positive tilt, a point right of centre (dx > 0) moves down, so the
    // top edge descends to the right.
    return {centre.x + c * dx - s * dy, centre.y + s * dx + c * dy};
}

PointD NoteTruth::printedPoint(double uMm, double vMm) const noexcept
{
    if (upright)
        return imagePoint(uMm, vMm);
    // Upside down, printed (u, v) lies at the same distances measured from the opposite corner.
    return imagePoint(layout::NoteWidth - uMm, layout::NoteHeight - vMm);
}

NoteTruth noteTruthAt(double pixelsPerMm, double tiltDegrees, bool upright, PointD continuous) noexcept
{
    NoteTruth truth;
    truth.pixelsPerMm = pixelsPerMm;
    truth.tiltDegrees = tiltDegrees;
    truth.upright = upright;
    // Continuous point to pixel point: a centre at continuous (100, 50) becomes pixel point (99.5,
    // 49.5).
    truth.centre = {continuous.x - 0.5, continuous.y - 0.5};
    truth.corners = {truth.imagePoint(0.0, 0.0), truth.imagePoint(0.0, layout::NoteHeight),
                     truth.imagePoint(layout::NoteWidth, layout::NoteHeight), truth.imagePoint(layout::NoteWidth, 0.0)};
    return truth;
}

} // namespace kvindo::notegen
