#include "engine/FramePoints.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace kvindo {

namespace {

// Products k * factor for k = first .. first + count - 1, in extended
// precision: the per-pixel sums of two such products are then exactly the
// sums the frame formula forms.
std::vector<Real> products(std::int64_t first, std::int64_t count, double factor)
{
    std::vector<Real> out(static_cast<std::size_t>(count));
    for (std::int64_t k = 0; k < count; ++k)
        out[static_cast<std::size_t>(k)] = static_cast<Real>(first + k) * factor;
    return out;
}

// The doubles nearest to the given reals.
std::vector<double> nearestDoubles(const std::vector<Real>& values)
{
    return std::vector<double>(values.begin(), values.end());
}

[[nodiscard]] std::int64_t roundOffset(Real v) noexcept
{
    // |v| is at most |i| + |j| < 2^33, well inside 64 bits. llrint rounds
    // half to even in the default rounding mode, as roundEven does, and
    // stores the integer straight away: a cast of the rounded value would
    // switch the x87 unit to truncation and back for every pixel, which
    // some processors (and hypervisors) make many times slower than the
    // rest of the loop.
    return static_cast<std::int64_t>(std::llrint(v));
}

// Rounding an extended sum costs a library call per value. Most offsets are
// settled in double precision instead, where a frame of up to 2^20 pixels a
// side allows it:
//  - every term (a product k * factor with |k| < 2^20, |factor| <= 1) is
//    below 2^20 in size, so its nearest double is within 2^-34 of it;
//  - the double sum d of the two nearest doubles (below 2^21) is within
//    2^-33 of their exact sum, and the extended sum S within 2^-43 of the
//    exact sum of the terms; so |S - d| < 2^-31.
// d - 2^-20 and d + 2^-20, each formed in double precision (within 2^-33),
// then lie below and above S. Rounding keeps order, so when both round to
// the same integer S rounds to it too, whichever way halves go. Only the
// rare d within about 2^-20 of a half are rounded from S itself. Adding and
// removing 1.5 * 2^52 rounds a double below 2^51 to an integer when doubles
// are evaluated in double precision, which FLT_EVAL_METHOD 0 promises; done
// so, a line of offsets is rounded a few at a time.
constexpr bool DoubleShortcutAvailable
    = FLT_EVAL_METHOD == 0 && std::numeric_limits<double>::is_iec559 && std::numeric_limits<double>::digits == 53;
constexpr std::int64_t ShortcutFrameLimit = std::int64_t{1} << 20;
// Origins up to this far out keep every point of such a frame in 32 bits.
constexpr std::int64_t ShortcutOriginLimit = std::int64_t{1} << 30;
constexpr double RoundingShift = 6755399441055744.0; // 1.5 * 2^52
constexpr double RoundingMargin = 1.0 / 1048576;      // 2^-20

[[nodiscard]] inline std::int32_t nearestInteger(double d) noexcept
{
    return static_cast<std::int32_t>((d + RoundingShift) - RoundingShift);
}

// A coordinate in 32 bits. One beyond them lies outside every image, and so
// does the nearest 32-bit value.
[[nodiscard]] std::int32_t saturate32(std::int64_t v) noexcept
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

// out[k] = base + Round(exact(k)) for k < count, where approx(k) forms the
// same sum in double precision from the nearest doubles of its terms.
template <typename Approx, typename Exact>
void roundLine(std::int64_t base, std::size_t count, bool shortcut, Approx approx, Exact exact, std::int32_t* out)
{
    if (shortcut) {
        const auto base32 = static_cast<std::int32_t>(base);
        std::int32_t unsure = 0;
        for (std::size_t k = 0; k < count; ++k) {
            const double d = approx(k);
            const std::int32_t below = nearestInteger(d - RoundingMargin);
            unsure |= below ^ nearestInteger(d + RoundingMargin);
            out[k] = base32 + below;
        }
        if (unsure == 0)
            return;
        for (std::size_t k = 0; k < count; ++k) {
            const double d = approx(k);
            if (nearestInteger(d - RoundingMargin) != nearestInteger(d + RoundingMargin))
                out[k] = base32 + static_cast<std::int32_t>(roundOffset(exact(k)));
        }
        return;
    }
    for (std::size_t k = 0; k < count; ++k)
        out[k] = saturate32(base + roundOffset(exact(k)));
}

} // namespace

