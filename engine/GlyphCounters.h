#pragma once

#include "engine/DigitCells.h"
#include "engine/Image.h"

#include <cstdint>

namespace kvindo {

// The counters of a glyph: the paper regions its ink encloses in a cell of
// a field's levels (8-bit gray), where levels below `threshold` are ink and
// the cell's surroundings count as paper. Regions smaller than a hundredth
// of the cell (three pixels at least) are specks, not counters.
[[nodiscard]] int countCounters(const Image& levels, const CellBox& cell, std::uint8_t threshold);

} // namespace kvindo
