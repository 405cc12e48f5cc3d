#include "tools/notegen/ReadingOrder.h"

#include "tools/notegen/NoteLayout.h"

#include <algorithm>
#include <numeric>

namespace kvindo::notegen {

std::vector<std::size_t> readingOrder(const std::vector<NoteTruth>& truths)
{
    std::vector<std::size_t> order(truths.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return truths[a].centre.y < truths[b].centre.y; });
    for (auto row = order.begin(); row != order.end();) {
        const NoteTruth& first = truths[*row];
        const double rowHeight = layout::NoteHeight / 2 * first.pixelsPerMm;
        const auto rowEnd = std::find_if(
            row, order.end(), [&](std::size_t k) { return truths[k].centre.y - first.centre.y > rowHeight; });
        std::stable_sort(row, rowEnd,
                         [&](std::size_t a, std::size_t b) { return truths[a].centre.x < truths[b].centre.x; });
        row = rowEnd;
    }
    return order;
}

} // namespace kvindo::notegen
