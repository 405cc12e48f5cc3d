#pragma once

#include "engine/BufferPool.h"

#include <cstdint>

namespace kvindo {

// One byte per block of a scan's block grid, row by row: 1 where a block
// belongs, 0 where not. A scan makes several as large as its grid, so they
// come from the thread's buffer pool where there is one.
using BlockMask = PooledVector<std::uint8_t>;

} // namespace kvindo
