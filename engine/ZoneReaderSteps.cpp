#include "engine/ZoneReaderSteps.h"

#include "engine/Geometry.h"
#include "engine/RectCopy.h"
#include "engine/StretchContrast.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <stdexcept>

namespace kvindo::zone {

namespace {

constexpr std::int64_t MinimumStart = 100000;

std::int64_t roundedShare(std::int64_t numerator, std::int64_t denominator)
{
    return static_cast<std::int64_t>(roundEven(static_cast<Real>(numerator) / denominator));
}

bool fitsInt32(std::int64_t v) noexcept
{
    return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
}

} // namespace

GrayPlane grayPlaneOf(const Image& zone)
{
    GrayPlane plane;
    plane.Width = zone.width();
    plane.Height = zone.height();
    const auto w = static_cast<std::size_t>(plane.Width);
    plane.Levels.resize(w * static_cast<std::size_t>(plane.Height));
    std::uint8_t* out = plane.Levels.data();
    switch (zone.format()) {
    case PixelFormat::Rgb32:
        for (int y = 0; y < plane.Height; ++y) {
            const Colour* in = zone.rowRgb32(y);
            for (std::size_t x = 0; x < w; ++x)
                *out++ = GrayLevel(in[x]);
        }
        break;
    case PixelFormat::Rgb24:
        for (int y = 0; y < plane.Height; ++y) {
            const std::uint8_t* in = zone.row(y);
            for (std::size_t x = 0; x < w; ++x, in += 3)
                *out++ = GrayLevel(makeColour(in[0], in[1], in[2]));
        }
        break;
    case PixelFormat::Indexed8: {
        std::array<std::uint8_t, 256> levelOfIndex{};
        const auto& table = zone.colourTable();
        for (std::size_t i = 0; i < levelOfIndex.size(); ++i)
            levelOfIndex[i] = GrayLevel(i < table.size() ? table[i] : Black);
        for (int y = 0; y < plane.Height; ++y) {
            const std::uint8_t* in = zone.row(y);
            for (std::size_t x = 0; x < w; ++x)
                *out++ = levelOfIndex[in[x]];
        }
        break;
    }
    default:
        for (int y = 0; y < plane.Height; ++y)
            for (std::size_t x = 0; x < w; ++x)
                *out++ = GrayLevel(zone.pixelInside(static_cast<int>(x), y));
        break;
    }
    return plane;
}

std::int32_t scanWidthOf(std::int32_t zoneWidth, ZoneKind kind)
{
    if (kind == ZoneKind::Zone1)
        return zoneWidth;
    return static_cast<std::int32_t>(roundedShare(3 * std::int64_t{zoneWidth}, 4));
}

void stretchThirds(Image& zone)
{
    const std::int64_t w = zone.width();
    const int h = zone.height();
    if (w <= 0 || h <= 0)
        return;
    for (std::int64_t i = 1; i <= 3; ++i) {
        const auto left = static_cast<std::int32_t>(roundedShare(w * (i - 1), 3));
        const auto right = static_cast<std::int32_t>(roundedShare(w * i, 3) - 1);
        if (right >= left)
            StretchContrast(zone, 3, Rect{left, 0, right, h - 1}, 10, 15);
    }
}

std::vector<std::int64_t> rowProfileOf(const GrayPlane& plane, std::int32_t scanWidth)
{
    const auto s = static_cast<std::size_t>(std::clamp(scanWidth, 0, plane.Width));
    std::vector<std::int64_t> rows(static_cast<std::size_t>(plane.Height), 0);
    for (int y = 0; y < plane.Height; ++y) {
        const std::uint8_t* in = plane.Levels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(plane.Width);
        std::int64_t sum = 0;
        for (std::size_t x = 0; x < s; ++x)
            sum += in[x];
        rows[static_cast<std::size_t>(y)] = sum;
    }
    return rows;
}

TextBand findTextBand(std::span<const std::int64_t> rows, ZoneKind kind)
{
    const auto h = static_cast<std::int64_t>(rows.size());
    // Rows of 1000 or less (nearly black across the scan) take no part in
    // the minimum. The minimum starts at 100000, above every row sum of a
    // zone up to 392 columns wide (all zones up to 300 dpi); wider zones
    // (scans above 300 dpi) can pass that mark, so the true minimum is taken
    // whenever a row takes part. When none does, the starting value stands
    // and every row is dark.
    std::int64_t rowMax = 0;
    std::int64_t rowMin = std::numeric_limits<std::int64_t>::max();
    for (const std::int64_t r : rows) {
        rowMax = std::max(rowMax, r);
        if (r > 1000)
            rowMin = std::min(rowMin, r);
    }
    if (rowMin == std::numeric_limits<std::int64_t>::max())
        rowMin = MinimumStart;
    const std::int64_t threshold = rowMin + roundedShare(3 * (rowMax - rowMin), 4);
    // Rows from the zone's height on have no pixels: their sum is 0, dark.
    const auto dark = [&](std::int64_t y) { return y >= h || rows[static_cast<std::size_t>(y)] < threshold; };
    const auto light = [&](std::int64_t y) { return !dark(y); };

    std::int64_t top = 0;
    std::int64_t bottom = 0;
    std::int64_t y = 0;
    while (y < h - 1) {
        while (y < h - 1 && !(dark(y) && dark(y + 1)))
            ++y;
        top = y;
        while (y <= h - 1 && !(light(y) && light(y + 1)))
            ++y;
        bottom = y;
        // Accepted when h > H / 3 (zone 1) or h + 1 >= H / 3 (zone 2).
        const std::int64_t bandRows = bottom - top + 1;
        const bool accepted = kind == ZoneKind::Zone1 ? 3 * bandRows > h : 3 * (bandRows + 1) >= h;
        if (accepted)
            break;
    }
    return TextBand{static_cast<std::int32_t>(top), static_cast<std::int32_t>(bottom)};
}

std::vector<std::int64_t> columnProfileOf(const GrayPlane& plane, std::int32_t scanWidth, const TextBand& band)
{
    const auto s = static_cast<std::size_t>(std::clamp(scanWidth, 0, plane.Width));
    std::vector<std::int64_t> columns(s, 0);
    for (std::int64_t y = band.Top; y <= band.Bottom; ++y) {
        if (y < 0 || y >= plane.Height) {
            for (auto& c : columns)
                c += 255;
            continue;
        }
        const std::uint8_t* in = plane.Levels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(plane.Width);
        for (std::size_t x = 0; x < s; ++x)
            columns[x] += in[x];
    }
    return columns;
}

// Cells are kept in a list as long as the band needs. The reader was laid
// out for 20 cells, 150 rows and 400 scanned columns (the zones of a 300-dpi
// scan); larger zones and bands that split into more cells are read by the
// same steps: zone 1 still keeps the last seven characters of all it read,
// zone 2 still reads the cell after the gap and the six it places.
CellScan findCharCells(std::span<const std::int64_t> columns, ZoneKind kind)
{
    const auto s = static_cast<std::int64_t>(columns.size());
    std::int64_t columnMin = s > 0 ? *std::min_element(columns.begin(), columns.end()) : MinimumStart;
    std::int64_t columnMax = 0;
    for (const std::int64_t c : columns)
        columnMax = std::max(columnMax, c);
    const std::int64_t threshold = columnMin + roundedShare(7 * (columnMax - columnMin), 8);
    // Columns from the scan width on have no sum: 0, dark.
    const auto dark = [&](std::int64_t x) { return x >= s || columns[static_cast<std::size_t>(x)] < threshold; };
    const std::int64_t lightEnd = kind == ZoneKind::Zone1 ? s - 1 : s;

    CellScan scan;
    // When the first column is already dark there is no light column before
    // the run; the cell then starts at column 0.
    CharCell current;
    std::int64_t x = 0;
    while (x < s - 1) {
        while (!dark(x) && x < lightEnd)
            ++x;
        if (x > 0)
            current.Left = static_cast<std::int32_t>(x - 1);
        while (dark(x) && x <= s - 1)
            ++x;
        current.Right = static_cast<std::int32_t>(x);
        scan.LastRun = current;
        // A dark run of 5 columns or more makes a cell.
        if (current.Right - current.Left + 1 > 6) {
            scan.Cells.push_back(current);
            current = CharCell{};
        }
    }
    return scan;
}

std::int32_t seriesGapFirst(std::span<const CharCell> cells)
{
    const auto count = static_cast<std::int64_t>(cells.size());
    if (count <= 2)
        return 1;
    std::int64_t sum = 0;
    std::int64_t widest = 0;
    std::int64_t widestAt = 0;
    for (std::int64_t k = 1; k < count; ++k) {
        const std::int64_t spacing = std::int64_t{cells[static_cast<std::size_t>(k)].Left}
            - cells[static_cast<std::size_t>(k - 1)].Left;
        sum += spacing;
        if (spacing > widest) {
            widest = spacing;
            widestAt = k;
        }
    }
    // widest > (sum - widest) * 1.5 / (count - 2), in exact integers.
    if (2 * widest * (count - 2) > 3 * (sum - widest))
        return static_cast<std::int32_t>(widestAt + 1);
    return 1;
}

std::array<CharCell, 7> placeZone2Cells(const CharCell& first, Real pitch, Real cellWidth)
{
    // Far beyond any zone, yet small enough that the sums below stay exact.
    constexpr Real Limit = 1e12L;
    if (!std::isfinite(pitch) || !std::isfinite(cellWidth) || std::fabs(pitch) > Limit || std::fabs(cellWidth) > Limit)
        throw std::invalid_argument("Pitch and CellWidth must be finite numbers of pixels");
    const auto width = static_cast<std::int64_t>(roundEven(cellWidth));
    std::array<CharCell, 7> cells{};
    cells[0] = first;
    for (std::size_t k = 1; k < cells.size(); ++k) {
        const std::int64_t left = first.Left + static_cast<std::int64_t>(roundEven(static_cast<Real>(k) * pitch));
        const std::int64_t right = left + width;
        if (!fitsInt32(left) || !fitsInt32(right))
            throw std::invalid_argument("Pitch and CellWidth place a digit cell beyond the columns of a zone");
        cells[k] = CharCell{static_cast<std::int32_t>(left), static_cast<std::int32_t>(right)};
    }
    return cells;
}

Image cellImageOf(const GrayPlane& plane, const TextBand& band, const CharCell& cell, const CellVariant& variant)
{
    const std::int64_t columns = std::int64_t{cell.Right} - cell.Left + 1 + variant.ShiftRight - variant.ShiftLeft;
    const std::int64_t rows = std::int64_t{band.Bottom} - band.Top + 1;
    if (columns <= 0 || rows <= 0)
        return Image{};
    if (columns > std::numeric_limits<int>::max() || rows > std::numeric_limits<int>::max())
        throw std::invalid_argument("A digit cell is too large for an image");
    // The block is one column and one row smaller than the image; an empty
    // block copies nothing and leaves the image white.
    const std::int64_t blockColumns = columns - 1;
    const std::int64_t blockRows = rows - 1;
    if (blockColumns == 0 || blockRows == 0)
        return Image::scratch(static_cast<int>(columns), static_cast<int>(rows));
    // Every pixel is written below.
    Image image = Image::forOverwrite(PixelFormat::Rgb32, static_cast<int>(columns), static_cast<int>(rows));
    std::vector<std::int64_t> sourceColumn(static_cast<std::size_t>(columns));
    std::vector<std::int64_t> sourceRow(static_cast<std::size_t>(rows));
    nearestOffsets(std::span(sourceColumn), 0, columns, blockColumns);
    nearestOffsets(std::span(sourceRow), 0, rows, blockRows);
    const std::int64_t blockLeft = std::int64_t{cell.Left} + variant.ShiftLeft;
    for (std::int64_t dy = 0; dy < rows; ++dy) {
        const std::int64_t sy = band.Top + sourceRow[static_cast<std::size_t>(dy)];
        Colour* out = image.rowRgb32(static_cast<int>(dy));
        for (std::int64_t dx = 0; dx < columns; ++dx)
            out[dx] = grayColour(plane.at(blockLeft + sourceColumn[static_cast<std::size_t>(dx)], sy));
    }
    return image;
}

std::string keepSevenCharacters(const std::string& text)
{
    if (text.size() < 7)
        return "#######";
    return text.substr(text.size() - 7);
}

} // namespace kvindo::zone
