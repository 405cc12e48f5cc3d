#pragma once

#include "engine/ScanBlocks.h"

#include <cstdint>
#include <vector>

namespace kvindo {

// The blocks whose surroundings are textured as printed paper is and a
// backing is not. A block's texture is how far the gray mean round it bends
// away from the line through its neighbours', averaged over a square round
// it, the lesser of the bends across the columns and across the rows: a
// lid's shadow or an uneven lid changes along straight or gently curved
// lines and barely bends (where a shadow ends, it bends across that line
// alone), while the fine lines printed all over a note's paper bend both
// ways, however nearly as white as the lid the paper is. Blocks smaller than a few pixels are taken
// together first, so that the sensor's noise averages out. A block is
// textured where its texture is overNoise times the backing's own along the
// scan's border, its noise.
struct Texture {
    std::vector<std::uint8_t> mask; // 1 where textured
    int reach = 0;                  // how far, in blocks, the mask reaches past a textured region's edge
};
[[nodiscard]] Texture texturedBlocks(const ScanBlocks& b, double overNoise);

} // namespace kvindo
