#include "engine/Ticks.h"

#include <chrono>

namespace kvindo {

std::uint32_t tickCount() noexcept
{
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    // Conversion to an unsigned type keeps the low 32 bits.
    return static_cast<std::uint32_t>(ms.count());
}

} // namespace kvindo
