#include "io/BmpBitFields.h"

#include <bit>

namespace kvindo {

namespace {

// Widens an n-bit value (n < 8) to 8 bits by repeating its bits from the top.
std::uint8_t replicate(std::uint32_t value, int bits) noexcept
{
    std::uint32_t out = 0;
    for (int at = 8 - bits; at > -bits; at -= bits)
        out |= at >= 0 ? value << at : value >> -at;
    return static_cast<std::uint8_t>(out);
}

} // namespace

BmpBitFieldChannel::BmpBitFieldChannel(std::uint32_t mask) noexcept
{
    if (mask == 0)
        return; // every pixel reads m_scale[0], which is 0
    const int low = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    if (bits >= 8) {
        m_shift = static_cast<unsigned>(low + bits - 8);
        m_keep = 0xFF;
        for (std::uint32_t v = 0; v < 256; ++v)
            m_scale[v] = static_cast<std::uint8_t>(v);
    } else {
        m_shift = static_cast<unsigned>(low);
        m_keep = (1u << bits) - 1;
        for (std::uint32_t v = 0; v <= m_keep; ++v)
            m_scale[v] = replicate(v, bits);
    }
}

bool bmpMaskContiguous(std::uint32_t mask) noexcept
{
    if (mask == 0)
        return true;
    const std::uint32_t run = mask >> std::countr_zero(mask);
    return (run & (run + 1)) == 0;
}

} // namespace kvindo
