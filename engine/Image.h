#pragma once

#include "engine/BufferPool.h"
#include "engine/Colour.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace kvindo {

// A pooled allocator whose plain construction leaves a value uninitialised,
// so that sizing a pixel buffer does not clear memory that is overwritten
// next.
template <typename T>
struct DefaultInitAllocator : PooledAllocator<T> {
    template <typename U>
    struct rebind {
        using other = DefaultInitAllocator<U>;
    };
    DefaultInitAllocator() = default;
    template <typename U>
    DefaultInitAllocator(const DefaultInitAllocator<U>&) noexcept // NOLINT(google-explicit-constructor)
    {
    }
    template <typename U>
    void construct(U* p) noexcept
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

// How an image holds its pixels. Indexed formats go through a colour table;
// the others hold direct colour.
enum class PixelFormat : std::uint8_t {
    Indexed1, // 1 bit per pixel in the file, through a colour table of up to 2 entries
    Indexed4, // 4 bits, up to 16 entries
    Indexed8, // 8 bits, up to 256 entries
    Rgb555,   // 15 bits of direct colour, 5-5-5
    Rgb565,   // 16 bits of direct colour, 5-6-5
    Rgb24,    // 24 bits of direct colour
    Rgb32,    // 32 bits of direct colour; the true-colour scratch kind
};

[[nodiscard]] int bitDepthOf(PixelFormat format) noexcept;
[[nodiscard]] bool isIndexed(PixelFormat format) noexcept;

// An owning raster image addressed from the top left.
//
// Storage is one byte per pixel for every indexed format (the file's depth is
// kept in the format), two bytes for 5-5-5 and 5-6-5, three bytes R, G, B for
// 24 bits and one Colour value for 32 bits. Rows are packed without padding.
//
// Reads outside the image give InvalidColour; writes outside do nothing;
// writing InvalidColour stores black. Indexed images store the nearest entry
// of their colour table (smallest squared distance, lowest index on ties).
class Image {
public:
    Image() = default;

    // An image of the given format; pixels start at 0 (index 0, or black).
    Image(PixelFormat format, int width, int height, std::vector<Colour> colourTable = {});

    // An image whose pixels are left undefined, for a decoder that writes
    // every byte of every row next; it saves clearing memory about to be
    // overwritten.
    [[nodiscard]] static Image forOverwrite(PixelFormat format, int width, int height,
                                            std::vector<Colour> colourTable = {});

    // A true-colour scratch image, every pixel white.
    [[nodiscard]] static Image scratch(int width, int height);
    // An 8-bit gray image (colour table GrayRamp), every pixel at level 0.
    [[nodiscard]] static Image gray(int width, int height);

    [[nodiscard]] int width() const noexcept { return m_width; }
    [[nodiscard]] int height() const noexcept { return m_height; }
    [[nodiscard]] bool empty() const noexcept { return m_width == 0 || m_height == 0; }
    [[nodiscard]] PixelFormat format() const noexcept { return m_format; }
    [[nodiscard]] int bitDepth() const noexcept { return bitDepthOf(m_format); }
    [[nodiscard]] const std::vector<Colour>& colourTable() const noexcept { return m_table; }
    // True for an 8-bit image whose colour table is GrayRamp: entry i is (i, i, i).
    [[nodiscard]] bool isGray() const noexcept { return m_isGray; }

    [[nodiscard]] bool contains(int x, int y) const noexcept
    {
        return static_cast<unsigned>(x) < static_cast<unsigned>(m_width)
            && static_cast<unsigned>(y) < static_cast<unsigned>(m_height);
    }

    [[nodiscard]] Colour pixel(int x, int y) const noexcept
    {
        if (!contains(x, y))
            return InvalidColour;
        return pixelInside(x, y);
    }

    void setPixel(int x, int y, Colour c) noexcept
    {
        if (!contains(x, y))
            return;
        setPixelInside(x, y, c == InvalidColour ? Black : c);
    }

    // Per-pixel access for callers that have checked the bounds.
    [[nodiscard]] Colour pixelInside(int x, int y) const noexcept;
    void setPixelInside(int x, int y, Colour c) noexcept;

    // Raw rows for hot loops that know the format.
    [[nodiscard]] std::size_t bytesPerPixel() const noexcept { return m_bytesPerPixel; }
    [[nodiscard]] std::size_t stride() const noexcept { return m_stride; }
    [[nodiscard]] std::uint8_t* row(int y) noexcept { return m_data.data() + static_cast<std::size_t>(y) * m_stride; }
    [[nodiscard]] const std::uint8_t* row(int y) const noexcept
    {
        return m_data.data() + static_cast<std::size_t>(y) * m_stride;
    }
    [[nodiscard]] std::uint8_t* data() noexcept { return m_data.data(); }
    [[nodiscard]] const std::uint8_t* data() const noexcept { return m_data.data(); }

