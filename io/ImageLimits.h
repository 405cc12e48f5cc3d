#pragma once

#include <cstdint>
#include <limits>
#include <string>

namespace kvindo {

// The largest image the programs load: 2^28 pixels, which is 1 GiB at 32
// bits per pixel and far beyond any scan they are meant for (an A4 page at
// 1200 dpi has 140 million pixels). Checked before any pixel memory is
// allocated, so a file that merely claims a huge size costs nothing.
inline constexpr std::uint64_t MaxImagePixels = std::uint64_t{1} << 28;

// The memory Qt's readers may allocate for one decoded image, in megabytes:
// the largest image above at 32 bits per pixel.
inline constexpr int MaxImageMegabytes = 1024;

// True when an image of this size may be loaded: both sides positive and
// within an int, at most MaxImagePixels in all.
[[nodiscard]] constexpr bool imageSizeAllowed(std::int64_t width, std::int64_t height) noexcept
{
    constexpr std::int64_t maxSide = std::numeric_limits<int>::max();
    return width > 0 && height > 0 && width <= maxSide && height <= maxSide
        && static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) <= MaxImagePixels;
}

// The reason given for an image over the limit: "image too large: W × H".
[[nodiscard]] inline std::string imageTooLargeReason(std::int64_t width, std::int64_t height)
{
    return "image too large: " + std::to_string(width) + " \u00D7 " + std::to_string(height);
}

} // namespace kvindo
