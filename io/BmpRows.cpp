#include "io/BmpRows.h"

#include "io/BmpBitFields.h"
#include "io/PixelSwap.h"

#include <cstring>

namespace kvindo {

namespace {

// Each function below turns one stored row of the file into one row of the
// image, in a tight loop over the row's bytes.

void unpack1(const std::uint8_t* src, std::uint8_t* dst, int width) noexcept
{
    for (int x = 0; x < width; ++x)
        dst[x] = (src[x >> 3] >> (7 - (x & 7))) & 1;
}

void unpack4(const std::uint8_t* src, std::uint8_t* dst, int width) noexcept
{
    for (int x = 0; x < width; ++x)
        dst[x] = (x & 1) != 0 ? src[x >> 1] & 15 : src[x >> 1] >> 4;
}

// 5-5-5 values as stored, their unused top bit cleared.
void copy555(const std::uint8_t* src, std::uint8_t* dst, int width) noexcept
{
    for (int x = 0; x < width; ++x) {
        dst[2 * x] = src[2 * x];
        dst[2 * x + 1] = src[2 * x + 1] & 0x7F;
    }
}

struct Channels {
    BmpBitFieldChannel red;
    BmpBitFieldChannel green;
    BmpBitFieldChannel blue;
};

void fields16(const std::uint8_t* src, std::uint8_t* dst, int width, const Channels& c) noexcept
{
    for (int x = 0; x < width; ++x, src += 2, dst += 3) {
        const std::uint32_t v = src[0] | (src[1] << 8);
        dst[0] = c.red(v);
        dst[1] = c.green(v);
        dst[2] = c.blue(v);
    }
}

void fields32(const std::uint8_t* src, Colour* dst, int width, const Channels& c) noexcept
{
    for (int x = 0; x < width; ++x, src += 4) {
        const std::uint32_t v = static_cast<std::uint32_t>(src[0]) | (static_cast<std::uint32_t>(src[1]) << 8)
            | (static_cast<std::uint32_t>(src[2]) << 16) | (static_cast<std::uint32_t>(src[3]) << 24);
        dst[x] = makeColour(c.red(v), c.green(v), c.blue(v));
    }
}

bool standard32(const BmpHeader& h) noexcept
{
    return h.redMask == 0xFF0000 && h.greenMask == 0x00FF00 && h.blueMask == 0x0000FF;
}

} // namespace

void decodeBmpRows(const BmpHeader& h, std::span<const std::uint8_t> file, Image& image)
{
    const int width = image.width();
    const int height = image.height();
    const std::uint64_t rowBytes = bmpRowBytes(h);
    const Channels channels{BmpBitFieldChannel(h.redMask), BmpBitFieldChannel(h.greenMask),
                            BmpBitFieldChannel(h.blueMask)};
    const bool plain32 = standard32(h);
    for (int i = 0; i < height; ++i) {
        const std::uint8_t* src = file.data() + h.dataOffset + static_cast<std::uint64_t>(i) * rowBytes;
        const int y = h.topDown ? i : height - 1 - i;
        std::uint8_t* dst = image.row(y);
        switch (image.format()) {
        case PixelFormat::Indexed1: unpack1(src, dst, width); break;
        case PixelFormat::Indexed4: unpack4(src, dst, width); break;
        case PixelFormat::Indexed8:
        case PixelFormat::Rgb565: std::memcpy(dst, src, static_cast<std::size_t>(width) * image.bytesPerPixel()); break;
        case PixelFormat::Rgb555: copy555(src, dst, width); break;
        case PixelFormat::Rgb24:
            if (h.bitCount == 24)
                bgrToRgb(src, dst, width);
            else
                fields16(src, dst, width, channels);
            break;
        case PixelFormat::Rgb32:
            if (plain32)
                bgrxToColour(src, image.rowRgb32(y), width);
            else
                fields32(src, image.rowRgb32(y), width, channels);
            break;
        }
    }
}

} // namespace kvindo