    // Typed row access for the two kinds the engine works on.
    [[nodiscard]] Colour* rowRgb32(int y) noexcept { return reinterpret_cast<Colour*>(row(y)); }
    [[nodiscard]] const Colour* rowRgb32(int y) const noexcept { return reinterpret_cast<const Colour*>(row(y)); }

    // The colour every index reads as in an indexed image (pixelInside):
    // its table's entry, black past the table's end.
    [[nodiscard]] std::array<Colour, 256> coloursOfIndices() const noexcept;

    // Replaces the colour table of an indexed image, keeping the indices.
    void setColourTable(std::vector<Colour> table);

    // Switches to 24 bits per pixel, keeping every pixel's colour.
    void convertToRgb24();

    // Changes the size; pixels inside the new size keep their places, new
    // pixels are white (black for indexed images without a white entry).
    void resize(int width, int height);

    friend bool operator==(const Image&, const Image&) = default;

private:
    struct LeaveUndefined {};
    Image(PixelFormat format, int width, int height, std::vector<Colour> colourTable, LeaveUndefined);

    [[nodiscard]] std::uint8_t nearestIndex(Colour c) const noexcept;
    void updateGrayFlag() noexcept;

    int m_width = 0;
    int m_height = 0;
    PixelFormat m_format = PixelFormat::Rgb32;
    std::size_t m_bytesPerPixel = 4;
    std::size_t m_stride = 0;
    bool m_isGray = false;
    std::vector<Colour> m_table;
    std::vector<std::uint8_t, DefaultInitAllocator<std::uint8_t>> m_data;
};

// The colour table of gray images: entry i is (i, i, i).
[[nodiscard]] const std::vector<Colour>& GrayRamp();

// Expands 5-bit and 6-bit channels to 8 bits by bit replication.
[[nodiscard]] constexpr std::uint32_t expand5(std::uint32_t v) noexcept { return (v << 3) | (v >> 2); }
[[nodiscard]] constexpr std::uint32_t expand6(std::uint32_t v) noexcept { return (v << 2) | (v >> 4); }

inline Colour Image::pixelInside(int x, int y) const noexcept
{
    const std::uint8_t* p = row(y) + static_cast<std::size_t>(x) * m_bytesPerPixel;
    switch (m_format) {
    case PixelFormat::Rgb32: {
        Colour c;
        std::memcpy(&c, p, sizeof c);
        return c;
    }
    case PixelFormat::Rgb24:
        return makeColour(p[0], p[1], p[2]);
    case PixelFormat::Indexed1:
    case PixelFormat::Indexed4:
    case PixelFormat::Indexed8:
        return *p < m_table.size() ? m_table[*p] : Black;
    case PixelFormat::Rgb555: {
        const std::uint32_t v = p[0] | (p[1] << 8);
        return makeColour(expand5((v >> 10) & 31), expand5((v >> 5) & 31), expand5(v & 31));
    }
    case PixelFormat::Rgb565: {
        const std::uint32_t v = p[0] | (p[1] << 8);
        return makeColour(expand5((v >> 11) & 31), expand6((v >> 5) & 63), expand5(v & 31));
    }
    }
    return Black;
}

inline void Image::setPixelInside(int x, int y, Colour c) noexcept
{
    std::uint8_t* p = row(y) + static_cast<std::size_t>(x) * m_bytesPerPixel;
    c &= 0x00FFFFFFu;
    switch (m_format) {
    case PixelFormat::Rgb32:
        std::memcpy(p, &c, sizeof c);
        return;
    case PixelFormat::Rgb24:
        p[0] = static_cast<std::uint8_t>(redOf(c));
        p[1] = static_cast<std::uint8_t>(greenOf(c));
        p[2] = static_cast<std::uint8_t>(blueOf(c));
        return;
    case PixelFormat::Indexed1:
    case PixelFormat::Indexed4:
    case PixelFormat::Indexed8:
        *p = m_isGray ? GrayLevel(c) : nearestIndex(c);
        return;
    case PixelFormat::Rgb555: {
        const std::uint32_t v = ((redOf(c) >> 3) << 10) | ((greenOf(c) >> 3) << 5) | (blueOf(c) >> 3);
        p[0] = static_cast<std::uint8_t>(v);
        p[1] = static_cast<std::uint8_t>(v >> 8);
        return;
    }
    case PixelFormat::Rgb565: {
        const std::uint32_t v = ((redOf(c) >> 3) << 11) | ((greenOf(c) >> 2) << 5) | (blueOf(c) >> 3);
        p[0] = static_cast<std::uint8_t>(v);
        p[1] = static_cast<std::uint8_t>(v >> 8);
        return;
    }
    }
}

} // namespace kvindo
