#pragma once

#include "engine/DigitCells.h"
#include "engine/Image.h"

#include <array>

namespace kvindo {

// What a number field's ink shows of damage at each of its seven digits,
// besides a line across the digit itself (which the reading marks): a
// zone whose digit shows it is the worse witness of that digit.

// The rows the digits stand in: the middle of the cells' first and last ink
// rows (ink 0), so that a figure fused with a stain's rim or a hair does not
// stretch them.
struct DigitRow {
    int top = 0;
    int bottom = 0; // exclusive
};
[[nodiscard]] DigitRow digitRowOf(const Image& ink, const DigitCells& cells);

// For each cell, whether ink in it joins ink that reaches beyond the row of
// digits, above or below it, by half the row's height or more: a stain's
// rim or a smear fused with the figure, which then reads as another. The
// figures' own ink stays within the row.
[[nodiscard]] std::array<bool, 7> strayInk(const Image& ink, const DigitCells& cells, DigitRow digits);

// For each cell, whether a line's worth of ink (LineTrace) was taken off
// the field (`ink` against `lineFree`, withoutThinLines) above or below the
// row, within `reach` pixels of the cell to either side: a hair or a crease
// passing the digit may run on into it where it lies on the ink, unseen, and
// end in a stroke the figure lacks. Within the row the figures' own thin
// strokes, lost with the lines, do not count.
[[nodiscard]] std::array<bool, 7> linesNear(const Image& ink, const Image& lineFree, const DigitCells& cells,
                                            DigitRow digits, int reach);

} // namespace kvindo
