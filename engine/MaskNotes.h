#pragma once

#include "engine/BlockMask.h"
#include "engine/NoteFinder.h"
#include "engine/ScanBlocks.h"

#include <cstdint>
#include <vector>

namespace kvindo {

// The least resolution a note is found at, and the length of an inch.
inline constexpr double LeastNoteDpi = 120;
inline constexpr double MmPerInch = 25.4;

// The notes among the regions of a mask of blocks: each region whose
// rectangle of least area has a note's proportions and size and is filled
// by the region (along its rows, or where it was grown from print, by its
// hull) is a whole note; a printed region along the scan's border too short
// for one is the part of a note the scan cuts off. grownPx: how far the
// mask was grown from what the scan shows, taken off each rectangle again;
// leastCover: the share of its rectangle a region itself must cover.
[[nodiscard]] std::vector<FoundNote> notesOfMask(const ScanBlocks& b, const BlockMask& mask,
                                                 double grownPx, double leastCover = 0);

} // namespace kvindo
