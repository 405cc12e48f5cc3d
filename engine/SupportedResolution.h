#pragma once

#include <cstdint>

namespace kvindo {

// The scan resolutions, in dots per inch, that the analysis is made for.
// The readings of a scan whose estimated resolution (AnalisysResult's
// Resolution) lies outside them may be wrong.
inline constexpr std::int32_t LowestSupportedResolution = 150;
inline constexpr std::int32_t HighestSupportedResolution = 300;

} // namespace kvindo
