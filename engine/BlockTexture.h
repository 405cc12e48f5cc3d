#pragma once

#include "engine/ScanBlocks.h"

#include <cstdint>
#include <vector>

namespace kvindo {

// How far, in blocks, the texture of a block is averaged round it; the
// textured mask reaches about this far past a printed region's edge.
inline constexpr int TextureRadius = 2;

// The blocks whose surroundings are textured as printed paper is and a
// backing is not. A block's texture is how far its gray mean bends away
// from the line through its neighbours' (across and down), averaged over a
// square of TextureRadius round it: a lid's shadow or an uneven lid changes
// along straight or gently curved lines and barely bends, while the fine
// lines printed all over a note's paper bend at every block, however nearly
// as white as the lid the paper is. A block is textured where its texture
// is overNoise times the backing's own along the scan's border, its noise.
[[nodiscard]] std::vector<std::uint8_t> texturedBlocks(const ScanBlocks& b, double overNoise);

} // namespace kvindo
