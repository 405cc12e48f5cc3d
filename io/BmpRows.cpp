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

// The three channels of a bit-field pixel.
struct Channels {
    const BmpBitFieldChannel& red;
    const BmpBitFieldChannel& green;
    const BmpBitFieldChannel& blue;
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

// Images larger than this are converted past the cache (see bgrToRgb): an
// A4 page at 300 dpi (26 MB) loads a quarter faster that way, a note on a
// margin (6 MB) a fifth slower.
constexpr std::size_t BypassCacheBytes = std::size_t{16} << 20;

bool standard32(const BmpHeader& h) noexcept
{
    return h.redMask == 0xFF0000 && h.greenMask == 0x00FF00 && h.blueMask == 0x0000FF;
}

} // namespace

BmpRowDecoder::BmpRowDecoder(const BmpHeader& header, Image& image)
    : m_image(image), m_rowBytes(bmpRowBytes(header)), m_topDown(header.topDown),
      m_from24Bits(header.bitCount == 24), m_plain32(standard32(header)),
      m_bypassCache(image.stride() * static_cast<std::size_t>(image.height()) > BypassCacheBytes),
      m_red(header.redMask), m_green(header.greenMask), m_blue(header.blueMask)
{
}

void BmpRowDecoder::decodeRows(const std::uint8_t* stored, int first, int count) noexcept
{
    const int width = m_image.width();
    const int height = m_image.height();
    const Channels channels{m_red, m_green, m_blue};
    for (int i = first; i < first + count; ++i, stored += m_rowBytes) {
        const std::uint8_t* src = stored;
        const int y = m_topDown ? i : height - 1 - i;
        std::uint8_t* dst = m_image.row(y);
        switch (m_image.format()) {
        case PixelFormat::Indexed1: unpack1(src, dst, width); break;
        case PixelFormat::Indexed4: unpack4(src, dst, width); break;
        case PixelFormat::Indexed8:
        case PixelFormat::Rgb565: std::memcpy(dst, src, static_cast<std::size_t>(width) * m_image.bytesPerPixel()); break;
        case PixelFormat::Rgb555: copy555(src, dst, width); break;
        case PixelFormat::Rgb24:
            if (m_from24Bits)
                bgrToRgb(src, dst, width, m_bypassCache);
            else
                fields16(src, dst, width, channels);
            break;
        case PixelFormat::Rgb32:
            if (m_plain32)
                bgrxToColour(src, m_image.rowRgb32(y), width);
            else
                fields32(src, m_image.rowRgb32(y), width, channels);
            break;
        }
    }
}

void decodeBmpRows(const BmpHeader& header, std::span<const std::uint8_t> file, Image& image)
{
    BmpRowDecoder(header, image).decodeRows(file.data() + header.dataOffset, 0, image.height());
}

} // namespace kvindo
