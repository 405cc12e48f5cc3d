#pragma once

#include <cstdint>

namespace kvindo {

// A colour as a 32-bit value: red in bits 0-7, green in 8-15, blue in 16-23.
using Colour = std::uint32_t;

// What a read outside an image returns. Its channels read as 255, so every
// brightness test sees the space outside an image as white.
inline constexpr Colour InvalidColour = 0xFFFFFFFFu;

[[nodiscard]] constexpr Colour makeColour(std::uint32_t r, std::uint32_t g, std::uint32_t b) noexcept
{
    return (r & 0xFFu) | ((g & 0xFFu) << 8) | ((b & 0xFFu) << 16);
}

[[nodiscard]] constexpr std::uint32_t redOf(Colour c) noexcept { return c & 0xFFu; }
[[nodiscard]] constexpr std::uint32_t greenOf(Colour c) noexcept { return (c >> 8) & 0xFFu; }
[[nodiscard]] constexpr std::uint32_t blueOf(Colour c) noexcept { return (c >> 16) & 0xFFu; }

// Gray level of a colour: the rounded mean of its three channels. The
// fraction of the mean is 0, 1/3 or 2/3, so (R + G + B + 1) div 3 is exact.
[[nodiscard]] constexpr std::uint8_t GrayLevel(Colour c) noexcept
{
    return static_cast<std::uint8_t>((redOf(c) + greenOf(c) + blueOf(c) + 1) / 3);
}

[[nodiscard]] constexpr Colour grayColour(std::uint32_t v) noexcept { return makeColour(v, v, v); }

inline constexpr Colour Black = makeColour(0, 0, 0);
inline constexpr Colour White = makeColour(255, 255, 255);

} // namespace kvindo
