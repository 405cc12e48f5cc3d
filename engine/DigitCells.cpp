#include "engine/DigitCells.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kvindo {

namespace {

bool isInk(const Image& ink, int x, int y) noexcept
{
    return ink.row(y)[x] == 0;
}

// The rows of the text: the longest run of rows that hold a fair share of
// the busiest row's ink, short breaks (a serif's gap) bridged.
bool findBand(const Image& ink, int& top, int& bottom)
{
    std::vector<int> rowInk(static_cast<std::size_t>(ink.height()), 0);
    for (int y = 0; y < ink.height(); ++y)
        for (int x = 0; x < ink.width(); ++x)
            rowInk[y] += isInk(ink, x, y) ? 1 : 0;
    const int busiest = *std::max_element(rowInk.begin(), rowInk.end());
    if (busiest == 0)
        return false;
    const int enough = std::max(2, busiest / 8);
    int bestLength = 0;
    for (int y = 0; y < ink.height();) {
        if (rowInk[y] < enough) {
            ++y;
            continue;
        }
        int end = y;
        int gap = 0;
        int last = y;
        while (end < ink.height() && gap <= 2) {
            if (rowInk[end] >= enough) {
                last = end;
                gap = 0;
            } else {
                ++gap;
            }
            ++end;
        }
        if (last + 1 - y > bestLength) {
            bestLength = last + 1 - y;
            top = y;
            bottom = last + 1;
        }
        y = last + 1;
    }
    // Rows just outside with some ink (the tips of rounded figures) belong
    // to the band too.
    while (top > 0 && rowInk[top - 1] > 0)
        --top;
    while (bottom < ink.height() && rowInk[bottom] > 0)
        ++bottom;
    return bestLength > 0;
}

struct ColumnRun {
    int left = 0;
    int right = 0; // exclusive
    int ink = 0;
};

// The height of the ink in a cell, from its first row with ink to its last.
int inkHeightIn(const Image& ink, const CellBox& c)
{
    int inkTop = c.bottom, inkBottom = c.top;
    for (int y = c.top; y < c.bottom; ++y)
        for (int x = c.left; x < c.right; ++x)
            if (isInk(ink, x, y)) {
                inkTop = std::min(inkTop, y);
                inkBottom = std::max(inkBottom, y + 1);
            }
    return inkBottom - inkTop;
}

// Whether a cell's ink stands as tall as a printed figure: about 1.3
// pitches.
bool figureHeight(const Image& ink, const CellBox& c, double pitch)
{
    const int height = inkHeightIn(ink, c);
    return height >= 0.8 * pitch && height <= 2.0 * pitch;
}

// Whether seven cells look like a printed number: their ink of a digit's
// height (the figures stand about 1.3 pitches tall) and their centres
// evenly spaced at about the expected pitch. A back's pattern or a stray
// line cut into seven pieces fails this.
bool regularRow(const Image& ink, const std::array<CellBox, 7>& cells, double pitch)
{
    double sumK = 0, sumC = 0, sumKK = 0, sumKC = 0;
    std::array<double, 7> centres{};
    for (int k = 0; k < 7; ++k) {
        const CellBox& c = cells[k];
        if (!figureHeight(ink, c, pitch))
            return false;
        centres[k] = (c.left + c.right) / 2.0;
        sumK += k;
        sumC += centres[k];
        sumKK += k * k;
        sumKC += k * centres[k];
    }
    const double measured = (7 * sumKC - sumK * sumC) / (7 * sumKK - sumK * sumK);
    if (measured < 0.8 * pitch || measured > 1.25 * pitch)
        return false;
    const double start = (sumC - measured * sumK) / 7;
    for (int k = 0; k < 7; ++k)
        if (std::abs(centres[k] - (start + measured * k)) > 0.3 * pitch)
            return false;
    return true;
}

} // namespace

DigitCells findDigitCells(const Image& ink, double pitch)
{
    DigitCells result;
    int top = 0, bottom = 0;
    if (ink.empty() || !findBand(ink, top, bottom)) {
        result.failure = "no ink";
        return result;
    }
    const int bandHeight = bottom - top;
    std::vector<int> columnInk(static_cast<std::size_t>(ink.width()), 0);
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < ink.width(); ++x)
            columnInk[x] += isInk(ink, x, y) ? 1 : 0;

    std::vector<ColumnRun> runs;
    for (int x = 0; x < ink.width();) {
        if (columnInk[x] == 0) {
            ++x;
            continue;
        }
        ColumnRun run{x, x, 0};
        while (x < ink.width() && columnInk[x] > 0)
            run.ink += columnInk[x++];
        run.right = x;
        // Specks: less ink than a short stroke.
        if (run.ink >= bandHeight)
            runs.push_back(run);
    }
    if (runs.empty()) {
        result.failure = "no characters";
        return result;
    }

    // Pieces of one character closer than a third of the pitch join up; a run
    // wider than one and a half pitches is characters that touch, split
    // evenly.
    std::vector<ColumnRun> characters;
    for (const ColumnRun& run : runs) {
        if (!characters.empty() && run.left - characters.back().right < pitch / 3
            && run.right - characters.back().left < pitch * 0.95) {
            characters.back().right = run.right;
            characters.back().ink += run.ink;
        } else {
            characters.push_back(run);
        }
    }
    std::vector<ColumnRun> split;
    for (const ColumnRun& c : characters) {
        const int width = c.right - c.left;
        const int parts = width > pitch * 1.5 ? static_cast<int>(std::lround(width / pitch)) : 1;
        for (int k = 0; k < parts; ++k)
            split.push_back({c.left + width * k / parts, c.left + width * (k + 1) / parts, c.ink / parts});
    }

    // The digits follow the widest spacing.
    std::size_t firstDigit = 0;
    int widest = -1;
    for (std::size_t i = 1; i < split.size(); ++i)
        if (split[i].left - split[i - 1].right > widest) {
            widest = split[i].left - split[i - 1].right;
            firstDigit = i;
        }
    if (split.size() - firstDigit < 7) {
        if (split.size() < 7) {
            result.failure = "fewer than seven characters";
            return result;
        }
        firstDigit = split.size() - 7;
    }
    // More than seven after it: the seven inkiest in a row, the later of
    // equals (a stain's rim or a crease beside the number leaves a sliver
    // of ink at the end of the row, a figure is heavier).
    const auto inkOf = [&](std::size_t first) {
        int ink = 0;
        for (std::size_t k = first; k < first + 7; ++k)
            ink += split[k].ink;
        return ink;
    };
    for (std::size_t first = firstDigit + 1; first + 7 <= split.size(); ++first)
        if (inkOf(first) >= inkOf(firstDigit))
            firstDigit = first;
    for (int k = 0; k < 7; ++k) {
        const ColumnRun& c = split[firstDigit + static_cast<std::size_t>(k)];
        result.cells[k] = CellBox{c.left, top, c.right, bottom};
    }
    if (!regularRow(ink, result.cells, pitch)) {
        result.failure = "no regular row of seven digits";
        return result;
    }
    result.found = true;
    if (firstDigit >= 2) {
        const ColumnRun& first = split[firstDigit - 2];
        const ColumnRun& second = split[firstDigit - 1];
        const CellBox a{first.left, top, first.right, bottom};
        const CellBox b{second.left, top, second.right, bottom};
        result.lettersFound = second.left - first.right < pitch && result.cells[0].left - second.right <= 2 * pitch
            && figureHeight(ink, a, pitch) && figureHeight(ink, b, pitch);
        if (result.lettersFound)
            result.letters = {a, b};
    }
    return result;
}

} // namespace kvindo
