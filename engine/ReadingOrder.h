#pragma once

#include "engine/NoteFrame.h"

#include <cstddef>
#include <vector>

namespace kvindo {

// The order in which a person reads the notes of a page: by the height of
// their centres, then each row (the notes whose centres lie within half a
// note's breadth of the row's highest) from left to right. Gives the
// indices of the frames in that order.
[[nodiscard]] std::vector<std::size_t> readingOrder(const std::vector<NoteFrame>& frames);

} // namespace kvindo
