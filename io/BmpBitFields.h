#pragma once

#include <array>
#include <cstdint>

namespace kvindo {

// One colour channel of a 16 or 32-bit bit-field pixel, scaled to 8 bits.
//
// A channel of 8 bits or more keeps its top 8 bits (a 10-bit 1023 is 255);
// a narrower one repeats its bits until 8 are filled, as the engine widens
// its 5-5-5 and 5-6-5 images, so a 5-bit channel reads the same wherever
// its mask puts it. A zero mask gives 0.
class BmpBitFieldChannel {
public:
    explicit BmpBitFieldChannel(std::uint32_t mask) noexcept;

    [[nodiscard]] std::uint8_t operator()(std::uint32_t pixel) const noexcept
    {
        return m_scale[(pixel >> m_shift) & m_keep];
    }

private:
    unsigned m_shift = 0;
    std::uint32_t m_keep = 0;
    std::array<std::uint8_t, 256> m_scale{};
};

// True when the set bits of a mask form one unbroken run (or there are none).
[[nodiscard]] bool bmpMaskContiguous(std::uint32_t mask) noexcept;

} // namespace kvindo
