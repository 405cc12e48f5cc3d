/*
 * Reads mark regions and number zones of a scanned note by thresholding per-row and per-column
 * gray sums. Both readers first find dark bands in the row sums. They then split the column sums
 * over a band into dark runs with darkRuns. readMark turns each single-blob band into a shape
 * code, and layoutCode maps those codes to a number that tests compare with expectedMark.
 * cutRegion and turned prepare the images that the readers take in.
 */
#include "RegionReading.h"

#include "engine/RectCopy.h"
#include "engine/RotatedSampling.h"
#include "engine/StretchContrast.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

namespace kvindo::notegen::testing {

namespace {

// Sums the gray levels of only the first Columns pixels of each row, giving one sum per image row.
std::vector<long> rowSums(const Image& image, int columns)
{
    std::vector<long> sums(static_cast<std::size_t>(image.height()), 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < columns; ++x)
            sums[static_cast<std::size_t>(y)] += GrayLevel(image.pixel(x, y));
    return sums;
}

// Gives one sum per column over rows Top to Bottom, both inclusive.
std::vector<long> columnSums(const Image& image, int columns, int top, int bottom)
{
    std::vector<long> sums(static_cast<std::size_t>(columns), 0);
    for (int x = 0; x < columns; ++x)
        for (int y = top; y <= bottom; ++y)
            sums[static_cast<std::size_t>(x)] += GrayLevel(image.pixel(x, y));
    return sums;
}

// Runs of entries that are dark by the predicate, at least MinLength long.
template <typename Dark>
std::vector<Run> darkRuns(std::size_t size, Dark dark, int minLength)
{
    // Skips light entries, then takes the dark stretch that follows and drops it if it is short.
    // With MinLength 6, dark entries 3 to 7 give no run, while 3 to 8 give {3, 8}.
    std::vector<Run> runs;
    std::size_t i = 0;
    while (i < size) {
        while (i < size && !dark(i))
            ++i;
        const std::size_t first = i;
        while (i < size && dark(i))
            ++i;
        if (i > first && static_cast<int>(i - first) >= minLength)
            runs.push_back({static_cast<int>(first), static_cast<int>(i) - 1});
    }
    return runs;
}

} // namespace

MarkReading readMark(const Image& region)
{
    // Working copy whose last row and column stay white, stretched as the classifier does.
    Image work = Image::scratch(region.width(), region.height());
    StretchCopy(work, {0, 0, region.width() - 1, region.height() - 1}, region,
                {0, 0, region.width() - 1, region.height() - 1});
    StretchContrast(work, 3, {0, 0, work.width() - 1, work.height() - 1}, 0, 25);

    MarkReading out;
    const auto rows = rowSums(work, work.width());
    const long rMin = *std::min_element(rows.begin(), rows.end());
    const long rMax = *std::max_element(rows.begin(), rows.end());
    // The threshold uses integer arithmetic. With row sums from 600 to 1800, t = 600 + 5 * 1200 /
    // 6 = 1600.
    const long t = rMin + 5 * (rMax - rMin) / 6;
    out.bands = darkRuns(rows.size(), [&](std::size_t y) { return rows[y] <= t; }, 6);
    for (const Run& band : out.bands) {
        const auto cols = columnSums(work, work.width(), band.first, band.last);
        const long cMin = *std::min_element(cols.begin(), cols.end());
        const long cMax = *std::max_element(cols.begin(), cols.end());
        const long t2 = cMin + (cMax - cMin) / 2;
        const auto blobs = darkRuns(cols.size(), [&](std::size_t x) { return cols[x] <= t2; }, 7);
        out.blobsPerBand.push_back(static_cast<int>(blobs.size()));
        // Compares the blob's span with the band's span, each taken as last minus first. For band
        // 10 to 29, eb is 19. A blob 40 to 49 gives |9 - 19| = 10 ≥ 9.5, so 2, and a blob 40 to 59
        // gives 1. Bands with zero or several blobs add no shape.
        if (blobs.size() == 1) {
            const int eb = band.last - band.first;
            const int ew = blobs[0].last - blobs[0].first;
            out.shapes.push_back(std::abs(ew - eb) >= eb / 2.0 ? 2 : 1);
        }
    }
    return out;
}

int layoutCode(const std::vector<int>& s)
{
    // Each code is its list position plus one, so {1, 1, 2} is 3. Each upright sequence is
    // followed by its reverse, and expectedMark relies on that.
    const std::vector<std::vector<int>> layouts = {
        {1, 2}, {2, 1}, {1, 1, 2}, {2, 1, 1}, {1, 2, 2}, {2, 2, 1}, {1, 1, 2, 2}, {2, 2, 1, 1}, {1, 2, 2, 2}, {2, 2, 2, 1},
    };
    if (s.size() < 2 || s.size() > 4)
        return 0;
    for (std::size_t i = 0; i < layouts.size(); ++i)
        if (layouts[i] == s)
            return static_cast<int>(i) + 1;
    return -1;
}

ZoneReading readZone(Image& zone, int scanWidth)
{
    const int w = zone.width();
    const int h = zone.height();
    // Strip edges are rounded thirds of the width: for w = 100 the strips are columns 0–32, 33–66
    // and 67–99.
    for (int i = 1; i <= 3; ++i) {
        const auto left = static_cast<std::int32_t>(std::lround(w * (i - 1) / 3.0));
        const auto right = static_cast<std::int32_t>(std::lround(w * i / 3.0)) - 1;
        StretchContrast(zone, 3, {left, 0, right, h - 1}, 10, 15);
    }

    ZoneReading out;
    const auto rows = rowSums(zone, scanWidth);
    long rMax = 0;
    // Rows summing to 1000 or less are left out of the minimum.
    long rMin = 100000000;
    for (const long r : rows) {
        rMax = std::max(rMax, r);
        if (r > 1000)
            rMin = std::min(rMin, r);
    }
    const long tr = rMin + std::lround(3.0 * (rMax - rMin) / 4.0);
    // The band starts at two dark rows and ends at the first of two light
    // rows; rows below the zone count as dark. The first band taller than a
    // third of the zone is taken.
    auto dark = [&](int y) { return y >= h || rows[static_cast<std::size_t>(y)] < tr; };
    auto light = [&](int y) { return !dark(y); };
    int y = 0;
    while (y < h - 1) {
        while (y < h - 1 && !(dark(y) && dark(y + 1)))
            ++y;
        const int top = y;
        while (y <= h - 1 && !(light(y) && light(y + 1)))
            ++y;
        out.band = {top, y};
        // If no band is taller than a third of the zone, the last band found is kept.
        if (out.band.length() > h / 3.0)
            break;
    }

    const auto cols = columnSums(zone, scanWidth, out.band.first, out.band.last);
    const long cMin = *std::min_element(cols.begin(), cols.end());
    const long cMax = *std::max_element(cols.begin(), cols.end());
    const long tc = cMin + std::lround(7.0 * (cMax - cMin) / 8.0);
    for (const Run& r : darkRuns(cols.size(), [&](std::size_t x) { return cols[x] < tc; }, 5))
        out.cells.push_back({r.first - 1, r.last + 1});

    const int n = static_cast<int>(out.cells.size());
    // Spacings run between the first columns of consecutive cells, and three cells are needed so
    // that n - 2 ≥ 1. For starts 0, 10, 20, 40, 50, the widest spacing is 20 at k = 2. Since 20 >
    // 30 * 1.5 / 3 = 15, firstAfterGap is 3.
    if (n > 2) {
        int widest = 0;
        int sum = 0;
        int at = 0;
        for (int k = 0; k + 1 < n; ++k) {
            const int d = out.cells[static_cast<std::size_t>(k + 1)].first - out.cells[static_cast<std::size_t>(k)].first;
            sum += d;
            if (d > widest) {
                widest = d;
                at = k + 1;
            }
        }
        if (widest > (sum - widest) * 1.5 / (n - 2))
            out.firstAfterGap = at;
    }
    return out;
}

Image turned(const Image& image)
{
    // Output pixel (x, y) takes source pixel (w - 1 - x, h - 1 - y).
    Image out = Image::scratch(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            out.setPixel(x, y, image.pixel(image.width() - 1 - x, image.height() - 1 - y));
    return out;
}

Image cutRegion(const Image& gray, const NoteTruth& truth, const layout::RectMm& r)
{
    const double s = truth.pixelsPerMm;
    // Size is the millimetre size times pixels per millimetre, rounded; the origin is the region's
    // top-left corner in the image, rounded to whole pixels.
    Image region = Image::scratch(static_cast<int>(std::nearbyint(r.w * s)), static_cast<int>(std::nearbyint(r.h * s)));
    const PointD origin = truth.imagePoint(r.x, r.y);
    ResampleRotated(gray, region, Point{static_cast<std::int32_t>(std::lround(origin.x)), static_cast<std::int32_t>(std::lround(origin.y))},
                    truth.slope());
    return region;
}

ExpectedMark expectedMark(int denomination, bool upright)
{
    // Squares 1, bars 2, from the top of the upright note.
    static const std::map<int, ExpectedMark> marks = {
        {10, {{1, 2}, 1}}, {50, {{1, 1, 2}, 3}}, {100, {{1, 2, 2}, 5}}, {500, {{1, 1, 2, 2}, 7}}, {1000, {{1, 2, 2, 2}, 9}},
    };
    // map::at throws std::out_of_range for a face value that is not in the table.
    ExpectedMark mark = marks.at(denomination);
    // Reversing an upright sequence gives the next entry in layoutCode's list, hence the code plus
    // one.
    if (!upright) {
        std::reverse(mark.shapes.begin(), mark.shapes.end());
        ++mark.code;
    }
    return mark;
}

} // namespace kvindo::notegen::testing
