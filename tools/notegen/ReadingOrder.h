#pragma once

#include "tools/notegen/NoteTruth.h"

#include <cstddef>
#include <vector>

namespace kvindo::notegen {

// The order in which the engine gives the notes of a scan, as a person
// reads them (the engine's own rule, readingOrder of engine/ReadingOrder.h):
// by the height of their centres, then each row (the notes whose centres
// lie within half a note's breadth below the row's first) from left to
// right. Gives the indices of the truths in that order.
[[nodiscard]] std::vector<std::size_t> readingOrder(const std::vector<NoteTruth>& truths);

} // namespace kvindo::notegen
