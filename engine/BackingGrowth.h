#pragma once

#include "engine/BlockMask.h"
#include "engine/ScanBlocks.h"

#include <cstdint>
#include <vector>

namespace kvindo {

// A block is flat when its gray levels vary less than this (a variance):
// the backing's sensor noise and a lid shadow's slope stay below it, a
// note's print and a note's edge go above it.
constexpr double FlatVariance = 40.0;

// The blocks the backing reaches from the scan's border, set to 1: grown
// from the flat blocks along the border through flat blocks of the
// backing's own hue (the median of the border's), each close in colour to
// its neighbour. What it cannot reach (notes, their print) stays 0.
[[nodiscard]] BlockMask growBacking(const ScanBlocks& b);

} // namespace kvindo
