#pragma once

#include "engine/Image.h"
#include "engine/NoteFrame.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

namespace kvindo {

// Sampling a scan at real positions by bilinear interpolation in fixed
// point, for the fields the refined reading looks at.

// The pixel reads of one storage format, chosen once per field rather than
// for every pixel.
template <PixelFormat Format>
inline Colour pixelOf(const Image& image, int x, int y) noexcept
{
    if constexpr (Format == PixelFormat::Rgb24) {
        const std::uint8_t* p = image.row(y) + 3 * static_cast<std::size_t>(x);
        return makeColour(p[0], p[1], p[2]);
    } else if constexpr (Format == PixelFormat::Rgb32) {
        return image.rowRgb32(y)[x] & 0x00FFFFFFu;
    } else {
        return image.pixelInside(x, y);
    }
}

// Where a real image position falls among the pixels: the top left one of
// the four around it and their weights in 256ths of 256ths; `near` is false
// beyond a pixel outside the image, `inside` true where all four are in it.
struct BilinearTaps {
    bool near = false;
    bool inside = false;
    int x0 = 0;
    int y0 = 0;
    std::uint32_t w00 = 0, w10 = 0, w01 = 0, w11 = 0;

    // The four 8-bit values mixed, rounded and clamped.
    std::uint32_t mix(std::uint32_t v00, std::uint32_t v10, std::uint32_t v01, std::uint32_t v11) const noexcept
    {
        const std::uint32_t v = v00 * w00 + v10 * w10 + v01 * w01 + v11 * w11;
        return std::min<std::uint32_t>(255u, (v + 32768u) >> 16);
    }
};

// The four weights of the taps, from the position's fractions in 256ths
// right of and below the top left pixel.
inline void weigh(BilinearTaps& t, std::uint32_t ax, std::uint32_t ay) noexcept
{
    t.w00 = (256 - ax) * (256 - ay);
    t.w10 = ax * (256 - ay);
    t.w01 = (256 - ax) * ay;
    t.w11 = ax * ay;
}

// The taps' top left pixel and weights; x and y above -2, so that
// truncation after a shift floors them (std::floor is a library call on the
// baseline instruction set).
inline void placeTaps(BilinearTaps& t, double x, double y) noexcept
{
    t.x0 = static_cast<int>(x + 2) - 2;
    t.y0 = static_cast<int>(y + 2) - 2;
    weigh(t, static_cast<std::uint32_t>((x - t.x0) * 256 + 0.5), static_cast<std::uint32_t>((y - t.y0) * 256 + 0.5));
}

inline BilinearTaps tapsAt(const Image& image, double x, double y) noexcept
{
    BilinearTaps t;
    t.near = x > -2 && y > -2 && x < image.width() + 1.0 && y < image.height() + 1.0;
    if (!t.near)
        return t;
    placeTaps(t, x, y);
    t.inside = t.x0 >= 0 && t.y0 >= 0 && t.x0 + 1 < image.width() && t.y0 + 1 < image.height();
    return t;
}

// Positions along a row inside the image step in fixed point, with this
// many bits of fraction: over a field's row the steps stray less than a
// millionth of a pixel from the exact positions.
inline constexpr int FixedBits = 32;

// A position in fixed point (FixedBits of fraction).
struct FixedPoint {
    std::int64_t x = 0;
    std::int64_t y = 0;
};

inline FixedPoint toFixed(Vec2 p) noexcept
{
    constexpr double one = static_cast<double>(std::int64_t{1} << FixedBits);
    return {std::llround(p.x * one), std::llround(p.y * one)};
}

// The taps of a fixed-point position known to lie well inside the image
// (insideRow): as tapsAt gives them there, without its checks.
inline BilinearTaps tapsInside(FixedPoint p) noexcept
{
    constexpr std::int64_t half = std::int64_t{1} << (FixedBits - 9); // half a 256th
    constexpr std::int64_t fraction = (std::int64_t{1} << FixedBits) - 1;
    BilinearTaps t;
    t.near = t.inside = true;
    t.x0 = static_cast<int>(p.x >> FixedBits);
    t.y0 = static_cast<int>(p.y >> FixedBits);
    weigh(t, static_cast<std::uint32_t>(((p.x & fraction) + half) >> (FixedBits - 8)),
          static_cast<std::uint32_t>(((p.y & fraction) + half) >> (FixedBits - 8)));
    return t;
}

// Whether a row of positions from `first` to `last` on a line lies a pixel
// and more inside the image, so that each has its four pixels in it (and
// tapsInside serves): positions along a line lie between its ends.
inline bool insideRow(const Image& image, Vec2 first, Vec2 last) noexcept
{
    const auto inside = [&](Vec2 p) {
        return p.x >= 1 && p.y >= 1 && p.x < image.width() - 2.0 && p.y < image.height() - 2.0;
    };
    return inside(first) && inside(last);
}

// A position outside the image moved onto its nearest point: a field that
// reaches past the scan's edge sees the edge continued (the lid's white or
// the glass's black), not black on every backing.
inline bool clampInto(const Image& image, double& x, double& y) noexcept
{
    if (image.empty())
        return false;
    x = std::clamp(x, 0.0, image.width() - 1.0);
    y = std::clamp(y, 0.0, image.height() - 1.0);
    return true;
}

// A colour at a real image position, interpolated from the four pixels
// around it in fixed point; outside the image, the nearest point's.
template <PixelFormat Format>
struct BilinearSampler {
    const Image& image;

