#pragma once

#include "engine/EngineError.h"

#include <cmath>
#include <cstdint>

namespace kvindo {

// The engine computes in extended precision (64-bit mantissa) and rounds to
// the nearest integer with halves going to the even neighbour.
using Real = long double;

// Round half to even. The process never changes the floating-point rounding
// mode, so rint rounds to nearest-even.
[[nodiscard]] inline Real roundEven(Real v) noexcept { return std::rint(v); }

// Round to a 32-bit integer; a value outside the 32-bit range keeps its low
// 32 bits, as a two's-complement register would. A NaN or an infinity is an
// invalid operation.
[[nodiscard]] inline std::int32_t roundWrap32(Real v)
{
    if (!std::isfinite(v))
        throw EngineError(InvalidFloatMessage);
    const Real r = std::rint(v);
    if (r >= -2147483648.0L && r <= 2147483647.0L)
        return static_cast<std::int32_t>(r);
    Real m = std::fmod(r, 4294967296.0L); // exact for integral r
    if (m < 0)
        m += 4294967296.0L;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(m));
}

// Round to a 32-bit integer that is known to be small enough (sizes, scales);
// out-of-range values are clamped rather than wrapped.
[[nodiscard]] inline std::int32_t roundClamp32(Real v)
{
    if (std::isnan(v))
        throw EngineError(InvalidFloatMessage);
    const Real r = std::rint(v);
    if (r < -2147483648.0L)
        return INT32_MIN;
    if (r > 2147483647.0L)
        return INT32_MAX;
    return static_cast<std::int32_t>(r);
}

// Real division that reports x/0 as the platform's division fault would.
[[nodiscard]] inline Real checkedDivide(Real numerator, Real denominator)
{
    if (denominator == 0) {
        if (numerator == 0 || std::isnan(numerator))
            throw EngineError(InvalidFloatMessage);
        throw EngineError(DivisionByZeroMessage);
    }
    const Real q = numerator / denominator;
    if (!std::isfinite(q))
        throw EngineError(InvalidFloatMessage);
    return q;
}

} // namespace kvindo
