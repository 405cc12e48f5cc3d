#pragma once

#include "engine/Image.h"
#include "tools/notegen/NoteLayout.h"
#include "tools/notegen/NoteTruth.h"

#include <vector>

namespace kvindo::notegen::testing {

// A run of dark rows or columns, both ends inclusive.
struct Run {
    int first = 0;
    int last = 0;
    [[nodiscard]] int length() const { return last - first + 1; }
};

// What the mark regions show, read with the classifier's thresholds: bands
// of dark rows (rows at or below 5/6 of the way from the darkest row sum to
// the lightest, 6 rows or more), blobs of dark columns per band (at or below
// half way, 7 columns or more), and the shape code (1 square, 2 wide or
// narrow) of each band holding exactly one blob.
struct MarkReading {
    std::vector<Run> bands;
    std::vector<int> blobsPerBand;
    std::vector<int> shapes;
};

// Reads a region cut out of the gray scan (a scratch image) after the
// classifier's contrast step; the region is not changed.
[[nodiscard]] MarkReading readMark(const Image& region);

// The layout code the shape sequence stands for: 1 to 10, -1 for a sequence
// of 2 to 4 codes that is no layout, 0 for fewer or more.
[[nodiscard]] int layoutCode(const std::vector<int>& shapes);

// What a number zone shows, read with the zone reader's thresholds: the
// text band (rows below 3/4 of the way from the darkest row sum to the
// lightest) and the character cells (runs of 5 or more columns below 7/8 of
// the way in the column sums over the band), each cell widened by the light
// column on either side.
struct ZoneReading {
    Run band;
    std::vector<Run> cells;
    // Index of the first cell after the widest spacing when that spacing is
    // more than 1.5 times the mean of the others; 0 when none stands out.
    int firstAfterGap = 0;
};

// Reads a zone (a scratch image; its contrast is raised in thirds, so it is
// changed) over its left ScanWidth columns.
[[nodiscard]] ZoneReading readZone(Image& zone, int scanWidth);

// Turns an image by 180 degrees (all of it).
[[nodiscard]] Image turned(const Image& image);

// A region of the note as it lies in the gray scan (millimetres of the note
// as it lies, as the truth gives it), cut out upright with the engine's
// rotated sampling.
[[nodiscard]] Image cutRegion(const Image& gray, const NoteTruth& truth, const layout::RectMm& region);

// What the mark of a front of the given face value shows in the mark region
// its orientation puts it in: the shape of each band, top to bottom, and
// the layout code they stand for.
struct ExpectedMark {
    std::vector<int> shapes;
    int code = 0;
};
[[nodiscard]] ExpectedMark expectedMark(int denomination, bool upright);

} // namespace kvindo::notegen::testing
