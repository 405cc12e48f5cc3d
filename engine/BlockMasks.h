#pragma once

#include "engine/BlockMask.h"

#include <cstdint>
#include <vector>

namespace kvindo {

// Masks over a reduced image, width x height blocks, row by row: 1 where
// set, 0 where not.

// The mask with every set block grown into a square of the given radius:
// along the rows, then along the columns.
[[nodiscard]] BlockMask dilated(const BlockMask& mask, int width, int height,
                                                int radius);

// The mask with what a square of the given radius does not fit in taken
// away (eroded, then dilated): clusters of noise go, a region keeps its
// shape.
[[nodiscard]] BlockMask opened(const BlockMask& mask, int width, int height,
                                               int radius);

// The mask without its specks: set blocks with fewer than two set
// neighbours, as the backing's noise leaves here and there, which growing
// would swell into blobs that join a note to its surroundings.
[[nodiscard]] BlockMask withoutSpecks(const BlockMask& mask, int width, int height);

} // namespace kvindo