    Colour at(double x, double y) const noexcept
    {
        if (!clampInto(image, x, y))
            return Black;
        const BilinearTaps t = tapsAt(image, x, y);
        if (!t.near)
            return Black;
        if (t.inside)
            return atInside(t);
        return mixed(t, valueAt(t.x0, t.y0), valueAt(t.x0 + 1, t.y0), valueAt(t.x0, t.y0 + 1),
                     valueAt(t.x0 + 1, t.y0 + 1));
    }

    Colour valueAt(int x, int y) const noexcept
    {
        return image.contains(x, y) ? image.pixelInside(x, y) : Black;
    }

    // at, for taps whose four pixels lie in the image (those of an
    // insideRow among them).
    Colour atInside(const BilinearTaps& t) const noexcept
    {
        return mixed(t, pixelOf<Format>(image, t.x0, t.y0), pixelOf<Format>(image, t.x0 + 1, t.y0),
                     pixelOf<Format>(image, t.x0, t.y0 + 1), pixelOf<Format>(image, t.x0 + 1, t.y0 + 1));
    }

    // The four colours mixed channel by channel.
    static Colour mixed(const BilinearTaps& t, Colour c00, Colour c10, Colour c01, Colour c11) noexcept
    {
        const auto mix = [&](unsigned shift) {
            return t.mix((c00 >> shift) & 255u, (c10 >> shift) & 255u, (c01 >> shift) & 255u, (c11 >> shift) & 255u);
        };
        return mix(16) << 16 | mix(8) << 8 | mix(0);
    }
};

// The taps of a run of positions x(i), y(i), each with its four pixels in
// the image: the top left pixels and the fractions right of and below them
// in 256ths, as placeTaps places them, but all at once ahead of the mixing,
// so that their arithmetic runs several positions at a time. A fraction
// lies in [0.5, 256.5), where converting it through 32 bits gives the
// unsigned value placeTaps takes.
struct RunTaps {
    std::vector<std::int32_t> x0;
    std::vector<std::int32_t> y0;
    std::vector<std::int32_t> ax;
    std::vector<std::int32_t> ay;

