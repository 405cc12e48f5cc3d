#include "io/BmpHeader.h"

#include <algorithm>

namespace kvindo {

namespace {

constexpr std::size_t FileHeaderSize = 14;
constexpr std::uint32_t CoreHeaderSize = 12;
constexpr std::uint32_t InfoHeaderSize = 40;

std::uint16_t read16(std::span<const std::uint8_t> b, std::size_t at) noexcept
{
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

std::uint32_t read32(std::span<const std::uint8_t> b, std::size_t at) noexcept
{
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8)
        | (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// Walks an RLE stream from its start: true when it reaches the end-of-bitmap
// mark, or has ended every row, before the file ends.
bool rleStreamComplete(const BmpHeader& h, std::span<const std::uint8_t> file) noexcept
{
    const bool rle8 = h.compression == BmpRle8;
    std::uint64_t pos = h.dataOffset;
    std::int64_t rowsDone = 0;
    const std::uint64_t end = file.size();
    while (pos + 2 <= end) {
        const std::uint8_t count = file[pos];
        const std::uint8_t code = file[pos + 1];
        pos += 2;
        if (count != 0)
            continue; // a run of one colour pair
        if (code == 0) { // end of line
            if (++rowsDone >= h.height)
                return true;
        } else if (code == 1) { // end of bitmap
            return true;
        } else if (code == 2) { // move right and down
            if (pos + 2 > end)
                return false;
            rowsDone += file[pos + 1];
            pos += 2;
            if (rowsDone >= h.height)
                return true;
        } else { // `code` literal pixels, padded to a 16-bit boundary
            std::uint64_t bytes = rle8 ? code : (code + 1u) / 2u;
            bytes += bytes & 1u;
            if (pos + bytes > end)
                return false;
            pos += bytes;
        }
    }
    return false;
}

constexpr int countBits(std::uint32_t v) noexcept
{
    int n = 0;
    for (; v != 0; v &= v - 1)
        ++n;
    return n;
}

} // namespace

bool hasBmpSignature(std::span<const std::uint8_t> file) noexcept
{
    return file.size() >= 2 && file[0] == 'B' && file[1] == 'M';
}

std::optional<BmpHeader> parseBmpHeader(std::span<const std::uint8_t> file) noexcept
{
    if (!hasBmpSignature(file) || file.size() < FileHeaderSize + 4)
        return std::nullopt;
    BmpHeader h;
    h.headerSize = read32(file, FileHeaderSize);
    if (file.size() < FileHeaderSize + h.headerSize)
        return std::nullopt;
    std::uint64_t paletteStart = FileHeaderSize + h.headerSize;
    if (h.headerSize == CoreHeaderSize) {
        h.width = read16(file, 18);
        h.height = read16(file, 20);
        h.bitCount = read16(file, 24);
        h.tableEntryBytes = 3;
    } else if (h.headerSize >= InfoHeaderSize) {
        h.width = static_cast<std::int32_t>(read32(file, 18));
        h.height = static_cast<std::int32_t>(read32(file, 22));
        h.bitCount = read16(file, 28);
        h.compression = read32(file, 30);
        h.imageSize = read32(file, 34);
        h.coloursUsed = read32(file, 46);
        if (h.compression == BmpBitFields || h.compression == BmpAlphaBitFields) {
            // The masks follow a 40-byte header and sit inside the longer
            // ones, at the same place in the file either way.
            if (file.size() < FileHeaderSize + InfoHeaderSize + 12)
                return std::nullopt;
            h.redMask = read32(file, 54);
            h.greenMask = read32(file, 58);
            h.blueMask = read32(file, 62);
            if (h.headerSize == InfoHeaderSize)
                paletteStart += h.compression == BmpAlphaBitFields ? 16 : 12;
        }
    } else {
        return std::nullopt;
    }
    if (h.height < 0) {
        h.topDown = true;
        h.height = -h.height;
    }
    if (h.width <= 0 || h.height <= 0)
        return std::nullopt;
    if (h.bitCount == 16 && h.compression == BmpRgb) {
        h.redMask = 0x7C00;
        h.greenMask = 0x03E0;
        h.blueMask = 0x001F;
    }
    h.tableOffset = paletteStart;
    // A data offset pointing into the headers is taken as "right after them".
    const std::uint64_t offset = read32(file, 10);
    h.dataOffset = offset >= paletteStart ? offset : paletteStart;
    return h;
}

bool bmpPixelDataComplete(const BmpHeader& h, std::span<const std::uint8_t> file) noexcept
{
    if (h.compression == BmpRle8 || h.compression == BmpRle4)
        return rleStreamComplete(h, file);
    if (h.dataOffset > file.size())
        return false;
    // Written as a division: the product of a huge width and height could
    // wrap around in 64 bits.
    const std::uint64_t rowBytes = (static_cast<std::uint64_t>(h.width) * h.bitCount + 31) / 32 * 4;
    const std::uint64_t available = file.size() - h.dataOffset;
    return rowBytes == 0 || static_cast<std::uint64_t>(h.height) <= available / rowBytes;
}

std::vector<Colour> bmpColourTable(const BmpHeader& h, std::span<const std::uint8_t> file)
{
    std::vector<Colour> table;
    if (h.bitCount > 8)
        return table;
    std::uint64_t entries = h.coloursUsed != 0 ? h.coloursUsed : (1u << h.bitCount);
    entries = std::min<std::uint64_t>(entries, 1u << h.bitCount);
    for (std::uint64_t i = 0; i < entries; ++i) {
        const std::uint64_t at = h.tableOffset + i * h.tableEntryBytes;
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
        if (countBits(h.greenMask) == 6 && countBits(h.redMask) == 5 && countBits(h.blueMask) == 5)
            return PixelFormat::Rgb565;
        return PixelFormat::Rgb555;
    case 24: return PixelFormat::Rgb24;
    case 32: return PixelFormat::Rgb32;
    default: return std::nullopt;
    }
}

} // namespace kvindo
