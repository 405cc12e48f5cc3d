#include "engine/ZoneReader.h"

#include "engine/DigitMatcher.h"
#include "engine/Geometry.h"
#include "engine/StretchContrast.h"
#include "engine/ZoneReaderSteps.h"

#include <span>
#include <vector>

namespace kvindo {

namespace {

using namespace zone;

// What one reading finds. It lives for one call, so readings on several
// threads, or one after another, never see each other's band or cells.
struct ZoneReading {
    GrayPlane Plane;
    TextBand Band;
    CellScan Scan;
    std::int32_t First = 1;
};

ZoneReading scanZone(Image& zone, ZoneKind kind)
{
    stretchThirds(zone);
    ZoneReading reading;
    reading.Plane = grayPlaneOf(zone);
    const std::int32_t scanWidth = scanWidthOf(reading.Plane.Width, kind);
    reading.Band = findTextBand(rowProfileOf(reading.Plane, scanWidth), kind);
    reading.Scan = findCharCells(columnProfileOf(reading.Plane, scanWidth, reading.Band), kind);
    reading.First = seriesGapFirst(reading.Scan.Cells);
    return reading;
}

// The best match over the given variants of a cell; on equal scores the
// earlier variant stands.
DigitMatch readCell(const ZoneReading& reading, const CharCell& cell, std::span<const CellVariant> variants,
                    DigitMatcher& matcher)
{
    DigitMatch best{-1, -1.0};
    for (const CellVariant& variant : variants) {
        Image image = cellImageOf(reading.Plane, reading.Band, cell, variant);
        if (!image.empty())
            StretchContrast(image, 2, Rect{0, 0, image.width() - 1, image.height() - 1}, 30, 50);
        const DigitMatch match = matcher.match(image);
        if (match.Score > best.Score)
            best = match;
    }
    return best;
}

char characterOf(const DigitMatch& match)
{
    return match.Index > 9 ? '*' : static_cast<char>('0' + match.Index);
}

} // namespace

std::string ReadZone1Number(Image& zone, const ReferenceGlyphs& glyphs)
{
    const ZoneReading reading = scanZone(zone, ZoneKind::Zone1);
    const std::span<const CellVariant> asFound(CellVariants.data(), 1);
    DigitMatcher matcher(glyphs);
    std::string text;
    const auto& cells = reading.Scan.Cells;
    for (std::size_t m = static_cast<std::size_t>(reading.First) - 1; m < cells.size(); ++m)
        text += characterOf(readCell(reading, cells[m], asFound, matcher));
    return keepSevenCharacters(text);
}

std::string ReadZone2Number(Image& zone, Real Pitch, Real CellWidth, const ReferenceGlyphs& glyphs)
{
    const ZoneReading reading = scanZone(zone, ZoneKind::Zone2);
    // With no cell kept, the first digit's cell holds the edges of the last
    // run the scan looked at.
    const auto& cells = reading.Scan.Cells;
    const CharCell first = cells.empty() ? reading.Scan.LastRun : cells[static_cast<std::size_t>(reading.First) - 1];
    DigitMatcher matcher(glyphs);
    std::string text;
    for (const CharCell& cell : placeZone2Cells(first, Pitch, CellWidth))
        text += characterOf(readCell(reading, cell, CellVariants, matcher));
    return keepSevenCharacters(text);
}

} // namespace kvindo
