/*
 * Builds a whole BMP file in memory from an Image and returns its bytes. encodeBmp first works out
 * the size of the headers, the optional masks and colour table, and the padded pixel rows. It then
 * zero-fills one buffer of that size and writes the little-endian header fields with put16 and
 * put32. Finally it calls encodeRow once per image row, placing image row y at the mirrored stored
 * row so the file reads bottom up.
 */
#include "io/BmpWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace kvindo {

namespace {

// Little-endian, low byte first; put32 writes the low half before the high half, so 0x12345678
// becomes 78 56 34 12.
void put16(std::uint8_t* p, std::uint32_t v) noexcept
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

void put32(std::uint8_t* p, std::uint32_t v) noexcept
{
    put16(p, v);
    put16(p + 2, v >> 16);
}

// Packs one row of indices (one byte per pixel) into 1 or 4 bits per pixel,
// the leftmost pixel in the highest bits.
void packIndices(const std::uint8_t* src, int width, int bits, std::uint8_t* dst) noexcept
{
    // With 4 bits, two pixels share a byte under mask 15, so indices 3 and 10 give 0x3A. A last
    // byte with too few pixels is padded with zero bits, so dst needs (width + perByte - 1) /
    // perByte bytes.
    const int perByte = 8 / bits;
    const unsigned mask = (1u << bits) - 1;
    for (int x = 0; x < width; x += perByte) {
        unsigned byte = 0;
        for (int k = 0; k < perByte; ++k) {
            const unsigned v = x + k < width ? (src[x + k] & mask) : 0u;
            // For pixel k the shift is 8 - bits*(k+1): 7 down to 0 for 1 bit, 4 then 0 for 4 bits.
            byte |= v << (8 - bits * (k + 1));
        }
        dst[x / perByte] = static_cast<std::uint8_t>(byte);
    }
}

void encodeRow(const Image& image, int y, std::uint8_t* dst)
{
    const int w = image.width();
    const std::uint8_t* src = image.row(y);
    switch (image.format()) {
    case PixelFormat::Indexed1: packIndices(src, w, 1, dst); return;
    case PixelFormat::Indexed4: packIndices(src, w, 4, dst); return;
    case PixelFormat::Indexed8:
    case PixelFormat::Rgb555:
    case PixelFormat::Rgb565:
        // Stored exactly as the file holds them: indices, or 16-bit values
        // in little-endian order.
        std::memcpy(dst, src, static_cast<std::size_t>(w) * image.bytesPerPixel());
        return;
    // The image keeps red-green-blue bytes while the file stores blue-green-red, so the outer
    // bytes swap.
    case PixelFormat::Rgb24:
        for (int x = 0; x < w; ++x, src += 3, dst += 3) {
            dst[0] = src[2];
            dst[1] = src[1];
            dst[2] = src[0];
        }
        return;
    case PixelFormat::Rgb32: {
        const Colour* c = image.rowRgb32(y);
        for (int x = 0; x < w; ++x, dst += 4) {
            dst[0] = static_cast<std::uint8_t>(blueOf(c[x]));
            dst[1] = static_cast<std::uint8_t>(greenOf(c[x]));
            dst[2] = static_cast<std::uint8_t>(redOf(c[x]));
            // The fourth byte is always written as zero.
            dst[3] = 0;
        }
        return;
    }
    }
}

} // namespace

std::vector<std::uint8_t> encodeBmp(const Image& image, int dotsPerInch)
{
    // 15-bit images are stored as 16-bit words, and every 16-bit file is written as bit fields so
    // that the masks say 5-5-5 or 5-6-5.
    const int bits = image.bitDepth() == 15 ? 16 : image.bitDepth();
    const bool indexed = isIndexed(image.format());
    const bool bitFields = bits == 16;

    // An indexed image without a table still needs one entry, or a reader
    // would take 2^bits entries from the pixel data.
    std::vector<Colour> table = image.colourTable();
    if (indexed && table.empty())
        table.push_back(Black);
    // Each entry takes 4 bytes: blue, green, red, and a zero byte left by the zero-filled buffer.
    const std::size_t tableBytes = indexed ? table.size() * 4 : 0;
    const std::size_t headersSize = 14 + 40 + (bitFields ? 12 : 0) + tableBytes;

    // Each row is padded to a whole number of 32-bit words. Width 10 at 4 bits is 40 bits, and (40
    // + 31) / 32 * 4 gives 8 bytes.
    const std::uint64_t rowBytes = (static_cast<std::uint64_t>(image.width()) * bits + 31) / 32 * 4;
    const std::uint64_t dataSize = rowBytes * static_cast<std::uint64_t>(image.height());
    // The file and data sizes go into 32-bit fields, so the sum is checked in 64 bits before any
    // cast.
    if (headersSize + dataSize > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("image too large for a BMP file");

    // Zero-filling leaves the reserved fields, row padding and table pad bytes at zero without
    // separate writes.
    std::vector<std::uint8_t> out(headersSize + dataSize, 0);
    std::uint8_t* p = out.data();
    p[0] = 'B';
    p[1] = 'M';
    put32(p + 2, static_cast<std::uint32_t>(out.size()));
    // The pixel data starts right after the headers, masks and table, so its offset equals
    // headersSize.
    put32(p + 10, static_cast<std::uint32_t>(headersSize));
    put32(p + 14, 40);
    put32(p + 18, static_cast<std::uint32_t>(image.width()));
    // A positive height marks bottom-up rows, which is the order the row loop below writes.
    put32(p + 22, static_cast<std::uint32_t>(image.height()));
    put16(p + 26, 1);
    put16(p + 28, static_cast<std::uint32_t>(bits));
    // 3 is BmpBitFields, and 0 is BmpRgb.
    put32(p + 30, bitFields ? 3u : 0u);
    put32(p + 34, static_cast<std::uint32_t>(dataSize));
    // Pixels per metre are rounded, so 300 dpi gives 11811. A negative dpi is clamped to 0.
    const auto pelsPerMetre = static_cast<std::uint32_t>(std::lround(std::max(dotsPerInch, 0) / 0.0254));
    put32(p + 38, pelsPerMetre);
    put32(p + 42, pelsPerMetre);
    put32(p + 46, indexed ? static_cast<std::uint32_t>(table.size()) : 0u);

    std::uint8_t* q = p + 54;
    if (bitFields) {
        const bool is565 = image.format() == PixelFormat::Rgb565;
        put32(q, is565 ? 0xF800u : 0x7C00u);
        put32(q + 4, is565 ? 0x07E0u : 0x03E0u);
        put32(q + 8, 0x001Fu);
        q += 12;
    }
    for (std::size_t i = 0; i < tableBytes / 4; ++i, q += 4) {
        q[0] = static_cast<std::uint8_t>(blueOf(table[i]));
        q[1] = static_cast<std::uint8_t>(greenOf(table[i]));
        q[2] = static_cast<std::uint8_t>(redOf(table[i]));
    }
    // Image row y lands at stored row height-1-y, so the top row comes last in the file.
    for (int y = 0; y < image.height(); ++y)
        encodeRow(image, y, p + headersSize + static_cast<std::size_t>(image.height() - 1 - y) * rowBytes);
    return out;
}

} // namespace kvindo
