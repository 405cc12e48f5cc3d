#pragma once

#include "engine/Image.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kvindo {

// What the headers of a BMP file say about its pixels: the fields the
// decoder needs, read from the file header and whichever information header
// follows it (12 bytes for OS/2 1.x, 64 for OS/2 2.x, 40, 52, 56, 108 or 124
// for the Windows versions).
struct BmpHeader {
    std::uint32_t headerSize = 0;   // size of the information header
    bool os2 = false;               // an OS/2 header (12 or 64 bytes), where compression 3 and 4 mean other things
    std::int64_t width = 0;         // as stored; zero or negative in a damaged file
    std::int64_t height = 0;        // always the number of rows (the sign is in topDown)
    bool topDown = false;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = 0;  // BmpRgb, BmpRle8, ...; see os2
    std::uint64_t dataOffset = 0;   // where the pixel data starts in the file
    std::uint64_t tableOffset = 0;  // where the colour table starts
    std::uint32_t tableEntryBytes = 4; // 3 after the OS/2 1.x header
    std::uint32_t coloursUsed = 0;  // entries of the colour table; 0 means 2^bitCount
    // Where red, green and blue sit in a 16 or 32-bit pixel: the file's
    // masks for bit-field files, the implicit 5-5-5 and 8-8-8 otherwise.
    std::uint32_t redMask = 0;
    std::uint32_t greenMask = 0;
    std::uint32_t blueMask = 0;
};

inline constexpr std::uint32_t BmpRgb = 0;
inline constexpr std::uint32_t BmpRle8 = 1;
inline constexpr std::uint32_t BmpRle4 = 2;
inline constexpr std::uint32_t BmpBitFields = 3;
inline constexpr std::uint32_t BmpAlphaBitFields = 6;

// True when the bytes start with the BMP signature "BM".
[[nodiscard]] bool hasBmpSignature(std::span<const std::uint8_t> file) noexcept;

// Parses the file and information headers (and the masks of a bit-field
// file). Empty when the headers are cut short or have a size no BMP version
// uses; bmpHeaderFault() then says which. The values are not checked
// beyond that: a zero width or an absurd depth is the decoder's to refuse.
[[nodiscard]] std::optional<BmpHeader> parseBmpHeader(std::span<const std::uint8_t> file) noexcept;

// Why parseBmpHeader() found no headers, as a reason for an error message.
[[nodiscard]] std::string bmpHeaderFault(std::span<const std::uint8_t> file);

// The name of the file's compression for messages ("RLE8", "bit-field",
// "compression type 17" for unknown ones), as its header version means it.
[[nodiscard]] std::string bmpCompressionName(const BmpHeader& header);

// Bytes per stored row of an uncompressed file: the pixels padded to 4 bytes.
[[nodiscard]] std::uint64_t bmpRowBytes(const BmpHeader& header) noexcept;

// True when a file of `fileSize` bytes holds every row of an uncompressed
// file's pixel data from the data offset on. (RLE streams are checked as
// they are decoded.)
[[nodiscard]] bool bmpPixelDataComplete(const BmpHeader& header, std::uint64_t fileSize) noexcept;

// The colour table as the file stores it, in the file's order: as many
// entries as the header announces (all 2^bitCount when it says 0), fewer
// when the pixel data or the file starts earlier. Empty for files of more
// than 8 bits.
[[nodiscard]] std::vector<Colour> bmpColourTable(const BmpHeader& header, std::span<const std::uint8_t> file);

// The engine format that keeps the file's depth: 1, 4 and 8 bits indexed;
// 16 bits as Rgb555 or Rgb565 when the masks are exactly those layouts and
// as Rgb24 for any other masks (their channels scaled to 8 bits; 5-5-5 would
// lose bits of a wider channel); 24 and 32 bits direct. Empty for depths
// the engine has no format for.
[[nodiscard]] std::optional<PixelFormat> bmpPixelFormat(const BmpHeader& header) noexcept;

} // namespace kvindo
