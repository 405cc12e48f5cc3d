#pragma once

#include "engine/HalftoneGrays.h"
#include "engine/Image.h"

#include <array>
#include <cstdint>
#include <vector>

namespace kvindo {

// The gray form of an image, read pixel by pixel without making it: for
// every pixel the level that ToGrayPalette would give it. An analysis that
// draws nothing reads only the pixels its stages look at (columns, traces
// and regions) instead of converting the whole scan.
//
// The view refers to the image, which must outlive it and stay unchanged.
class GrayView {
public:
    explicit GrayView(const Image& source);

    [[nodiscard]] int width() const noexcept { return m_source.width(); }
    [[nodiscard]] int height() const noexcept { return m_source.height(); }
    [[nodiscard]] bool empty() const noexcept { return m_source.empty(); }
    [[nodiscard]] const Image& source() const noexcept { return m_source; }

    [[nodiscard]] bool contains(std::int64_t x, std::int64_t y) const noexcept
    {
        return x >= 0 && y >= 0 && x < m_source.width() && y < m_source.height();
    }

    // The gray level of a pixel inside the image.
    [[nodiscard]] std::uint8_t grayInside(int x, int y) const noexcept
    {
        const std::uint8_t* p = m_source.row(y) + static_cast<std::size_t>(x) * m_source.bytesPerPixel();
        switch (m_kind) {
        case Kind::Indexed:
            return m_indexGray[*p];
        case Kind::Rgb:
            return rgbGray(p);
        case Kind::Packed:
            return m_packedGray[static_cast<std::size_t>(p[0] | (p[1] << 8))];
        }
        return 0;
    }

    // The gray level of any pixel: 255 outside the image, as InvalidColour
    // reads.
    [[nodiscard]] std::uint8_t gray(std::int64_t x, std::int64_t y) const noexcept
    {
        return contains(x, y) ? grayInside(static_cast<int>(x), static_cast<int>(y)) : 255;
    }

    // Calls f with a reader of gray levels inside the image made for the
    // image's format, reader(x, y), so that a loop over many pixels is
    // compiled once per format instead of choosing the format per pixel.
    template <typename F>
    decltype(auto) withReader(F&& f) const
    {
        switch (m_kind) {
        case Kind::Indexed: {
            const Image& src = m_source;
            const auto* map = m_indexGray.data();
            return f([&src, map](int x, int y) { return map[src.row(y)[x]]; });
        }
        case Kind::Rgb:
            if (m_source.bytesPerPixel() == 3)
                return f([this](int x, int y) { return rgbGray(m_source.row(y) + 3 * static_cast<std::size_t>(x)); });
            return f([this](int x, int y) { return rgbGray(m_source.row(y) + 4 * static_cast<std::size_t>(x)); });
        case Kind::Packed:
            break;
        }
        const Image& src = m_source;
        const auto* map = m_packedGray.data();
        return f([&src, map](int x, int y) {
            const std::uint8_t* p = src.row(y) + 2 * static_cast<std::size_t>(x);
            return map[static_cast<std::size_t>(p[0] | (p[1] << 8))];
        });
    }

private:
    enum class Kind : std::uint8_t { Indexed, Rgb, Packed };

    [[nodiscard]] std::uint8_t rgbGray(const std::uint8_t* p) const noexcept
    {
        return m_grays->gray(p[0], p[1], p[2]);
    }

    const Image& m_source;
    Kind m_kind = Kind::Indexed;
    std::array<std::uint8_t, 256> m_indexGray{};
    const HalftoneGrays* m_grays = nullptr;
    std::vector<std::uint8_t> m_packedGray;
};

} // namespace kvindo
