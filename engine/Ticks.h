#pragma once

#include <cstdint>

namespace kvindo {

// Milliseconds of a monotonic clock as an unsigned 32-bit value. The value
// wraps after about 49.7 days; spans are taken in unsigned arithmetic, so a
// wrap between two readings still gives the right span.
[[nodiscard]] std::uint32_t tickCount() noexcept;

} // namespace kvindo
