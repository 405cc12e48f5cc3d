/*
 * Puts the note frames in reading order by sorting their indices, first by the height of each
 * frame's centre and then, within each row, from left to right.
 */
#include "engine/ReadingOrder.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace kvindo {

std::vector<std::size_t> readingOrder(const std::vector<NoteFrame>& frames)
{
    std::vector<Vec2> centres;
    centres.reserve(frames.size());
    for (const NoteFrame& f : frames)
        centres.push_back(f.at(NominalNoteLengthMm / 2, NominalNoteBreadthMm / 2));
    std::vector<std::size_t> order(frames.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // A stable sort, so frames whose centres lie at the same height keep their given order.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return centres[a].y < centres[b].y; });
    for (auto row = order.begin(); row != order.end();) {
        const double rowTop = centres[*row].y;
        const NoteFrame& first = frames[*row];
        // The row's depth is half the note's breadth scaled by the length of the first frame's
        // across vector.
        const double rowHeight = NominalNoteBreadthMm / 2 * std::hypot(first.acrossMm.x, first.acrossMm.y);
        // The row ends at the first centre lying more than that depth below the row's top. With a
        // depth of 300, centres at heights 100, 350 and 420 give a row of the first two, and the
        // third starts the next row.
        const auto rowEnd
            = std::find_if(row, order.end(), [&](std::size_t k) { return centres[k].y - rowTop > rowHeight; });
        std::stable_sort(row, rowEnd, [&](std::size_t a, std::size_t b) { return centres[a].x < centres[b].x; });
        row = rowEnd;
    }
    return order;
}

} // namespace kvindo
