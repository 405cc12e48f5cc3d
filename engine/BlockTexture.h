#pragma once

#include "engine/BlockMask.h"
#include "engine/ScanBlocks.h"

#include <cstdint>
#include <vector>

namespace kvindo {

// The texture round each block of a reduced scan: how far the gray mean
// round it bends away from the line through its neighbours', across the
// columns and across the rows, averaged over a square round it. A lid's
// shadow or an uneven lid changes along straight or gently curved lines and
// barely bends, while the fine lines printed all over a note's paper bend
// everywhere, however nearly as white as the lid the paper is. Blocks
// smaller than a few pixels are taken together first, so that the sensor's
// noise averages out.
struct Texture {
    PooledVector<double> values; // per block, row by row
    double noise = 0;           // the backing's own: the median texture just inside the scan's border
    int reach = 0;              // how far, in blocks, texture reaches past a textured region's edge

    // The blocks textured overNoise times the backing's noise or more
    // (and at least a little, where the backing has no noise): 1 where so.
    [[nodiscard]] BlockMask above(double overNoise) const;
};
[[nodiscard]] Texture measureTexture(const ScanBlocks& b);

} // namespace kvindo
