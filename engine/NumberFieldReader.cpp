#include "engine/NumberFieldReader.h"

#include <algorithm>

namespace kvindo {

namespace {

// A figure standing less than this share of the row's middle height has
// lost part of itself (to a corner folded away, a tear, a stain's edge): its
// shape, scaled to a whole figure's box, would pass for another digit.
constexpr double WholeHeightShare = 0.8;

// How many rows of the mask hold ink, from the first to the last.
int inkHeight(const InkMask& mask)
{
    int top = -1, bottom = -1;
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
            if (mask.ink[static_cast<std::size_t>(y) * mask.width + x] != 0) {
                if (top < 0)
                    top = y;
                bottom = y;
                break;
            }
    return top < 0 ? 0 : bottom - top + 1;
}

} // namespace

int inkLost(const Image& ink, const Image& other, const CellBox& cell)
{
    int lost = 0;
    for (int y = cell.top; y < cell.bottom; ++y) {
        const std::uint8_t* a = ink.row(y);
        const std::uint8_t* b = other.row(y);
        for (int x = cell.left; x < cell.right; ++x)
            lost += a[x] == 0 && b[x] != 0 ? 1 : 0;
    }
    return lost;
}

InkMask cellMask(const Image& ink, const CellBox& cell)
{
    InkMask mask;
    mask.width = cell.right - cell.left;
    mask.height = cell.bottom - cell.top;
    mask.ink.resize(static_cast<std::size_t>(mask.width) * mask.height);
    for (int y = 0; y < mask.height; ++y) {
        const std::uint8_t* row = ink.row(cell.top + y) + cell.left;
        for (int x = 0; x < mask.width; ++x)
            mask.ink[static_cast<std::size_t>(y) * mask.width + x] = row[x] == 0 ? 1 : 0;
    }
    return mask;
}

FieldReading readNumberField(const InkField& field, const DigitClassifier& classifier, double pitch,
                             const Image* lineFree)
{
    FieldReading reading;
    reading.cells = findDigitCells(field.ink, pitch);
    if (!reading.cells.found) {
        reading.failure = reading.cells.failure;
        return reading;
    }
    reading.found = true;
    std::vector<GlyphShape> glyphs;
    glyphs.reserve(reading.cells.cells.size());
    std::array<int, 7> heights{};
    for (std::size_t k = 0; k < 7; ++k) {
        const CellBox& cell = reading.cells.cells[k];
        const bool acrossLine = lineFree != nullptr && inkLost(field.ink, *lineFree, cell) >= LineTrace;
        reading.crossed[k] = acrossLine;
        reading.linesTaken = reading.linesTaken || acrossLine;
        const InkMask mask = cellMask(acrossLine ? *lineFree : field.ink, cell);
        heights[k] = inkHeight(mask);
        glyphs.push_back(glyphShape(mask));
    }
    std::array<int, 7> sorted = heights;
    std::nth_element(sorted.begin(), sorted.begin() + 3, sorted.end());
    const double wholeHeight = WholeHeightShare * sorted[3];
    const std::vector<DigitScores> scores = classifier.classify(glyphs);
    for (std::size_t k = 0; k < 7; ++k) {
        // A figure cut short says nothing of which digit it is.
        reading.scores[k] = heights[k] < wholeHeight ? DigitScores{} : scores[k];
        reading.digits += heights[k] < wholeHeight ? '*' : static_cast<char>('0' + reading.scores[k].best());
    }
    return reading;
}

} // namespace kvindo
