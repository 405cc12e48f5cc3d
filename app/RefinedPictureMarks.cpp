#include "app/RefinedPictureMarks.h"

#include "engine/RefinedMarks.h"

namespace kvindo::app {
namespace {

QPolygonF polygonOf(const Quad& quad)
{
    QPolygonF polygon;
    for (const Vec2& corner : quad)
        polygon << QPointF(corner.x, corner.y);
    return polygon;
}

} // namespace

QList<PictureMark> refinedPictureMarks(const RefinedReading& reading)
{
    const std::optional<RefinedMarks> marks = refinedMarks(reading);
    if (!marks)
        return {};
    QList<PictureMark> shown;
    if (reading.relocated)
        shown.append({polygonOf(marks->note), FoundAnewColour});
    for (const Quad& field : marks->fields)
        shown.append({polygonOf(field), RefinedFieldColour});
    // Last, so that nothing covers them.
    for (const Quad& digit : marks->unsureDigits)
        shown.append({polygonOf(digit), UnsureDigitColour, true});
    return shown;
}

} // namespace kvindo::app
