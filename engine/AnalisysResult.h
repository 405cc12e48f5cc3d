#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvindo {

// The result of one analysis. The caller owns it and initialises it once;
// a batch run reuses one record for every file.
struct AnalisysResult {
    // Serial number of zone 1 (the red zone, right of the note when it lies
    // the right way up); "#######" when no denomination mark was found.
    std::string Zone1Number;
    // Serial number of zone 2 (the blue zone, left of the note).
    std::string Zone2Number;
    // Face value in roubles (10, 50, 100, 500, 1000), or -1 without a mark.
    std::int32_t Denomination = 0;
    // 1 when the note lies turned by 180 degrees, 0 otherwise.
    std::uint8_t UpsideDown = 0;
    // Estimated scan resolution in dots per inch, a multiple of 10.
    std::int32_t Resolution = 0;
};

// Texts that the analysis appends in display mode: note size, elapsed time
// and tilt, in that order. The engine only ever appends.
using StatisticsList = std::vector<std::string>;

} // namespace kvindo
