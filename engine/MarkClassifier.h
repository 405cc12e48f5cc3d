#pragma once

#include "engine/Image.h"

#include <cstdint>
#include <span>

namespace kvindo {

// Reduces a small upright region at one end of the note to a layout code.
//
// The region is split into horizontal bands of dark rows; in every band that
// holds exactly one dark mark (a run of dark columns) the mark gets a shape
// code: 1 when it is about as wide as the band is tall, 2 when it is clearly
// wider or narrower. The top-to-bottom sequence of shape codes maps to a
// layout code 1 to 10 (each even code is its odd partner's sequence reversed:
// the same mark seen upside down), to -1 for two to four codes in no known
// order, or to 0 for fewer than two or more than four codes.
//
// The region is read only; the result depends on its pixels alone.
[[nodiscard]] std::int32_t ClassifyMark(const Image& region);

// Shape code of a band's single mark: eb and ew are the band's and the mark's
// last-minus-first row and column. 2 when |ew - eb| >= eb / 2, else 1.
[[nodiscard]] std::int32_t markShapeCode(std::int32_t eb, std::int32_t ew) noexcept;

// Layout code of a top-to-bottom sequence of shape codes.
[[nodiscard]] std::int32_t markLayoutCode(std::span<const std::int32_t> shapeCodes) noexcept;

} // namespace kvindo
