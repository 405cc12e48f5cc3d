/*
 * Builds the outlines a display draws over a scan after a refined reading: the note, each zone's
 * sampled number field, and the cells of digits and series letters left unsure. Nominal millimetre
 * positions are mapped through the reading's placement frame into scan pixels. A reading without a
 * front yields nothing.
 */
#include "engine/RefinedMarks.h"

#include "engine/NoteLocator.h"
#include "engine/NumberField.h"
#include "engine/SeriesLetters.h"

#include <string_view>
#include <vector>

namespace kvindo {

namespace {

// Corners go top-left, top-right, bottom-right, bottom-left in note millimetres, each mapped to
// scan pixels by frame.at.
Quad quadOf(const NoteFrame& frame, double left, double top, double right, double bottom)
{
    return {frame.at(left, top), frame.at(right, top), frame.at(right, bottom), frame.at(left, bottom)};
}

// A digit cell of a field, given in the field's pixels, on the scan.
Quad cellQuad(const NoteFrame& frame, const NoteRegion& field, const CellBox& cell)
{
    // Dividing a cell edge by FieldPixelsPerMm turns field pixels into millimetres, which are then
    // offset by the field's origin on the note.
    return quadOf(frame, field.x + cell.left / FieldPixelsPerMm, field.y + cell.top / FieldPixelsPerMm,
                  field.x + cell.right / FieldPixelsPerMm, field.y + cell.bottom / FieldPixelsPerMm);
}

} // namespace

std::optional<RefinedMarks> refinedMarks(const RefinedReading& reading)
{
    if (!reading.front)
        return std::nullopt;
    const NoteFrame& frame = reading.placement;
    RefinedMarks marks;
    marks.note = quadOf(frame, 0, 0, NominalNoteLengthMm, NominalNoteBreadthMm);
    const std::array<const RefinedZone*, 2> zones = {&reading.zone1, &reading.zone2};
    for (std::size_t z = 0; z < zones.size(); ++z) {
        // This is the field with its margin, the region whose pixels the cells are measured in.
        const NoteRegion field = sampledNumberField(z == 0 ? Zone1Upright : Zone2Upright);
        marks.fields[z] = quadOf(frame, field.x, field.y, field.x + field.w, field.y + field.h);
        const RefinedZone& zone = *zones[z];
        if (!zone.matcher.found)
            continue;
        for (std::size_t k = 0; k < zone.matcher.cells.cells.size(); ++k) {
            // The bounds checks let an empty number or serial mark nothing.
            const bool zoneUnsure = k < zone.number.size() && zone.number[k] == '*';
            const bool serialUnsure = k < reading.serial.size() && reading.serial[k] == '*';
            if (zoneUnsure || serialUnsure)
                marks.unsureDigits.push_back(cellQuad(frame, field, zone.matcher.cells.cells[k]));
        }
        if (!zone.matcher.cells.lettersFound)
            continue;
        // Splitting by UTF-8 character makes index k match the k-th letter cell rather than a
        // byte.
        const std::vector<std::string_view> zoneLetters = utf8Characters(zone.series);
        const std::vector<std::string_view> seriesLetters = utf8Characters(reading.series);
        for (std::size_t k = 0; k < zone.matcher.cells.letters.size(); ++k) {
            const bool zoneUnsure = k < zoneLetters.size() && zoneLetters[k] == "*";
            const bool seriesUnsure = k < seriesLetters.size() && seriesLetters[k] == "*";
            if (zoneUnsure || seriesUnsure)
                marks.unsureDigits.push_back(cellQuad(frame, field, zone.matcher.cells.letters[k]));
        }
    }
    return marks;
}

} // namespace kvindo
