#include "app/RefinedPictureMarks.h"

#include "engine/NoteLocator.h"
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

// The note as placed: for a cut note, the part of it on the scan.
QPolygonF noteOutline(const NoteFrame& placement)
{
    return polygonOf({placement.at(0, 0), placement.at(NominalNoteLengthMm, 0),
                      placement.at(NominalNoteLengthMm, NominalNoteBreadthMm),
                      placement.at(0, NominalNoteBreadthMm)});
}

// The number fields and the unsure digits of a front.
void appendFieldMarks(QList<PictureMark>& shown, const RefinedMarks& marks)
{
    for (const Quad& field : marks.fields)
        shown.append({polygonOf(field), RefinedFieldColour});
}

void appendUnsureMarks(QList<PictureMark>& shown, const RefinedMarks& marks)
{
    for (const Quad& digit : marks.unsureDigits)
        shown.append({polygonOf(digit), UnsureDigitColour, true});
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
    appendFieldMarks(shown, *marks);
    // Last, so that nothing covers them.
    appendUnsureMarks(shown, *marks);
    return shown;
}

QList<PictureMark> pagePictureMarks(const std::vector<RefinedReading>& notes)
{
    if (notes.size() <= 1)
        return notes.empty() ? QList<PictureMark>() : refinedPictureMarks(notes.front());
    QList<PictureMark> shown;
    std::vector<RefinedMarks> fronts;
    for (std::size_t k = 0; k < notes.size(); ++k) {
        const RefinedReading& note = notes[k];
        shown.append({noteOutline(note.placement), FoundAnewColour, false, note.cut, QString::number(k + 1)});
        if (std::optional<RefinedMarks> marks = refinedMarks(note)) {
            appendFieldMarks(shown, *marks);
            fronts.push_back(std::move(*marks));
        }
    }
    // Last, so that no note's outline covers them.
    for (const RefinedMarks& marks : fronts)
        appendUnsureMarks(shown, marks);
    return shown;
}

} // namespace kvindo::app