    template <typename X, typename Y>
    void place(int first, int last, X x, Y y)
    {
        const auto count = static_cast<std::size_t>(last - first + 1);
        for (std::vector<std::int32_t>* v : {&x0, &y0, &ax, &ay})
            v->resize(count);
        for (std::size_t k = 0; k < count; ++k) {
            const int i = first + static_cast<int>(k);
            const double px = x(i);
            const double py = y(i);
            x0[k] = static_cast<std::int32_t>(px + 2) - 2;
            y0[k] = static_cast<std::int32_t>(py + 2) - 2;
            ax[k] = static_cast<std::int32_t>((px - x0[k]) * 256 + 0.5);
            ay[k] = static_cast<std::int32_t>((py - y0[k]) * 256 + 0.5);
        }
    }
};

// Whether mixInside reads a format: its three channels are the first three
// bytes of a pixel, red first.
template <PixelFormat Format>
inline constexpr bool ChannelBytes
    = Format == PixelFormat::Rgb24 || (Format == PixelFormat::Rgb32 && std::endian::native == std::endian::little);

// The colour at a position with its four pixels in the image, from its
// taps (RunTaps), as BilinearSampler::atInside mixes it, each channel read
// straight from the pixels' bytes.
template <PixelFormat Format>
Colour mixInside(const Image& image, int x0, int y0, std::uint32_t ax, std::uint32_t ay) noexcept
{
    static_assert(ChannelBytes<Format>);
    BilinearTaps t;
    weigh(t, ax, ay);
    constexpr std::size_t bytes = Format == PixelFormat::Rgb24 ? 3 : 4;
    const std::uint8_t* top = image.row(y0) + bytes * static_cast<std::size_t>(x0);
    const std::uint8_t* bottom = image.row(y0 + 1) + bytes * static_cast<std::size_t>(x0);
    Colour c = 0;
    for (std::size_t k = 0; k < 3; ++k)
        c |= t.mix(top[k], top[bytes + k], bottom[k], bottom[bytes + k]) << (8 * k);
    return c;
}

// The colour at a position with its four pixels in an indexed image, from
// its taps (RunTaps), as BilinearSampler::atInside mixes the colours of the
// four indices (colours: Image::coloursOfIndices); in a gray image, whose
// every colour has its index in each channel, the one level mixed once.
inline Colour mixIndexed(const Image& image, const std::array<Colour, 256>& colours, int x0, int y0,
                         std::uint32_t ax, std::uint32_t ay) noexcept
{
    BilinearTaps t;
    weigh(t, ax, ay);
    const std::uint8_t* top = image.row(y0) + x0;
    const std::uint8_t* bottom = image.row(y0 + 1) + x0;
    if (image.isGray())
        return grayColour(t.mix(top[0], top[1], bottom[0], bottom[1]));
    return BilinearSampler<PixelFormat::Indexed8>::mixed(t, colours[top[0]], colours[top[1]], colours[bottom[0]],
                                                         colours[bottom[1]]);
}

// One colour channel at a real image position, interpolated as
// BilinearSampler interpolates each channel (so it gives the very level
// that channel has in the sampled colour), for the true-colour formats,
// reading only that channel's bytes.
template <PixelFormat Format>
struct ChannelSampler {
    const Image& image;
    unsigned shift; // of the channel in a Colour

    std::uint8_t at(double x, double y) const noexcept
    {
        if (!clampInto(image, x, y))
            return 0;
        const BilinearTaps t = tapsAt(image, x, y);
        if (!t.near)
            return 0;
        if (t.inside)
            return atInside(t);
        return static_cast<std::uint8_t>(
            t.mix(valueAt(t.x0, t.y0), valueAt(t.x0 + 1, t.y0), valueAt(t.x0, t.y0 + 1), valueAt(t.x0 + 1, t.y0 + 1)));
    }

    std::uint32_t valueInside(int x, int y) const noexcept
    {
        if constexpr (Format == PixelFormat::Rgb24)
            return image.row(y)[3 * static_cast<std::size_t>(x) + shift / 8];
        else
            return (image.rowRgb32(y)[x] >> shift) & 255u;
    }

    std::uint32_t valueAt(int x, int y) const noexcept
    {
        return image.contains(x, y) ? valueInside(x, y) : 0;
    }

    // at, for taps whose four pixels lie in the image (those of an
    // insideRow among them).
    std::uint8_t atInside(const BilinearTaps& t) const noexcept
    {
        return static_cast<std::uint8_t>(t.mix(valueInside(t.x0, t.y0), valueInside(t.x0 + 1, t.y0),
                                               valueInside(t.x0, t.y0 + 1), valueInside(t.x0 + 1, t.y0 + 1)));
    }
};

} // namespace kvindo
