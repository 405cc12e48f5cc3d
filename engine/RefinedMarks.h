#pragma once

#include "engine/NoteFrame.h"
#include "engine/RefinedReading.h"

#include <array>
#include <optional>
#include <vector>

namespace kvindo {

// A four-sided region of the scan, its corners in order around it, in image
// pixels.
using Quad = std::array<Vec2, 4>;

// What the refined reading looked at, for a picture of the scan to show.
struct RefinedMarks {
    Quad note{};                  // the note, where the reading placed it
    std::array<Quad, 2> fields{}; // zone 1's and zone 2's number fields, as sampled
    // The cells of the digits and series letters not read for sure: each
    // zone's '*', and both zones' cells where the serial or the series has
    // a '*'.
    std::vector<Quad> unsureDigits;
};

// The marks of a reading that found a front; nothing without one.
[[nodiscard]] std::optional<RefinedMarks> refinedMarks(const RefinedReading& reading);

} // namespace kvindo
