/*
 * Parses the fixed part of a BMP file into a BmpHeader, then derives from that header what the
 * decoders need: the row length, whether the file holds every row, the colour table and the
 * engine's pixel format. parseBmpHeader returns nothing for anything it cannot read, and
 * bmpHeaderFault then gives the reason in words. All reads are little endian at fixed offsets.
 */
#include "io/BmpHeader.h"

#include <algorithm>

namespace kvindo {

namespace {

constexpr std::size_t FileHeaderSize = 14;
constexpr std::uint32_t CoreHeaderSize = 12;
constexpr std::uint32_t InfoHeaderSize = 40;
constexpr std::uint32_t Os2InfoHeaderSize = 64;

std::uint16_t read16(std::span<const std::uint8_t> b, std::size_t at) noexcept
{
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

std::uint32_t read32(std::span<const std::uint8_t> b, std::size_t at) noexcept
{
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8)
        | (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// The information header sizes of the BMP versions: OS/2 1.x, Windows 3
// (BITMAPINFOHEADER), the two Adobe extensions with masks, OS/2 2.x, and
// Windows' V4 and V5 headers.
bool knownHeaderSize(std::uint32_t size) noexcept
{
    switch (size) {
    case 12:
    case 40:
    case 52:
    case 56:
    case 64:
    case 108:
    case 124: return true;
    default: return false;
    }
}

// Needs the signature, the four size bytes at offset 14 and room for the whole information header
// that size names. Every fixed-offset read that follows lies inside that room; a 12-byte header
// ends at byte 26, and its last read is at offset 24.
bool headersFit(std::span<const std::uint8_t> file) noexcept
{
    return hasBmpSignature(file) && file.size() >= FileHeaderSize + 4
        && file.size() - FileHeaderSize >= read32(file, FileHeaderSize);
}

} // namespace

bool hasBmpSignature(std::span<const std::uint8_t> file) noexcept
{
    return file.size() >= 2 && file[0] == 'B' && file[1] == 'M';
}

std::optional<BmpHeader> parseBmpHeader(std::span<const std::uint8_t> file) noexcept
{
    if (!headersFit(file))
        return std::nullopt;
    BmpHeader h;
    h.headerSize = read32(file, FileHeaderSize);
    if (!knownHeaderSize(h.headerSize))
        return std::nullopt;
    // The colour table starts right after the information header; for a 40-byte header with bit
    // fields it moves past the masks below.
    std::uint64_t paletteStart = FileHeaderSize + h.headerSize;
    h.os2 = h.headerSize == CoreHeaderSize || h.headerSize == Os2InfoHeaderSize;
    if (h.headerSize == CoreHeaderSize) {
        h.width = read16(file, 18);
        h.height = read16(file, 20);
        h.bitCount = read16(file, 24);
        h.tableEntryBytes = 3;
    } else {
        h.width = static_cast<std::int32_t>(read32(file, 18));
        h.height = static_cast<std::int32_t>(read32(file, 22));
        h.bitCount = read16(file, 28);
        h.compression = read32(file, 30);
        h.coloursUsed = read32(file, 46);
        if (!h.os2 && (h.compression == BmpBitFields || h.compression == BmpAlphaBitFields)) {
            // The masks follow a 40-byte header and sit inside the longer
            // ones, at the same place in the file either way.
            const std::size_t masksBytes = h.compression == BmpAlphaBitFields ? 16 : 12;
            if (h.headerSize == InfoHeaderSize) {
                // Only a 40-byte header needs this check; every longer Windows header already
                // covers offsets 54 to 65, which headersFit confirmed.
                if (file.size() < FileHeaderSize + InfoHeaderSize + masksBytes)
                    return std::nullopt;
                paletteStart += masksBytes;
            }
            h.redMask = read32(file, 54);
            h.greenMask = read32(file, 58);
            h.blueMask = read32(file, 62);
        }
    }
    // A negative height marks rows stored top down; from here height is the positive row count.
    if (h.height < 0) {
        h.topDown = true;
        h.height = -h.height;
    }
    // Uncompressed 16 and 32-bit pixels get fixed 5-5-5 and 8-8-8 masks, so the mask checks and
    // bmpPixelFormat treat them like bit fields; 16-bit data thus becomes Rgb555.
    if (h.compression == BmpRgb && h.bitCount == 16) {
        h.redMask = 0x7C00;
        h.greenMask = 0x03E0;
        h.blueMask = 0x001F;
    } else if (h.compression == BmpRgb && h.bitCount == 32) {
        h.redMask = 0xFF0000;
        h.greenMask = 0x00FF00;
        h.blueMask = 0x0000FF;
    }
    h.tableOffset = paletteStart;
    // A data offset pointing into the headers is taken as "right after them".
    const std::uint64_t offset = read32(file, 10);
    h.dataOffset = offset >= paletteStart ? offset : paletteStart;
    return h;
}

std::string bmpHeaderFault(std::span<const std::uint8_t> file)
{
    // Only an unknown header size is named; every other parse failure, including a 40-byte header
    // too short for its masks, gets the generic message.
    if (headersFit(file)) {
        const std::uint32_t size = read32(file, FileHeaderSize);
        if (!knownHeaderSize(size))
            return "BMP with a " + std::to_string(size) + "-byte information header is not supported";
    }
    return "damaged or truncated BMP header";
}

std::string bmpCompressionName(const BmpHeader& h)
{
    // OS/2 gives codes 3 and 4 other meanings, so they are checked before the Windows names.
    if (h.os2 && h.compression == 3)
        return "Huffman 1D";
    if (h.os2 && h.compression == 4)
        return "RLE24";
    switch (h.compression) {
    case BmpRgb: return "no";
    case BmpRle8: return "RLE8";
    case BmpRle4: return "RLE4";
    case BmpBitFields: return "bit-field";
    case 4: return "JPEG";
    case 5: return "PNG";
    case BmpAlphaBitFields: return "alpha bit-field";
    case 11:
    case 12:
    case 13: return "CMYK";
    default: return "type " + std::to_string(h.compression);
    }
}

std::uint64_t bmpRowBytes(const BmpHeader& h) noexcept
{
    // A width is below 2^32 and a depth below 2^16, so this cannot wrap.
    const auto width = static_cast<std::uint64_t>(std::max<std::int64_t>(h.width, 0));
    // Rows are padded to whole 32-bit words: 3 pixels at 24 bits are 72 bits, 3 words, 12 bytes. A
    // negative width counts as 0.
    return (width * h.bitCount + 31) / 32 * 4;
}

bool bmpPixelDataComplete(const BmpHeader& h, std::uint64_t fileSize) noexcept
{
    if (h.dataOffset > fileSize)
        return false;
    // Written as a division: the product of a huge width and height could
    // wrap around in 64 bits.
    const std::uint64_t rowBytes = bmpRowBytes(h);
    const std::uint64_t available = fileSize - h.dataOffset;
    // A zero row length counts as complete. With 12-byte rows, 100 rows and 1199 bytes after the
    // offset, there are 99 whole rows, so the result is false.
    return rowBytes == 0 || static_cast<std::uint64_t>(h.height) <= available / rowBytes;
}

std::vector<Colour> bmpColourTable(const BmpHeader& h, std::span<const std::uint8_t> file)
{
    std::vector<Colour> table;
    if (h.bitCount > 8)
        return table;
    const std::uint64_t most = std::uint64_t{1} << h.bitCount;
    // A coloursUsed of 0 means the full 2^bitCount entries; a larger count is capped there, so 300
    // at 8 bits gives 256.
    const std::uint64_t entries = std::min<std::uint64_t>(h.coloursUsed != 0 ? h.coloursUsed : most, most);
    table.reserve(entries);
    for (std::uint64_t i = 0; i < entries; ++i) {
        const std::uint64_t at = h.tableOffset + i * h.tableEntryBytes;
        // The table stops early at the end of the file or where pixel data starts, so it may hold
        // fewer entries than counted.
        if (at + 3 > file.size() || at + 3 > h.dataOffset)
            break;
        table.push_back(makeColour(file[at + 2], file[at + 1], file[at]));
    }
    return table;
}

std::optional<PixelFormat> bmpPixelFormat(const BmpHeader& h) noexcept
{
    switch (h.bitCount) {
    case 1: return PixelFormat::Indexed1;
    case 4: return PixelFormat::Indexed4;
    case 8: return PixelFormat::Indexed8;
    case 16:
        // Only the exact standard 16-bit masks keep a 16-bit format; any other set, such as 4-4-4,
        // is widened to 24-bit colour.
        if (h.redMask == 0x7C00 && h.greenMask == 0x03E0 && h.blueMask == 0x001F)
            return PixelFormat::Rgb555;
        if (h.redMask == 0xF800 && h.greenMask == 0x07E0 && h.blueMask == 0x001F)
            return PixelFormat::Rgb565;
        return PixelFormat::Rgb24;
    case 24: return PixelFormat::Rgb24;
    case 32: return PixelFormat::Rgb32;
    default: return std::nullopt;
    }
}

} // namespace kvindo