Frame frameOf(Real slope)
{
    if (std::isnan(slope))
        throw EngineError(InvalidFloatMessage);
    const Real theta = std::atan(slope);
    return Frame{static_cast<double>(std::sin(theta)), static_cast<double>(std::cos(theta))};
}

FramePoints::FramePoints(Point origin, const Frame& frame, std::int64_t firstColumn, std::int64_t columns,
                         std::int64_t firstRow, std::int64_t rows)
    : m_origin(origin), m_ic(products(firstColumn, columns, frame.c)),
      m_is(products(firstColumn, columns, frame.s)), m_js(products(firstRow, rows, frame.s)),
      m_jc(products(firstRow, rows, frame.c)), m_shortcut(DoubleShortcutAvailable)
{
    for (const std::int64_t k : {firstColumn, firstColumn + columns, firstRow, firstRow + rows})
        m_shortcut = m_shortcut && k > -ShortcutFrameLimit && k < ShortcutFrameLimit;
    for (const std::int64_t o : {origin.x, origin.y})
        m_shortcut = m_shortcut && o > -ShortcutOriginLimit && o < ShortcutOriginLimit;
    if (m_shortcut) {
        m_icD = nearestDoubles(m_ic);
        m_isD = nearestDoubles(m_is);
        m_jsD = nearestDoubles(m_js);
        m_jcD = nearestDoubles(m_jc);
    }
}

void FramePoints::row(std::size_t j, std::int32_t* xs, std::int32_t* ys) const
{
    const Real js = m_js[j];
    const Real jc = m_jc[j];
    const double jsD = m_shortcut ? m_jsD[j] : 0;
    const double jcD = m_shortcut ? m_jcD[j] : 0;
    const double* icD = m_icD.data();
    const double* isD = m_isD.data();
    roundLine(m_origin.x, columns(), m_shortcut, [icD, jsD](std::size_t i) { return icD[i] - jsD; },
              [&](std::size_t i) { return m_ic[i] - js; }, xs);
    roundLine(m_origin.y, columns(), m_shortcut, [isD, jcD](std::size_t i) { return isD[i] + jcD; },
              [&](std::size_t i) { return m_is[i] + jc; }, ys);
}

void FramePoints::column(std::size_t i, std::int32_t* xs, std::int32_t* ys) const
{
    const Real ic = m_ic[i];
    const Real is = m_is[i];
    const double icD = m_shortcut ? m_icD[i] : 0;
    const double isD = m_shortcut ? m_isD[i] : 0;
    const double* jsD = m_jsD.data();
    const double* jcD = m_jcD.data();
    roundLine(m_origin.x, rows(), m_shortcut, [icD, jsD](std::size_t j) { return icD - jsD[j]; },
              [&](std::size_t j) { return ic - m_js[j]; }, xs);
    roundLine(m_origin.y, rows(), m_shortcut, [isD, jcD](std::size_t j) { return isD + jcD[j]; },
              [&](std::size_t j) { return is + m_jc[j]; }, ys);
}

std::pair<std::size_t, std::size_t> insideRun(const std::int32_t* xs, const std::int32_t* ys, std::size_t count,
                                              std::int64_t width, std::int64_t height)
{
    const auto inside = [&](std::size_t k) { return xs[k] >= 0 && ys[k] >= 0 && xs[k] < width && ys[k] < height; };
    std::size_t first = 0;
    while (first < count && !inside(first))
        ++first;
    std::size_t last = count;
    while (last > first && !inside(last - 1))
        --last;
    return {first, last};
}

} // namespace kvindo
